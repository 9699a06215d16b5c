#include "calc/lists/inertia.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace orvikal {

namespace {

using Vector = std::array<Working, 3>;
using Matrix = std::array<std::array<Working, 3>, 3>;

// The pairs of coordinates behind the six second moments, in their order.
constexpr std::array<std::array<std::size_t, 2>, PointMoments::kPairs> kPairAxes{
    {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}}};

// Jacobi's method converges quadratically; a 3x3 matrix needs a handful of
// sweeps, and no list needs more than this.
constexpr int kMaxSweeps = 60;
// An off-diagonal entry this small beside its diagonal changes no digit of a
// working value: 2^-66.
const Working kNegligible = Working(1.0) / Working(std::int64_t{1} << 62) / 16;

Working Abs(Working v)
{
    return SignBit(v) ? -v : v;
}

// The square root in working precision, the same bits on every processor: the
// correctly rounded root of the nearest double, then two Newton steps.
Working SquareRoot(Working a)
{
    if (!(a > 0) || IsInf(a)) {
        return a;
    }
    Working y = std::sqrt(static_cast<double>(a));
    for (int i = 0; i < 2; ++i) {
        y = (y + a / y) / 2;
    }
    return y;
}

// One rotation of Jacobi's method, which zeroes a[p][q] and turns the
// eigenvector columns of v with it. Its high relative accuracy keeps even the
// smallest principal moment of a flat part to the digits of the tensor.
void Rotate(Matrix& a, Matrix& v, std::size_t p, std::size_t q)
{
    const Working theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
    // For a huge theta, theta^2 would overflow: t is then 1 / (2 theta).
    const Working t = Abs(theta) > Working(1e300)
                          ? 1 / (2 * theta)
                          : (SignBit(theta) ? -1 : 1) / (Abs(theta) + SquareRoot(theta * theta + 1));
    const Working c = 1 / SquareRoot(t * t + 1);
    const Working s = t * c;
    const Working apq = a[p][q];
    a[p][p] -= t * apq;
    a[q][q] += t * apq;
    a[p][q] = a[q][p] = 0;
    for (std::size_t r = 0; r < 3; ++r) {
        if (r != p && r != q) {
            const Working arp = a[r][p];
            const Working arq = a[r][q];
            a[r][p] = a[p][r] = c * arp - s * arq;
            a[r][q] = a[q][r] = s * arp + c * arq;
        }
        const Working vrp = v[r][p];
        const Working vrq = v[r][q];
        v[r][p] = c * vrp - s * vrq;
        v[r][q] = s * vrp + c * vrq;
    }
}

// The eigenvalues (the diagonal of a) and eigenvectors (the columns of v).
void Diagonalise(Matrix& a, Matrix& v)
{
    v = Matrix{};
    for (std::size_t i = 0; i < 3; ++i) {
        v[i][i] = 1;
    }
    constexpr std::array<std::array<std::size_t, 2>, 3> kOffDiagonal{{{0, 1}, {0, 2}, {1, 2}}};
    for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
        bool rotated = false;
        for (const auto& [p, q] : kOffDiagonal) {
            if (Abs(a[p][q]) > kNegligible * (Abs(a[p][p]) + Abs(a[q][q]))) {
                Rotate(a, v, p, q);
                rotated = true;
            }
        }
        if (!rotated) {
            return;
        }
    }
}

// The sign that makes the largest component of an axis positive (the first
// of equal ones), so that the same tensor always shows the same axes.
Vector WithLargestPositive(Vector axis)
{
    std::size_t largest = 0;
    for (std::size_t i = 1; i < 3; ++i) {
        if (Abs(axis[i]) > Abs(axis[largest])) {
            largest = i;
        }
    }
    if (SignBit(axis[largest])) {
        for (Working& c : axis) {
            c = -c;
        }
    }
    return axis;
}

