#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace sekiran::bench {

// The console table, and each benchmark's ns per step (its "ns_per_step"
// counter) kept for the ratios a benchmark prints after the table.
class StepRateReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nsPerStep;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (auto it = r.counters.find("ns_per_step"); it != r.counters.end())
                nsPerStep[r.run_name.function_name] = it->second.value * 1e9;  // seconds per step
    }
};

}  // namespace sekiran::bench
