/*
 * Carries what a list run learned beside its record to the note line and the picture.
 * PressReadings sets up callbacks before the run, which store the values in optionals; the Show
 * functions then move them into the view and empty the optionals. NoteCentroidFault takes the
 * place of ShowCentroidReadings after a fault.
 */
#include "ui/window/list_results.h"

#include "calc/lists/inertia.h"
#include "calc/lists/list_report.h"
#include "ui/views/centroid_view.h"
#include "ui/views/torque_view.h"

#include <QLabel>
#include <QStringList>

#include <new>

namespace orvikal::ui {

QString PartReadText(std::size_t count)
{
    return count == 0 ? QString() : QString::fromStdString(PartReadWarning(count));
}

// The callbacks capture this, so the object has to stay where it was built; the deleted copy
// operations see to that.
PressReadings::PressReadings()
{
    torque.takeTorques = [this](const double* values, std::size_t count) {
        try {
            torques = TorqueReadingsOf(values, count, torque.partRead);
        } catch (const std::bad_alloc&) {
            // Left empty, the optional makes ShowTorqueReadings skip the view, while the
            // calculation itself goes on.
            torques.reset();
        }
    };
    centroid.gatherMoments = true;
    centroid.takePoints = [this](const PointColumns& columns) {
        try {
            points.emplace(columns, CentroidView::kMostDiscs);
        } catch (const std::bad_alloc&) {
            points.reset();
        }
    };
}

PressReadings::~PressReadings() = default;

void ShowTorqueReadings(PressReadings& readings, const DintSumRecord& record, TorqueView& view, QLabel& partRead)
{
    partRead.setText(PartReadText(readings.torque.partRead));
    if (readings.torques) {
        view.Show(std::move(*readings.torques), record.TotalJu);
        readings.torques.reset();
    }
}

std::optional<WeightedSums> ShowCentroidReadings(PressReadings& readings, const CentroidRecord& record,
                                                 CentroidView& view, QLabel& partRead)
{
    partRead.setText(PartReadText(readings.centroid.partRead));
    if (readings.points) {
        view.Show(std::move(*readings.points), record);
        readings.points.reset();
        // The inertia is renewed only together with the points, so the figures and the picture
        // come from the same list.
        Inertia inertia;
        const InertiaFailure failure = InertiaOf(readings.centroid.moments, inertia);
        view.ShowInertia(failure, inertia);
    }
    return readings.centroid.weightedSums;
}

void NoteCentroidFault(const PressReadings& readings, const CentroidRecord& record, CentroidView& view, QLabel& note)
{
    // The count is stored once every mass has been added, before any
    // quotient: a zero total then is the total of the whole list.
    const bool zeroMass = record.TotalCount > 0 && record.TotalM == 0.0;
    QStringList lines;
    // Empty parts are dropped before joining, so the note has no blank line when only one of the
    // two applies.
    for (const QString& line :
         {PartReadText(readings.centroid.partRead), zeroMass ? QString::fromUtf8(kZeroTotalMass) : QString()}) {
        if (!line.isEmpty()) {
            lines << line;
        }
    }
    note.setText(lines.join(QLatin1Char('\n')));
    // The picture stays, but no figure of the last list may pass for this one's.
    Inertia inertia;
    InertiaFailure failure = InertiaOf(readings.centroid.moments, inertia);
    if (zeroMass) {
        failure = InertiaFailure::ZeroMass;
    } else if (failure == InertiaFailure::None) {
        // The run has faulted, so even moments that give an inertia without failure must not be
        // shown as figures. A zero total mass goes first, as the more exact reason.
        failure = InertiaFailure::NotFinite;
    }
    view.NoteInertiaFault(failure);
}

}  // namespace orvikal::ui
