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

namespace {

// A square grid of about n vertices with its quads and normals.
cMesh make_grid(size_t n)
{
    cMesh m;
    const uint32_t side = static_cast<uint32_t>(std::sqrt(static_cast<double>(n)));
    m.vertices.reserve(static_cast<size_t>(side) * side);
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            cMesh_vertex v;
            const float fx = static_cast<float>(x) * 0.01f, fy = static_cast<float>(y) * 0.01f;
            v.init_pos_normal({fx, fy, 0.1f * std::sin(fx * 7.0f) * std::cos(fy * 5.0f)}, {0, 0, 1});
            m.vertices.push_back(v);
        }
    m.quads.reserve(static_cast<size_t>(side - 1) * (side - 1) * 4);
    for (uint32_t y = 0; y + 1 < side; ++y)
        for (uint32_t x = 0; x + 1 < side; ++x) {
            const uint32_t i = y * side + x;
            m.quads.insert(m.quads.end(), {i, i + 1, i + side + 1, i + side});
        }
    m.compute_normals(false);
    return m;
}

// Arguments: kind id, threads (0 = every processor).
void bm_occlusion(benchmark::State& state)
{
    const int threads = omp_get_max_threads();
    omp_set_num_threads(state.range(1) == 0 ? omp_get_num_procs() : static_cast<int>(state.range(1)));
    const cMesh source = make_grid(100000);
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
    omp_set_num_threads(threads);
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
