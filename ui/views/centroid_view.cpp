/*
 * Draws a cloud of point masses projected on one coordinate plane, with the centre of mass and the
 * principal axes, and can lay a page of inertia figures over the picture. Show and ShowInertia
 * store the data and build the buttons on first use. Buttons and menu both go through ChoosePage,
 * which changes the plane or the page, and CheckPage then brings the controls into agreement. Draw
 * works out one Frame from the extents, the centre and the widget's size and hands it to each
 * layer, so grid, marks and labels share a single scale.
 */
#include "ui/views/centroid_view.h"

#include "calc/number/number_text.h"
#include "ui/desktop/palette_colours.h"
#include "ui/views/inertia_page.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace orvikal::ui {

namespace {

const QColor kDiscColour(40, 100, 200);
const QColor kHollowColour(200, 60, 40);
const QColor kCentreColour(220, 0, 0);
// The principal axes, smallest moment first: hues apart from the discs',
// the negative masses' and the centre's.
const std::array<QColor, 3> kPrincipalAxisColours{QColor(20, 150, 60), QColor(170, 40, 170), QColor(190, 120, 0)};
// A unit axis lying in the plane is drawn this share of the plot's smaller
// side from the centre each way.
constexpr double kAxisReach = 0.4;
constexpr double kAxisPen = 2.0;
// The fewest points of a density picture show this share of the way from
// the ground to the most crowded pixels' colour.
constexpr double kDensityLeast = 0.3;
// The label of the centre sits on a veil of the ground this opaque.
constexpr int kVeilAlpha = 200;
// A disc's rim leans this far from its fill towards the text colour.
constexpr double kDiscRimShare = 0.3;

// The radius of a point with no mass, so that it can still be seen. Heavier points grow from here
// up to kLargestRadius.
constexpr double kSmallestRadius = 2.0;
constexpr double kLargestRadius = 12.0;
constexpr double kCentreArm = 6.0;
constexpr int kTickSpacing = 56;  // pixels between ticks, at least

// All that depends on the plane, kept as data: which members of a point and of the record run
// across and up, and which extents go with them. The drawing code reads a row and needs no branch
// on the plane.
struct PlaneRow {
    Plane plane;
    const char* caption;
    double PointMass::*across;
    double PointMass::*up;
    std::size_t acrossExtent;  // 0, 1, 2: x, y, z
    std::size_t upExtent;
    double CentroidRecord::*centreAcross;
    double CentroidRecord::*centreUp;
};

// RowOf uses the enumerator's value as an index, so these rows must stay in the order of the Plane
// values, starting at zero. Each caption needs its en dash, because DrawAxes splits the axis names
// there.
constexpr PlaneRow kPlanes[] = {
    {Plane::XY, "x–y", &PointMass::x, &PointMass::y, 0, 1, &CentroidRecord::TotalX, &CentroidRecord::TotalY},
    {Plane::XZ, "x–z", &PointMass::x, &PointMass::z, 0, 2, &CentroidRecord::TotalX, &CentroidRecord::TotalZ},
    {Plane::YZ, "y–z", &PointMass::y, &PointMass::z, 1, 2, &CentroidRecord::TotalY, &CentroidRecord::TotalZ},
};

const PlaneRow& RowOf(Plane plane)
{
    return kPlanes[static_cast<int>(plane)];
}

const QString kInertiaCaption = QStringLiteral("惯性 Inertia");

using Range = PlotRange<long double>;

int Ticks(double length)
{
    return TickCount(length, kTickSpacing);
}

}  // namespace

// The plot's rectangle with the two mappings from metres to pixels. It is worked out anew when
// needed and not stored, so it cannot lag behind a resize or new points.
struct CentroidView::Frame {
    QRectF plot;  // where the points go
    PlotAxis across;
    PlotAxis up;
};

CentroidView::CentroidView(QWidget* parent) : PlotView(parent)
{
    setAccessibleName(QStringLiteral("质点分布图 Point masses view"));
}

CentroidView::~CentroidView() = default;

