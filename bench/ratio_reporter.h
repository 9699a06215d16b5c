// Google Benchmark reporter that keeps each benchmark's median time, so the
// main program can judge targets as ratios measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace orvikal::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                nanoseconds_[run.run_name.function_name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Median nanoseconds per iteration, or a negative value when not run.
    double Nanoseconds(const std::string& function) const
    {
        const auto it = nanoseconds_.find(function);
        return it == nanoseconds_.end() ? -1.0 : it->second;
    }

private:
    std::map<std::string, double> nanoseconds_;
};

// One line of the verdict table: a figure, its reference and the bound.
struct Target {
    const char* figure;
    const char* measured;
    const char* reference;  // nullptr for an absolute throughput target
    double maxRatio;        // measured / reference must not exceed it
};

}  // namespace orvikal::bench
