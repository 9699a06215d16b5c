// What the centroid picture keeps of its points: each coordinate within a
// few parts in 10^8 of its axis's span of the number read, whatever the
// span (a part far from the origin, the widest doubles, spans whose inverse
// is no double), the points that are not finite left out, and each mass's
// sign kept however small the mass.
#include "ui/views/point_cloud.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace orvikal;
using namespace orvikal::ui;

namespace {

struct Cloud {
    std::vector<double> x, y, z, m;
    PointColumns Columns() const { return {x.data(), y.data(), z.data(), m.data(), x.size()}; }
    void Add(double px, double py, double pz, double pm)
    {
        x.push_back(px);
        y.push_back(py);
        z.push_back(pz);
        m.push_back(pm);
    }
};

// A share is a float: 2^-24 of the span, and the span's own rounding.
constexpr long double kShareError = 1.0L / (1 << 22);

}  // namespace

class PointCloudTest : public QObject {
    Q_OBJECT

private slots:
    void CoordinatesComeBackWithinTheirSpan_data()
    {
        QTest::addColumn<double>("centre");
        QTest::addColumn<double>("spread");
        QTest::newRow("about the origin") << 0.0 << 10.0;
        QTest::newRow("a part far from the origin") << 1e6 << 1.0;
        QTest::newRow("further still") << -3e15 << 0.5;
        QTest::newRow("the widest doubles") << 0.0 << 1.7e308;
        QTest::newRow("a span whose inverse is no double") << 1e-300 << 1e-310;
        QTest::newRow("tiny numbers") << 0.0 << 1e-200;
    }
    void CoordinatesComeBackWithinTheirSpan()
    {
        QFETCH(double, centre);
        QFETCH(double, spread);
        std::mt19937_64 rng(24);
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        for (const std::size_t size : {1U, 2U, 17U, 5000U}) {
            Cloud cloud;
            for (std::size_t i = 0; i < size; ++i) {
                cloud.Add(centre + spread * unit(rng), spread * unit(rng), centre - spread * unit(rng),
                          i % 7 == 3 ? -1e-300 : 1.0 + unit(rng));
            }
            const PointCloud kept(cloud.Columns(), 20'000);
            QCOMPARE(kept.Count(), size);
            QCOMPARE(kept.Kept(), size);
            QVERIFY(kept.HasMasses());
            const std::vector<double>* axes[] = {&cloud.x, &cloud.y, &cloud.z};
            for (std::size_t axis = 0; axis < 3; ++axis) {
                const auto& extent = kept.Extents()[axis];
                QCOMPARE(static_cast<double>(extent.lo), *std::min_element(axes[axis]->begin(), axes[axis]->end()));
                QCOMPARE(static_cast<double>(extent.hi), *std::max_element(axes[axis]->begin(), axes[axis]->end()));
                const long double span = extent.hi - extent.lo;
                for (std::size_t i = 0; i < size; ++i) {
                    const long double error =
                        std::abs(kept.Coordinate(i, axis) - static_cast<long double>((*axes[axis])[i]));
                    QVERIFY2(error <= kShareError * span, qPrintable(QStringLiteral("axis %1 point %2: %3 of %4")
                                                                         .arg(axis)
                                                                         .arg(i)
                                                                         .arg(static_cast<double>(error))
                                                                         .arg(static_cast<double>(span))));
                    QVERIFY(kept.Share(i, axis) >= 0.0F && kept.Share(i, axis) <= 1.0F);
                }
            }
            for (std::size_t i = 0; i < size; ++i) {
                // The sign of even the smallest negative mass: its disc is hollow.
                QCOMPARE(kept.MassShare(i) < 0, cloud.m[i] < 0);
                QVERIFY(std::abs(kept.MassShare(i)) <= 1.0F);
            }
        }
    }

    void PointsThatAreNotFiniteAreLeftOut()
    {
        constexpr double kInf = std::numeric_limits<double>::infinity();
        Cloud cloud;
        cloud.Add(1, 2, 3, 4);
        cloud.Add(kInf, 0, 0, 1);
        cloud.Add(0, std::nan(""), 0, 1);
        cloud.Add(-1, -2, -3, -kInf);
        cloud.Add(-1, 0, 5, -2);
        const PointCloud kept(cloud.Columns(), 20'000);
        QCOMPARE(kept.Count(), std::size_t{5});
        QCOMPARE(kept.Kept(), std::size_t{2});
        QCOMPARE(kept.MostMass(), 4.0);
        QCOMPARE(kept.Coordinate(1, 0), -1.0);
        QCOMPARE(kept.Coordinate(1, 2), 5.0);
        QCOMPARE(kept.MassShare(1), -0.5F);
        QCOMPARE(static_cast<double>(kept.Extents()[2].lo), 3.0);
    }

    // Beyond the discs only the places are kept: three floats a point.
    void ADensityKeepsNoMasses()
    {
        Cloud cloud;
        for (int i = 0; i < 101; ++i) {
            cloud.Add(i, -i, 0, 1);
        }
        const PointCloud kept(cloud.Columns(), 100);
        QVERIFY(!kept.HasMasses());
        QCOMPARE(kept.BytesKept(), std::size_t{101} * 3 * sizeof(float));
        QCOMPARE(kept.Coordinate(100, 1), -100.0);
    }
};

QTEST_MAIN(PointCloudTest)
#include "point_cloud_test.moc"
