// The shared modifier pipeline on a large mesh: "Swap YZ World" (prepare
// swaps the axes and turns the faces, the per-vertex pass re-normalises the
// normals) on a grid of 1M vertices, on one thread and on every processor.
// Applying it again swaps back, so every iteration does the same work.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <memory>

#include "mesh/mesh.h"
#include "modifiers/catalogue.h"
#include "modifiers/modificator.h"
#include "bench_meshes.h"

namespace {

using bench_meshes::cThreads;
using bench_meshes::wavy_grid_of;

// Arguments: threads (0 = every processor).
void bm_swap_yz_world_pass(benchmark::State& state)
{
    cThreads threads(static_cast<int>(state.range(0)));
    cMesh mesh = wavy_grid_of(1000000);
    std::unique_ptr<cModificator> swap(create_modifier(5005));
    if (!swap) {
        state.SkipWithError("no \"Swap YZ World\" in the registry");
        return;
    }
    for (auto _ : state) {
        swap->apply(mesh);
        benchmark::DoNotOptimize(mesh.vertices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(mesh.vertex_count()));
}

} // namespace

BENCHMARK(bm_swap_yz_world_pass)->Arg(1)->Arg(0)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
