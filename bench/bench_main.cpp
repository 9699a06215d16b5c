// Runs every benchmark, then judges each target as a ratio to its reference
// measured in the same run. Exits non-zero when a target is missed.
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace orvikal::bench {

// Every target of the suite; a figure missing from the run is reported, not judged.
const Target kTargets[] = {
    {"ParseQuantity, 100 000 box texts", "ParseQuantityTexts", "FromCharsTexts", 2.0},
    {"FormatQuantity, 100 000 doubles", "FormatQuantityDoubles", "ToCharsDoubles", 2.0},
};

int Judge(const RatioReporter& reporter)
{
    int missed = 0;
    std::printf("\n%-44s %12s %12s %8s %8s  %s\n", "figure", "measured ms", "reference ms", "ratio", "target",
                "verdict");
    for (const Target& target : kTargets) {
        const double measured = reporter.Nanoseconds(target.measured);
        const double reference = reporter.Nanoseconds(target.reference);
        if (measured < 0 || reference <= 0) {
            std::printf("%-44s %12s\n", target.figure, "not run");
            continue;
        }
        const double ratio = measured / reference;
        const bool met = ratio <= target.maxRatio;
        missed += met ? 0 : 1;
        std::printf("%-44s %12.3f %12.3f %8.2f %8.2f  %s\n", target.figure, measured / 1e6, reference / 1e6, ratio,
                    target.maxRatio, met ? "met" : "MISSED");
    }
    return missed;
}

}  // namespace orvikal::bench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    orvikal::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return orvikal::bench::Judge(reporter) == 0 ? 0 : 1;
}
