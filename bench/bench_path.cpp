// Stroke path work done while a stroke grows and when it is rebuilt:
// refilling the derived channels (the angle windows dominate, so the cost
// grows with points x window) and resampling a long path at its own mean
// spacing (one walk over the segments).
#include <benchmark/benchmark.h>

#include <cmath>

#include "foundation/path.h"

namespace {

// A gently waving stroke of unit steps, so the angle channel varies along it.
cPath wavy_path(int n)
{
    cPath p;
    p.points.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i);
        p.append_position({t, 20.0f * std::sin(t * 0.01f), 5.0f * std::cos(t * 0.003f)});
    }
    return p;
}

// Args: point count, window in points. The angle walks reach 2 x radius to
// each side, about window / 2 unit steps each.
void bm_update_channels(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const float window = static_cast<float>(state.range(1));
    cPath p = wavy_path(n);
    p.radius = window / 4.0f;
    for (auto _ : state) {
        p.update_channels(0.0f, false);
        benchmark::DoNotOptimize(p.points.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(bm_update_channels)
    ->Args({10000, 10})
    ->Args({10000, 100})
    ->Args({100000, 10})
    ->Args({100000, 100})
    ->Unit(benchmark::kMillisecond);

void bm_resample_at_mean_spacing(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    cPath p = wavy_path(n);
    p.radius = 2.5f;
    p.update_channels(0.0f, false);
    const float spacing = p.length() / static_cast<float>(n - 1);
    for (auto _ : state) {
        cPath r = p.resample(spacing, false, 0.75f, 2);
        benchmark::DoNotOptimize(r.points.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(bm_resample_at_mean_spacing)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
