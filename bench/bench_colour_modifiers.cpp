// The occlusion colour modifiers on a bumpy grid of 100k vertices, on one
// thread and on every processor: "AO fast" (voxel occupancy), "AO slow"
// (neighbours within a radius, serial by design) and "AO draft" (quad-mates
// and normals). Each iteration starts from the same colours.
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

// Arguments: kind id, threads (0 = every processor).
void bm_occlusion(benchmark::State& state)
{
    cThreads threads(static_cast<int>(state.range(1)));
    const cMesh source = wavy_grid_of(100000);
    std::unique_ptr<cModificator> kind(create_modifier(static_cast<int32_t>(state.range(0))));
    if (!kind) {
        state.SkipWithError("kind missing from the registry");
        return;
    }
    state.SetLabel(kind->name);
    cMesh mesh = source;
    for (auto _ : state) {
        state.PauseTiming();
        mesh.vertices = source.vertices;
        state.ResumeTiming();
        kind->apply(mesh);
        benchmark::DoNotOptimize(mesh.vertices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(mesh.vertex_count()));
}

} // namespace

BENCHMARK(bm_occlusion)
    ->ArgNames({"id", "threads"})
    ->Args({7106, 1})
    ->Args({7106, 0})
    ->Args({7102, 1})
    ->Args({7102, 0})
    ->Args({7109, 1})
    ->Args({7109, 0})
    ->Unit(benchmark::kMillisecond);
