// The integer extended arithmetic that every processor without an x87 unit
// computes in, measured on x86-64 against the x87 figures of the same run.
// This file, calc/ and the inputs are compiled once more with the namespace
// renamed and the portable working type forced (bench/CMakeLists.txt), so
// both arithmetics live in one program.
#include "bench_inputs.h"
#include "drivers.h"

#include "calc/number/number_text.h"
#include "calc/testing/reference_readers.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace orvikal::bench {
namespace {

static_assert(!kWorkingIsNative, "built with the portable working type");

void PortableParseQuantityTexts(benchmark::State& state)
{
    RunParse(state);
}

void PortableCentroidMillion(benchmark::State& state)
{
    RunList(state, PointMassText(kMillion), &Centroid);
}

}  // namespace

BENCHMARK(PortableParseQuantityTexts)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(PortableCentroidMillion)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace orvikal::bench
