// The centroid view: the point masses of the last successful centroid
// calculation projected on a plane the user picks, each a disc whose area
// grows with its mass (hollow when the mass is negative), and the centre of
// mass as a labelled cross. Long lists are drawn as their density.
#pragma once

#include "calc/lists/list_lines.h"
#include "calc/lists/list_readings.h"
#include "calc/lists/list_results.h"
#include "ui/views/plot_view.h"

#include <array>
#include <vector>

class QButtonGroup;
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
    void Show(std::vector<PointMass> points, const CentroidRecord& record);

    bool HasPicture() const override { return shown_; }
    bool DrawsDensity() const { return points_.size() > kMostDiscs; }
    Plane CurrentPlane() const { return plane_; }
    void SetPlane(Plane plane);
    // Where a point of the plane lands in the widget, in its pixels.
    QPointF PixelOf(const PointMass& point) const;
    QPointF CentrePixel() const;
    double DiscRadius(double mass) const;
    // The plane switch's buttons, x–y, x–z and y–z: none before the first
    // calculation.
    QToolButton* PlaneButton(Plane plane) const;

protected:
    void Draw(QPainter& painter) const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Frame;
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
    // The plane switch's width at the top right, which the caption leaves.
    int SwitchWidth() const;
    void DrawCentre(QPainter& painter, const Frame& frame) const;
    void Describe();

    std::vector<PointMass> points_;
    CentroidRecord record_;
    double mostMass_ = 0.0;  // the largest |mass| of a finite point
    // Of the finite points' x, y and z: the smallest and the largest.
    struct Extent {
        long double lo;
        long double hi;
    };
    std::array<Extent, 3> extents_{};
    Plane plane_ = Plane::XY;
    bool shown_ = false;
    QButtonGroup* planes_ = nullptr;
    std::array<QToolButton*, 3> planeButtons_{};
};

}  // namespace orvikal::ui
