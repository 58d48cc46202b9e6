// The mesh queries run on whole meshes: content_hash and geometry_hash (taken
// for every change check), has_quad (a full face search, parallel above 256
// faces) and collect_vertex_colours, on grids of 100k and 1M vertices.
// Run with OMP_NUM_THREADS=1 and without to compare the face search.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "mesh/mesh.h"

namespace {

// An n x n grid of vertices and its (n - 1)^2 quads; colours from 64 shades.
cMesh grid(int n)
{
    cMesh m;
    m.vertices.reserve(static_cast<size_t>(n) * static_cast<size_t>(n));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            cMesh_vertex v;
            const uint8_t shade = static_cast<uint8_t>(((x / 8) * 7 + (y / 8) * 13) % 64 * 4);
            v.init_pos_normal_colour({static_cast<float>(x), static_cast<float>(y), 0}, {0, 0, 1},
                                     {shade, shade, static_cast<uint8_t>(255 - shade), 255});
            m.vertices.push_back(v);
        }
    for (int y = 0; y + 1 < n; ++y)
        for (int x = 0; x + 1 < n; ++x) {
            const uint32_t i = static_cast<uint32_t>(y * n + x);
            const uint32_t w = static_cast<uint32_t>(n);
            m.quads.insert(m.quads.end(), {i, i + 1, i + 1 + w, i + w});
        }
    return m;
}

const cMesh& mesh_for(int side)
{
    static const cMesh small = grid(317);   // about 100k vertices
    static const cMesh large = grid(1000);  // 1M vertices
    return side == 317 ? small : large;
}

void bm_content_hash(benchmark::State& state)
{
    const cMesh& m = mesh_for(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(m.content_hash());
}

void bm_geometry_hash(benchmark::State& state)
{
    const cMesh& m = mesh_for(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(m.geometry_hash());
}

void bm_has_quad_missing(benchmark::State& state)
{
    // A face that does not exist: every face is compared.
    const cMesh& m = mesh_for(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(m.has_quad(0, 2, 1, 3));
}

void bm_collect_vertex_colours(benchmark::State& state)
{
    const cMesh& m = mesh_for(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<cColor_rgba> list;
        m.collect_vertex_colours(list);
        benchmark::DoNotOptimize(list.data());
    }
}

} // namespace

BENCHMARK(bm_content_hash)->Arg(317)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(bm_geometry_hash)->Arg(317)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(bm_has_quad_missing)->Arg(317)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(bm_collect_vertex_colours)->Arg(317)->Arg(1000)->Unit(benchmark::kMillisecond);
