// Welding and vertex-neighbourhood timings at a million vertices, each at
// one thread (argument 1) and at all threads (argument 0). The result of
// every run is compared with the first run of the same case, so a thread
// count that changes the output fails the benchmark.
#include <benchmark/benchmark.h>

#include <omp.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/mesh_operations.h"
#include "mesh/vertex_grid.h"
#include "bench_meshes.h"

namespace {

using bench_meshes::unshared_grid;
using bench_meshes::check;
using bench_meshes::fingerprint;
using bench_meshes::use_threads;

// The source has 512 x 512 quads with four corners of their own, 1,048,576 vertices. Welding must
// leave the 513 x 513 = 263,169 lattice points, so the call has to report 785,407 vertices gone.
void weld_coincident_grid(benchmark::State& state)
{
    use_threads(state);
    const cMesh source = unshared_grid(512, 1.0f, 0.0f);
    uint64_t result = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The weld changes the mesh in place, so each iteration needs a fresh unwelded copy, made
        // while the clock is stopped.
        cMesh m = source;
        state.ResumeTiming();
        const int gone = m.weld_coincident(false);
        benchmark::DoNotOptimize(gone);
        state.PauseTiming();
        if (m.vertices.size() != 263169u || gone != 1048576 - 263169) state.SkipWithError("wrong vertex count");
        result = fingerprint(m);
        // The clock runs again before the end of the scope, so freeing m counts towards the
        // iteration.
        state.ResumeTiming();
    }
    check(state, "weld_coincident", result);
}

// Args: side (512: 1,048,576 unwelded vertices; 1024: 4,194,304), threads.
void weld_unwelded(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    bench_meshes::cThreads threads(static_cast<int>(state.range(1)));
    const cMesh source = unshared_grid(side, 1.0f, 0.0f);
    // Neighbouring quads share corner positions, so side x side quads have (side + 1) squared
    // distinct ones: 1,050,625 for side 1024.
    const size_t lattice = static_cast<size_t>(side + 1) * static_cast<size_t>(side + 1);
    uint64_t result = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cMesh m = source;
        state.ResumeTiming();
        benchmark::DoNotOptimize(m.weld_coincident(false));
        state.PauseTiming();
        if (m.vertices.size() != lattice) state.SkipWithError("wrong vertex count");
        result = fingerprint(m);
        state.ResumeTiming();
    }
    state.counters["vertices_in"] = static_cast<double>(source.vertices.size());
    // The side is part of the case name, as the two sizes give different meshes and must not be
    // compared with each other.
    check(state, "weld_unwelded " + std::to_string(side), result);
}

// Times the weld when there is nothing to merge: the mesh is welded once before the loop, and each
// pass over a copy must keep all 263,169 vertices.
void reweld_coincident_grid(benchmark::State& state)
{
    use_threads(state);
    cMesh welded = unshared_grid(512, 1.0f, 0.0f);
    welded.weld_coincident(false);
    uint64_t result = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cMesh m = welded;
        state.ResumeTiming();
        benchmark::DoNotOptimize(m.weld_coincident(false));
        state.PauseTiming();
        if (m.vertices.size() != 263169u) state.SkipWithError("a re-weld changed the vertex count");
        result = fingerprint(m);
        state.ResumeTiming();
    }
    check(state, "reweld_coincident", result);
}

// Lattice points are 0.01 apart. A distance of 0.001 is a tenth of that and keeps neighbouring
// points separate, while 0.05 reaches across five spacings and so brings different lattice points
// within range. No vertex count is fixed here; the number left is reported.
void weld_by_distance_grid(benchmark::State& state, float distance)
{
    use_threads(state);
    // 1,048,576 vertices, 0.01 apart, each copy moved by up to 0.0004.
    const cMesh source = unshared_grid(512, 0.01f, 0.0004f);
    uint64_t result = 0;
    size_t left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cMesh m = source;
        state.ResumeTiming();
        cMesh_operations().weld_by_distance(m, distance, true);
        state.PauseTiming();
        result = fingerprint(m);
        left = m.vertices.size();
        state.ResumeTiming();
    }
    state.counters["vertices_left"] = static_cast<double>(left);
    // to_string writes six decimals, so the two distances give distinct names, 0.001000 and
    // 0.050000.
    check(state, "weld_by_distance " + std::to_string(distance), result);
}

