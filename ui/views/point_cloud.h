// The point masses as the centroid picture keeps them, for drawing alone:
// each coordinate as a float share of the span of its axis and, while the
// points are few enough to be drawn as discs, each mass as a float share of
// the largest |mass|. Points with a coordinate or a mass that is not finite
// are not drawn and not kept. Every figure the window shows as a number
// comes from the calculation in full precision, never from here.
#pragma once

#include "calc/lists/list_readings.h"

#include <array>
#include <cstddef>
#include <vector>

namespace orvikal::ui {

class PointCloud {
public:
    // The smallest and the largest finite value of one axis.
    struct Extent {
        long double lo;
        long double hi;
    };

    PointCloud() = default;
    // Masses are kept when there are at most `mostWithMasses` points.
    PointCloud(const PointColumns& points, std::size_t mostWithMasses);

    // Every point that took part, drawn or not.
    std::size_t Count() const { return count_; }
    // The finite points, which are kept.
    std::size_t Kept() const { return shares_.size() / 3; }
    bool HasMasses() const { return !masses_.empty() || Kept() == 0; }
    const std::array<Extent, 3>& Extents() const { return extents_; }
    // The largest |mass| of a finite point.
    double MostMass() const { return mostMass_; }
    // Kept point i's coordinate on axis 0, 1 or 2 (x, y, z), to a few parts in
    // 10^8 of the axis's span: good for pixels.
    double Coordinate(std::size_t i, std::size_t axis) const
    {
        const Extent& e = extents_[axis];
        return static_cast<double>(e.lo + (e.hi - e.lo) * shares_[i * 3 + axis]);
    }
    // Where it lies in the span, 0 to 1.
    float Share(std::size_t i, std::size_t axis) const { return shares_[i * 3 + axis]; }
    // Its mass over the largest |mass|, from -1 to 1 (only with masses).
    float MassShare(std::size_t i) const { return masses_[i]; }
    // What the picture keeps for each point that took part.
    std::size_t BytesKept() const { return (shares_.capacity() + masses_.capacity()) * sizeof(float); }

private:
    std::size_t count_ = 0;
    std::array<Extent, 3> extents_{};
    double mostMass_ = 0.0;
    std::vector<float> shares_;  // x, y, z of each kept point
    std::vector<float> masses_;
};

}  // namespace orvikal::ui
