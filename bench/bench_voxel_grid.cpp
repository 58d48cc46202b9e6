// Voxelising a closed mesh with the enclosed fill: cVoxel_grid::add_mesh
// from a latitude-longitude sphere of 50,176 faces into grids of 128^3 and
// 256^3 voxels, on one thread and on all. Each run's voxels are compared with
// the one-thread result of the same resolution.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <map>

#include "mesh/mesh.h"
#include "mesh/voxel_grid.h"
#include "bench_meshes.h"

namespace {

using bench_meshes::sphere_mesh;

// Builds the sphere on the first call and keeps it for the whole process, so the one-thread
// reference and every timed case voxelise the same mesh. 196 x 256 gives the 50,176 faces.
const cMesh& bench_sphere()
{
    static const cMesh mesh = sphere_mesh(0.9, 196, 256);  // 50,176 faces
    return mesh;
}

cVoxel_grid empty_grid(int resolution)
{
    cVoxel_grid g;
    cBox_bounds box{{-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}};
    // The box is 2 units wide on each axis, so resolution 128 asks for cells of 2 / 128 =
    // 0.015625.
    g.init(box, 2.0f / static_cast<float>(resolution));
    return g;
}

const cZeroed_bytes& one_thread_result(int resolution)
{
    // A std::map leaves its entries in place when others are added, so a reference returned for
    // 128 stays valid after the 256 result joins.
    static std::map<int, cZeroed_bytes> results;
    auto it = results.find(resolution);
    if (it != results.end()) return it->second;
    const int saved = omp_get_max_threads();
    omp_set_num_threads(1);
    cVoxel_grid g = empty_grid(resolution);
    g.add_mesh(bench_sphere(), g.box, true);
    omp_set_num_threads(saved);
    return results[resolution] = g.cells();
}

void add_mesh_with_fill(benchmark::State& state)
{
    const int resolution = static_cast<int>(state.range(0));
    const bool all_threads = state.range(1) != 0;
    // Fetched before the thread count is set and before the timed loop: the first call for a
    // resolution runs a whole add_mesh of its own, at one thread.
    const cZeroed_bytes& reference = one_thread_result(resolution);
    const int saved = omp_get_max_threads();
    const int threads = all_threads ? omp_get_num_procs() : 1;
    omp_set_num_threads(threads);
    const cMesh& mesh = bench_sphere();
    cVoxel_grid g = empty_grid(resolution);
    for (auto _ : state) {
        state.PauseTiming();
        // Every iteration must start from an empty grid. Voxels left from the previous one would
        // hide any that this run fails to set.
        g.fill(0);
        state.ResumeTiming();
        g.add_mesh(mesh, g.box, true);
        benchmark::DoNotOptimize(g.cells().data());
    }
    omp_set_num_threads(saved);
    size_t set = 0;
    for (uint8_t v : g.cells()) set += v;
    state.counters["threads"] = threads;
    state.counters["faces"] = static_cast<double>(mesh.face_count());
    state.counters["set_voxels"] = static_cast<double>(set);
    // The grid is cleared before each iteration, so this compares the voxels of the last one.
    if (g.cells() != reference) state.SkipWithError("voxels differ from the one-thread result");
}

} // namespace

BENCHMARK(add_mesh_with_fill)
    ->ArgNames({"resolution", "all_threads"})
    ->Args({128, 0})
    ->Args({128, 1})
    ->Args({256, 0})
    ->Args({256, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