// Replaces the points and the record together, then refreshes what was derived from them. The
// buttons are made here on the first call, before the redraw, because their row takes height away
// from the plot.
void CentroidView::Show(PointCloud points, const CentroidRecord& record)
{
    points_ = std::move(points);
    record_ = record;
    shown_ = true;
    TakeListName();
    MakePlaneSwitch();
    Describe();
    Redraw();
}

void CentroidView::Show(const std::vector<PointMass>& points, const CentroidRecord& record)
{
    // The vector is read in place as four columns with a stride of four doubles: the x of point 2
    // lies eight doubles after the first x. Padding or a fifth member in PointMass would break
    // that, so the size is checked at compile time.
    static_assert(sizeof(PointMass) == 4 * sizeof(double));
    const PointMass* first = points.data();
    // An empty vector may give a null pointer, from which no member address may be formed.
    const PointColumns view{first != nullptr ? &first->x : nullptr, first != nullptr ? &first->y : nullptr,
                            first != nullptr ? &first->z : nullptr, first != nullptr ? &first->m : nullptr,
                            points.size(), 4};
    Show(PointCloud(view, kMostDiscs), record);
}

void CentroidView::ShowInertia(InertiaFailure failure, const Inertia& inertia)
{
    inertiaFailure_ = failure;
    inertia_ = inertia;
    // Creates inertiaText_ if this comes before the first Show, since the next line uses it
    // without a check. The axes themselves wait for Show, because DrawsAxes also asks for shown_.
    MakePlaneSwitch();
    inertiaText_->setPlainText(InertiaPageText(failure, inertia));
    Redraw();
}

void CentroidView::NoteInertiaFault(InertiaFailure failure)
{
    // Before the first picture there is no page to say it in: the note line
    // under the results says it.
    if (inertiaText_ == nullptr) {
        return;
    }
    // Only the page's text changes here. The stored inertia and its failure code, which decide the
    // drawn axes, stay as ShowInertia left them.
    inertiaText_->setPlainText(InertiaPageText(failure, Inertia{}));
}

void CentroidView::SetPlane(Plane plane)
{
    // Taken before the members are overwritten. Leaving the inertia page counts as a change even
    // when the plane is the same, or the text would stay over the picture.
    const bool changed = plane_ != plane || inertiaPage_;
    plane_ = plane;
    inertiaPage_ = false;
    if (!changed) {
        return;
    }
    CheckPage();
    Describe();
    Redraw();
}

void CentroidView::ShowInertiaPage(bool shown)
{
    if (inertiaPage_ == shown) {
        return;
    }
    // plane_ is kept, so the picture beneath the text is still that of the last plane chosen.
    inertiaPage_ = shown;
    CheckPage();
}

// Button ids and menu ids share one numbering: the Plane values and, apart from them,
// kInertiaPageId. The same ids index pageActions_, so a new page needs an id of its own and a slot
// there.
void CentroidView::ChoosePage(int id)
{
    if (id == kInertiaPageId) {
        ShowInertiaPage(true);
    } else {
        SetPlane(static_cast<Plane>(id));
    }
}

// The switch, the menu and the page's text agree with the page shown.
void CentroidView::CheckPage()
{
    // The buttons and the menu entries are made at different times, so each is tested for null.
    // setChecked sends neither idClicked nor triggered, so bringing them into step does not call
    // ChoosePage again.
    const int id = inertiaPage_ ? kInertiaPageId : static_cast<int>(plane_);
    if (planes_ != nullptr) {
        planes_->button(id)->setChecked(true);
    }
    if (pageActions_[static_cast<std::size_t>(id)] != nullptr) {
        pageActions_[static_cast<std::size_t>(id)]->setChecked(true);
    }
    if (inertiaText_ != nullptr) {
        inertiaText_->setVisible(inertiaPage_);
    }
}

QAction* CentroidView::PlaneAction(Plane plane) const
{
    return pageActions_[static_cast<std::size_t>(plane)];
}