void vertex_grid_queries(benchmark::State& state)
{
    use_threads(state);
    // The fixed seed gives every run the same vertices and query points, without which the totals
    // of two thread counts could not be compared.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    cMesh m;
    m.vertices.resize(1u << 20);
    for (cMesh_vertex& v : m.vertices) v.init_pos({unit(rng), unit(rng), unit(rng)});
    const int queries = 100000;
    std::vector<cVec3> points(queries);
    for (cVec3& p : points) p = {unit(rng), unit(rng), unit(rng)};
    uint64_t found = 0;
    for (auto _ : state) {
        // The clock is never stopped in this loop: each iteration times building and filling the
        // grid as well as the 100,000 queries.
        cVertex_grid grid;
        grid.cell_size = 0.01f;
        grid.half_cell = 0.005f;
        grid.box.min = {0, 0, 0};
        // 100 cells of 0.01 on each axis cover the unit cube the random points are drawn from.
        grid.resize(100, 100, 100, true);
        grid.fill_from_mesh(m);
        const float r = 2.0f * grid.cell_size;
        uint64_t total = 0;
#pragma omp parallel reduction(+ : total)
        {
            // Declared inside the parallel region, so each thread has a list of its own and reuses
            // it from query to query.
            std::vector<uint32_t> near;
#pragma omp for schedule(static)
            for (int q = 0; q < queries; ++q) {
                grid.query_radius(m, points[static_cast<size_t>(q)], r, near);
                // Indices and list sizes are only added up, so the total depends neither on how
                // the queries are shared among threads nor on the order of vertices within a list.
                for (uint32_t v : near) total += v;
                total += near.size() << 32;
            }
        }
        found = total;
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found >> 32);
    check(state, "vertex_grid", found);
}

void vertex_links(benchmark::State& state)
{
    use_threads(state);
    cMesh m = unshared_grid(512, 1.0f, 0.0f);
    m.weld_coincident(false);
    const cMesh big = [&] {
        // Four copies side by side: about a million vertices.
        cMesh all;
        for (int c = 0; c < 4; ++c) {
            cMesh part = m;
            // Each grid is 512 units wide, so steps of 600 leave a gap of 88 between copies. Four
            // times 263,169 makes 1,052,676 vertices.
            for (cMesh_vertex& v : part.vertices) v.position.x += 600.0f * c;
            all.append(part, true);
        }
        return all;
    }();
    uint64_t result = 0;
    for (auto _ : state) {
        // New lists in every iteration, so their allocation is timed, and their release too, as
        // the clock is running again when the scope ends.
        cVertex_ref_lists lists;
        build_vertex_links(lists, big);
        state.PauseTiming();
        uint64_t h = 1469598103934665603ull;
        // Each step feeds the previous hash into the next, so unlike a plain sum this also notices
        // a changed order of the links.
        for (size_t v = 0; v < lists.size(); ++v)
            for (uint32_t e : lists[v]) h = (h ^ e) * 1099511628211ull;
        result = h;
        state.ResumeTiming();
    }
    check(state, "vertex_links", result);
}

} // namespace

// The one-thread case is registered first, which makes its result the one that the all-threads run
// is compared with.
BENCHMARK(weld_coincident_grid)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(weld_unwelded)->ArgsProduct({{512, 1024}, {1, 8}})->ArgNames({"side", "threads"})->Unit(benchmark::kMillisecond);
BENCHMARK(reweld_coincident_grid)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(weld_by_distance_grid, d_0_001, 0.001f)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(weld_by_distance_grid, d_0_05, 0.05f)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(vertex_grid_queries)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(vertex_links)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
