// Runs every benchmark, then prints the ratios against the baselines of the same run.
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <vector>

namespace quorix::bench {
namespace {

struct Goal {
    double MaxRatio;
    double MaxNanoseconds;
};
std::map<std::string, Goal>& Goals() {
    static std::map<std::string, Goal> goals;
    return goals;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            if (r.run_type != Run::RT_Iteration && r.aggregate_name != "mean")
                continue;
            std::string name = r.benchmark_name();
            if (const auto p = name.find("_mean"); p != std::string::npos)
                name.erase(p);
            FTimes[name] = r.GetAdjustedRealTime() *
                           benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                           benchmark::GetTimeUnitMultiplier(r.time_unit);
        }
    }
    void PrintRatios() const {
        std::printf("\n%-44s %14s %14s %8s %8s  %s\n", "figure", "time (ns)", "baseline (ns)",
                    "ratio", "goal", "verdict");
        for (const auto& [name, goal] : Goals()) {
            const auto it = FTimes.find(name);
            if (it == FTimes.end())
                continue;
            const std::string group = name.substr(0, name.find('/'));
            const auto base = FTimes.find(group + "/baseline");
            if (goal.MaxNanoseconds > 0) {
                const bool ok = it->second <= goal.MaxNanoseconds;
                std::printf("%-44s %14.1f %14s %8s %7.0fns  %s\n", name.c_str(), it->second, "-",
                            "-", goal.MaxNanoseconds, ok ? "met" : "MISSED");
            } else if (base != FTimes.end() && base->second > 0) {
                const double ratio = it->second / base->second;
                std::printf("%-44s %14.1f %14.1f %8.2f %7.2fx  %s\n", name.c_str(), it->second,
                            base->second, ratio, goal.MaxRatio,
                            ratio <= goal.MaxRatio ? "met" : "MISSED");
            }
        }
    }

private:
    std::map<std::string, double> FTimes;
};

} // namespace

void RegisterGoal(const std::string& name, double maxRatio, double maxNanoseconds) {
    Goals()[name] = Goal{maxRatio, maxNanoseconds};
}

} // namespace quorix::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    quorix::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
