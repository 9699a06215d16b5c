// The inertia of point masses held against an exact reference: the tensor's
// entries worked out exactly over the doubles the lines give (every sum and
// product of doubles is an integer times a power of two), rounded once, then
// diagonalised by the closed form of the characteristic cubic, which shares
// nothing with the rotations of the code under test.
#include "calc/lists/inertia.h"
#include "calc/lists/list_stream.h"

#include "calc/testing/exact_dyadic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace orvikal {
namespace {

using test_support::Dyadic;
using Vec = std::array<long double, 3>;
using Mat = std::array<Vec, 3>;

struct Point {
    double x, y, z, m;
};
using Points = std::vector<Point>;

// Every principal moment within this share of the largest.
constexpr long double kMomentTolerance = 1e-12L;
// Each axis within this angle, in radians, where its moment stands apart.
constexpr long double kAxisTolerance = 1e-9L;
// Moments this far apart, relative to the largest, have axes to be checked.
constexpr long double kSeparated = 1e-6L;

struct Reference {
    long double mass = 0;
    Mat tensor{};
    Vec moments{};              // ascending
    std::array<Vec, 3> axes{};  // unit, sign free
};

// The tensor exactly: with M = sum m, S = sum m*x and Q = sum m*x*y, the
// moment about the centre is (M*Q - S_x*S_y) / M, a difference of exact
// integers divided once.
Mat ExactTensor(const Points& points, long double& mass)
{
    Dyadic m;
    std::array<Dyadic, 3> s;
    std::array<std::array<Dyadic, 3>, 3> q;
    for (const Point& p : points) {
        const std::array<Dyadic, 3> c{Dyadic(p.x), Dyadic(p.y), Dyadic(p.z)};
        const Dyadic w(p.m);
        m += w;
        for (std::size_t k = 0; k < 3; ++k) {
            const Dyadic wc = w * c[k];
            s[k] += wc;
            for (std::size_t l = k; l < 3; ++l) {
                q[k][l] += wc * c[l];
            }
        }
    }
    std::array<std::array<Dyadic, 3>, 3> central;  // times M
    for (std::size_t k = 0; k < 3; ++k) {
        for (std::size_t l = k; l < 3; ++l) {
            central[k][l] = m * q[k][l] - s[k] * s[l];
        }
    }
    mass = m.ToLongDouble();
    Mat t{};
    t[0][0] = Dyadic::Quotient(central[1][1] + central[2][2], m);
    t[1][1] = Dyadic::Quotient(central[0][0] + central[2][2], m);
    t[2][2] = Dyadic::Quotient(central[0][0] + central[1][1], m);
    t[0][1] = t[1][0] = -Dyadic::Quotient(central[0][1], m);
    t[0][2] = t[2][0] = -Dyadic::Quotient(central[0][2], m);
    t[1][2] = t[2][1] = -Dyadic::Quotient(central[1][2], m);
    return t;
}

// The eigenvalues of a symmetric matrix from the trigonometric solution of
// its characteristic cubic, ascending.
Vec CubicRoots(const Mat& a)
{
    const long double offDiagonal = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
    const long double q = (a[0][0] + a[1][1] + a[2][2]) / 3;
    const long double p2 =
        (a[0][0] - q) * (a[0][0] - q) + (a[1][1] - q) * (a[1][1] - q) + (a[2][2] - q) * (a[2][2] - q) + 2 * offDiagonal;
    const long double p = std::sqrt(p2 / 6);
    if (p == 0) {
        return {q, q, q};
    }
    Mat b = a;
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            b[i][j] = (a[i][j] - (i == j ? q : 0)) / p;
        }
    }
    const long double det = b[0][0] * (b[1][1] * b[2][2] - b[1][2] * b[2][1]) -
                            b[0][1] * (b[1][0] * b[2][2] - b[1][2] * b[2][0]) +
                            b[0][2] * (b[1][0] * b[2][1] - b[1][1] * b[2][0]);
    const long double r = std::clamp(det / 2, -1.0L, 1.0L);
    const long double phi = std::acos(r) / 3;
    const long double largest = q + 2 * p * std::cos(phi);
    const long double smallest = q + 2 * p * std::cos(phi + 2 * std::numbers::pi_v<long double> / 3);
    return {smallest, 3 * q - largest - smallest, largest};
}

Vec Cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

