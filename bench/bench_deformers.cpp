// Parametric deformers through the shared pipeline (per-vertex pass, path
// pass, normal rebuild) on a box of about 1M vertices: Bend, Twist and
// Spherify, on one thread and on every processor. Before timing, each
// deformer is applied once on one thread and once on all, and the two
// results must be the same bytes.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstring>
#include <memory>

#include "mesh/mesh.h"
#include "modifiers/deformers.h"

namespace {

// A closed box -1..1 whose six sides are separate n x n vertex lattices.
cMesh make_box(int n)
{
    cMesh m;
    m.vertices.reserve(static_cast<size_t>(6) * n * n);
    m.quads.reserve(static_cast<size_t>(6) * (n - 1) * (n - 1) * 4);
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            const uint32_t first = static_cast<uint32_t>(m.vertices.size());
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    float c[3];
                    c[axis] = side ? 1.0f : -1.0f;
                    c[(axis + 1) % 3] = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(n - 1);
                    c[(axis + 2) % 3] = -1.0f + 2.0f * static_cast<float>(j) / static_cast<float>(n - 1);
                    cMesh_vertex v;
                    v.init_pos_normal({c[0], c[1], c[2]}, {0, 0, 1});
                    m.vertices.push_back(v);
                }
            for (int j = 0; j + 1 < n; ++j)
                for (int i = 0; i + 1 < n; ++i) {
                    const uint32_t a = first + static_cast<uint32_t>(j * n + i), b = a + 1;
                    const uint32_t d = a + static_cast<uint32_t>(n), c = d + 1;
                    if (side)
                        m.quads.insert(m.quads.end(), {a, b, c, d});
                    else
                        m.quads.insert(m.quads.end(), {d, c, b, a});
                }
        }
    m.compute_normals(false);
    return m;
}

const cMesh& box_1m()
{
    static const cMesh box = make_box(409);  // 1,003,686 vertices
    return box;
}

cCoord_frame gizmo()
{
    cCoord_frame f;
    f.rotate_own_axes(10.0f, -20.0f, 30.0f);
    f.translate({0.1f, 0.2f, -0.1f});
    return f;
}

std::unique_ptr<cModificator> make_deformer(int kind)
{
    switch (kind) {
    case 0: return std::make_unique<cMDF_bend>(gizmo(), 1.5f, 60.0f, 30.0f, 10.0f, true);
    case 1: return std::make_unique<cMDF_twist>(gizmo(), 1.5f, 2, 90.0f);
    default: return std::make_unique<cMDF_spherify>(gizmo(), 1.2f, 0.7f);
    }
}

bool same_on_one_and_all_threads(int kind)
{
    const int saved = omp_get_max_threads();
    cMesh one = box_1m(), all = box_1m();
    omp_set_num_threads(1);
    make_deformer(kind)->apply(one);
    omp_set_num_threads(omp_get_num_procs());
    make_deformer(kind)->apply(all);
    omp_set_num_threads(saved);
    return one.vertices.size() == all.vertices.size() &&
           std::memcmp(one.vertices.data(), all.vertices.data(), one.vertices.size() * sizeof(cMesh_vertex)) == 0;
}

// Arguments: deformer (0 Bend, 1 Twist, 2 Spherify), threads (0 = every processor).
void bm_deformer(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    if (!same_on_one_and_all_threads(kind)) {
        state.SkipWithError("results differ between one thread and all");
        return;
    }
    const int saved = omp_get_max_threads();
    omp_set_num_threads(state.range(1) == 0 ? omp_get_num_procs() : static_cast<int>(state.range(1)));
    std::unique_ptr<cModificator> deformer = make_deformer(kind);
    cMesh mesh;
    for (auto _ : state) {
        state.PauseTiming();
        mesh = box_1m();
        state.ResumeTiming();
        deformer->apply(mesh);
        benchmark::DoNotOptimize(mesh.vertices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(box_1m().vertex_count()));
    omp_set_num_threads(saved);
}

} // namespace

BENCHMARK(bm_deformer)
    ->ArgsProduct({{0, 1, 2}, {1, 0}})
    ->ArgNames({"deformer", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
