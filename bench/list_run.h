// The driver of every list benchmark.
#pragma once

#include "calc/list_calc.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace orvikal::bench {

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