void CentroidView::AddToMenu(QMenu& menu)
{
    menu.addSeparator();
    pageGroup_ = new QActionGroup(&menu);
    pageGroup_->setExclusive(true);
    std::vector<std::pair<int, QString>> pages;
    for (const PlaneRow& row : kPlanes) {
        pages.emplace_back(static_cast<int>(row.plane),
                           QStringLiteral("投影平面 %1 Projection plane %1").arg(QString::fromUtf8(row.caption)));
    }
    pages.emplace_back(kInertiaPageId, kInertiaCaption);
    for (const auto& [id, caption] : pages) {
        QAction* action = menu.addAction(caption);
        action->setCheckable(true);
        pageGroup_->addAction(action);
        pageActions_[static_cast<std::size_t>(id)] = action;
        // id is copied through an initialiser because a structured binding cannot be captured by
        // its plain name before C++20. The inner lambda then copies that copy.
        connect(action, &QAction::triggered, this, [this, id = id] { RunCommand([this, id] { ChoosePage(id); }); });
    }
    CheckPage();
}

QToolButton* CentroidView::PlaneButton(Plane plane) const
{
    return planeButtons_[static_cast<std::size_t>(plane)];
}

// Builds the buttons and the inertia text once; later calls return at once, so Show and
// ShowInertia may both call it in either order. The children belong to this widget, which deletes
// them.
void CentroidView::MakePlaneSwitch()
{
    if (planes_ != nullptr) {
        return;
    }
    planes_ = new QButtonGroup(this);
    std::vector<QToolButton*> buttons;
    for (const PlaneRow& row : kPlanes) {
        auto* button = new QToolButton(this);
        const QString caption = QString::fromUtf8(row.caption);
        button->setText(caption);
        button->setCheckable(true);
        button->setChecked(row.plane == plane_);
        button->setAutoRaise(true);
        button->setAccessibleName(QStringLiteral("投影平面 ") + caption + QStringLiteral(" Projection plane ") + caption);
        button->setToolTip(button->accessibleName());
        button->setFocusPolicy(Qt::TabFocus);
        planes_->addButton(button, static_cast<int>(row.plane));
        planeButtons_[static_cast<std::size_t>(row.plane)] = button;
        buttons.push_back(button);
    }
    inertiaButton_ = new QToolButton(this);
    inertiaButton_->setText(kInertiaCaption);
    inertiaButton_->setCheckable(true);
    inertiaButton_->setAutoRaise(true);
    inertiaButton_->setAccessibleName(QStringLiteral("转动惯量 Moments of inertia"));
    inertiaButton_->setToolTip(inertiaButton_->accessibleName());
    inertiaButton_->setFocusPolicy(Qt::TabFocus);
    planes_->addButton(inertiaButton_, kInertiaPageId);
    buttons.push_back(inertiaButton_);
    for (QToolButton* button : buttons) {
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        button->show();
    }
    // The figures as text a user can select and copy, over the plot.
    inertiaText_ = new QPlainTextEdit(this);
    inertiaText_->setReadOnly(true);
    inertiaText_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    inertiaText_->setAccessibleName(QStringLiteral("转动惯量 Moments of inertia"));
    inertiaText_->setTabStopDistance(QFontMetricsF(font()).horizontalAdvance(QStringLiteral("Axis1  ")));
    inertiaText_->setVisible(inertiaPage_);
    // Just before the picture in the tab order, not at the window's end
    // where a widget made later would go: the plane first, then the
    // picture it shows, then the inertia's text when it is shown.
    QWidget* before = previousInFocusChain();
    // Each call puts one button behind the one before, so the chain runs from the earlier widget
    // through the three planes and the inertia button to this view, then to the text.
    for (QToolButton* button : buttons) {
        setTabOrder(before, button);
        before = button;
    }
    setTabOrder(before, this);
    setTabOrder(this, inertiaText_);
    connect(planes_, &QButtonGroup::idClicked, this, [this](int id) { RunCommand([this, id] { ChoosePage(id); }); });
    // The buttons may be made long after the last resize, so they are placed here without waiting
    // for one.
    PlaceSwitch();
}

