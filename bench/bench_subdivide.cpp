// Quad subdivision with weld on a 500 x 500 grid of shared-corner quads
// (250,000 faces -> 1,000,000), and the Subdivide modifier (one welded pass
// followed by its Relax) on the same grid; 1 thread and all threads. The
// counters (vertices, faces) must be the same at every thread count.
#include <benchmark/benchmark.h>

#include <omp.h>

#include "mesh/mesh.h"
#include "modifiers/subdivide_modifiers.h"

namespace {

cMesh grid(int n)
{
    cMesh m;
    m.vertices.reserve(static_cast<size_t>((n + 1) * (n + 1)));
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            cMesh_vertex v;
            v.init_pos_normal({static_cast<float>(i), static_cast<float>(j), 0.1f * static_cast<float>((i * j) % 7)},
                              {0, 0, 1});
            m.vertices.push_back(v);
        }
    m.quads.reserve(static_cast<size_t>(n * n * 4));
    const uint32_t w = static_cast<uint32_t>(n + 1);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const uint32_t a = static_cast<uint32_t>(j) * w + static_cast<uint32_t>(i);
            m.quads.insert(m.quads.end(), {a, a + 1, a + w + 1, a + w});
        }
    return m;
}

struct cThreads {
    explicit cThreads(int threads) : saved(omp_get_max_threads())
    {
        omp_set_num_threads(threads > 0 ? threads : omp_get_num_procs());
    }
    ~cThreads() { omp_set_num_threads(saved); }
    int saved;
};

// Args: weld, threads (0 = all).
void bm_mesh_subdivide(benchmark::State& state)
{
    const bool weld = state.range(0) != 0;
    cThreads threads(static_cast<int>(state.range(1)));
    const cMesh source = grid(500);
    size_t vertices = 0, faces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cMesh m = source;
        state.ResumeTiming();
        m.subdivide(weld);
        vertices = m.vertex_count();
        faces = m.face_count();
        benchmark::DoNotOptimize(m.vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["faces"] = static_cast<double>(faces);
}
BENCHMARK(bm_mesh_subdivide)->Args({1, 1})->Args({1, 0})->Args({0, 1})->Args({0, 0})->Unit(benchmark::kMillisecond);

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
