// The inertia of a list's point masses about their centre of mass: the
// tensor, the principal moments with their axes, the radii of gyration and
// the moment about any axis.
//
// The second moments are gathered about a reference point inside the points
// (their mean weighted by the size of each mass), never about the origin: a
// part a million units from the origin with a spread of one keeps its
// digits, where I_origin - M*d^2 would lose all of them. Pieces of a list
// gather their own moments and are merged in list order, so every thread
// count gives the same bits.
#pragma once

#include "calc/number/working.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace orvikal {

// The moments of some point masses about a reference point r: the total mass
// M, the first moments S_k = sum m*(x_k - r_k) and the second moments
// sum m*(x_k - r_k)*(x_l - r_l), all in working precision.
class PointMoments {
public:
    // The six second moments: xx, yy, zz, xy, xz, yz.
    static constexpr std::size_t kPairs = 6;

    // The moments of n points, given as columns of their numbers.
    static PointMoments OfColumns(const double* x, const double* y, const double* z, const double* m, std::size_t n);

    // Adds the moments of the points that follow these in the list.
    void Merge(const PointMoments& next);

    std::uint64_t Count() const { return count_; }
    Working Mass() const { return mass_; }
    Working SizeOfMasses() const { return sizeOfMasses_; }
    const std::array<Working, 3>& Reference() const { return reference_; }
    const std::array<Working, 3>& First() const { return first_; }
    const std::array<Working, kPairs>& Second() const { return second_; }

private:
    // The same moments about another reference point (the parallel-axis
    // relation, which only adds when the points are nearer the new point).
    void MoveTo(const std::array<Working, 3>& reference);

    std::uint64_t count_ = 0;
    Working mass_ = 0;
    Working sizeOfMasses_ = 0;  // sum |m|, which weighs the references
    std::array<Working, 3> reference_{};
    std::array<Working, 3> first_{};
    std::array<Working, kPairs> second_{};
};

enum class InertiaFailure {
    None,
    NoPoints,
    ZeroMass,   // the total mass is zero: there is no centre
    NotFinite,  // an infinite or undefined number, or one beyond the double range
};

// The inertia about the centre of mass. The tensor's entries: Ixx =
// sum m*(y^2 + z^2) and the like on the diagonal, Ixy = -sum m*x*y and the
// like off it, coordinates taken from the centre.
struct Inertia {
    double mass = 0.0;
    std::array<double, 3> centre{};
    double Ixx = 0.0, Iyy = 0.0, Izz = 0.0;
    double Ixy = 0.0, Ixz = 0.0, Iyz = 0.0;
    // I1 <= I2 <= I3, each with its unit axis; the axes are a right-handed
    // set: the largest component of axis 1 and of axis 2 is positive, and
    // axis 3 is axis 1 times axis 2.
    std::array<double, 3> principal{};
    std::array<std::array<double, 3>, 3> axes{};
    // sqrt(I/M); NaN where I/M is negative (negative masses).
    std::array<double, 3> gyration{};
    // The centre and the tensor in working precision, for the moments about
    // other axes: the centre rounded to doubles would move a part far from
    // the origin by its last digit, and M*d^2 with it.
    std::array<Working, 3> workingCentre{};
    std::array<std::array<Working, 3>, 3> tensor{};
};

InertiaFailure InertiaOf(const PointMoments& moments, Inertia& inertia);

// The moment about the line through `point` along `direction`: the moment
// about the parallel line through the centre, plus M*d^2 with d the distance
// between the two lines.
struct AxisMoment {
    double throughCentre = 0.0;
    double distance = 0.0;
    double shift = 0.0;  // M*d^2
    double total = 0.0;
};

// False when the direction is zero or a result is not finite.
bool MomentAboutAxis(const Inertia& inertia, const std::array<double, 3>& point, const std::array<double, 3>& direction,
                     AxisMoment& moment);

}  // namespace orvikal
