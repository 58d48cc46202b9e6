// Frame operations applied per vertex by mesh transforms: scaling points in
// a turned frame and reading their local coordinates, over one million points.
#include <benchmark/benchmark.h>

#include <vector>

#include "foundation/coord_frame.h"

namespace {

std::vector<cVec3> make_points(size_t n)
{
    std::vector<cVec3> pts(n);
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i);
        // While x climbs steadily from 0 to about 1000, y cycles through 977 values (0 to 97.6)
        // and z through 131 (-65 to 65). Both counts are prime, so a y, z pair recurs only after
        // 977 x 131 = 127,987 points.
        pts[i] = {t * 0.001f, static_cast<float>(i % 977) * 0.1f, static_cast<float>(i % 131) - 65.0f};
    }
    return pts;
}

cCoord_frame make_frame()
{
    cCoord_frame f;
    f.set_look_at({3.0f, -40.0f, 12.0f}, {0.0f, 0.0f, 5.0f});
    f.rotate_own_axes(10.0f, 20.0f, 30.0f);
    return f;
}

void bm_scale_point_in(benchmark::State& state)
{
    const cCoord_frame f = make_frame();
    // Built before the timed loop, and not const because scaling writes each point back in place.
    std::vector<cVec3> pts = make_points(1000000);
    const cVec3 factors{1.5f, 0.5f, 2.0f};
    for (auto _ : state) {
        for (cVec3& p : pts) f.scale_point_in(p, factors);
        benchmark::DoNotOptimize(pts.data());
    }
    // Iterations times points, so the report gives points per second.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pts.size()));
}
BENCHMARK(bm_scale_point_in)->Unit(benchmark::kMillisecond);

void bm_to_local(benchmark::State& state)
{
    const cCoord_frame f = make_frame();
    const std::vector<cVec3> pts = make_points(1000000);
    for (auto _ : state) {
        // Summing z and handing the total to DoNotOptimize gives the conversions a used result;
        // otherwise the compiler could drop the loop.
        float sum = 0.0f;
        for (const cVec3& p : pts) sum += f.to_local(p).z;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pts.size()));
}
BENCHMARK(bm_to_local)->Unit(benchmark::kMillisecond);

} // namespace
