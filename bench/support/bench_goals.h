// bench_goals.h - goals of a benchmark program stated as ratios of two of
// its benchmarks. The shared main prints one summary line per goal after the
// run, from the times of that same run (the machines are shared and noisy:
// only figures measured side by side compare).
#pragma once

struct BenchGoal
{
    const char *what;           // the figure, as the summary names it
    const char *numerator;      // full benchmark names, as the console shows them
    const char *denominator;
    double      limit;          // met when the ratio is at most this; 0: figure only
};

// Registers a goal at static initialisation; returns a dummy for the initialiser.
int RegisterBenchGoal(const BenchGoal &goal);
