// Quad subdivision with weld on a 500 x 500 grid of shared-corner quads
// (250,000 faces -> 1,000,000), and the Subdivide modifier (one welded pass
// followed by its Relax) on the same grid; 1 thread and all threads. The
// counters (vertices, faces) must be the same at every thread count, and the
// subdivided mesh's bytes those of the one-thread run.
#include <benchmark/benchmark.h>

#include <omp.h>

#include "mesh/mesh.h"
#include "modifiers/subdivide_modifiers.h"
#include "bench_meshes.h"

namespace {

using bench_meshes::cThreads;

cMesh grid(int n)
{
    return bench_meshes::height_grid(n, [](int i, int j) { return 0.1f * static_cast<float>((i * j) % 7); });
}

// The fingerprint of the grid subdivided on one thread.
uint32_t one_thread_fingerprint(const cMesh& source, bool weld)
{
    cThreads one(1);
    cMesh m = source;
    m.subdivide(weld);
    return bench_meshes::fingerprint(m);
}

// Args: weld, threads (0 = all).
void bm_mesh_subdivide(benchmark::State& state)
{
    const bool weld = state.range(0) != 0;
    const cMesh source = grid(500);
    const uint32_t reference = one_thread_fingerprint(source, weld);
    cThreads threads(static_cast<int>(state.range(1)));
    uint32_t fingerprint = 0;
    size_t vertices = 0, faces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cMesh m = source;
        state.ResumeTiming();
        m.subdivide(weld);
        vertices = m.vertex_count();
        faces = m.face_count();
        benchmark::DoNotOptimize(m.vertices.data());
        state.PauseTiming();
        fingerprint = bench_meshes::fingerprint(m);
        state.ResumeTiming();
    }
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["faces"] = static_cast<double>(faces);
    if (fingerprint != reference) state.SkipWithError("the mesh differs from the one-thread result");
}
BENCHMARK(bm_mesh_subdivide)
    ->Args({1, 1})
    ->Args({1, 8})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({0, 8})
    ->Args({0, 0})
    ->ArgNames({"weld", "threads"})
    ->Unit(benchmark::kMillisecond);

// Args: threads (0 = all). One pass, Weld and Relax on (the catalogue's settings).
void bm_subdivide_modifier_with_relax(benchmark::State& state)
{
    cThreads threads(static_cast<int>(state.range(0)));
    const cMesh source = grid(500);
    size_t vertices = 0, faces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cMesh m = source;
        cMDF_mesh_tesselate modifier(1, true, true, false, 0.0f);
        state.ResumeTiming();
        modifier.apply(m);
        vertices = m.vertex_count();
        faces = m.face_count();
        benchmark::DoNotOptimize(m.vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["faces"] = static_cast<double>(faces);
}
BENCHMARK(bm_subdivide_modifier_with_relax)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
