/*
 * Keeps a plot as one cached image, paints the widget from it and saves the same image as PNG. A
 * paint or a save goes through Picture, which calls the subclass's Draw only when the cached image
 * is missing or no longer fits the widget. New data, a resize, or a change of font or palette
 * empties the cache, and the next request fills it again. The free functions and PlotAxis turn a
 * value range into round ticks and pixels, while the Draw helpers lay out captions and keys in
 * widget coordinates. Saving from the menu needs SetServices first.
 */
#include "ui/views/plot_view.h"

#include "calc/files/whole_file.h"
#include "calc/number/errors.h"
#include "calc/number/number_text.h"
#include "ui/desktop/exception_guard.h"
#include "ui/desktop/palette_colours.h"

#include <QBuffer>
#include <QByteArray>
#include <QContextMenuEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <cmath>

namespace orvikal::ui {

namespace {

constexpr int kTickGap = 4;
// Inside a key: around its lines and between a swatch and its text.
constexpr qreal kKeyGap = 4;
// Out of 255, so marks under a key still show through faintly.
constexpr int kKeyVeilAlpha = 220;
// How far from the ground towards the text the grid and the axes go.
constexpr double kGridShare = 0.15;
constexpr double kAxisShare = 0.55;

}  // namespace

// With lo 0, hi 10, from 100 and to 0 the scale is -10, so 3 lands on pixel 70. An empty range
// gets scale 0, which puts every finite value on `from` instead of dividing by zero.
PlotAxis::PlotAxis(long double lo, long double hi, double from, double to)
    : lo_(lo),
      hi_(hi),
      from_(from),
      scale_((hi > lo ? static_cast<long double>(to - from) / (hi - lo) : 0.0L)),
      quickLo_(static_cast<double>(lo)),
      quickScale_(static_cast<double>(scale_))
{
}

// The subtraction is done in long double: where that is wider than double, two values at opposite
// ends of the double range still have a finite difference.
double PlotAxis::Pixel(double value) const
{
    return static_cast<double>(static_cast<long double>(from_) + (static_cast<long double>(value) - lo_) * scale_);
}

// Both steps round down: 199.9 pixels at a spacing of 50 give 3. The spacing must not be 0.
int TickCount(double length, int spacing)
{
    return std::max(1, static_cast<int>(length) / spacing);
}

// The even share of the range is rounded up to the next 1, 2 or 5 times a power of ten. For 0 to
// 97 with at most 5, the share is 19.4, the magnitude 10 and the step 20, giving 0, 20, 40, 60 and
// 80. A range that holds no multiple of its step gets no ticks.
std::vector<double> TickValues(long double lo, long double hi, int most)
{
    std::vector<double> ticks;
    // Written as a negation so that a NaN bound is turned away too.
    if (!(hi > lo) || most < 1) {
        return ticks;
    }
    const long double raw = (hi - lo) / most;
    const long double magnitude = std::pow(10.0L, std::floor(std::log10(raw)));
    // Stands when the share is above 5 magnitudes: a share of 7 gets a step of 10.
    long double step = magnitude * 10;
    for (const long double factor : {1.0L, 2.0L, 5.0L}) {
        if (magnitude * factor >= raw) {
            step = magnitude * factor;
            break;
        }
    }
    // Counted in whole steps, so no tick drifts off its round value.
    const long double first = std::ceil(lo / step);
    const long double last = std::floor(hi / step);
    // The size test also ends the loop where k is so large that adding 1 no longer changes it.
    for (long double k = first; k <= last && ticks.size() <= static_cast<std::size_t>(most) + 1; k += 1) {
        const double tick = static_cast<double>(k * step);
        // A range widened in long double can reach past the doubles, and a tick out there is
        // dropped.
        if (std::isfinite(tick)) {
            ticks.push_back(tick);
        }
    }
    return ticks;
}

QString NumberText(double value)
{
    return QString::fromLocal8Bit(FormatQuantity(value));
}

// The palette is read at each call and no colour is stored, so dropping the picture is enough to
// follow a palette change.
QColor PlotView::Ground() const
{
    return palette().color(QPalette::Base);
}

QColor PlotView::TextColour() const
{
    return palette().color(QPalette::Text);
}

QColor PlotView::GridColour() const
{
    return Mix(Ground(), TextColour(), kGridShare);
}

QColor PlotView::AxisColour() const
{
    return Mix(Ground(), TextColour(), kAxisShare);
}

QColor PlotView::MarkColour(const QColor& hue) const
{
    return AgainstGround(hue, Ground(), kMarkContrast);
}

PlotView::PlotView(QWidget* parent) : QWidget(parent)
{
    // Nothing is painted before the first picture, so Qt must go on preparing the background
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFocusPolicy(Qt::StrongFocus);
}

PlotView::~PlotView() = default;

// Both are kept as plain pointers and must outlive their use here. Call this before ContextMenu
// first builds the menu, because the save command is connected only at that moment.
void PlotView::SetServices(MessageService& messages, FileDialogService& files)
{
    messages_ = &messages;
    files_ = &files;
}

QImage PlotView::Picture()
{
    if (!HasPicture()) {
        return {};
    }
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // The ratio is compared as well as the size, as a window can move to a screen with another
    // one. A dropped picture has size 0 by 0 and so fails the size test.
    if (picture_.size() != pixels || !qFuzzyCompare(picture_.devicePixelRatio(), ratio)) {
        picture_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        // Set before the painter starts, so Draw works in widget coordinates: a 300 by 200 view at
        // ratio 1.5 fills 450 by 300 pixels.
        picture_.setDevicePixelRatio(ratio);
        picture_.fill(Ground());
        QPainter painter(&picture_);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(font());
        Draw(painter);
    }
    return picture_;
}

void PlotView::Redraw()
{
    picture_ = QImage();
    update();
}

void PlotView::DrawCaption(QPainter& painter, const QString& caption, const QString& more, int keepRight) const
{
    QString line = caption;
    for (const QString& part : {more, listName_}) {
        if (!part.isEmpty()) {
            line += QStringLiteral(" · ") + part;
        }
    }
    // The middle is what gets cut, so the start of the caption and the end of the list's name stay
    // readable.
    const int room = std::max(0, width() - keepRight);
    painter.setPen(TextColour());
    painter.drawText(QRectF(0, 0, room, fontMetrics().height()), Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(line, Qt::ElideMiddle, room));
}

void PlotView::DrawKey(QPainter& painter, QPointF topLeft, const std::vector<KeyEntry>& entries) const
{
    const QFontMetricsF metrics(font());
    const qreal swatch = metrics.ascent();
    qreal widest = 0;
    for (const KeyEntry& entry : entries) {
        widest = std::max(widest, metrics.horizontalAdvance(entry.text));
    }
    // The width holds three gaps: left of the swatch, between swatch and text, and right of the
    // text. The height shares one gap between top and bottom, so three lines of 16 pixels make a
    // box 52 high.
    const QRectF box(topLeft, QSizeF(swatch + kKeyGap + widest + 2 * kKeyGap,
                                     metrics.height() * static_cast<qreal>(entries.size()) + kKeyGap));
    QColor veil = Ground();
    veil.setAlpha(kKeyVeilAlpha);
    painter.save();
    painter.setPen(GridColour());
    painter.setBrush(veil);
    painter.drawRect(box);
    qreal y = box.top() + kKeyGap / 2;
    for (const KeyEntry& entry : entries) {
        const QRectF mark(box.left() + kKeyGap, y + (metrics.height() - swatch) / 2, swatch, swatch);
        DrawKeyEntry(painter, mark, y + metrics.ascent(), entry);
        y += metrics.height();
    }
    painter.restore();
}

void PlotView::DrawKeyRow(QPainter& painter, const QRectF& line, const std::vector<KeyEntry>& entries) const
{
    const QFontMetricsF metrics(font());
    const qreal swatch = metrics.ascent();
    const qreal top = line.top() + (line.height() - metrics.height()) / 2;
    painter.save();
    qreal x = line.left();
    for (const KeyEntry& entry : entries) {
        const QRectF mark(x, top + (metrics.height() - swatch) / 2, swatch, swatch);
        // Each entry starts where the last one's text ended plus 12 pixels; the row does not wrap.
        x = DrawKeyEntry(painter, mark, top + metrics.ascent(), entry) + 3 * kKeyGap;
    }
    painter.restore();
}

// Leaves the painter's pen and brush changed, so callers save and restore around it. The text is
// measured in the widget's font, which Picture also gives the painter.
qreal PlotView::DrawKeyEntry(QPainter& painter, const QRectF& mark, qreal baseline, const KeyEntry& entry) const
{
    if (entry.line) {
        painter.setPen(QPen(entry.colour, 2.0));
        painter.drawLine(QPointF(mark.left(), mark.center().y()), QPointF(mark.right(), mark.center().y()));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(entry.colour);
        painter.drawRect(mark);
    }
    painter.setPen(TextColour());
    const qreal textLeft = mark.right() + kKeyGap;
    painter.drawText(QPointF(textLeft, baseline), entry.text);
    return textLeft + QFontMetricsF(font()).horizontalAdvance(entry.text);
}

qreal PlotView::TickColumn(long double lo, long double hi, int most) const
{
    const QFontMetricsF metrics(font());
    // A least width, so short labels such as 0 and 5 do not make the column narrower.
    qreal widest = metrics.horizontalAdvance(QStringLiteral("-0.00"));
    for (double tick : TickValues(lo, hi, most)) {
        widest = std::max(widest, metrics.horizontalAdvance(NumberText(tick)));
    }
    // Never more than half the view, whatever the numbers.
    return std::min(widest + kTickGap, width() / 2.0);
}

QRectF PlotView::BelowCaption() const
{
    const qreal top = fontMetrics().height() + kCaptionGap + BelowCaptionRow();
    return {0, top, static_cast<qreal>(width()), height() - top};
}

void PlotView::paintEvent(QPaintEvent* /*event*/)
{
    if (!HasPicture()) {
        return;
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), Picture());
    // The focus frame goes on the widget, not into the picture, so a saved PNG never shows it.
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.backgroundColor = Ground();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void PlotView::focusInEvent(QFocusEvent* event)
{
    update();
    QWidget::focusInEvent(event);
}

void PlotView::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void PlotView::resizeEvent(QResizeEvent* event)
{
    picture_ = QImage();
    QWidget::resizeEvent(event);
}

void PlotView::changeEvent(QEvent* event)
{
    // Picture compares only size and ratio and would not notice these changes by itself.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        picture_ = QImage();
    }
    QWidget::changeEvent(event);
}

