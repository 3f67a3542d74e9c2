// What the benchmark programs report besides their times: page faults, and after the
// console table the ratios of figures against their goals.
#ifndef BENCH_REPORT_H
#define BENCH_REPORT_H

#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

namespace benchreport {

// Minor page faults of the process so far: on a virtual machine each can cost several
// microseconds.
inline long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The number of threads a figure ran with; the ratio table reads it back from this counter.
inline void CountThreads(benchmark::State& state)
{
    state.counters["threads"] = cv::getNumThreads();
}

// Page faults per timed step: memory that came back fresh from the system.
inline void CountFaults(benchmark::State& state, long faults)
{
    state.counters["faults"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}

// One line of the closing table: figure / floor, both by benchmark name (with its arguments).
struct Ratio {
    std::string label;
    std::string figure;
    std::string floor;
    std::string goal;  // "-" where there is none
};

// The console table, then the ratios, from the medians when repetitions give them (else from
// the runs' own median), on the error stream. A figure's "threads" counter fills the table's
// threads column.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit RatioReporter(std::vector<Ratio> ratios) : ConsoleReporter(OO_Tabular), ratios_(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            Figure& figure = figures_[run.run_name.str()];
            if (run.run_type == Run::RT_Iteration) {
                figure.times.push_back(run.GetAdjustedRealTime());
            } else if (run.aggregate_name == "median") {
                figure.median = run.GetAdjustedRealTime();
            } else {
                continue;
            }
            const auto threads = run.counters.find("threads");
            if (threads != run.counters.end()) {
                figure.threads = static_cast<int>(threads->second.value);
            }
        }
    }

    void Finalize() override
    {
        std::ostream& out = GetErrorStream();
        out << "\nratio                                   threads  figures (ms)       ratio  goal\n";
        for (const Ratio& ratio : ratios_) {
            PrintRatio(out, ratio);
        }
    }

private:
    struct Figure {
        std::vector<double> times;
        double median = -1;
        int threads = 1;

        double Value() const
        {
            if (median >= 0 || times.empty()) {
                return median;
            }
            std::vector<double> sorted = times;
            std::sort(sorted.begin(), sorted.end());
            const size_t n = sorted.size();
            return n % 2 != 0 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
        }
    };

    void PrintRatio(std::ostream& out, const Ratio& ratio)
    {
        const auto figure = figures_.find(ratio.figure);
        const auto floor = figures_.find(ratio.floor);
        if (figure == figures_.end() || floor == figures_.end() || figure->second.Value() < 0 ||
            floor->second.Value() <= 0) {
            return;
        }
        const double a = figure->second.Value();
        const double b = floor->second.Value();
        char line[160];
        std::snprintf(line, sizeof(line), "%-40s %-8d %6.2f / %-6.2f    %5.2f  %s\n", ratio.label.c_str(),
                      figure->second.threads, a, b, a / b, ratio.goal.c_str());
        out << line;
    }

    std::vector<Ratio> ratios_;
    std::map<std::string, Figure> figures_;
};

}  // namespace benchreport

#endif