void CentroidView::PlaceSwitch()
{
    if (planes_ == nullptr) {
        return;
    }
    // Side by side at the right, in a row of their own under the caption:
    // beside it they would leave the caption no room for the plane's name.
    const int top = fontMetrics().height() + kCaptionGap;
    // SwitchWidth adds up the same size hints the loop uses, so the row ends at the right edge: in
    // a widget 600 wide with buttons of 200 in all, the first starts at 400.
    int left = width() - SwitchWidth();
    for (QAbstractButton* button : planes_->buttons()) {
        const int w = button->sizeHint().width();
        button->setGeometry(left, top, w, SwitchHeight());
        left += w;
    }
    PlaceInertiaText();
}

void CentroidView::PlaceInertiaText()
{
    if (inertiaText_ != nullptr) {
        // All of the picture below the caption, so none of the plot shows.
        inertiaText_->setGeometry(BelowCaption().adjusted(0, kMargin, 0, 0).toAlignedRect());
    }
}

// Also moves the buttons and the text, which no layout manages.
void CentroidView::resizeEvent(QResizeEvent* event)
{
    PlotView::resizeEvent(event);
    PlaceSwitch();
}

CentroidView::Frame CentroidView::Framing() const
{
    // The tick labels decide the column's width, and the scale the labels.
    const Frame first = Framing(TickColumn(-1, 1, 1));
    return Framing(TickColumn(first.up.Lo(), first.up.Hi(), Ticks(first.plot.height())));
}

CentroidView::Frame CentroidView::Framing(double left) const
{
    const PlaneRow& row = RowOf(plane_);
    const auto& extents = points_.Extents();
    Range across{extents[row.acrossExtent].lo, extents[row.acrossExtent].hi};
    Range up{extents[row.upExtent].lo, extents[row.upExtent].hi};
    // The centre is counted in because negative masses can push it outside the points: a mass of 2
    // at x = 0 and one of -1 at x = 1 have their centre at x = -1.
    across.Take(record_.*row.centreAcross);
    up.Take(record_.*row.centreUp);
    // With nothing to show along either axis both fall back to -1 to 1, so that an empty grid can
    // still be drawn.
    if (across.Empty() || up.Empty()) {
        across = {-1, 1};
        up = {-1, 1};
    }
    const QFontMetricsF metrics(font());
    const QRectF free = BelowCaption();
    const qreal labelHeight = metrics.height();
    // Room on the left for the tick labels, below for one line of them and
    // one for the axes' names.
    QRectF plot(free.left() + left, free.top() + kMargin, free.width() - left - kMargin,
                free.height() - 2 * labelHeight - 2 * kMargin);
    // Keeps the outermost points a full disc radius inside the plot, where the clip in Draw would
    // otherwise cut their discs. A density picture marks single pixels and needs only one.
    const qreal inset = DrawsDensity() ? 1.0 : kLargestRadius;
    const QRectF inner = plot.adjusted(inset, inset, -inset, -inset);
    // Equal units both ways: the wider of the two needs decides the scale.
    const long double needAcross = across.Width() / inner.width();
    const long double needUp = up.Width() / inner.height();
    // An inner area of 500 by 200 pixels for a span of 10 by 6 needs 0.02 across and 0.03 up.
    // Taking 0.03 for both fits everything and keeps distances true in each direction.
    long double perPixel = std::max(needAcross, needUp);
    // Reached when the points and the centre all coincide, and written so that NaN lands here too.
    // The scale then follows the size of the coordinates: with everything at (50, 3) and a shorter
    // side of 200 pixels it is 50 / 200 = 0.25 a pixel. The 1 keeps it above zero at the origin.
    if (!(perPixel > 0)) {
        const long double size = std::max({std::abs(across.lo), std::abs(up.lo), 1.0L});
        perPixel = size / std::min(inner.width(), inner.height());
    }
    across.Widen(perPixel * plot.width());
    up.Widen(perPixel * plot.height());
    // The up axis runs from the bottom pixel to the top one, so larger values land higher although
    // screen y grows downwards.
    return {plot, PlotAxis(across.lo, across.hi, plot.left(), plot.right()),
            PlotAxis(up.lo, up.hi, plot.bottom(), plot.top())};
}

