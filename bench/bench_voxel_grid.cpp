// Voxelising a closed mesh with the enclosed fill: cVoxel_grid::add_mesh
// from a latitude-longitude sphere of 50,176 faces into grids of 128^3 and
// 256^3 voxels, on one thread and on all. Each run's voxels are compared with
// the one-thread result of the same resolution.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <map>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/voxel_grid.h"

namespace {

uint32_t add_point(cMesh& mesh, double x, double y, double z)
{
    cMesh_vertex v{};
    v.init_pos({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
    mesh.vertices.push_back(v);
    return static_cast<uint32_t>(mesh.vertices.size() - 1);
}

// rings x segments faces: quads between the latitude rings, triangles
// (pole, a, b, pole) in the two polar bands.
cMesh sphere_mesh(double radius, int rings, int segments)
{
    cMesh mesh;
    const double pi = 3.14159265358979323846;
    const uint32_t north = add_point(mesh, 0.0, 0.0, radius);
    for (int r = 1; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const double phi = pi * r / rings, theta = 2.0 * pi * s / segments;
            add_point(mesh, radius * std::sin(phi) * std::cos(theta), radius * std::sin(phi) * std::sin(theta),
                      radius * std::cos(phi));
        }
    const uint32_t south = add_point(mesh, 0.0, 0.0, -radius);
    auto ring = [&](int r, int s) { return 1 + static_cast<uint32_t>((r - 1) * segments + s % segments); };
    auto quad = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d) { mesh.quads.insert(mesh.quads.end(), {a, b, c, d}); };
    for (int s = 0; s < segments; ++s) quad(north, ring(1, s), ring(1, s + 1), north);
    for (int r = 1; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) quad(ring(r, s), ring(r + 1, s), ring(r + 1, s + 1), ring(r, s + 1));
    for (int s = 0; s < segments; ++s) quad(ring(rings - 1, s + 1), ring(rings - 1, s), south, ring(rings - 1, s + 1));
    return mesh;
}

const cMesh& bench_sphere()
{
    static const cMesh mesh = sphere_mesh(0.9, 196, 256);  // 50,176 faces
    return mesh;
}

cVoxel_grid empty_grid(int resolution)
{
    cVoxel_grid g;
    cBox_bounds box{{-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}};
    g.init(box, 2.0f / static_cast<float>(resolution));
    return g;
}

const std::vector<uint8_t>& one_thread_result(int resolution)
{
    static std::map<int, std::vector<uint8_t>> results;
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
    const std::vector<uint8_t>& reference = one_thread_result(resolution);
    const int saved = omp_get_max_threads();
    const int threads = all_threads ? omp_get_num_procs() : 1;
    omp_set_num_threads(threads);
    const cMesh& mesh = bench_sphere();
    cVoxel_grid g = empty_grid(resolution);
    for (auto _ : state) {
        state.PauseTiming();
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
