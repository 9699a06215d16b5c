#include "calc/lists/scratch.h"

#include "calc/lists/large_memory.h"

#include <limits>

namespace orvikal {

namespace {

std::size_t gSequencesInUse = 0;

}  // namespace

ScratchSequence::~ScratchSequence()
{
    if (slots_ != nullptr) {
        FreeLarge(slots_, bytes_);
        --gSequencesInUse;
    }
}

// A real shortage of memory becomes the run's storage failure, like a
// refusal by the gate; neither throws.
bool ScratchSequence::Obtain(std::size_t count, const ScratchGate& gate)
{
    if (gate && !gate(count)) {
        return false;
    }
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(double)) {
        return false;
    }
    bytes_ = count * sizeof(double);
    slots_ = static_cast<double*>(AllocateLarge(bytes_));
    if (slots_ == nullptr) {
        return false;
    }
    ++gSequencesInUse;
    return true;
}

std::size_t ScratchSequencesInUse()
{
    return gSequencesInUse;
}

}  // namespace orvikal
