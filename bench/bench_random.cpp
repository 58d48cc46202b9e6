// Draws from the process-wide engine, on one thread and on every processor
// at once: every engine draw takes the engine's lock, so the many-thread runs
// show what contention costs a parallel loop that draws inside the loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>

#include "foundation/random.h"

namespace {

// Start-up switches every draw to the engine; do the same before any run.
const bool engine_in_use = (use_mersenne_twister.store(true), true);

const int all_threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

void random_float_draw(benchmark::State& state)
{
    float sum = 0.0f;
    for (auto _ : state) {
        sum += random_float(-1.0f, 1.0f);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations());
}
// 1, 2, 4, ... threads and finally every processor.
BENCHMARK(random_float_draw)->ThreadRange(1, all_threads)->UseRealTime();

void random_int_draw(benchmark::State& state)
{
    int sum = 0;
    for (auto _ : state) {
        sum += random_int(0, 999);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(random_int_draw)->Threads(1)->Threads(all_threads)->UseRealTime();

} // namespace
