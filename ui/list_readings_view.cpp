#include "ui/list_readings_view.h"

#include "calc/list_readings.h"
#include "calc/list_stream.h"
#include "ui/view_centroid.h"
#include "ui/view_dint_sum.h"

#include <QLabel>

#include <new>

namespace orvikal::ui {

QString PartReadText(std::size_t count)
{
    if (count == 0) {
        return {};
    }
    const QString n = QString::number(count);
    return n + QStringLiteral(" 行只读到部分数字 ") + n +
           (count == 1 ? QStringLiteral(" line read only in part") : QStringLiteral(" lines read only in part"));
}

void ShowTorqueReadings(std::string_view text, const DintSumRecord& record, ViewDintSum& view, QLabel& partRead)
{
    try {
        TorqueReadings readings = ReadTorquesOfText(text);
        partRead.setText(PartReadText(readings.partRead));
        view.Show(std::move(readings), record.TotalJu);
    } catch (const std::bad_alloc&) {
        partRead.setText(PartReadText(CountPartRead(ListLines(text), ListPattern::Torque)));
    }
}

void ShowCentroidReadings(std::string_view text, const CentroidRecord& record, ViewCentroid& view,
                          QLabel& partRead)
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