// Uses the same Framing as Draw, so the answer is where the point is painted at the present size
// and plane.
QPointF CentroidView::PixelOf(const PointMass& point) const
{
    const PlaneRow& row = RowOf(plane_);
    const Frame frame = Framing();
    return {frame.across.Pixel(point.*row.across), frame.up.Pixel(point.*row.up)};
}

QLineF CentroidView::AxisLine(std::size_t k) const
{
    return AxisLine(Framing(), k);
}

QLineF CentroidView::AxisLine(const Frame& frame, std::size_t k) const
{
    // With no axes to draw the result is a null line, not an error.
    if (!DrawsAxes()) {
        return {};
    }
    const PlaneRow& row = RowOf(plane_);
    const double a = record_.*row.centreAcross;
    const double b = record_.*row.centreUp;
    const QPointF centre(frame.across.Pixel(a), frame.up.Pixel(b));
    // The unit axis projected on the plane: up on the screen is minus y.
    const double reach = kAxisReach * std::min(frame.plot.width(), frame.plot.height());
    const std::array<double, 3>& axis = inertia_.axes[k];
    const QPointF half(axis[row.acrossExtent] * reach, -axis[row.upExtent] * reach);
    return {centre - half, centre + half};
}

bool CentroidView::DrawsAxes() const
{
    const PlaneRow& row = RowOf(plane_);
    // A centre that is not finite has no pixel for the axes to pass through, so they are left out
    // even when the inertia itself is known.
    return shown_ && inertiaFailure_ == InertiaFailure::None && std::isfinite(record_.*row.centreAcross) &&
           std::isfinite(record_.*row.centreUp);
}

QColor CentroidView::PrincipalAxisColour(std::size_t k) const
{
    return MarkColour(kPrincipalAxisColours[k]);
}

