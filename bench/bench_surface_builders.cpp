// Tubes along many paths as the stroke and generator tools build them: 1,000
// curved paths of 16 points, rings of 8 segments with random end rings,
// once on one thread and once on all.
#include <benchmark/benchmark.h>

#include <omp.h>

#include <cmath>

#include "modifiers/surface_builders.h"

namespace {

cMulti_path thousand_paths()
{
    cMulti_path paths;
    paths.paths.resize(1000);
    for (int i = 0; i < 1000; ++i) {
        cPath& p = paths.paths[static_cast<size_t>(i)];
        const float y = static_cast<float>(i % 40), z = static_cast<float>(i / 40);
        for (int j = 0; j < 16; ++j) {
            const float x = 0.25f * static_cast<float>(j);
            p.append_position({x, y + 0.3f * std::sin(x), z});
        }
    }
    return paths;
}

void tubes_along_1000_paths(benchmark::State& state)
{
    const int threads = state.range(0) == 0 ? omp_get_max_threads() : static_cast<int>(state.range(0));
    const int saved = omp_get_max_threads();
    omp_set_num_threads(threads);
    const cMulti_path paths = thousand_paths();
    size_t vertices = 0;
    for (auto _ : state) {
        cMesh out;
        make_tubes_along_paths(out, paths, 0.1f, 8, 1, false, 1.0f, 1.0f, 0.0f, 0, true, 1.0f, 0.5f, true);
        vertices = out.vertex_count();
        benchmark::DoNotOptimize(out.vertices.data());
    }
    omp_set_num_threads(saved);
    state.counters["threads"] = static_cast<double>(threads);
    state.counters["vertices"] = static_cast<double>(vertices);
}

} // namespace

// Argument 1: one thread; 0: all threads.
BENCHMARK(tubes_along_1000_paths)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
