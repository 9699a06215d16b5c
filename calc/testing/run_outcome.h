// What a list calculation's run leaves behind (its failure, its fault, its
// record's bits and its part-read count), so that two runs compare in one
// expression and a difference prints whole.
#pragma once

#include "calc/lists/list_results.h"
#include "calc/number/errors.h"
#include "calc/testing/test_support.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace orvikal::test_support {

// Everything a run leaves behind, so two runs compare in one expression.
struct Outcome {
    ListFailure failure = ListFailure::None;
    std::string fault;  // the fault's message, empty without one
    std::vector<std::uint64_t> record;
    std::uint64_t partRead = 0;

    bool operator==(const Outcome&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    out << "failure " << static_cast<int>(o.failure) << " fault '" << o.fault << "' part-read " << o.partRead
        << " record";
    for (const std::uint64_t bits : o.record) {
        out << ' ' << std::hex << bits << std::dec;
    }
    return out;
}

inline std::vector<std::uint64_t> RecordBits(const DintSumRecord& r)
{
    return {Bits(r.TotalJu), static_cast<std::uint64_t>(r.TotalJuItemCounter)};
}

inline std::vector<std::uint64_t> RecordBits(const CentroidRecord& r)
{
    return {Bits(r.TotalM), Bits(r.TotalX), Bits(r.TotalY), Bits(r.TotalZ), static_cast<std::uint64_t>(r.TotalCount)};
}

template <typename Record, typename Run>
Outcome Capture(Run run)
{
    Outcome outcome;
    Record record{7, 7};
    try {
        outcome.failure = run(record, outcome.partRead);
    } catch (const EMathError& e) {
        outcome.fault = e.Message();
        outcome.partRead = 0;  // a fault ends the reading wherever it happens
    }
    outcome.record = RecordBits(record);
    return outcome;
}

}  // namespace orvikal::test_support
