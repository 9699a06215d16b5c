// The centroid view: the point masses of the last successful centroid
// calculation projected on a plane the user picks, each a disc whose area
// grows with its mass (hollow when the mass is negative), the centre of
// mass as a labelled cross and the principal axes of inertia through it.
// Long lists are drawn as their density. A fourth page instead of the
// picture gives the figures of the inertia as selectable text.
#pragma once

#include "calc/lists/inertia.h"
#include "calc/lists/list_lines.h"
#include "calc/lists/list_readings.h"
#include "calc/lists/list_results.h"
#include "ui/views/plot_view.h"
#include "ui/views/point_cloud.h"

#include <QLineF>

#include <array>
#include <vector>

class QAction;
class QActionGroup;
class QButtonGroup;
class QPlainTextEdit;
class QToolButton;

namespace orvikal::ui {

enum class Plane { XY, XZ, YZ };

class CentroidView final : public PlotView {
    Q_OBJECT
public:
    // Beyond this many points discs would hide one another: density instead.
    static constexpr std::size_t kMostDiscs = 20'000;

    explicit CentroidView(QWidget* parent = nullptr);
    ~CentroidView() override;

    // The points that took part and the results, after a successful run.
    void Show(PointCloud points, const CentroidRecord& record);
    void Show(const std::vector<PointMass>& points, const CentroidRecord& record);
    // The inertia of the last press, or why there is none: the inertia page's
    // text, and the principal axes drawn while there is an inertia.
    void ShowInertia(InertiaFailure failure, const Inertia& inertia);
    // After a press that faulted: the page says why there is no inertia, and
    // the picture, axes and all, stays as it was.
    void NoteInertiaFault(InertiaFailure failure);

    bool HasPicture() const override { return shown_; }
    bool DrawsDensity() const { return points_.Count() > kMostDiscs; }
    // What the picture keeps of its points, in bytes.
    std::size_t BytesKept() const { return points_.BytesKept(); }
    Plane CurrentPlane() const { return plane_; }
    void SetPlane(Plane plane);
    // The inertia page instead of the picture, and back.
    void ShowInertiaPage(bool shown);
    bool InertiaPageShown() const { return inertiaPage_; }
    // The page's read-only text: none before the first calculation.
    QPlainTextEdit* InertiaText() const { return inertiaText_; }
    // Principal axis k (0, 1, 2) as drawn on the current plane: through the
    // centre, both ways, its length a share of the plot for the axis's
    // length in the plane (a point for an axis seen end on).
    bool DrawsAxes() const;
    QLineF AxisLine(std::size_t k) const;
    QColor PrincipalAxisColour(std::size_t k) const;
    // Where a point of the plane lands in the widget, in its pixels.
    QPointF PixelOf(const PointMass& point) const;
    QPointF CentrePixel() const;
    double DiscRadius(double mass) const;
    // The plane switch's buttons, x–y, x–z and y–z: none before the first
    // calculation.
    QToolButton* PlaneButton(Plane plane) const;
    QToolButton* InertiaButton() const { return inertiaButton_; }
    // The context menu's commands for the planes and the inertia page.
    QAction* PlaneAction(Plane plane) const;
    QAction* InertiaAction() const { return pageActions_[kInertiaPageId]; }

protected:
    void Draw(QPainter& painter) const override;
    void resizeEvent(QResizeEvent* event) override;
    void AddToMenu(QMenu& menu) override;

private:
    struct Frame;
    // The switch's and the menu's ids: the planes', then the inertia page's.
    static constexpr int kInertiaPageId = 3;
    static constexpr std::size_t kPages = 4;
    void ChoosePage(int id);
    void CheckPage();
    void PlaceInertiaText();
    QLineF AxisLine(const Frame& frame, std::size_t k) const;
    void DrawPrincipalAxes(QPainter& painter, const Frame& frame) const;
    // With the tick column as wide as `left`.
    Frame Framing(double left) const;
    Frame Framing() const;
    void MakePlaneSwitch();
    void PlaceSwitch();
    void DrawAxes(QPainter& painter, const Frame& frame) const;
    void DrawDiscs(QPainter& painter, const Frame& frame) const;
    // Returns the most points any one pixel holds.
    std::uint32_t DrawDensity(QPainter& painter, const Frame& frame) const;
    // What the shading means: the colour of one point and of the most.
    void DrawDensityKey(QPainter& painter, const Frame& frame, std::uint32_t most) const;
    // The plane switch's size, in its row under the caption.
    int SwitchWidth() const;
    int SwitchHeight() const;
    qreal BelowCaptionRow() const override;
    void DrawCentre(QPainter& painter, const Frame& frame) const;
    void Describe();

    PointCloud points_;
    CentroidRecord record_;
    InertiaFailure inertiaFailure_ = InertiaFailure::NoPoints;
    Inertia inertia_;
    Plane plane_ = Plane::XY;
    bool inertiaPage_ = false;
    bool shown_ = false;
    QButtonGroup* planes_ = nullptr;
    std::array<QToolButton*, 3> planeButtons_{};
    QToolButton* inertiaButton_ = nullptr;
    QPlainTextEdit* inertiaText_ = nullptr;
    QActionGroup* pageGroup_ = nullptr;
    std::array<QAction*, kPages> pageActions_{};
};

}  // namespace orvikal::ui
