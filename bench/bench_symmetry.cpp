// Symmetry through the apply pipeline (backup, copies, replacing the
// target) on one thread and on every processor: an X mirror of a grid of
// 1M vertices (2M out), and 16 images (Z Radial 8 x X mirror) of a grid of
// 62.5k vertices (1M out). Before timing, each case is run on one thread
// and on all, and the two results must be equal byte for byte.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <cstring>
#include <map>

#include "mesh/mesh.h"
#include "modifiers/symmetry.h"
#include "bench_meshes.h"

namespace {

// A square grid of side x side vertices off the gizmo origin, with its quads and normals.
const cMesh& grid(uint32_t side)
{
    static std::map<uint32_t, cMesh> cache;
    auto it = cache.find(side);
    if (it != cache.end()) return it->second;
    cMesh& m = cache[side];
    m = bench_meshes::wavy_grid(side, 0.001f, 0.5f, 0.0f);
    return m;
}

using bench_meshes::turned_frame;

void set_threads(int64_t threads)
{
    omp_set_num_threads(threads == 0 ? omp_get_num_procs() : static_cast<int>(threads));
}

bool same_geometry(const cMesh& a, const cMesh& b)
{
    return a.vertices.size() == b.vertices.size() && a.quads == b.quads &&
           std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(cMesh_vertex)) == 0;
}

// Arguments: threads (0 = every processor).
void configure(benchmark::internal::Benchmark* b)
{
    for (int64_t threads : {1, 0}) b->Args({threads});
    b->ArgNames({"threads"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

void run(benchmark::State& state, const cMesh& input, cMDF_mesh_symmetry& symmetry)
{
    const int previous = omp_get_max_threads();
    {
        cMesh serial(input), parallel(input);
        set_threads(1);
        symmetry.apply(serial);
        set_threads(0);
        symmetry.apply(parallel);
        if (symmetry.failed || !same_geometry(serial, parallel)) {
            omp_set_num_threads(previous);
            state.SkipWithError("the result differs between one thread and all");
            return;
        }
    }
    set_threads(state.range(0));
    size_t out = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cMesh mesh(input);
        state.ResumeTiming();
        symmetry.apply(mesh);
        out = mesh.vertex_count();
        benchmark::DoNotOptimize(mesh.vertices.data());
        state.PauseTiming();
        mesh = cMesh();
        state.ResumeTiming();
    }
    omp_set_num_threads(previous);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(out));
    state.counters["out_vertices"] = static_cast<double>(out);
}

void bm_symmetry_x_mirror_1m(benchmark::State& state)
{
    cMDF_mesh_symmetry symmetry(turned_frame(), true, false, false, 1, 1, 1, 1.0f, false, false);
    run(state, grid(1000), symmetry);
}
BENCHMARK(bm_symmetry_x_mirror_1m)->Apply(configure);

void bm_symmetry_16_images_62k(benchmark::State& state)
{
    cMDF_mesh_symmetry symmetry(turned_frame(), true, false, false, 1, 1, 8, 1.0f, false, false);
    run(state, grid(250), symmetry);
}
BENCHMARK(bm_symmetry_16_images_62k)->Apply(configure);

} // namespace