QMenu& PlotView::ContextMenu()
{
    // Built on first use and not in the constructor, where the virtual AddToMenu would not yet
    // reach the subclass. The view owns the menu as its parent.
    if (menu_ == nullptr) {
        menu_ = new QMenu(this);
        menu_->setFont(font());
        QAction* save = menu_->addAction(QStringLiteral("保存图片 Save Picture..."));
        if (messages_ != nullptr) {
            ExceptionSafeConnect(*messages_, save, &QAction::triggered, this, &PlotView::SavePicture);
        }
        AddToMenu(*menu_);
    }
    return *menu_;
}

void PlotView::RunCommand(const std::function<void()>& command) const
{
    if (messages_ != nullptr) {
        RunGuarded(*messages_, command);
    } else {
        command();
    }
}

void PlotView::OpenContextMenu(const QPoint& globalAt)
{
    if (!HasPicture() || files_ == nullptr) {
        return;
    }
    ContextMenu().popup(globalAt);
}

void PlotView::contextMenuEvent(QContextMenuEvent* event)
{
    OpenContextMenu(event->globalPos());
}

void PlotView::keyPressEvent(QKeyEvent* event)
{
    // Shift must be the only modifier; other combinations with F10 go on to QWidget.
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if (event->key() == Qt::Key_Menu || shiftF10) {
        // From the keyboard the menu opens over the picture's middle.
        OpenContextMenu(mapToGlobal(rect().center()));
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PlotView::SavePicture()
{
    if (!HasPicture() || files_ == nullptr) {
        return;
    }
    const std::optional<FileDialogState> chosen = files_->GetSavePictureName(this, pictureDlg_);
    if (!chosen) {
        return;
    }
    // Remembered before the picture is encoded and written, so the next dialog starts from this
    // choice even after a failed save. A cancelled dialog changes nothing.
    pictureDlg_ = *chosen;
    const std::string path = QFile::encodeName(chosen->fileName).toStdString();
    QByteArray png;
    QBuffer buffer(&png);
    // The PNG is made in memory first, so a failed encoding throws before the target file is
    // touched.
    if (!buffer.open(QIODevice::WriteOnly) || !Picture().save(&buffer, "PNG")) {
        throw EFCreateError("Cannot create file " + path);
    }
    // The lists' own writer: no planted link followed, and whole or not at all.
    WriteWholeFile(path, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
}

}  // namespace orvikal::ui
