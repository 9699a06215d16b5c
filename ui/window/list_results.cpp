#include "ui/window/list_results.h"

#include "calc/lists/list_readings.h"
#include "calc/lists/list_report.h"
#include "calc/lists/text_readings.h"
#include "ui/views/centroid_view.h"
#include "ui/views/torque_view.h"

#include <QLabel>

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

void ShowCentroidReadings(std::string_view text, const CentroidRecord& record, CentroidView& view, QLabel& partRead)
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
