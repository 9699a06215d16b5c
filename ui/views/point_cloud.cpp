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

float ShareOf(double value, const PointCloud::Extent& extent)
{
    const long double span = extent.hi - extent.lo;
    return span > 0 ? static_cast<float>((value - extent.lo) / span) : 0.0F;
}

}  // namespace

PointCloud::PointCloud(const PointColumns& points, std::size_t mostWithMasses) : count_(points.count)
{
    constexpr long double kInf = std::numeric_limits<long double>::infinity();
    extents_.fill(Extent{kInf, -kInf});
    std::size_t kept = 0;
    // One pass in locals for the extents: a million points take a few
    // milliseconds.
    for (std::size_t i = 0; i < points.count; ++i) {
        const PointMass p = points.At(i);
        if (!IsFinite(p)) {
            continue;
        }
        ++kept;
        mostMass_ = std::max(mostMass_, std::abs(p.m));
        const std::array<double, 3> at{p.x, p.y, p.z};
        for (std::size_t axis = 0; axis < at.size(); ++axis) {
            extents_[axis].lo = std::min<long double>(extents_[axis].lo, at[axis]);
            extents_[axis].hi = std::max<long double>(extents_[axis].hi, at[axis]);
        }
    }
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
        shares_.push_back(ShareOf(p.x, extents_[0]));
        shares_.push_back(ShareOf(p.y, extents_[1]));
        shares_.push_back(ShareOf(p.z, extents_[2]));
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
