#include "ui/views/point_cloud.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvikal::ui {

namespace {

bool IsFinite(const PointMass& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(p.m);
}

// Where a value lies in its extent: in doubles where the extent's width and
// its inverse are doubles, else in working precision.
class Shares {
public:
    explicit Shares(const PointCloud::Extent& extent)
        : lo_(extent.lo), span_(extent.hi - extent.lo), quickLo_(static_cast<double>(extent.lo))
    {
        const auto width = static_cast<double>(span_);
        quickScale_ = width > 0 ? 1.0 / width : 0.0;
        // Not for a width beyond the doubles, nor for one so small that its
        // inverse is.
        quick_ = std::isfinite(width) && std::isfinite(quickScale_);
    }
    float Of(double value) const
    {
        if (quick_) {
            return static_cast<float>((value - quickLo_) * quickScale_);
        }
        return static_cast<float>((value - lo_) / span_);
    }

private:
    long double lo_;
    long double span_;
    double quickLo_;
    double quickScale_ = 0.0;
    bool quick_ = true;
};

}  // namespace

PointCloud::PointCloud(const PointColumns& points, std::size_t mostWithMasses) : count_(points.count)
{
    // One pass in locals for the extents: a million points take a few
    // milliseconds.
    constexpr double kInf = std::numeric_limits<double>::infinity();
    std::array<double, 3> lo{kInf, kInf, kInf};
    std::array<double, 3> hi{-kInf, -kInf, -kInf};
    std::size_t kept = 0;
    for (std::size_t i = 0; i < points.count; ++i) {
        const PointMass p = points.At(i);
        if (!IsFinite(p)) {
            continue;
        }
        ++kept;
        mostMass_ = std::max(mostMass_, std::abs(p.m));
        const std::array<double, 3> at{p.x, p.y, p.z};
        for (std::size_t axis = 0; axis < at.size(); ++axis) {
            lo[axis] = std::min(lo[axis], at[axis]);
            hi[axis] = std::max(hi[axis], at[axis]);
        }
    }
    for (std::size_t axis = 0; axis < extents_.size(); ++axis) {
        extents_[axis] = {lo[axis], hi[axis]};
    }
    const std::array<Shares, 3> shares{Shares(extents_[0]), Shares(extents_[1]), Shares(extents_[2])};
    shares_.reserve(kept * 3);
    const bool withMasses = points.count <= mostWithMasses;
    if (withMasses) {
        masses_.reserve(kept);
    }
    for (std::size_t i = 0; i < points.count; ++i) {
        const PointMass p = points.At(i);
        if (!IsFinite(p)) {
            continue;
        }
        shares_.push_back(shares[0].Of(p.x));
        shares_.push_back(shares[1].Of(p.y));
        shares_.push_back(shares[2].Of(p.z));
        if (withMasses) {
            float share = mostMass_ > 0 ? static_cast<float>(p.m / mostMass_) : 0.0F;
            // A negative mass too small for a float share stays negative: its
            // disc is hollow.
            if (p.m < 0) {
                share = std::min(share, -std::numeric_limits<float>::denorm_min());
            }
            masses_.push_back(share);
        }
    }
}

}  // namespace orvikal::ui
