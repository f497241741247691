// The conversion runs on every 60 ms tick and on every open-state change.
#include "player/clock_text.h"

#include <benchmark/benchmark.h>

static void BM_ClockText(benchmark::State& state) {
    double seconds = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(player::ClockText(seconds));
        seconds += 0.06;
    }
}
BENCHMARK(BM_ClockText);

static void BM_ElapsedClockText(benchmark::State& state) {
    const player::ClockReading reading = player::ClockText(7265.0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(player::ElapsedClockText(reading));
    }
}
BENCHMARK(BM_ElapsedClockText);

BENCHMARK_MAIN();
