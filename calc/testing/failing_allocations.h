// Short memory on request, as storage engines test themselves: a program
// that links orvikal_failing_allocations has its global operator new
// replaced by one that fails, on any thread, the allocation it is told to.
// A program of its own for each such test, as the replacement is for the
// whole program.
#pragma once

#include <new>

namespace orvikal::test {

// From now on allocation number `failing` (0: the next one) throws
// std::bad_alloc; a negative number lets every allocation through again.
void FailAllocation(long failing);

// Runs `operation` with allocation number `failing` failing; true when it
// ran out of memory there, false when it made fewer allocations.
template <typename Operation>
bool RunsOutAt(long failing, Operation operation)
{
    FailAllocation(failing);
    try {
        operation();
    } catch (const std::bad_alloc&) {
        FailAllocation(-1);
        return true;
    }
    FailAllocation(-1);
    return false;
}

}  // namespace orvikal::test
