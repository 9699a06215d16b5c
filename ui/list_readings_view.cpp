#include "ui/list_readings_view.h"

#include "calc/list_readings.h"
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

void ShowTorqueReadings(const LineList& lines, const DintSumRecord& record, ViewDintSum& view, QLabel& partRead)
{
    try {
        TorqueReadings readings = ReadTorques(lines);
        partRead.setText(PartReadText(readings.partRead));
        view.Show(std::move(readings), record.TotalJu);
    } catch (const std::bad_alloc&) {
        partRead.setText(PartReadText(CountPartRead(lines, ListPattern::Torque)));
    }
}

void ShowCentroidReadings(const LineList& lines, const CentroidRecord& record, ViewCentroid& view,
                          QLabel& partRead)
{
    try {
        PointMassReadings readings = ReadPointMasses(lines);
        partRead.setText(PartReadText(readings.partRead));
        view.Show(std::move(readings.points), record);
    } catch (const std::bad_alloc&) {
        partRead.setText(PartReadText(CountPartRead(lines, ListPattern::PointMass)));
    }
}

}  // namespace orvikal::ui
