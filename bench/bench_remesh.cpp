// Remesh of a closed latitude-longitude sphere of 200,704 faces at 64 and
// 256 divisions, relaxed (projection off) and projected, on one thread and
// on all; peak resident memory as a counter.
#include <benchmark/benchmark.h>
#include <omp.h>
#include <sys/resource.h>

#include <cmath>

#include "mesh/mesh.h"
#include "modifiers/remesh.h"

namespace {

uint32_t add_point(cMesh& mesh, double x, double y, double z)
{
    cMesh_vertex v{};
    v.init_pos({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
    mesh.vertices.push_back(v);
    return static_cast<uint32_t>(mesh.vertices.size() - 1);
}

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
    static const cMesh mesh = sphere_mesh(1.0, 392, 512);  // 200,704 faces
    return mesh;
}

void remesh_bench(benchmark::State& state)
{
    const int divisions = static_cast<int>(state.range(0));
    const bool projection = state.range(1) != 0;
    const bool all_threads = state.range(2) != 0;
    const int saved = omp_get_max_threads();
    const int threads = all_threads ? omp_get_num_procs() : 1;
    omp_set_num_threads(threads);
    cMesh mesh;
    for (auto _ : state) {
        state.PauseTiming();
        mesh = bench_sphere();
        state.ResumeTiming();
        cMDF_remesh remesh(divisions, false, false, projection, 0.5f);
        remesh.apply(mesh);
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    omp_set_num_threads(saved);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["threads"] = threads;
    state.counters["input_faces"] = static_cast<double>(bench_sphere().face_count());
    state.counters["vertices"] = static_cast<double>(mesh.vertices.size());
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (mesh.vertices.empty()) state.SkipWithError("empty result");
}

} // namespace

BENCHMARK(remesh_bench)
    ->ArgNames({"divs", "projection", "all_threads"})
    ->Args({64, 0, 0})
    ->Args({64, 0, 1})
    ->Args({64, 1, 0})
    ->Args({64, 1, 1})
    ->Args({256, 0, 0})
    ->Args({256, 0, 1})
    ->Args({256, 1, 0})
    ->Args({256, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
