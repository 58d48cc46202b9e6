// Whole-mesh transforms on grid meshes of 100k and 1M vertices, on one
// thread and on every processor: placing into a frame, rotating in the world
// and in a turned frame, and scaling in a turned frame (uniformly: the vertex
// loop alone; non-uniformly: with the normals rebuilt from the faces).
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <map>

#include "mesh/mesh.h"
#include "bench_meshes.h"

namespace {

// A square grid of about n vertices with its quads and normals.
const cMesh& grid(size_t n)
{
    static std::map<size_t, cMesh> cache;
    auto it = cache.find(n);
    if (it != cache.end()) return it->second;
    cMesh& m = cache[n];
    m = bench_meshes::wavy_grid_of(n);
    return m;
}

using bench_meshes::turned_frame;

// Arguments: vertex count, threads (0 = every processor).
void configure(benchmark::internal::Benchmark* b)
{
    for (int64_t n : {100000, 1000000})
        for (int64_t threads : {1, 0}) b->Args({n, threads});
    b->ArgNames({"vertices", "threads"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

template <class Edit>
void run(benchmark::State& state, const Edit& edit)
{
    cMesh m(grid(static_cast<size_t>(state.range(0))));
    const int previous = omp_get_max_threads();
    omp_set_num_threads(state.range(1) == 0 ? omp_get_num_procs() : static_cast<int>(state.range(1)));
    int k = 0;
    for (auto _ : state) {
        edit(m, k++);
        benchmark::DoNotOptimize(m.vertices.data());
    }
    omp_set_num_threads(previous);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(m.vertex_count()));
}

void bm_transform_by_frame(benchmark::State& state)
{
    const cCoord_frame f = turned_frame();
    run(state, [&](cMesh& m, int) { m.transform_by_frame(f, true, 1.0f); });
}
BENCHMARK(bm_transform_by_frame)->Apply(configure);

void bm_rotate_in_frame_world(benchmark::State& state)
{
    const cCoord_frame world;
    run(state, [&](cMesh& m, int) { m.rotate_in_frame(10.0f, 20.0f, 30.0f, world); });
}
BENCHMARK(bm_rotate_in_frame_world)->Apply(configure);

void bm_rotate_in_frame_turned(benchmark::State& state)
{
    const cCoord_frame f = turned_frame();
    run(state, [&](cMesh& m, int) { m.rotate_in_frame(10.0f, 20.0f, 30.0f, f); });
}
BENCHMARK(bm_rotate_in_frame_turned)->Apply(configure);

void bm_scale_in_frame_uniform(benchmark::State& state)
{
    const cCoord_frame f = turned_frame();
    // Growing and shrinking in turn keeps the mesh at its size.
    run(state, [&](cMesh& m, int k) { m.scale_uniform_in_frame(k % 2 ? 0.5f : 2.0f, f); });
}
BENCHMARK(bm_scale_in_frame_uniform)->Apply(configure);

void bm_scale_in_frame(benchmark::State& state)
{
    const cCoord_frame f = turned_frame();
    run(state, [&](cMesh& m, int k) {
        const float s = k % 2 ? 0.5f : 2.0f;
        m.scale_in_frame(s, 1.0f, 1.0f / s, f);
    });
}
BENCHMARK(bm_scale_in_frame)->Apply(configure);

} // namespace
