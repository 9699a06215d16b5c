/*
 * Keeps the last torque readings and paints them as bars or pixel columns with their running sum.
 * Show stores the readings, works out the value range and asks for a redraw; Draw then takes one
 * Frame from Framing and hands it to each drawing step. Summarises picks between DrawBars and
 * DrawColumns by comparing the number of torques with the plot's width. ValuePixel and LinePixel
 * build their answers from Framing too, so they follow the widget's present size, font and range.
 */
#include "ui/views/torque_view.h"

#include "calc/number/number_text.h"
#include "ui/desktop/palette_colours.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvikal::ui {

namespace {

// Base colours only: the marks and the key pass them through MarkColour before painting, and the
// total's label adjusts its own for text contrast.
const QColor kClockwiseColour(40, 100, 200);
const QColor kAnticlockwiseColour(230, 140, 30);
const QColor kSumColour(200, 0, 0);

constexpr int kTickSpacing = 40;
constexpr double kBarShare = 0.7;  // of its column a bar fills

// Framing reserves the label column with this count and DrawAxes draws with it, so both must ask
// here or the labels may not fit.
int Ticks(double height)
{
    return TickCount(height, kTickSpacing);
}

using Span = PlotRange<double>;

}  // namespace

// The geometry of one painting. It is worked out afresh on each call of Framing and not stored, so
// a resize or a new font needs no update here.
struct TorqueView::Frame {
    QRectF plot;
    PlotAxis value;
    std::size_t count;
};

TorqueView::TorqueView(QWidget* parent) : PlotView(parent)
{
    setAccessibleName(QStringLiteral("力矩图 Torques view"));
}

TorqueView::~TorqueView() = default;

// The drawing loops index both vectors by the number of torques, so runningSums must hold at least
// as many entries. The total is not added to the range; its dot relies on the running sums
// reaching it.
void TorqueView::Show(TorqueReadings readings, double total)
{
    readings_ = std::move(readings);
    total_ = total;
    Span values;
    // Zero goes in first because bars grow from it: torques 3 and -5 with sums 3 and -2 give the
    // range -5 to 3, and an empty list gives 0 to 0.
    values.Take(0.0);
    for (double v : readings_.torques) {
        values.Take(v);
    }
    for (double v : readings_.runningSums) {
        values.Take(v);
    }
    lowest_ = values.lo;
    highest_ = values.hi;
    shown_ = true;
    TakeListName();
    // Each arg call replaces both places of its marker, so two calls fill the Chinese and the
    // English half.
    setAccessibleDescription(QStringLiteral("%1 个力矩，总力矩 %2 %1 torques, total %2")
                                 .arg(readings_.torques.size())
                                 .arg(NumberText(total_)));
    Redraw();
}

TorqueView::Frame TorqueView::Framing() const
{
    long double lo = lowest_;
    long double hi = highest_;
    // An empty or all-zero list has no span to scale by; 0 to 0 becomes -1 to 1, and with the air
    // below -1.1 to 1.1.
    if (!(hi > lo)) {
        lo -= 1;
        hi += 1;
    }
    // A little air above and below the tallest bars.
    const long double air = (hi - lo) / 20;
    lo -= air;
    hi += air;
    const QFontMetricsF metrics(font());
    const QRectF free = BelowCaption();
    // Below the plot: the lines' numbers, the total's label and the key.
    const qreal height = free.height() - 3 * metrics.height() - 4 * kMargin;
    // The height has to be known first: it sets the number of ticks, whose labels set the width of
    // the left column.
    const qreal left = TickColumn(lo, hi, Ticks(height));
    const QRectF plot(free.left() + left, free.top() + kMargin, free.width() - left - kMargin, height);
    // Bottom is passed before top because y grows downwards, so larger values land higher.
    return {plot, PlotAxis(lo, hi, plot.bottom(), plot.top()), readings_.torques.size()};
}

// Strictly more: 600 torques in a plot 600 wide are still drawn as bars, 601 are summarised.
bool TorqueView::Summarises() const
{
    return static_cast<double>(readings_.torques.size()) > PlotArea().width();
}

QRectF TorqueView::PlotArea() const
{
    return Framing().plot;
}

double TorqueView::ValuePixel(double value) const
{
    return Framing().value.Pixel(value);
}

