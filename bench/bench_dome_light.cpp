// Dome lighting of a wavy height field of 447 x 447 vertices (about 200k) at
// Subdivs 196 with the eight dome directions and the key light, on one
// thread and on all. The quads are smaller than a voxel, so the time is the
// voxelisation and the ray marching.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <cstdint>

#include "mesh/mesh.h"
#include "modifiers/dome_light.h"

namespace {

cMesh height_field(int side)
{
    cMesh mesh;
    const float step = 1.0f / static_cast<float>(side - 1);
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const float x = static_cast<float>(i) * step, y = static_cast<float>(j) * step;
            const float z = 0.1f * std::sin(9.0f * x) * std::cos(7.0f * y);
            cMesh_vertex v{};
            v.init_pos_normal_colour({x, y, z}, {0.0f, 0.0f, 1.0f}, {200, 200, 200, 255});
            mesh.vertices.push_back(v);
        }
    const uint32_t row = static_cast<uint32_t>(side);
    for (uint32_t j = 0; j + 1 < row; ++j)
        for (uint32_t i = 0; i + 1 < row; ++i) {
            const uint32_t a = j * row + i;
            mesh.quads.insert(mesh.quads.end(), {a, a + 1, a + 1 + row, a + row});
        }
    mesh.compute_normals(true);
    return mesh;
}

void bench_dome_light(benchmark::State& state)
{
    const int threads = state.range(0) == 0 ? omp_get_max_threads() : static_cast<int>(state.range(0));
    const int saved = omp_get_max_threads();
    omp_set_num_threads(threads);
    const cMesh source = height_field(447);
    for (auto _ : state) {
        state.PauseTiming();
        cMesh mesh = source;
        state.ResumeTiming();
        cMDF_clr_light_dome dome(196, {255, 220, 210, 255}, {150, 180, 255, 255}, 15.0f, -45.0f, 0.25f, false);
        dome.apply(mesh);
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    omp_set_num_threads(saved);
    state.counters["threads"] = threads;
    state.counters["vertices"] = static_cast<double>(source.vertices.size());
}

} // namespace

// Argument: worker threads (0 = all).
BENCHMARK(bench_dome_light)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
