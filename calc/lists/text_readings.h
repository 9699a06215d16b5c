// The two list calculations and the readings behind their pictures over a
// list text in memory (the window's list box), read on every core.
//
// The text is cut into pieces of whole lines, the pieces are counted and read
// in parallel into the runs' scratch storage, and the sums are added in line
// order on one thread, so every thread count gives the same bits.
#pragma once

#include "calc/lists/inertia.h"
#include "calc/lists/list_readings.h"
#include "calc/lists/list_results.h"
#include "calc/lists/scratch.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace orvikal {

struct TextReadOptions {
    unsigned threads = 0;  // 0: every core
    ScratchGate gate;      // asked before each scratch request
};

// The torque sum and the centroid with ListLines' rules. Each run zeroes its
// record first and fills it as it goes, so a fault (thrown) leaves in it
// exactly what had been stored before the fault, and a returned failure (no
// lines, a scratch sequence not to be had) leaves it zero.
ListFailure DintSumOfText(std::string_view text, DintSumRecord& record, const TextReadOptions& options);
ListFailure CentroidOfText(std::string_view text, CentroidRecord& record, const TextReadOptions& options);
inline ListFailure DintSumOfText(std::string_view text, DintSumRecord& record, unsigned threads = 0)
{
    return DintSumOfText(text, record, TextReadOptions{threads, {}});
}
inline ListFailure CentroidOfText(std::string_view text, CentroidRecord& record, unsigned threads = 0)
{
    return CentroidOfText(text, record, TextReadOptions{threads, {}});
}

// What the window's press asks a calculation to hand back besides its
// record, from the same reading of the text: the lines read in part (known
// as soon as the lines are read, so after a fault too) and the numbers its
// picture draws, handed over after a successful run while the calculation
// still holds them. The receivers must not throw.
struct TorqueReading {
    std::size_t partRead = 0;
    std::function<void(const double* torques, std::size_t count)> takeTorques;
};

struct CentroidReading {
    std::size_t partRead = 0;
    // On request, the moments of inertia of the points, gathered before the
    // sums run (so after a fault too) in blocks of a fixed size, merged in
    // list order: the same bits for every thread count.
    bool gatherMoments = false;
    PointMoments moments;
    // Σm·x, Σm·y and Σm·z as the centroid added them up, after a successful run.
    std::optional<std::array<double, 3>> weightedSums;
    std::function<void(const PointColumns& points)> takePoints;
};

ListFailure DintSumOfText(std::string_view text, DintSumRecord& record, const TextReadOptions& options,
                          TorqueReading& reading);
ListFailure CentroidOfText(std::string_view text, CentroidRecord& record, const TextReadOptions& options,
                           CentroidReading& reading);

// The running sums of the torques, by the torque sum's own steps, so the last
// is the total; throws the sum's faults.
TorqueReadings TorqueReadingsOf(const double* torques, std::size_t count, std::size_t partRead);

// How many times a list text has been cut into lines and read in this
// process, by any of the readings here: a press reads its list once.
std::uint64_t TextReadingsSoFar();

}  // namespace orvikal