long double Norm(const Vec& v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// The eigenvector of a simple eigenvalue: the longest cross product of two
// rows of A - lambda*I, which are both orthogonal to it.
Vec EigenVector(const Mat& a, long double lambda)
{
    Mat r = a;
    for (std::size_t i = 0; i < 3; ++i) {
        r[i][i] -= lambda;
    }
    Vec best{};
    for (const auto& [i, j] : std::array<std::array<std::size_t, 2>, 3>{{{0, 1}, {0, 2}, {1, 2}}}) {
        const Vec c = Cross(r[i], r[j]);
        if (Norm(c) > Norm(best)) {
            best = c;
        }
    }
    const long double n = Norm(best);
    return {best[0] / n, best[1] / n, best[2] / n};
}

Reference ReferenceOf(const Points& points)
{
    Reference ref;
    ref.tensor = ExactTensor(points, ref.mass);
    ref.moments = CubicRoots(ref.tensor);
    for (std::size_t k = 0; k < 3; ++k) {
        ref.axes[k] = EigenVector(ref.tensor, ref.moments[k]);
    }
    return ref;
}

// The moments as a streamed list gathers them: pieces of the given sizes,
// each on its own, merged in list order.
PointMoments MomentsInPieces(const Points& points, const std::vector<std::size_t>& pieces)
{
    PointMoments total;
    std::size_t start = 0;
    for (std::size_t size : pieces) {
        std::array<std::vector<double>, 4> columns;
        for (std::size_t i = start; i < start + size; ++i) {
            columns[0].push_back(points[i].x);
            columns[1].push_back(points[i].y);
            columns[2].push_back(points[i].z);
            columns[3].push_back(points[i].m);
        }
        total.Merge(
            PointMoments::OfColumns(columns[0].data(), columns[1].data(), columns[2].data(), columns[3].data(), size));
        start += size;
    }
    return total;
}

std::vector<std::size_t> RandomPieces(std::size_t n, std::mt19937_64& random)
{
    std::vector<std::size_t> pieces;
    std::uniform_int_distribution<std::size_t> size(1, 5000);
    for (std::size_t left = n; left > 0;) {
        const std::size_t piece = std::min(left, size(random));
        pieces.push_back(piece);
        left -= piece;
    }
    return pieces;
}

Inertia InertiaOfPoints(const Points& points, const std::vector<std::size_t>& pieces)
{
    Inertia inertia;
    EXPECT_EQ(InertiaOf(MomentsInPieces(points, pieces), inertia), InertiaFailure::None);
    return inertia;
}

long double LargestMoment(const Reference& ref)
{
    return std::max(std::fabs(ref.moments[0]), std::fabs(ref.moments[2]));
}

Vec AxisOf(const Inertia& inertia, std::size_t k)
{
    return {inertia.axes[k][0], inertia.axes[k][1], inertia.axes[k][2]};
}

// The angle between two lines, whichever way each points.
long double AngleBetween(const Vec& a, const Vec& b)
{
    return std::asin(std::min(1.0L, Norm(Cross(a, b)) / (Norm(a) * Norm(b))));
}

long double Determinant(const Inertia& inertia)
{
    const Vec a = AxisOf(inertia, 0);
    const Vec b = AxisOf(inertia, 1);
    const Vec c = AxisOf(inertia, 2);
    const Vec ab = Cross(a, b);
    return ab[0] * c[0] + ab[1] * c[1] + ab[2] * c[2];
}

// Everything the reference can check of one inertia: every moment and every
// entry of the tensor within the tolerance of the largest moment, each axis
// of a moment that stands apart from the others along the reference's, the
// axes a right-handed set of unit vectors, and the radii of gyration.
void ExpectAgreesWithReference(const Points& points, const Inertia& inertia, const std::string& what)
{
    SCOPED_TRACE(what);
    const Reference ref = ReferenceOf(points);
    const long double scale = LargestMoment(ref);
    const long double tolerance = kMomentTolerance * scale;
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(inertia.principal[k], ref.moments[k], tolerance) << "I" << k + 1;
    }
    const std::array<double, 6> tensor{inertia.Ixx, inertia.Iyy, inertia.Izz, inertia.Ixy, inertia.Ixz, inertia.Iyz};
    const std::array<long double, 6> exact{ref.tensor[0][0], ref.tensor[1][1], ref.tensor[2][2],
                                           ref.tensor[0][1], ref.tensor[0][2], ref.tensor[1][2]};
    for (std::size_t i = 0; i < tensor.size(); ++i) {
        EXPECT_NEAR(tensor[i], exact[i], tolerance) << "tensor entry " << i;
    }
    for (std::size_t k = 0; k < 3; ++k) {
        long double gap = std::numeric_limits<long double>::infinity();
        for (std::size_t j = 0; j < 3; ++j) {
            if (j != k) {
                gap = std::min(gap, std::fabs(ref.moments[k] - ref.moments[j]));
            }
        }
        if (gap >= kSeparated * scale) {
            EXPECT_LE(AngleBetween(AxisOf(inertia, k), ref.axes[k]), kAxisTolerance) << "Axis" << k + 1;
        }
        EXPECT_NEAR(Norm(AxisOf(inertia, k)), 1.0L, 1e-15L);
        if (ref.moments[k] / ref.mass >= 0) {
            EXPECT_NEAR(inertia.gyration[k], std::sqrt(ref.moments[k] / ref.mass),
                        1e-12L * std::sqrt(scale / std::fabs(ref.mass)) + 1e-300L);
        }
    }
    EXPECT_NEAR(Determinant(inertia), 1.0L, 1e-14L) << "the axes are a right-handed set";
}

