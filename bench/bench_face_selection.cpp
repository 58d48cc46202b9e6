// Face selection and extraction on a flat grid of n x n quads (n = 316 and
// 1000: 100k and 1M faces): growing one selected face to the whole grid,
// extracting half of the faces (also of the grid split into triangles), and
// deleting every fourth face.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "mesh/mesh.h"

namespace {

cMesh grid(int n, bool triangles = false)
{
    cMesh m;
    m.reserve_vertices(static_cast<size_t>(n + 1) * static_cast<size_t>(n + 1));
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            cMesh_vertex v;
            v.init_pos_normal({static_cast<float>(i), static_cast<float>(j), 0.0f}, {0, 0, 1});
            m.vertices.push_back(v);
        }
    m.reserve_quads(static_cast<size_t>(n) * static_cast<size_t>(n) * (triangles ? 8 : 4));
    auto at = [n](int i, int j) { return static_cast<uint32_t>(j * (n + 1) + i); };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const uint32_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            if (triangles)
                m.quads.insert(m.quads.end(), {a, b, c, a, a, c, d, a});
            else
                m.quads.insert(m.quads.end(), {a, b, c, d});
        }
    m.sync_mask_sizes();
    return m;
}

void bench_select_connected_faces(benchmark::State& state)
{
    cMesh m = grid(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        m.clear_face_mask();
        m.face_mask.set(0);
        m.select_connected_faces();
        benchmark::DoNotOptimize(m.face_mask.words().data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(m.face_count()));
}

void bench_extract_half(benchmark::State& state)
{
    cMesh m = grid(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (size_t f = 0; f < m.face_count(); f += 2) m.face_mask.set(f);
    cMesh out;
    for (auto _ : state) {
        m.extract_masked_faces(out);
        benchmark::DoNotOptimize(out.quads.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(m.face_count() / 2));
}

void bench_delete_every_fourth_face(benchmark::State& state)
{
    const cMesh source = grid(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        cMesh m = source;
        for (size_t f = 0; f < m.face_count(); f += 4) m.face_mask.set(f);
        state.ResumeTiming();
        m.delete_masked(false, true);
        benchmark::DoNotOptimize(m.quads.data());
    }
}

} // namespace

BENCHMARK(bench_select_connected_faces)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond);
// Second argument 1: every quad as two triangles (a, b, c, a), (a, c, d, a),
// which take the triangle rule's corner-triple index.
BENCHMARK(bench_extract_half)
    ->Args({316, 0})
    ->Args({1000, 0})
    ->Args({316, 1})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(bench_delete_every_fourth_face)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond);
