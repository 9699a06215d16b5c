// Short memory at any allocation of a press, as storage engines test
// themselves: the allocation fails with std::bad_alloc, which reaches the
// caller on whichever thread it happened (the window's guard says
// "内存不足"), and the next press over the same text gives the same bits as
// if nothing had failed.
#include "calc/lists/list_readings.h"
#include "calc/lists/text_readings.h"
#include "calc/testing/failing_allocations.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace orvikal {
namespace {

using test::RunsOutAt;

// Enough lines for several pieces on several threads, one read in part, and
// one long enough to need room of its own.
std::string PressText()
{
    std::string text;
    for (int i = 0; i < 30'000; ++i) {
        text += std::to_string(i % 97) + ".25," + std::to_string(i % 13) + ",-" + std::to_string(i % 7) + "," +
                std::to_string(1 + i % 5) + "\n";
    }
    text += "1,2,x\n";
    text += "3,4,5,6 " + std::string(70'000, 'z') + "\n";
    return text;
}

struct CentroidPress {
    CentroidRecord record;
    std::size_t partRead = 0;
    std::size_t points = 0;
    std::uint64_t momentsCount = 0;
    std::vector<std::uint64_t> momentsBits;  // the mass and the second moments, as doubles
};

CentroidPress PressCentroid(const std::string& text, unsigned threads)
{
    CentroidPress press;
    CentroidReading reading;
    reading.gatherMoments = true;
    reading.takePoints = [&](const PointColumns& points) { press.points = points.count; };
    if (CentroidOfText(text, press.record, TextReadOptions{threads, {}}, reading) != ListFailure::None) {
        ADD_FAILURE() << "the centroid failed";
    }
    press.partRead = reading.partRead;
    press.momentsCount = reading.moments.Count();
    press.momentsBits.push_back(std::bit_cast<std::uint64_t>(static_cast<double>(reading.moments.Mass())));
    for (const auto& second : reading.moments.Second()) {
        press.momentsBits.push_back(std::bit_cast<std::uint64_t>(static_cast<double>(second)));
    }
    return press;
}

void ExpectSame(const CentroidPress& got, const CentroidPress& want)
{
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got.record.TotalM), std::bit_cast<std::uint64_t>(want.record.TotalM));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got.record.TotalX), std::bit_cast<std::uint64_t>(want.record.TotalX));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got.record.TotalY), std::bit_cast<std::uint64_t>(want.record.TotalY));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got.record.TotalZ), std::bit_cast<std::uint64_t>(want.record.TotalZ));
    EXPECT_EQ(got.record.TotalCount, want.record.TotalCount);
    EXPECT_EQ(got.partRead, want.partRead);
    EXPECT_EQ(got.points, want.points);
    EXPECT_EQ(got.momentsCount, want.momentsCount);
    EXPECT_EQ(got.momentsBits, want.momentsBits);
}

class PressMemory : public ::testing::TestWithParam<unsigned> {};

TEST_P(PressMemory, ACentroidOutOfMemoryAtAnyAllocationThrowsAndTheNextPressIsWhole)
{
    const std::string text = PressText();
    const CentroidPress want = PressCentroid(text, GetParam());
    ASSERT_EQ(want.partRead, 1U);
    long failing = 0;
    for (bool ranOut = true; ranOut; ++failing) {
        ranOut = RunsOutAt(failing, [&] { PressCentroid(text, GetParam()); });
        ExpectSame(PressCentroid(text, GetParam()), want);
    }
    EXPECT_GT(failing, 3);
}

TEST_P(PressMemory, ATorqueSumOutOfMemoryAtAnyAllocationThrowsAndTheNextPressIsWhole)
{
    const std::string text = PressText();
    const auto press = [&](DintSumRecord& record, TorqueReading& reading) {
        reading.takeTorques = [](const double*, std::size_t) {};
        ASSERT_EQ(DintSumOfText(text, record, TextReadOptions{GetParam(), {}}, reading), ListFailure::None);
    };
    DintSumRecord want;
    TorqueReading wantReading;
    press(want, wantReading);
    long failing = 0;
    for (bool ranOut = true; ranOut; ++failing) {
        ranOut = RunsOutAt(failing, [&] {
            DintSumRecord record;
            TorqueReading reading;
            press(record, reading);
        });
        DintSumRecord record;
        TorqueReading reading;
        press(record, reading);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(record.TotalJu), std::bit_cast<std::uint64_t>(want.TotalJu));
        EXPECT_EQ(record.TotalJuItemCounter, want.TotalJuItemCounter);
        EXPECT_EQ(reading.partRead, wantReading.partRead);
    }
    EXPECT_GT(failing, 3);
}

INSTANTIATE_TEST_SUITE_P(Threads, PressMemory, ::testing::Values(1U, 4U));

}  // namespace
}  // namespace orvikal
