// Runs every benchmark, then judges each target as a ratio to its reference
// measured in the same run. Exits non-zero when a target is missed.
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace orvikal::bench {

// Every target of the suite; a figure missing from the run (filtered out) is
// listed as not run, not judged.
const Target kTargets[] = {
    {"ParseQuantity, 100 000 box texts", "ParseQuantityTexts", "FromCharsTexts", 0, 2.0, 0},
    {"FormatQuantity, 100 000 doubles", "FormatQuantityDoubles", "ToCharsDoubles", 0, 2.0, 0},
    {"Centroid, 1 000 000 lines: vs floor", "CentroidMillion", "FloorPointMassMillion", 0, 1.25, 0},
    {"Centroid, 1 000 000 lines: throughput", "CentroidMillion", nullptr, 0, 0, 200},
    {"DintSum, 1 000 000 lines: vs floor", "DintSumMillion", "FloorTorqueMillion", 0, 1.25, 0},
    {"Load step: line-break normalisation", "NormaliseMixedBreaks", nullptr, 0, 0, 1000},
    {"Load step: whole, from the page cache", "LoadListFileMixedBreaks", nullptr, 0, 0, 0},
    {"Centroid growth, 1e7 lines vs 1e6", "CentroidTenMillion", "CentroidMillion", 8.0, 12.0, 0},
    {"DintSum growth, 1e7 lines vs 1e6", "DintSumTenMillion", "DintSumMillion", 8.0, 12.0, 0},
    // Integer extended arithmetic against the x87 unit (x86-64 only).
    {"ParseQuantity: portable vs x87", "PortableParseQuantityTexts", "ParseQuantityTexts", 0, 3.0, 0},
    {"Centroid, 1 000 000 lines: portable vs x87", "PortableCentroidMillion", "CentroidMillion", 0, 2.0, 0},
};

// Gives false only for a target that was measured and missed. A figure or reference absent from
// the run prints a line and counts as true, so a filtered run can still exit with 0.
bool Judge(const Target& target, const RatioReporter& reporter)
{
    const double measured = reporter.Nanoseconds(target.measured);
    if (measured < 0) {
        std::printf("%-42s %s\n", target.figure, "not run");
        return true;
    }
    if (target.reference == nullptr) {
        // A minimum of 0, as for the whole load step, makes the row informative only: any recorded
        // rate meets it, while an absent rate, which the reporter gives as -1, does not.
        const double rate = reporter.BytesPerSecond(target.measured) / 1e6;
        const bool met = rate >= target.minMegabytesPerSecond;
        std::printf("%-42s %12.2f %12s %8.0f MB/s >= %-8.0f %s\n", target.figure, measured / 1e6, "", rate,
                    target.minMegabytesPerSecond, met ? "met" : "MISSED");
        return met;
    }
    const double reference = reporter.Nanoseconds(target.reference);
    // Zero is caught along with the -1 of a missing reference, since the next step divides by it.
    if (reference <= 0) {
        std::printf("%-42s %s\n", target.figure, "reference not run");
        return true;
    }
    const double ratio = measured / reference;
    // Both bounds are inclusive, and a ratio below the lower one misses too. Centroid at 100 ms
    // against a floor of 80 ms gives 1.25 and is met; 10 000 000 lines in 700 ms against 1 000 000
    // in 100 ms give 7.00, under the 8.00 the growth row asks for.
    const bool met = ratio >= target.minRatio && ratio <= target.maxRatio;
    std::printf("%-42s %12.2f %12.2f %8.2fx in [%.2f, %.2f] %s\n", target.figure, measured / 1e6, reference / 1e6,
                ratio, target.minRatio, target.maxRatio, met ? "met" : "MISSED");
    return met;
}

}  // namespace orvikal::bench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    orvikal::bench::RatioReporter reporter;
    // The reporter replaces the default one but derives from the console reporter, so the usual
    // table still prints while the medians are gathered for Judge.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n%-42s %12s %12s\n", "figure", "measured ms", "reference ms");
    int missed = 0;
    for (const auto& target : orvikal::bench::kTargets) {
        missed += orvikal::bench::Judge(target, reporter) ? 0 : 1;
    }
    std::printf("%d target(s) missed\n", missed);
    return missed == 0 ? 0 : 1;
}
