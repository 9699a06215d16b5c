// Google Benchmark reporter that keeps each benchmark's median time and
// throughput, so the main program can judge targets as ratios measured in
// the same run.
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
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") {
                continue;
            }
            const std::string& name = run.run_name.function_name;
            nanoseconds_[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
            const auto bytes = run.counters.find("bytes_per_second");
            if (bytes != run.counters.end()) {
                bytesPerSecond_[name] = bytes->second.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Median nanoseconds per iteration, or a negative value when not run.
    double Nanoseconds(const std::string& function) const { return Find(nanoseconds_, function); }
    double BytesPerSecond(const std::string& function) const { return Find(bytesPerSecond_, function); }

private:
    static double Find(const std::map<std::string, double>& values, const std::string& key)
    {
        const auto it = values.find(key);
        return it == values.end() ? -1.0 : it->second;
    }
    std::map<std::string, double> nanoseconds_;
    std::map<std::string, double> bytesPerSecond_;
};

// One line of the verdict table. With a reference, measured / reference must
// lie in [minRatio, maxRatio]; with minMegabytesPerSecond, the measured
// throughput must reach it.
struct Target {
    const char* figure;
    const char* measured;
    const char* reference;
    double minRatio;
    double maxRatio;
    double minMegabytesPerSecond;
};

}  // namespace orvikal::bench
