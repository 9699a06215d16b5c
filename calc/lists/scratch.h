// The scratch storage of a list calculation in memory: one sequence of
// doubles per column, asked for in a fixed order so that each shortage has its
// own message.
#pragma once

#include <cstddef>
#include <functional>

namespace orvikal {

// Asked before each request with the number of slots wanted; returning false
// refuses it, as if memory were short. An empty gate lets every request
// through to the heap. Tests pass one to a calculation to refuse storage.
using ScratchGate = std::function<bool(std::size_t wanted)>;

// One sequence of doubles for one run, given back when it leaves its scope,
// whether the run returns, fails or throws.
class ScratchSequence {
public:
    ScratchSequence() = default;
    ScratchSequence(const ScratchSequence&) = delete;
    ScratchSequence& operator=(const ScratchSequence&) = delete;
    ~ScratchSequence();

    // False when the gate refuses the request or memory is short.
    bool Obtain(std::size_t count, const ScratchGate& gate = {});

    double& operator[](std::size_t i) { return slots_[i]; }
    double* Data() { return slots_; }

private:
    double* slots_ = nullptr;
    std::size_t bytes_ = 0;
};

// How many scratch sequences are held right now: 0 whenever no run is going.
std::size_t ScratchSequencesInUse();

}  // namespace orvikal
