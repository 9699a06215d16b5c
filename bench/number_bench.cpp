// Box text conversions against the standard library's correctly rounded
// conversions on the same inputs.
#include "bench_inputs.h"
#include "drivers.h"

#include "calc/number/number_text.h"

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>

namespace orvikal::bench {
namespace {

void ParseQuantityTexts(benchmark::State& state)
{
    RunParse(state);
}

void FromCharsTexts(benchmark::State& state)
{
    const auto& texts = BoxTexts();
    for (auto _ : state) {
        double sum = 0;
        for (const std::string& text : texts) {
            // Reset for each text, because from_chars leaves the value unchanged when it cannot
            // read a number; such a text then adds 0 instead of the previous value.
            double value = 0;
            std::from_chars(text.data(), text.data() + text.size(), value);
            sum += value;
        }
        // The sum is never checked; it only keeps the compiler from dropping the reads.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
}

void FormatQuantityDoubles(benchmark::State& state)
{
    const auto& values = WholeRangeDoubles();
    for (auto _ : state) {
        std::size_t length = 0;
        for (const double v : values) {
            // Adding up the lengths uses every returned string, so the conversions cannot be
            // discarded.
            length += FormatQuantity(v).size();
        }
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

void ToCharsDoubles(benchmark::State& state)
{
    const auto& values = WholeRangeDoubles();
    for (auto _ : state) {
        std::size_t length = 0;
        for (const double v : values) {
            // Fifteen significant digits take at most 22 characters, as in -1.23456789012345e-308,
            // so 32 are enough.
            std::array<char, 32> buffer{};
            const auto result =
                std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, std::chars_format::general, 15);
            // A std::string per value, as FormatQuantity returns one.
            length += std::string(buffer.data(), result.ptr).size();
        }
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

}  // namespace

// The function names are the keys the target table looks medians up by, so a benchmark renamed
// here must be renamed there too or its row is not judged. Five repetitions supply the median.
// Judge works in nanoseconds, so the unit chosen here changes only the printed table.
BENCHMARK(ParseQuantityTexts)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(FromCharsTexts)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(FormatQuantityDoubles)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(ToCharsDoubles)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace orvikal::bench