void CentroidView::DrawPrincipalAxes(QPainter& painter, const Frame& frame) const
{
    std::vector<KeyEntry> key;
    for (std::size_t k = 0; k < kPrincipalAxisColours.size(); ++k) {
        const QLineF line = AxisLine(frame, k);
        painter.setPen(QPen(PrincipalAxisColour(k), kAxisPen, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(line);
        // Named as the inertia page names them.
        key.push_back({PrincipalAxisColour(k), true, QStringLiteral("Axis%1").arg(k + 1)});
    }
    DrawKey(painter, frame.plot.topLeft() + QPointF(kMargin, kMargin), key);
}

QPointF CentroidView::CentrePixel() const
{
    const PlaneRow& row = RowOf(plane_);
    const Frame frame = Framing();
    return {frame.across.Pixel(record_.*row.centreAcross), frame.up.Pixel(record_.*row.centreUp)};
}

double CentroidView::DiscRadius(double mass) const
{
    const double most = points_.MostMass();
    // The negated test also catches NaN, and with no greatest mass above zero there is nothing to
    // divide by. Otherwise a quarter of the greatest mass gives 2 + 10 * 0.5 = 7 pixels.
    if (!(most > 0)) {
        return kSmallestRadius;
    }
    // The disc's area, not its radius, follows the mass.
    return kSmallestRadius + (kLargestRadius - kSmallestRadius) * std::sqrt(std::abs(mass) / most);
}

void CentroidView::Draw(QPainter& painter) const
{
    const Frame frame = Framing();
    // The plane in words too: a saved picture has no switch to show it.
    DrawCaption(painter, QStringLiteral("质点分布图 Point masses (m)"), QString::fromUtf8(RowOf(plane_).caption), 0);
    DrawAxes(painter, frame);
    // The clip covers only the axes and the points. The centre's cross and label and the density
    // key come after the restore, on top of everything and unclipped.
    painter.save();
    painter.setClipRect(frame.plot);
    // Under the marks, so that no point hides beneath an axis.
    if (DrawsAxes()) {
        painter.save();
        DrawPrincipalAxes(painter, frame);
        painter.restore();
    }
    std::uint32_t most = 0;
    if (DrawsDensity()) {
        // The highest count in one pixel is known only once the density has been drawn, so it is
        // carried over to the key.
        most = DrawDensity(painter, frame);
    } else {
        DrawDiscs(painter, frame);
    }
    painter.restore();
    DrawCentre(painter, frame);
    if (DrawsDensity()) {
        DrawDensityKey(painter, frame, most);
    }
}

// Shared by PlaceSwitch and BelowCaptionRow, so the buttons are exactly as tall as the row kept
// free for them.
int CentroidView::SwitchHeight() const
{
    return fontMetrics().height() + kMargin;
}

qreal CentroidView::BelowCaptionRow() const
{
    return planes_ != nullptr ? SwitchHeight() : 0;
}

int CentroidView::SwitchWidth() const
{
    int width = 0;
    if (planes_ != nullptr) {
        for (const QAbstractButton* button : planes_->buttons()) {
            width += button->sizeHint().width();
        }
    }
    return width;
}

void CentroidView::DrawDensityKey(QPainter& painter, const Frame& frame, std::uint32_t most) const
{
    // These two colours must be worked out just as in DrawDensity, or the key would not match the
    // picture.
    const QColor high = AgainstGround(kDiscColour, Ground(), kTextContrast);
    const QColor low = Mix(Ground(), high, kDensityLeast);
    const QString fewest = QStringLiteral("1 个点 point");
    // The count is unsigned and is capped before the cast, since a larger one would turn negative
    // as a 32-bit signed number.
    const QString crowded = QString::fromLocal8Bit(FormatCount(static_cast<std::int32_t>(
                                std::min<std::uint32_t>(most, std::numeric_limits<std::int32_t>::max())))) +
                            QStringLiteral(" 个点 points");
    const QFontMetricsF metrics(font());
    const qreal widest = std::max(metrics.horizontalAdvance(fewest), metrics.horizontalAdvance(crowded));
    DrawKey(painter, QPointF(frame.plot.right() - widest - metrics.ascent() - 4 * kMargin, frame.plot.top() + kMargin),
            {{high, false, crowded}, {low, false, fewest}});
}

void CentroidView::DrawAxes(QPainter& painter, const Frame& frame) const
{
    const QFontMetricsF metrics(font());
    painter.setPen(GridColour());
    // The ticks are computed once and serve both the grid lines and the labels, so each label
    // stands at its own line.
    const auto acrossTicks = TickValues(frame.across.Lo(), frame.across.Hi(), Ticks(frame.plot.width()));
    const auto upTicks = TickValues(frame.up.Lo(), frame.up.Hi(), Ticks(frame.plot.height()));
    for (double t : acrossTicks) {
        const double x = frame.across.Pixel(t);
        painter.drawLine(QPointF(x, frame.plot.top()), QPointF(x, frame.plot.bottom()));
    }
    for (double t : upTicks) {
        const double y = frame.up.Pixel(t);
        painter.drawLine(QPointF(frame.plot.left(), y), QPointF(frame.plot.right(), y));
    }
    painter.setPen(AxisColour());
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame.plot);
    painter.setPen(TextColour());
    for (double t : acrossTicks) {
        const QString text = NumberText(t);
        const double x = frame.across.Pixel(t) - metrics.horizontalAdvance(text) / 2;
        painter.drawText(QPointF(x, frame.plot.bottom() + kMargin + metrics.ascent()), text);
    }
    for (double t : upTicks) {
        const QString text = NumberText(t);
        // The box fills the column that Framing kept free at the left, and the labels are aligned
        // right against the plot.
        const QRectF box(0, frame.up.Pixel(t) - metrics.height() / 2, frame.plot.left() - kMargin, metrics.height());
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, text);
    }
    // Which coordinate runs which way, and its unit.
    const QString plane = QString::fromUtf8(RowOf(plane_).caption);
    // U+2013 is the en dash in the captions: "x–y" splits into "x" and "y".
    const QString across = plane.section(QChar(0x2013), 0, 0);
    const QString up = plane.section(QChar(0x2013), 1, 1);
    const QRectF names(frame.plot.left(), frame.plot.bottom() + kMargin + metrics.height(), frame.plot.width(),
                       metrics.height());
    painter.drawText(names, Qt::AlignHCenter | Qt::AlignVCenter,
                     QStringLiteral("→ %1 (m)    ↑ %2 (m)").arg(across, up));
}