double TorqueView::LinePixel(std::size_t index) const
{
    const Frame frame = Framing();
    const double count = static_cast<double>(std::max<std::size_t>(frame.count, 1));
    if (Summarises()) {
        // Rounds down to a whole column, then takes its centre: index 501 of 1000 in a plot 500
        // wide gives column 250, so 250.5 from the left edge.
        const double column = std::floor(static_cast<double>(index) * frame.plot.width() / count);
        return frame.plot.left() + column + 0.5;
    }
    // The same middle DrawBars uses: index 1 of 4 in a plot 400 wide lies at 150.
    return frame.plot.left() + (static_cast<double>(index) + 0.5) * frame.plot.width() / count;
}

void TorqueView::Draw(QPainter& painter) const
{
    const Frame frame = Framing();
    DrawCaption(painter, QStringLiteral("力矩与累计和 Torques and running sum (N*m)"));
    DrawAxes(painter, frame);
    // The clip keeps thick lines inside the plot. It is lifted before DrawTotal, whose label lies
    // below the plot and would be cut away.
    painter.save();
    painter.setClipRect(frame.plot);
    if (Summarises()) {
        DrawColumns(painter, frame);
    } else {
        DrawBars(painter, frame);
    }
    painter.restore();
    DrawTotal(painter, frame);
    const QFontMetricsF metrics(font());
    // The third text row under the plot, after the line numbers and the total. It ends at the
    // bottom of the free area, since Framing set aside three text heights and four margins, one of
    // them above the plot.
    DrawKeyRow(painter, QRectF(0, frame.plot.bottom() + 3 * kMargin + 2 * metrics.height(), width(), metrics.height()),
               {{MarkColour(kClockwiseColour), false, QStringLiteral("顺时针 CW")},
                {MarkColour(kAnticlockwiseColour), false, QStringLiteral("逆时针 CCW")},
                {MarkColour(kSumColour), true, QStringLiteral("累计和 Running sum")}});
}

void TorqueView::DrawAxes(QPainter& painter, const Frame& frame) const
{
    const QFontMetricsF metrics(font());
    const auto ticks = TickValues(frame.value.Lo(), frame.value.Hi(), Ticks(frame.plot.height()));
    painter.setPen(GridColour());
    for (double t : ticks) {
        const double y = frame.value.Pixel(t);
        painter.drawLine(QPointF(frame.plot.left(), y), QPointF(frame.plot.right(), y));
    }
    painter.setPen(AxisColour());
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame.plot);
    // Zero is within the axis for any readings, because Show puts it in the range.
    const double zero = frame.value.Pixel(0.0);
    painter.drawLine(QPointF(frame.plot.left(), zero), QPointF(frame.plot.right(), zero));
    painter.setPen(TextColour());
    for (double t : ticks) {
        const QRectF box(0, frame.value.Pixel(t) - metrics.height() / 2, frame.plot.left() - kMargin,
                         metrics.height());
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, NumberText(t));
    }
    // The first and the last line's number along the bottom.
    const qreal baseline = frame.plot.bottom() + kMargin + metrics.ascent();
    painter.drawText(QPointF(frame.plot.left(), baseline), QStringLiteral("1"));
    const QString last = QString::fromLocal8Bit(FormatCount(static_cast<std::int32_t>(frame.count)));
    painter.drawText(QPointF(frame.plot.right() - metrics.horizontalAdvance(last), baseline), last);
    // What runs along the bottom: the list's lines, counted from 1.
    painter.drawText(QRectF(frame.plot.left(), frame.plot.bottom() + kMargin, frame.plot.width(), metrics.height()),
                     Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("行号 Line"));
}

void TorqueView::DrawBars(QPainter& painter, const Frame& frame) const
{
    const double column = frame.plot.width() / static_cast<double>(std::max<std::size_t>(frame.count, 1));
    // Ten lines in a plot 500 wide get bars of 35; 400 lines would get 0.875, which is raised to 1
    // so that bars stay visible.
    const double barWidth = std::max(1.0, column * kBarShare);
    const double zero = frame.value.Pixel(0.0);
    const QColor clockwise = MarkColour(kClockwiseColour);
    const QColor anticlockwise = MarkColour(kAnticlockwiseColour);
    painter.setPen(Qt::NoPen);
    for (std::size_t i = 0; i < frame.count; ++i) {
        const double v = readings_.torques[i];
        if (!std::isfinite(v)) {
            continue;
        }
        const double middle = frame.plot.left() + (static_cast<double>(i) + 0.5) * column;
        const double top = frame.value.Pixel(v);
        painter.setBrush(v >= 0 ? clockwise : anticlockwise);
        // The smaller y goes first, so a negative bar, which hangs below zero, still makes a
        // rectangle of positive height.
        painter.drawRect(QRectF(QPointF(middle - barWidth / 2, std::min(top, zero)),
                                QPointF(middle + barWidth / 2, std::max(top, zero))));
    }
    QPainterPath sum;
    bool started = false;
    for (std::size_t i = 0; i < frame.count; ++i) {
        const double s = readings_.runningSums[i];
        // A sum that is not finite ends the stroke; the next finite one starts anew with moveTo,
        // so no line bridges the gap.
        if (!std::isfinite(s)) {
            started = false;
            continue;
        }
        const QPointF at(frame.plot.left() + (static_cast<double>(i) + 0.5) * column, frame.value.Pixel(s));
        if (started) {
            sum.lineTo(at);
        } else {
            sum.moveTo(at);
            started = true;
        }
    }
    painter.setPen(QPen(MarkColour(kSumColour), 1.5));
    // The last bar's brush is still set and would fill the area under the path.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(sum);
}