struct Cloud {
    const char* hazard;
    std::function<Point(std::mt19937_64&)> point;
};

double Uniform(std::mt19937_64& random, double low, double high)
{
    return std::uniform_real_distribution<double>(low, high)(random);
}

// Masses spread evenly over the powers of ten from 1e-6 to 1e6.
double MassOfAnySize(std::mt19937_64& random)
{
    return std::pow(10.0, Uniform(random, -6, 6));
}

constexpr double kFar = 1e6;

const std::array<Cloud, 5> kClouds{{
    {"NearTheOrigin",
     [](std::mt19937_64& r) {
         return Point{Uniform(r, -1, 1), Uniform(r, -2, 2), Uniform(r, -3, 3), Uniform(r, 0.5, 2)};
     }},
    {"FarFromTheOriginWithASpreadOfOne",
     [](std::mt19937_64& r) {
         return Point{kFar + Uniform(r, 0, 1), -kFar + Uniform(r, 0, 2), kFar + Uniform(r, 0, 3), Uniform(r, 0.5, 2)};
     }},
    {"MassesFromMicroToMega",
     [](std::mt19937_64& r) {
         return Point{kFar + Uniform(r, 0, 1), kFar + Uniform(r, 0, 2), Uniform(r, 0, 3), MassOfAnySize(r)};
     }},
    {"NegativeMasses",
     [](std::mt19937_64& r) {
         const double m = Uniform(r, 0, 1) < 0.3 ? -Uniform(r, 0, 1) : Uniform(r, 0, 4);
         return Point{kFar + Uniform(r, 0, 1), kFar + Uniform(r, 0, 2), kFar + Uniform(r, 0, 3), m};
     }},
    {"FlatPlateFarAway",
     [](std::mt19937_64& r) {
         return Point{kFar + Uniform(r, 0, 1), kFar + Uniform(r, 0, 2), kFar + Uniform(r, 0, 1e-3), Uniform(r, 0.5, 2)};
     }},
}};

void CheckClouds(const std::vector<std::size_t>& sizes)
{
    std::mt19937_64 random(20261222);
    for (const Cloud& cloud : kClouds) {
        for (std::size_t n : sizes) {
            Points points(n);
            for (Point& p : points) {
                p = cloud.point(random);
            }
            const std::string what = std::string(cloud.hazard) + " of " + std::to_string(n);
            ExpectAgreesWithReference(points, InertiaOfPoints(points, {n}), what + " in one piece");
            ExpectAgreesWithReference(points, InertiaOfPoints(points, RandomPieces(n, random)), what + " in pieces");
        }
    }
}

TEST(Inertia, EveryCloudFromTenToAHundredThousandPoints)
{
    CheckClouds({10, 1000, 100000});
}

TEST(Inertia, EveryCloudOfAMillionPoints)
{
    CheckClouds({1000000});
}

// A part turned so that no axis lies along x, y or z, its three spreads a
// millionth apart: the axes must still come out within the tolerance.
TEST(Inertia, MomentsAMillionthApartStillGiveTheirAxes)
{
    const double c = std::cos(0.3);
    const double s = std::sin(0.3);
    const double cb = std::cos(0.7);
    const double sb = std::sin(0.7);
    const std::array<Vec, 3> turned{{{c * cb, s * cb, -sb}, {-s, c, 0}, {c * sb, s * sb, cb}}};
    const std::array<double, 3> half{1.0, 1.0 + 1e-6, 1.0 + 3e-6};
    Points points;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        for (const double sign : {-1.0, 1.0}) {
            const Vec& u = turned[axis];
            const double h = sign * half[axis];
            points.push_back({kFar + static_cast<double>(h * u[0]), kFar + static_cast<double>(h * u[1]),
                              kFar + static_cast<double>(h * u[2]), 1.0});
        }
    }
    ExpectAgreesWithReference(points, InertiaOfPoints(points, {points.size()}), "a turned cross of six points");
    ExpectAgreesWithReference(points, InertiaOfPoints(points, {1, 2, 3}), "the same in three pieces");
}

