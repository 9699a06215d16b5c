// The two list calculations: the torque sum and the centroid of point masses,
// over list texts typed one record per line.
//
// Lines are views into the caller's text, so a list of a million lines is read
// without copying a single line. Arithmetic faults (EInvalidOp, EZeroDivide,
// EOverflow) are thrown; the failures the window reports with its own message
// boxes are returned.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "calc/large_memory.h"

namespace orvikal {

using LineList = std::vector<std::string_view, LargeAllocator<std::string_view>>;

// The lines of a list text, each without its line break, a last empty piece
// left out. The views point into `text`, which must outlive them.
LineList ListLines(std::string_view text);

enum class ListPattern {
    Torque,     // "%lf"
    PointMass,  // "%lf,%lf,%lf,%lf": x, y, z, mass
};

inline constexpr int kMaxNumbersPerLine = 4;
using LineNumbers = std::array<double, kMaxNumbersPerLine>;

// How many numbers a complete line of the pattern holds: 1 or 4.
constexpr int PatternNumbers(ListPattern pattern)
{
    return pattern == ListPattern::Torque ? 1 : kMaxNumbersPerLine;
}

// Matches a line against its pattern and gives how many numbers it yielded,
// in order, into `numbers`; the numbers it did not yield are 0.
int MatchLine(std::string_view line, ListPattern pattern, LineNumbers& numbers);

// How many numbers a line yields under its pattern: 1 (torque) or 4 (point
// mass) for a complete line, fewer for a line the window should mark.
int NumbersInLine(std::string_view line, ListPattern pattern);

enum class ListFailure {
    None,
    NoLines,
    TorqueStorage,
    XStorage,
    YStorage,
    ZStorage,
    MassStorage,
};

// The message box texts of a failure. `followUp` is shown in a second box
// after the first is closed; it is empty when there is none.
struct ListFailureTexts {
    std::string_view message;
    std::string_view followUp;
};
ListFailureTexts FailureTexts(ListFailure failure);

struct DintSumRecord {
    double TotalJu = 0.0;
    std::int32_t TotalJuItemCounter = 0;
};

struct CentroidRecord {
    double TotalM = 0.0;
    double TotalX = 0.0;
    double TotalY = 0.0;
    double TotalZ = 0.0;
    std::int32_t TotalCount = 0;
};

// Each run zeroes its record first and fills it as it goes, so a fault
// (thrown) leaves in it exactly what had been stored before the fault, and a
// returned failure leaves it zero.
ListFailure DintSum(const LineList& lines, DintSumRecord& record);
ListFailure Centroid(const LineList& lines, CentroidRecord& record);

// Test seam for the runs' scratch storage. The gate is asked before each
// request with the number of slots wanted; returning false refuses it, as if
// memory were short. An empty gate lets every request through to the heap.
using ScratchGate = std::function<bool(std::size_t slots)>;
void SetScratchGate(ScratchGate gate);

// One sequence of doubles for one run, obtained through the scratch gate and
// given back when it leaves its scope, whether the run returns, fails or
// throws.
class ScratchSequence {
public:
    ScratchSequence() = default;
    ScratchSequence(const ScratchSequence&) = delete;
    ScratchSequence& operator=(const ScratchSequence&) = delete;
    ~ScratchSequence();

    // False when the gate refuses the request or memory is short.
    bool Obtain(std::size_t count);

    double& operator[](std::size_t i) { return slots_[i]; }
    double* Data() { return slots_; }

private:
    double* slots_ = nullptr;
    std::size_t bytes_ = 0;
};

// How many scratch sequences are held right now: 0 whenever no run is going.
std::size_t ScratchSequencesInUse();

}  // namespace orvikal
