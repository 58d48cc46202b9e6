// Remesh of a closed latitude-longitude sphere of 200,704 faces at 64 and
// 256 divisions, relaxed (projection off) and projected, on one thread and
// on eight; peak resident memory and the result's fingerprint as counters
// (the fingerprint must not depend on the thread count).
#include <benchmark/benchmark.h>
#include <omp.h>
#include <sys/resource.h>

#include <cmath>

#include "mesh/mesh.h"
#include "modifiers/remesh.h"
#include "bench_meshes.h"

namespace {

using bench_meshes::sphere_mesh;

const cMesh& bench_sphere()
{
    static const cMesh mesh = sphere_mesh(1.0, 392, 512);  // 200,704 faces
    return mesh;
}

void remesh_bench(benchmark::State& state)
{
    const int divisions = static_cast<int>(state.range(0));
    const bool projection = state.range(1) != 0;
    const int threads = static_cast<int>(state.range(2));
    const int saved = omp_get_max_threads();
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
    state.counters["fingerprint"] = static_cast<double>(bench_meshes::fingerprint(mesh));
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (mesh.vertices.empty()) state.SkipWithError("empty result");
}

} // namespace

BENCHMARK(remesh_bench)
    ->ArgNames({"divs", "projection", "threads"})
    ->Args({64, 0, 1})
    ->Args({64, 0, 8})
    ->Args({64, 1, 1})
    ->Args({64, 1, 8})
    ->Args({256, 0, 1})
    ->Args({256, 0, 8})
    ->Args({256, 1, 1})
    ->Args({256, 1, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