TEST(Inertia, OnePointHasNoMomentAndTheAxesOfTheFrame)
{
    Inertia inertia;
    const Points points{{3, 4, 5, 2}};
    inertia = InertiaOfPoints(points, {1});
    EXPECT_EQ(inertia.principal, (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(inertia.gyration, (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(inertia.centre, (std::array<double, 3>{3, 4, 5}));
    EXPECT_EQ(inertia.axes[0], (std::array<double, 3>{1, 0, 0}));
    EXPECT_EQ(inertia.axes[1], (std::array<double, 3>{0, 1, 0}));
    EXPECT_EQ(inertia.axes[2], (std::array<double, 3>{0, 0, 1}));
    // A negative mass alone: zero is shown as 0, never as -0.
    const Inertia negative = InertiaOfPoints({{3, 4, 5, -2}}, {1});
    for (const double v : {negative.gyration[0], negative.gyration[2], negative.Ixy, negative.Iyz}) {
        EXPECT_FALSE(std::signbit(v));
    }
}

// Points on one line have no moment about it: I1 is zero (to the tolerance)
// and Axis1 lies along the line.
TEST(Inertia, CollinearPointsHaveAZeroMomentAlongTheirLine)
{
    const Vec along{1.0L / std::sqrt(14.0L), 2.0L / std::sqrt(14.0L), 3.0L / std::sqrt(14.0L)};
    Points points;
    for (int i = 0; i < 7; ++i) {
        points.push_back({kFar + i * 1.0, kFar + i * 2.0, kFar + i * 3.0, 1.0 + i});
    }
    const Inertia inertia = InertiaOfPoints(points, {points.size()});
    EXPECT_LE(std::fabs(inertia.principal[0]), kMomentTolerance * inertia.principal[2]);
    EXPECT_LE(AngleBetween(AxisOf(inertia, 0), along), kAxisTolerance);
    EXPECT_NEAR(inertia.principal[1], inertia.principal[2], kMomentTolerance * inertia.principal[2]);
}

// Points in one plane: the moment about its normal is the sum of the other
// two (the perpendicular-axis rule), and that axis is the normal.
TEST(Inertia, CoplanarPointsObeyThePerpendicularAxisRule)
{
    std::mt19937_64 random(7);
    Points points;
    for (int i = 0; i < 50; ++i) {
        points.push_back({kFar + Uniform(random, 0, 1), Uniform(random, 0, 3), -kFar, Uniform(random, 1, 2)});
    }
    const Inertia inertia = InertiaOfPoints(points, {20, 30});
    EXPECT_NEAR(inertia.principal[2], inertia.principal[0] + inertia.principal[1],
                kMomentTolerance * inertia.principal[2]);
    EXPECT_LE(AngleBetween(AxisOf(inertia, 2), Vec{0, 0, 1}), kAxisTolerance);
    ExpectAgreesWithReference(points, inertia, "a plate at z = -1e6");
}

TEST(Inertia, ListsWithoutACentreFailClearly)
{
    struct Case {
        const char* hazard;
        Points points;
        InertiaFailure failure;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases{
        {"no points", {}, InertiaFailure::NoPoints},
        {"a zero total mass", {{1, 0, 0, 1}, {2, 0, 0, -1}}, InertiaFailure::ZeroMass},
        {"only a massless point", {{1, 0, 0, 0}}, InertiaFailure::ZeroMass},
        {"an infinite coordinate", {{inf, 0, 0, 1}, {0, 0, 0, 1}}, InertiaFailure::NotFinite},
        {"an infinite mass", {{1, 0, 0, inf}, {0, 0, 0, 1}}, InertiaFailure::NotFinite},
        {"a moment beyond the doubles", {{1e200, 0, 0, 1e200}, {-1e200, 0, 0, 1e200}}, InertiaFailure::NotFinite},
    };
    for (const Case& c : cases) {
        Inertia inertia;
        EXPECT_EQ(InertiaOf(MomentsInPieces(c.points, {c.points.size()}), inertia), c.failure) << c.hazard;
    }
}

// The moment about any line, held against the plain sum of m times the
// squared distance of each point from it, exactly.
TEST(Inertia, MomentAboutAnAxisIsTheSumOverThePoints)
{
    std::mt19937_64 random(11);
    Points points;
    for (int i = 0; i < 200; ++i) {
        points.push_back(
            {kFar + Uniform(random, 0, 1), Uniform(random, 0, 2), Uniform(random, 0, 3), Uniform(random, 1, 2)});
    }
    const Inertia inertia = InertiaOfPoints(points, {points.size()});
    // Directions along the frame, so that each squared distance is exact.
    const std::vector<std::pair<std::array<double, 3>, std::size_t>> axes{
        {{0, 0, 1}, 2}, {{0, 2, 0}, 1}, {{-3, 0, 0}, 0}};
    const std::array<double, 3> through{kFar + 5, 1, -2};
    for (const auto& [direction, along] : axes) {
        Dyadic exact;
        for (const Point& p : points) {
            const std::array<double, 3> c{p.x, p.y, p.z};
            for (std::size_t k = 0; k < 3; ++k) {
                if (k != along) {
                    const Dyadic d = Dyadic(c[k]) - Dyadic(through[k]);
                    exact += Dyadic(p.m) * d * d;
                }
            }
        }
        AxisMoment moment;
        ASSERT_TRUE(MomentAboutAxis(inertia, through, direction, moment));
        EXPECT_NEAR(moment.total, exact.ToLongDouble(), 1e-12L * exact.ToLongDouble()) << "along " << along;
        EXPECT_NEAR(moment.total, moment.throughCentre + moment.shift, 1e-15 * moment.total);
        EXPECT_NEAR(moment.shift, inertia.mass * moment.distance * moment.distance, 1e-14 * moment.shift);
    }
    AxisMoment moment;
    EXPECT_FALSE(MomentAboutAxis(inertia, through, {0, 0, 0}, moment)) << "a zero direction";
}

// A list's bytes from memory, handed over in small reads.
class TextSource : public ByteSource {
public:
    explicit TextSource(std::string text) : text_(std::move(text)) {}
    std::size_t Read(char* buffer, std::size_t size) override
    {
        const std::size_t n = std::min(size, text_.size() - at_);
        std::copy_n(text_.data() + at_, n, buffer);
        at_ += n;
        return n;
    }

private:
    std::string text_;
    std::size_t at_ = 0;
};

std::string ShortestText(double value)
{
    std::array<char, 32> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    return {digits.data(), end};
}

// A streamed list is cut into chunks by its bytes, whatever the number of
// threads that read them; the chunks' moments are merged in list order, so
// every thread count gives the same bits, and those bits agree with the
// reference.
TEST(Inertia, AStreamedListGivesTheSameBitsOnEveryThreadCount)
{
    std::mt19937_64 random(3);
    Points points(30000);
    std::string text;
    for (Point& p : points) {
        p = kClouds[2].point(random);
        text +=
            ShortestText(p.x) + "," + ShortestText(p.y) + "," + ShortestText(p.z) + "," + ShortestText(p.m) + "\r\n";
    }
    constexpr std::size_t kSmallChunks = 4096;
    std::vector<Inertia> results;
    for (const unsigned threads : {1U, 2U, 3U, 8U}) {
        for (const bool exact : {false, true}) {
            TextSource source(text);
            PointMoments moments;
            ListReadOptions options{threads, kSmallChunks, exact};
            options.inertia = &moments;
            CentroidRecord record;
            ListReadStats stats;
            ASSERT_EQ(StreamCentroid(source, options, record, stats), ListFailure::None);
            Inertia inertia;
            ASSERT_EQ(InertiaOf(moments, inertia), InertiaFailure::None);
            results.push_back(inertia);
        }
    }
    for (const Inertia& inertia : results) {
        EXPECT_EQ(inertia.principal, results[0].principal);
        EXPECT_EQ(inertia.axes, results[0].axes);
        EXPECT_EQ(inertia.gyration, results[0].gyration);
        EXPECT_EQ((std::array<double, 6>{inertia.Ixx, inertia.Iyy, inertia.Izz, inertia.Ixy, inertia.Ixz, inertia.Iyz}),
                  (std::array<double, 6>{results[0].Ixx, results[0].Iyy, results[0].Izz, results[0].Ixy, results[0].Ixz,
                                         results[0].Iyz}));
    }
    ExpectAgreesWithReference(points, results[0], "the streamed list");
}

}  // namespace
}  // namespace orvikal
