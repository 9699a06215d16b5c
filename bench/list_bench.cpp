// The list calculations and the load step over generated lists, against a
// split-and-std::from_chars loop over the same bytes: the floor for reading
// decimal text correctly rounded.
#include "bench_inputs.h"
#include "drivers.h"

#include "calc/files/list_load.h"
#include "calc/testing/reference_readers.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

namespace orvikal::bench {
namespace {

constexpr std::size_t kTenMillion = 10'000'000;

void RunCentroid(benchmark::State& state, std::size_t lines)
{
    RunList(state, PointMassText(lines), &Centroid);
}

void RunDintSum(benchmark::State& state, std::size_t lines)
{
    RunList(state, TorqueText(lines), &DintSum);
}

void CentroidMillion(benchmark::State& state)
{
    RunCentroid(state, kMillion);
}
void CentroidTenMillion(benchmark::State& state)
{
    RunCentroid(state, kTenMillion);
}
void DintSumMillion(benchmark::State& state)
{
    RunDintSum(state, kMillion);
}
void DintSumTenMillion(benchmark::State& state)
{
    RunDintSum(state, kTenMillion);
}

// The floor: cut at each line feed and read each number with from_chars.
template <int kNumbersPerLine>
void RunFloor(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        double sums[4] = {0, 0, 0, 0};
        const char* p = text.data();
        const char* const end = p + text.size();
        while (p < end) {
            const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            lineEnd = lineEnd == nullptr ? end : lineEnd;
            double numbers[4] = {0, 0, 0, 0};
            const char* q = p;
            for (int i = 0; i < kNumbersPerLine && q < lineEnd; ++i) {
                q = std::from_chars(q, lineEnd, numbers[i]).ptr + 1;  // past the comma
            }
            const double m = numbers[kNumbersPerLine - 1];
            sums[0] += m;
            for (int i = 0; i + 1 < kNumbersPerLine; ++i) {
                sums[i + 1] += m * numbers[i];
            }
            p = lineEnd + 1;
        }
        benchmark::DoNotOptimize(sums);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void FloorPointMassMillion(benchmark::State& state)
{
    RunFloor<4>(state, PointMassText(kMillion));
}
void FloorTorqueMillion(benchmark::State& state)
{
    RunFloor<1>(state, TorqueText(kMillion));
}

// A point-mass list with every kind of line break, a third each.
const std::string& MixedBreakText()
{
    static const std::string text = [] {
        std::string out = PointMassText(kMillion);
        for (std::size_t i = 0, n = 0; i + 1 < out.size(); ++i) {
            if (out[i] == '\r' && out[i + 1] == '\n') {
                switch (n++ % 3) {
                    case 0:
                        out[i] = ' ';  // LF only
                        break;
                    case 1:
                        out[i + 1] = ' ';  // CR only
                        break;
                    default:
                        break;  // CR LF
                }
            }
        }
        return out;
    }();
    return text;
}

// The normalisation alone, into a text whose room is reused: what it costs
// beyond the memory a fresh text must first be given by the system.
void NormaliseMixedBreaks(benchmark::State& state)
{
    const std::string& text = MixedBreakText();
    std::string out;
    out.reserve(text.size() * 2);
    for (auto _ : state) {
        out.clear();
        LineBreakNormaliser breaks;
        breaks.Append(out, text.data(), text.data() + text.size());
        breaks.Finish(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The whole load step from the page cache: open, read, normalise into a
// fresh text.
void LoadListFileMixedBreaks(benchmark::State& state)
{
    const std::string& text = MixedBreakText();
    std::string pattern = (std::filesystem::temp_directory_path() / "orvikal-bench-XXXXXX").string();
    char* const path = pattern.data();
    const int fd = ::mkstemp(path);
    if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        state.SkipWithError("cannot write the benchmark file");
        return;
    }
    ::close(fd);
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadListFile(path, std::string_view()));
    }
    ::unlink(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

}  // namespace

#define ORVIKAL_LIST_BENCHMARK(name, repetitions) \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true)

ORVIKAL_LIST_BENCHMARK(CentroidMillion, 5);
ORVIKAL_LIST_BENCHMARK(FloorPointMassMillion, 5);
ORVIKAL_LIST_BENCHMARK(DintSumMillion, 5);
ORVIKAL_LIST_BENCHMARK(FloorTorqueMillion, 5);
ORVIKAL_LIST_BENCHMARK(NormaliseMixedBreaks, 5);
ORVIKAL_LIST_BENCHMARK(LoadListFileMixedBreaks, 5);
ORVIKAL_LIST_BENCHMARK(CentroidTenMillion, 3)->Iterations(1);
ORVIKAL_LIST_BENCHMARK(DintSumTenMillion, 3)->Iterations(1);

}  // namespace orvikal::bench