Vector Cross(const Vector& a, const Vector& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Working Dot(const Vector& a, const Vector& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

bool AllFinite(const Inertia& inertia)
{
    const auto finite = [](double v) { return std::isfinite(v); };
    const std::array<double, 6> tensor{inertia.Ixx, inertia.Iyy, inertia.Izz, inertia.Ixy, inertia.Ixz, inertia.Iyz};
    return std::isfinite(inertia.mass) && std::all_of(inertia.centre.begin(), inertia.centre.end(), finite) &&
           std::all_of(tensor.begin(), tensor.end(), finite);
}

double Rounded(Working v)
{
    return static_cast<double>(v);
}

// The tensor from the second moments about the centre.
Matrix TensorOf(const std::array<Working, PointMoments::kPairs>& c)
{
    Matrix t{};
    t[0][0] = c[1] + c[2];
    t[1][1] = c[0] + c[2];
    t[2][2] = c[0] + c[1];
    // 0 - c rather than -c, so that a product of zero is +0, not -0.
    t[0][1] = t[1][0] = 0 - c[3];
    t[0][2] = t[2][0] = 0 - c[4];
    t[1][2] = t[2][1] = 0 - c[5];
    return t;
}

void FillPrincipal(Inertia& inertia)
{
    Matrix a = inertia.tensor;
    Matrix v{};
    Diagonalise(a, v);
    std::array<std::size_t, 3> order{0, 1, 2};
    std::stable_sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) { return a[i][i] < a[j][j]; });
    std::array<Vector, 3> axes{};
    for (std::size_t k = 0; k < 2; ++k) {
        axes[k] = WithLargestPositive({v[0][order[k]], v[1][order[k]], v[2][order[k]]});
    }
    axes[2] = Cross(axes[0], axes[1]);
    for (std::size_t k = 0; k < 3; ++k) {
        const Working moment = a[order[k]][order[k]];
        inertia.principal[k] = Rounded(moment);
        for (std::size_t i = 0; i < 3; ++i) {
            inertia.axes[k][i] = Rounded(axes[k][i]);
        }
        const Working squared = moment / static_cast<Working>(inertia.mass);
        if (squared == 0) {
            inertia.gyration[k] = 0.0;  // +0 also for a negative total mass
        } else {
            inertia.gyration[k] = SignBit(squared) ? std::nan("") : Rounded(SquareRoot(squared));
        }
    }
}

}  // namespace

PointMoments PointMoments::OfColumns(const double* x, const double* y, const double* z, const double* m, std::size_t n)
{
    PointMoments moments;
    moments.count_ = n;
    if (n == 0) {
        return moments;
    }
    const std::array<const double*, 3> columns{x, y, z};
    // The reference: the points' mean weighted by |m|, which lies among the
    // points whatever the signs of the masses; the first point when every
    // mass is zero.
    Vector weighted{};
    for (std::size_t i = 0; i < n; ++i) {
        const Working size = Abs(Working(m[i]));
        moments.sizeOfMasses_ += size;
        for (std::size_t k = 0; k < 3; ++k) {
            weighted[k] += size * columns[k][i];
        }
    }
    for (std::size_t k = 0; k < 3; ++k) {
        moments.reference_[k] =
            moments.sizeOfMasses_ > 0 ? weighted[k] / moments.sizeOfMasses_ : Working(columns[k][0]);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Working mass = m[i];
        moments.mass_ += mass;
        Vector d{};
        for (std::size_t k = 0; k < 3; ++k) {
            d[k] = columns[k][i] - moments.reference_[k];
            moments.first_[k] += mass * d[k];
        }
        for (std::size_t pair = 0; pair < kPairs; ++pair) {
            moments.second_[pair] += mass * d[kPairAxes[pair][0]] * d[kPairAxes[pair][1]];
        }
    }
    return moments;
}

void PointMoments::MoveTo(const std::array<Working, 3>& reference)
{
    Vector d{};
    for (std::size_t k = 0; k < 3; ++k) {
        d[k] = reference_[k] - reference[k];
    }
    for (std::size_t pair = 0; pair < kPairs; ++pair) {
        const std::size_t k = kPairAxes[pair][0];
        const std::size_t l = kPairAxes[pair][1];
        second_[pair] += d[k] * first_[l] + first_[k] * d[l] + mass_ * d[k] * d[l];
    }
    for (std::size_t k = 0; k < 3; ++k) {
        first_[k] += mass_ * d[k];
    }
    reference_ = reference;
}

