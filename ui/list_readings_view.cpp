/*
 * Turns a list's text into readings for a view and puts a warning in a label when lines were read
 * only in part. When memory runs out on the way, the warning is worked out from the text alone.
 */
#include "ui/list_readings_view.h"

#include "calc/list_readings.h"
#include "calc/list_report.h"
#include "calc/list_stream.h"
#include "ui/view_centroid.h"
#include "ui/view_dint_sum.h"

#include <QLabel>

#include <new>

namespace orvikal::ui {

// A count of zero gives an empty text, which clears an earlier warning from the label.
QString PartReadText(std::size_t count)
{
    return count == 0 ? QString() : QString::fromStdString(PartReadWarning(count));
}

void ShowTorqueReadings(std::string_view text, const DintSumRecord& record, ViewDintSum& view, QLabel& partRead)
{
    try {
        TorqueReadings readings = ReadTorquesOfText(text);
        // Read before the readings are moved into the view.
        partRead.setText(PartReadText(readings.partRead));
        view.Show(std::move(readings), record.TotalJu);
    } catch (const std::bad_alloc&) {
        // Reached also when Show itself runs out of memory.
        partRead.setText(PartReadText(CountPartRead(ListLines(text), ListPattern::Torque)));
    }
}

void ShowCentroidReadings(std::string_view text, const CentroidRecord& record, ViewCentroid& view, QLabel& partRead)
{
    try {
        PointMassReadings readings = ReadPointMassesOfText(text);
        partRead.setText(PartReadText(readings.partRead));
        view.Show(std::move(readings.points), record);
    } catch (const std::bad_alloc&) {
        partRead.setText(PartReadText(CountPartRead(ListLines(text), ListPattern::PointMass)));
    }
}

}  // namespace orvikal::ui
