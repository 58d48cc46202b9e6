// Elongate and Slice through the apply pipeline on a grid of 1M vertices,
// on one thread and on every processor: the stretch mode (a per-vertex
// pass), the split mode (cut, tag, split off, bridge) and a Slice through
// the middle. Before timing, each case is run on one thread and on all, and
// the two results must be equal byte for byte.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "mesh/mesh.h"
#include "modifiers/plane_cuts.h"
#include "bench_meshes.h"

namespace {

// A bumpy square grid of side x side vertices around the origin.
const cMesh& grid()
{
    static const cMesh m = bench_meshes::wavy_grid(1000, 0.001f, -0.5f, -0.5f);
    return m;
}

cCoord_frame turned_frame()
{
    cCoord_frame f;
    f.set_at_point({0.01f, -0.02f, 0.0f});
    f.rotate_own_axes(70.0f, 15.0f, 30.0f);
    return f;
}

void set_threads(int64_t threads)
{
    omp_set_num_threads(threads == 0 ? omp_get_num_procs() : static_cast<int>(threads));
}

bool same_geometry(const cMesh& a, const cMesh& b)
{
    return a.vertices.size() == b.vertices.size() && a.quads == b.quads &&
           std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(cMesh_vertex)) == 0;
}

enum eCase : int64_t { k_stretch = 0, k_split = 1, k_slice = 2 };

std::unique_ptr<cModificator> make(int64_t which)
{
    if (which == k_slice) return std::make_unique<cMDF_slice_and_deletehalf>(turned_frame(), false, false);
    return std::make_unique<cMDF_elongate>(turned_frame(), 0.2f, 0.0f, 0.3f, 0.0f, 0.1f, 0.0f, false, false,
                                           which == k_split);
}

cMesh run(int64_t which, int64_t threads)
{
    set_threads(threads);
    cMesh mesh = grid();
    make(which)->apply(mesh);
    return mesh;
}

void BM_plane_cuts(benchmark::State& state)
{
    const int64_t which = state.range(0), threads = state.range(1);
    if (!same_geometry(run(which, 1), run(which, 0))) {
        state.SkipWithError("results differ between one thread and all threads");
        return;
    }
    set_threads(threads);
    auto m = make(which);
    for (auto _ : state) {
        state.PauseTiming();
        cMesh mesh = grid();
        state.ResumeTiming();
        m->apply(mesh);
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(grid().vertex_count()));
}

} // namespace

// Case (0 stretch, 1 split, 2 slice) x threads (1, or 0 for every processor).
BENCHMARK(BM_plane_cuts)
    ->ArgNames({"case", "threads"})
    ->Args({k_stretch, 1})
    ->Args({k_stretch, 0})
    ->Args({k_split, 1})
    ->Args({k_split, 0})
    ->Args({k_slice, 1})
    ->Args({k_slice, 0})
    ->Unit(benchmark::kMillisecond);
