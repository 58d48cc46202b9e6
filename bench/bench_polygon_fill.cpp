// Ear clipping of long rings: a circle (every ear passes at once) and a
// bumpy star (many ears blocked for a while), flat and bent out of plane,
// with and without the best-ear choice. The work grows about as n log n.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "mesh/mesh.h"
#include "bench_meshes.h"

namespace {

cMesh star_ring(size_t n, float bumps, float lift)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    cMesh m;
    m.vertices.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const double a = 2.0 * 3.14159265358979 * (static_cast<double>(i) + 0.8 * unit(rng)) / static_cast<double>(n);
        const float r = 1.0f + bumps * (2.0f * unit(rng) - 1.0f) / std::sqrt(static_cast<float>(n) / 64.0f);
        cMesh_vertex v;
        v.init_pos_normal({r * static_cast<float>(std::cos(a)), r * static_cast<float>(std::sin(a)),
                           lift * static_cast<float>(std::sin(3.0 * a))},
                          {0, 0, 0});
        m.add_vertex(v);
    }
    return m;
}

// Fills the n-point ring once per iteration (the copy of the ring is not
// timed) and returns the last mesh's fingerprint.
uint32_t timed_fill(benchmark::State& state, size_t n, float bumps, float lift, bool best)
{
    const cMesh ring = star_ring(n, bumps, lift);
    std::vector<uint32_t> indices(n);
    for (size_t i = 0; i < n; ++i) indices[i] = static_cast<uint32_t>(i);
    size_t faces = 0;
    uint32_t result = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cMesh m = ring;
        state.ResumeTiming();
        m.fill_polygon_loop(indices, false, false, best);
        state.PauseTiming();
        faces = m.face_count();
        result = bench_meshes::fingerprint(m);
        state.ResumeTiming();
    }
    state.counters["faces"] = static_cast<double>(faces);
    return result;
}

void fill(benchmark::State& state, float bumps, float lift)
{
    const size_t n = static_cast<size_t>(state.range(0));
    timed_fill(state, n, bumps, lift, state.range(1) != 0);
    state.SetComplexityN(static_cast<int64_t>(n));
}

void circle(benchmark::State& state) { fill(state, 0.0f, 0.0f); }
void bumpy_star(benchmark::State& state) { fill(state, 0.05f, 0.0f); }
void bent_star(benchmark::State& state) { fill(state, 0.05f, 0.2f); }

} // namespace

BENCHMARK(circle)->ArgsProduct({{1000, 10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);

// The 100,000-point circle at 1 and 8 threads (the ear clipper itself is
// serial; the count shows that nothing around it depends on threads).
void circle_100k(benchmark::State& state)
{
    bench_meshes::cThreads threads(static_cast<int>(state.range(0)));
    const uint32_t result = timed_fill(state, 100000, 0.0f, 0.0f, false);
    bench_meshes::check(state, "circle_100k", result);
}
BENCHMARK(circle_100k)->Arg(1)->Arg(8)->ArgNames({"threads"})->Unit(benchmark::kMillisecond);
BENCHMARK(bumpy_star)->ArgsProduct({{1000, 10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(bent_star)->ArgsProduct({{1000, 10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);