void CentroidView::DrawDiscs(QPainter& painter, const Frame& frame) const
{
    const PlaneRow& row = RowOf(plane_);
    // The heavy ones first, so the light ones stay visible on top.
    std::vector<std::size_t> order(points_.Kept());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorts indices, not the points. The sort is stable so that equal masses keep their stored
    // order and overlap the same way at each repaint.
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        return std::abs(points_.MassShare(a)) > std::abs(points_.MassShare(b));
    });
    const QColor disc = MarkColour(kDiscColour);
    const QColor hollow = MarkColour(kHollowColour);
    QColor fill = disc;
    fill.setAlpha(170);
    for (std::size_t i : order) {
        const QPointF at(frame.across.Pixel(points_.Coordinate(i, row.acrossExtent)),
                         frame.up.Pixel(points_.Coordinate(i, row.upExtent)));
        const float share = points_.MassShare(i);
        // The curve of DiscRadius, with the share in place of mass over greatest mass. The sign
        // only picks the style: a share of -0.25 is a hollow ring of radius 7.
        const double r = kSmallestRadius + (kLargestRadius - kSmallestRadius) * std::sqrt(std::abs(share));
        if (share < 0) {
            painter.setPen(QPen(hollow, 1.5));
            painter.setBrush(Qt::NoBrush);
        } else {
            painter.setPen(QPen(Mix(disc, TextColour(), kDiscRimShare), 1.0));
            painter.setBrush(fill);
        }
        painter.drawEllipse(at, r, r);
    }
}

std::uint32_t CentroidView::DrawDensity(QPainter& painter, const Frame& frame) const
{
    const PlaneRow& row = RowOf(plane_);
    // One bin for each device pixel of the plot, so the picture stays crisp.
    const qreal ratio = painter.device()->devicePixelRatioF();
    // A plot of 400 by 300 at a ratio of 2 has 800 by 600 bins. At least one each way keeps the
    // image valid when the plot has shrunk to nothing.
    const int columns = std::max(1, static_cast<int>(frame.plot.width() * ratio));
    const int rows = std::max(1, static_cast<int>(frame.plot.height() * ratio));
    std::vector<std::uint32_t> bins(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
    std::uint32_t most = 0;
    // A point's device pixel is linear in its shares: from where the span's
    // two ends land.
    const auto& extents = points_.Extents();
    // Gives the device pixel of the low end and the distance to the high end. If they land at 20
    // and 420, a share of 0.25 falls on 20 + 400 * 0.25 = 120. For the up axis the distance is
    // negative, as its high end is nearer the top.
    const auto line = [&](const PlotAxis& axis, std::size_t e, double origin) {
        const double from = (axis.Pixel(static_cast<double>(extents[e].lo)) - origin) * ratio;
        const double to = (axis.Pixel(static_cast<double>(extents[e].hi)) - origin) * ratio;
        return std::array<double, 2>{from, to - from};
    };
    const std::array<double, 2> across = line(frame.across, row.acrossExtent, frame.plot.left());
    const std::array<double, 2> up = line(frame.up, row.upExtent, frame.plot.top());
    for (std::size_t i = 0; i < points_.Kept(); ++i) {
        const double cx = across[0] + across[1] * points_.Share(i, row.acrossExtent);
        const double cy = up[0] + up[1] * points_.Share(i, row.upExtent);
        // Tested before the casts below, because converting a negative number or NaN to an
        // unsigned index is undefined. The negated form rejects NaN as well.
        if (!(cx >= 0 && cx < columns && cy >= 0 && cy < rows)) {
            continue;
        }
        std::uint32_t& bin =
            bins[static_cast<std::size_t>(cy) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(cx)];
        most = std::max(most, ++bin);
    }
    QImage density(columns, rows, QImage::Format_ARGB32_Premultiplied);
    // Pixels without a point stay transparent, so the grid and the principal axes show through.
    density.fill(Qt::transparent);
    const double logMost = std::log1p(static_cast<double>(most));
    // From faint to strong against the ground, whichever way the ground is.
    const QColor high = AgainstGround(kDiscColour, Ground(), kTextContrast);
    const QColor low = Mix(Ground(), high, kDensityLeast);
    for (int y = 0; y < rows; ++y) {
        auto* line = reinterpret_cast<QRgb*>(density.scanLine(y));
        for (int x = 0; x < columns; ++x) {
            const std::uint32_t count = bins[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) +
                                             static_cast<std::size_t>(x)];
            if (count != 0) {
                // The logarithm keeps sparse pixels apart when a few are very crowded: with 99
                // points at most, a pixel of 9 gets log 10 / log 100 = 0.5, not 0.09.
                const double t = logMost > 0 ? std::log1p(static_cast<double>(count)) / logMost : 1.0;
                line[x] = Mix(low, high, t).rgba();
            }
        }
    }
    // Makes the image as large as the plot in logical units, so each bin falls on one device pixel
    // and is not scaled up.
    density.setDevicePixelRatio(ratio);
    painter.drawImage(frame.plot.topLeft(), density);
    return most;
}

