// Placing a brush along a stroke, at the rate the stroke builder asks it:
// a cloning stroke of 200 stamps of a 2,048-vertex sphere, each stamp
// running the library's shared stack and the brush's two-modifier param
// stack ("Radius", then a rotation), timed per mesh_along_path on one
// thread and on eight. The result must be the same bytes at both counts.
#include <benchmark/benchmark.h>

#include "bench_meshes.h"
#include "brushes/brush.h"
#include "brushes/placement.h"

namespace {

// 0.7 x 0.7 x 32 = 15.68 between stamps: 199 steps and a little more give 200 stamps.
constexpr int k_stamps = 200;
constexpr float k_stamp_distance = 15.68f;

cPath stroke_line()
{
    cPath path;
    const float length = static_cast<float>(k_stamps - 1) * k_stamp_distance + 1.0f;
    for (int i = 0; i <= 64; ++i) path.append_position({length * static_cast<float>(i) / 64.0f, 0.0f, 0.0f});
    path.update_channels(0.0f, false);
    return path;
}

void BM_mesh_along_path_cloning(benchmark::State& state)
{
    bench_meshes::use_threads(state);
    cBrush brush(1);  // param stack: "Radius", then the rotation
    brush.stroke_spacing = 1.0f;
    cBrush_form& form = brush.forms[0];
    form.mesh = bench_meshes::sphere_mesh(1.0, 32, 66);  // 2 + 31 x 66 = 2,048 vertices
    form.byte_params[k_form_as].set(1);
    form.byte_params[k_form_deform].set(0);
    const cPath path = stroke_line();
    const cPlacement_snapshot values = take_placement_snapshot(false);
    size_t vertices = 0;
    uint32_t print = 0;
    for (auto _ : state) {
        const cMesh m = brush.mesh_along_path(path, 0, values);
        vertices = m.vertex_count();
        print = bench_meshes::fingerprint(m);
        benchmark::DoNotOptimize(vertices);
    }
    if (vertices != static_cast<size_t>(k_stamps) * 2048) state.SkipWithError("not 200 stamps of 2,048 vertices");
    bench_meshes::check(state, "cloning", print);
    state.counters["stamps"] = static_cast<double>(vertices / 2048);
}
BENCHMARK(BM_mesh_along_path_cloning)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
