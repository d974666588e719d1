/*
 * Prints benchmark results as usual while keeping the seconds per iteration of each measured name,
 * so that two of them can be divided at the end and set beside a goal. ReportRuns fills the map as
 * runs finish, so PrintRatio has figures only after the benchmarks have run.
 */
#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// The console output, and at the end each measured cost beside its baseline.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // Aggregates such as a mean are skipped. Times arrive in the run's own unit and are stored
        // in seconds: 250 ms / 1000 = 0.25. A repeated name keeps its last run.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                m_seconds[run.benchmark_name()] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }

    void PrintRatio(const char* what, const std::string& measured, const std::string& baseline,
                    benchmark::TimeUnit unit, double goal) const {
        const auto m = m_seconds.find(measured);
        const auto b = m_seconds.find(baseline);
        const double scale = benchmark::GetTimeUnitMultiplier(unit);
        // Names must match exactly, suffixes included; if either was not run, nothing is printed.
        if (m != m_seconds.end() && b != m_seconds.end())
            std::printf("%s: %.3g %s beside %.3g %s, %.1fx (goal at most %gx)\n", what, m->second * scale,
                        benchmark::GetTimeUnitString(unit), b->second * scale, benchmark::GetTimeUnitString(unit),
                        m->second / b->second, goal);
    }

private:
    std::map<std::string, double> m_seconds;
};
