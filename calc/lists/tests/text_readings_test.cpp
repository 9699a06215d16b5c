#include "calc/lists/text_readings.h"

#include "calc/number/errors.h"
#include "calc/testing/reference_readers.h"
#include "calc/testing/run_outcome.h"
#include "calc/testing/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace orvikal {
namespace {

using test_support::Bits;
using test_support::Capture;
using test_support::Outcome;

template <typename Record>
Outcome Pressed(const std::string& text, ListFailure (*calculate)(const LineList&, Record&))
{
    const LineList lines = ListLines(text);
    return Capture<Record>([&](Record& record, std::uint64_t&) { return calculate(lines, record); });
}

template <typename Record>
Outcome InParallel(const std::string& text, unsigned threads,
                   ListFailure (*calculate)(std::string_view, Record&, unsigned))
{
    return Capture<Record>([&](Record& record, std::uint64_t&) { return calculate(text, record, threads); });
}

// Long enough to be cut into pieces, with a fault or an odd line at the end.
std::string LongText(std::mt19937_64& rng, std::size_t lines, const std::string& tail)
{
    std::uniform_real_distribution<double> value(-999.0, 999.0);
    std::string text;
    for (std::size_t i = 0; i < lines; ++i) {
        for (int j = 0; j < 4; ++j) {
            text += std::to_string(value(rng));
            text += j < 3 ? "," : "";
        }
        text += i % 3 == 0 ? "\n" : "\r\n";
        if (i % 1000 == 0) {
            text += "\r\n";
        }
    }
    return text + tail;
}

TEST(ListOfText, GivesTheSameBitsAsTheLineListOnEveryThreadCount)
{
    std::mt19937_64 rng(7);
    const std::string texts[] = {
        "",
        "\r\n",
        "10\r\n-15\r\n25\r\n30\r\n\r\n",
        "1,0,0,1\r\n0,2,0,2\r\n0,0,3,3\r\n\r\n",
        "a\rb\r\n5\r",
        LongText(rng, 50'000, ""),
        LongText(rng, 50'000, "\r\n+INF,0,0,0\r\n"),
        LongText(rng, 50'000, "0,0,0,1e308\r\n0,0,0,1e308"),
        LongText(rng, 50'000, "\r\n\r\n7,7,7"),
    };
    for (const std::string& text : texts) {
        const Outcome torque = Pressed<DintSumRecord>(text, &DintSum);
        const Outcome centroid = Pressed<CentroidRecord>(text, &Centroid);
        for (const unsigned threads : {1U, 2U, 3U, 8U}) {
            const std::string what = text.substr(0, 20) + ", " + std::to_string(threads) + " threads";
            EXPECT_EQ(InParallel<DintSumRecord>(text, threads, &DintSumOfText), torque) << what;
            EXPECT_EQ(InParallel<CentroidRecord>(text, threads, &CentroidOfText), centroid) << what;
        }
    }
    EXPECT_EQ(ScratchSequencesInUse(), 0U);
}

TEST(ListOfText, ObtainsTheSameStorageAndFailsTheSameWay)
{
    std::mt19937_64 rng(9);
    const std::string text = LongText(rng, 30'000, "");
    const std::size_t lines = ListLines(text).size();
    for (int refused = 0; refused < 5; ++refused) {
        std::vector<std::size_t> asked;
        const ScratchGate gate = [&](std::size_t slots) {
            asked.push_back(slots);
            return static_cast<int>(asked.size()) - 1 != refused;
        };
        CentroidRecord record;
        const ListFailure failure = CentroidOfText(text, record, TextReadOptions{4, gate});
        const std::vector<std::size_t> centroidAsked = asked;
        asked.clear();
        DintSumRecord sum;
        const ListFailure sumFailure = DintSumOfText(text, sum, TextReadOptions{4, gate});
        static constexpr ListFailure kCentroid[] = {ListFailure::XStorage, ListFailure::YStorage, ListFailure::ZStorage,
                                                    ListFailure::MassStorage, ListFailure::None};
        EXPECT_EQ(failure, kCentroid[refused]) << refused;
        EXPECT_EQ(centroidAsked, std::vector<std::size_t>(std::min(refused + 1, 4), lines)) << refused;
        EXPECT_EQ(sumFailure, refused == 0 ? ListFailure::TorqueStorage : ListFailure::None) << refused;
        EXPECT_EQ(ScratchSequencesInUse(), 0U);
    }
}

TEST(ListOfText, ReadingsAreThoseOfTheLineList)
{
    std::mt19937_64 rng(11);
    const std::string texts[] = {
        "",
        "10\r\n-15\r\n25\r\n30\r\n\r\n",
        "1,0,0,1\r\nabc\r\n\r\n1,2\r\n0,0,3,3",
        LongText(rng, 40'000, "\r\n1,2\r\n   \r\n"),
    };
    for (const std::string& text : texts) {
        const LineList lines = ListLines(text);
        const PointMassReadings points = ReadPointMasses(lines);
        const TorqueReadings torques = ReadTorques(lines);
        for (const unsigned threads : {1U, 3U, 8U}) {
            const PointMassReadings parallelPoints = ReadPointMassesOfText(text, threads);
            ASSERT_EQ(parallelPoints.points.size(), points.points.size());
            EXPECT_EQ(parallelPoints.partRead, points.partRead);
            for (std::size_t i = 0; i < points.points.size(); ++i) {
                const PointMass& a = parallelPoints.points[i];
                const PointMass& b = points.points[i];
                ASSERT_EQ(std::vector({Bits(a.x), Bits(a.y), Bits(a.z), Bits(a.m)}),
                          std::vector({Bits(b.x), Bits(b.y), Bits(b.z), Bits(b.m)}))
                    << i;
            }
            const TorqueReadings parallelTorques = ReadTorquesOfText(text, threads);
            EXPECT_EQ(parallelTorques.partRead, torques.partRead);
            std::vector<std::uint64_t> got;
            std::vector<std::uint64_t> want;
            for (std::size_t i = 0; i < torques.torques.size(); ++i) {
                want.insert(want.end(), {Bits(torques.torques[i]), Bits(torques.runningSums[i])});
            }
            for (std::size_t i = 0; i < parallelTorques.torques.size(); ++i) {
                got.insert(got.end(), {Bits(parallelTorques.torques[i]), Bits(parallelTorques.runningSums[i])});
            }
            EXPECT_EQ(got, want);
        }
    }
    EXPECT_THROW(ReadTorquesOfText("+INF\r\n-INF\r\n", 2), EInvalidOp);
}

}  // namespace
}  // namespace orvikal
