// Radial copies of a long path, the symmetry of strokes and generated
// splines: one rotation per point and copy, in parallel above 32 copies.
#include <benchmark/benchmark.h>

#include <cmath>
#include <omp.h>

#include "foundation/path.h"

namespace {

cPath spiral_path(int n)
{
    cPath p;
    p.points.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) * 0.01f;
        p.append_position({10.0f + std::cos(t), std::sin(t), t});
    }
    return p;
}

// Args: copy count, threads (0 = all).
void bm_radial_copies(benchmark::State& state)
{
    const int copies = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    const int saved = omp_get_max_threads();
    omp_set_num_threads(threads > 0 ? threads : omp_get_num_procs());
    cPath p = spiral_path(10000);
    cCoord_frame axis;
    for (auto _ : state) {
        cMulti_path m = cMulti_path::radial_copies(p, axis, copies);
        benchmark::DoNotOptimize(m.paths.data());
    }
    omp_set_num_threads(saved);
    state.SetItemsProcessed(state.iterations() * copies * p.count());
}
BENCHMARK(bm_radial_copies)
    ->ArgsProduct({{16, 33, 64}, {1, 0}})
    ->ArgNames({"copies", "threads"})
    ->Unit(benchmark::kMillisecond);

} // namespace
