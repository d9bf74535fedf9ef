// bench_main.cpp - shared main of every benchmark program: headless SDL
// drivers, and a summary line per registered goal after the run.
#include "bench_goals.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

std::vector<BenchGoal> &Goals()
{
    static std::vector<BenchGoal> goals;
    return goals;
}

// Seconds per iteration of every benchmark of the run, by name; with
// repetitions the median stands for the benchmark.
class GoalReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> seconds;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
        {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median)
                continue;
            const double s = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            seconds[median ? run.run_name.str() : run.benchmark_name()] = s;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

void PrintGoals(const GoalReporter &reporter)
{
    for (const BenchGoal &g : Goals())
    {
        const auto n = reporter.seconds.find(g.numerator);
        const auto d = reporter.seconds.find(g.denominator);
        if (n == reporter.seconds.end() || d == reporter.seconds.end() || d->second <= 0)
            continue;               // not run (a filter) or failed
        const double ratio = n->second / d->second;
        if (g.limit > 0)
            printf("goal: %-58s %7.2f x   (goal <= %.0f x)  %s\n", g.what, ratio, g.limit,
                   ratio <= g.limit ? "met" : "NOT MET");
        else
            printf("figure: %-56s %7.2f x\n", g.what, ratio);
    }
}

} // namespace

int RegisterBenchGoal(const BenchGoal &goal)
{
    Goals().push_back(goal);
    return 0;
}

int main(int argc, char **argv)
{
    // Benchmarks measure the engine's own work, never a real display or sound device.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintGoals(reporter);
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