void TorqueView::DrawColumns(QPainter& painter, const Frame& frame) const
{
    const int columns = std::max(1, static_cast<int>(frame.plot.width()));
    const double zero = frame.value.Pixel(0.0);
    const double count = static_cast<double>(frame.count);
    const QColor clockwise = MarkColour(kClockwiseColour);
    const QColor anticlockwise = MarkColour(kAnticlockwiseColour);
    std::size_t from = 0;
    QPolygonF sumHigh;
    QPolygonF sumLow;
    for (int c = 0; c < columns; ++c) {
        // Shares the lines out by rounding down: 1000 lines over 300 columns put indexes 0 to 2, 3
        // to 5 and 6 to 9 in the first three. The last column ends at the count, so no line is
        // left over.
        const auto to = static_cast<std::size_t>(std::floor(static_cast<double>(c + 1) * count / columns));
        Span torques;
        Span sums;
        for (std::size_t i = from; i < std::min(to, frame.count); ++i) {
            torques.Take(readings_.torques[i]);
            sums.Take(readings_.runningSums[i]);
        }
        from = std::max(from, to);
        const double x = frame.plot.left() + c + 0.5;
        if (!torques.Empty()) {
            // One column can hold both signs: torques 4, -2 and 1 draw a clockwise line up to 4
            // and an anticlockwise one down to -2.
            if (torques.hi > 0) {
                painter.setPen(QPen(clockwise, 1.0));
                painter.drawLine(QPointF(x, zero), QPointF(x, frame.value.Pixel(torques.hi)));
            }
            if (torques.lo < 0) {
                painter.setPen(QPen(anticlockwise, 1.0));
                painter.drawLine(QPointF(x, zero), QPointF(x, frame.value.Pixel(torques.lo)));
            }
        }
        // The sum becomes two outlines, its highest and lowest value per column. A column without
        // sums adds no point, so the outlines run straight across it, unlike the broken line of
        // DrawBars.
        if (!sums.Empty()) {
            sumHigh << QPointF(x, frame.value.Pixel(sums.hi));
            sumLow << QPointF(x, frame.value.Pixel(sums.lo));
        }
    }
    painter.setPen(QPen(MarkColour(kSumColour), 1.5));
    painter.drawPolyline(sumHigh);
    painter.drawPolyline(sumLow);
}

void TorqueView::DrawTotal(QPainter& painter, const Frame& frame) const
{
    const QFontMetricsF metrics(font());
    const QString label = QStringLiteral("总力矩 Total ") + NumberText(total_);
    // Text, so it needs the contrast text needs.
    painter.setPen(AgainstGround(kSumColour, Ground(), kTextContrast));
    painter.drawText(QRectF(frame.plot.left(), frame.plot.bottom() + 2 * kMargin + metrics.height(),
                            frame.plot.width(), metrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, label);
    // The label is drawn even for a total that is not finite, but such a total has no place on the
    // axis. The count check also guards the division below.
    if (frame.count == 0 || !std::isfinite(total_)) {
        return;
    }
    // A dot where the running sum ends.
    const double y = frame.value.Pixel(total_);
    // Half a pixel inside the right edge when summarised, otherwise the middle of the last bar:
    // 350 for 4 lines in a plot 400 wide.
    const double x = Summarises() ? frame.plot.right() - 0.5
                                  : frame.plot.left() + (static_cast<double>(frame.count) - 0.5) *
                                                             frame.plot.width() / static_cast<double>(frame.count);
    painter.setBrush(MarkColour(kSumColour));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(x, y), 3.0, 3.0);
}

}  // namespace orvikal::ui