void CentroidView::DrawCentre(QPainter& painter, const Frame& frame) const
{
    const PlaneRow& row = RowOf(plane_);
    const double a = record_.*row.centreAcross;
    const double b = record_.*row.centreUp;
    // Without a finite centre on this plane neither cross nor label is drawn.
    if (!std::isfinite(a) || !std::isfinite(b)) {
        return;
    }
    const QPointF at(frame.across.Pixel(a), frame.up.Pixel(b));
    painter.setPen(QPen(MarkColour(kCentreColour), 2.0));
    painter.drawLine(at - QPointF(kCentreArm, kCentreArm), at + QPointF(kCentreArm, kCentreArm));
    painter.drawLine(at - QPointF(kCentreArm, -kCentreArm), at + QPointF(kCentreArm, -kCentreArm));
    const QString label = QStringLiteral("(") + NumberText(a) + QStringLiteral(", ") + NumberText(b) +
                          QStringLiteral(")");
    const QFontMetricsF metrics(font());
    const qreal w = metrics.horizontalAdvance(label);
    // Beside the cross, kept inside the plot.
    qreal x = at.x() + kCentreArm + kMargin;
    // A label that would run past the right edge moves to the left of the cross, but starts no
    // further left than the plot itself.
    if (x + w > frame.plot.right()) {
        x = std::max(frame.plot.left(), at.x() - kCentreArm - kMargin - w);
    }
    // y is the text's baseline, so the upper limit leaves room for the ascent below the plot's top
    // edge.
    const qreal y = std::clamp(at.y() - kCentreArm, frame.plot.top() + metrics.ascent(), frame.plot.bottom());
    // On a veil of the ground, so it reads over the densest shading too.
    QColor ground = Ground();
    ground.setAlpha(kVeilAlpha);
    painter.fillRect(QRectF(x - 1, y - metrics.ascent(), w + 2, metrics.height()), ground);
    painter.setPen(AgainstGround(kCentreColour, Ground(), kTextContrast));
    painter.drawText(QPointF(x, y), label);
}

void CentroidView::Describe()
{
    const PlaneRow& row = RowOf(plane_);
    // The first arg fills both places marked %1 with the count, which leaves %2 to %4 for the
    // second call. The text is a snapshot, so Show and SetPlane call this after each change.
    setAccessibleDescription(QStringLiteral("%1 个质点，质心 (%2, %3)，平面 %4 %1 point masses, centre (%2, %3), plane %4")
                                 .arg(points_.Count())
                                 .arg(NumberText(record_.*row.centreAcross), NumberText(record_.*row.centreUp),
                                      QString::fromUtf8(row.caption)));
}

}  // namespace orvikal::ui