void PointMoments::Merge(const PointMoments& next)
{
    count_ += next.count_;
    if (next.sizeOfMasses_ == 0 && next.mass_ == 0 && next.second_ == std::array<Working, kPairs>{}) {
        return;  // no points, or only massless ones: nothing to add
    }
    const Working size = sizeOfMasses_ + next.sizeOfMasses_;
    Vector reference = reference_;
    if (size > 0) {
        for (std::size_t k = 0; k < 3; ++k) {
            reference[k] = (sizeOfMasses_ * reference_[k] + next.sizeOfMasses_ * next.reference_[k]) / size;
        }
    }
    PointMoments moved = next;
    MoveTo(reference);
    moved.MoveTo(reference);
    mass_ += moved.mass_;
    sizeOfMasses_ = size;
    for (std::size_t k = 0; k < 3; ++k) {
        first_[k] += moved.first_[k];
    }
    for (std::size_t pair = 0; pair < kPairs; ++pair) {
        second_[pair] += moved.second_[pair];
    }
}

InertiaFailure InertiaOf(const PointMoments& moments, Inertia& inertia)
{
    inertia = Inertia{};
    if (moments.Count() == 0) {
        return InertiaFailure::NoPoints;
    }
    const Working mass = moments.Mass();
    if (mass == 0) {
        return InertiaFailure::ZeroMass;
    }
    // About the centre c = r + S/M the second moments lose S_k*S_l/M, a term
    // as small as the distance from r to c, which lies among the points.
    std::array<Working, PointMoments::kPairs> central = moments.Second();
    for (std::size_t pair = 0; pair < PointMoments::kPairs; ++pair) {
        central[pair] -= moments.First()[kPairAxes[pair][0]] * moments.First()[kPairAxes[pair][1]] / mass;
    }
    inertia.mass = Rounded(mass);
    for (std::size_t k = 0; k < 3; ++k) {
        inertia.workingCentre[k] = moments.Reference()[k] + moments.First()[k] / mass;
        inertia.centre[k] = Rounded(inertia.workingCentre[k]);
    }
    inertia.tensor = TensorOf(central);
    inertia.Ixx = Rounded(inertia.tensor[0][0]);
    inertia.Iyy = Rounded(inertia.tensor[1][1]);
    inertia.Izz = Rounded(inertia.tensor[2][2]);
    inertia.Ixy = Rounded(inertia.tensor[0][1]);
    inertia.Ixz = Rounded(inertia.tensor[0][2]);
    inertia.Iyz = Rounded(inertia.tensor[1][2]);
    if (!AllFinite(inertia)) {
        const Inertia none;
        inertia = none;
        return InertiaFailure::NotFinite;
    }
    FillPrincipal(inertia);
    return InertiaFailure::None;
}

bool MomentAboutAxis(const Inertia& inertia, const std::array<double, 3>& point, const std::array<double, 3>& direction,
                     AxisMoment& moment)
{
    moment = AxisMoment{};
    const Vector n0{direction[0], direction[1], direction[2]};
    const Working length = SquareRoot(Dot(n0, n0));
    if (!(length > 0) || IsInf(length)) {
        return false;
    }
    const Vector n{n0[0] / length, n0[1] / length, n0[2] / length};
    Vector tn{};
    for (std::size_t i = 0; i < 3; ++i) {
        tn[i] = Dot(inertia.tensor[i], n);
    }
    const Working throughCentre = Dot(n, tn);
    // The distance between the lines: |(c - p) x n|, free of the cancellation
    // of |c - p|^2 - ((c - p).n)^2.
    const Vector offset{inertia.workingCentre[0] - point[0], inertia.workingCentre[1] - point[1],
                        inertia.workingCentre[2] - point[2]};
    const Vector across = Cross(offset, n);
    const Working squared = Dot(across, across);
    const Working shift = Working(inertia.mass) * squared;
    moment.throughCentre = Rounded(throughCentre);
    moment.distance = Rounded(SquareRoot(squared));
    moment.shift = Rounded(shift);
    moment.total = Rounded(throughCentre + shift);
    return std::isfinite(moment.total) && std::isfinite(moment.distance) && std::isfinite(moment.throughCentre);
}

}  // namespace orvikal
