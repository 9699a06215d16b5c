// The drivers the benchmarks share, compiled with either working type: the
// box texts read, and one press of a list calculation.
#pragma once

#include "bench_inputs.h"

#include "calc/number/number_text.h"
#include "calc/testing/reference_readers.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace orvikal::bench {

// Every box text of the inputs read into a working value.
inline void RunParse(benchmark::State& state)
{
    const auto& texts = BoxTexts();
    for (auto _ : state) {
        Working sum = 0;
        for (const std::string& text : texts) {
            sum += ParseQuantity(text);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
}

// One press of a calculation button: cut the text into lines, then calculate.
template <typename Record>
void RunList(benchmark::State& state, const std::string& text, ListFailure (*calculate)(const LineList&, Record&))
{
    for (auto _ : state) {
        Record record;
        const LineList list = ListLines(text);
        benchmark::DoNotOptimize(calculate(list, record));
        benchmark::DoNotOptimize(record);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

}  // namespace orvikal::bench
