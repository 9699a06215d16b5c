#include "ui/window/list_results.h"

#include "calc/lists/list_readings.h"
#include "calc/lists/list_report.h"
#include "calc/lists/text_readings.h"
#include "calc/number/errors.h"
#include "calc/number/number_text.h"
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

void ShowTorqueReadings(std::string_view text, const DintSumRecord& record, TorqueView& view, QLabel& partRead)
{
    try {
        TorqueReadings readings = ReadTorquesOfText(text);
        partRead.setText(PartReadText(readings.partRead));
        view.Show(std::move(readings), record.TotalJu);
    } catch (const std::bad_alloc&) {
        partRead.setText(PartReadText(CountPartRead(ListLines(text), ListPattern::Torque)));
    }
}

std::optional<WeightedSums> WeightedSumsOf(const std::vector<PointMass>& points)
{
    WeightedSums sums{};
    try {
        for (const PointMass& p : points) {
            StoreQuantity(sums[0], Add(Multiply(p.m, p.x), sums[0]));
            StoreQuantity(sums[1], Add(Multiply(p.m, p.y), sums[1]));
            StoreQuantity(sums[2], Add(Multiply(p.m, p.z), sums[2]));
        }
    } catch (const EMathError&) {
        return std::nullopt;
    }
    return sums;
}

std::optional<WeightedSums> ShowCentroidReadings(std::string_view text, const CentroidRecord& record,
                                                 CentroidView& view, QLabel& partRead)
{
    try {
        PointMassReadings readings = ReadPointMassesOfText(text);
        partRead.setText(PartReadText(readings.partRead));
        std::optional<WeightedSums> sums = WeightedSumsOf(readings.points);
        view.Show(std::move(readings.points), record);
        return sums;
    } catch (const std::bad_alloc&) {
        partRead.setText(PartReadText(CountPartRead(ListLines(text), ListPattern::PointMass)));
        return std::nullopt;
    }
}

void NoteCentroidFault(std::string_view text, const CentroidRecord& record, QLabel& note)
{
    QString partRead;
    try {
        partRead = PartReadText(CountPartRead(ListLines(text), ListPattern::PointMass));
    } catch (const std::bad_alloc&) {
        // Without the count the note still says why the centroid failed.
    }
    // The count is stored once every mass has been added, before any
    // quotient: a zero total then is the total of the whole list.
    const bool zeroMass = record.TotalCount > 0 && record.TotalM == 0.0;
    QStringList lines;
    for (const QString& line : {partRead, zeroMass ? QString::fromUtf8(kZeroTotalMass) : QString()}) {
        if (!line.isEmpty()) {
            lines << line;
        }
    }
    note.setText(lines.join(QLatin1Char('\n')));
}

}  // namespace orvikal::ui
