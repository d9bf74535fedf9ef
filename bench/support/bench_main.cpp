// bench_main.cpp - shared main of every benchmark program: headless SDL drivers.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cstdlib>

int main(int argc, char **argv)
{
    // Benchmarks measure the engine's own work, never a real display or sound device.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
