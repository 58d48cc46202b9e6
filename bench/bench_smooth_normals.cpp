// Smoothing normals by angle on a 512 x 512 grid of shared-corner quads
// (262,144 faces) folded into ridges, so that 30 degrees splits it into
// many strips while 100 degrees keeps it whole; and building the surface of
// a filled 96^3 block through the vertex lattice, serially and with the
// guarded form from parallel slabs. The counters (vertices, faces) must be
// the same at 1 thread and all.
#include <benchmark/benchmark.h>

#include <omp.h>

#include "mesh/mesh.h"
#include "mesh/vertex_lattice.h"
#include "bench_meshes.h"

namespace {

// Every fourth column of vertices is raised: the faces fold by about 90
// degrees between neighbouring columns.
cMesh ridged_grid(int n)
{
    return bench_meshes::height_grid(n, [](int i, int) { return (i % 4 == 2) ? 1.0f : 0.0f; });
}

using bench_meshes::cThreads;

// Args: angle, threads (0 = all).
void bm_smooth_normals_by_angle(benchmark::State& state)
{
    const float angle = static_cast<float>(state.range(0));
    cThreads threads(static_cast<int>(state.range(1)));
    const cMesh source = ridged_grid(512);
    size_t vertices = 0, faces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cMesh m = source;
        state.ResumeTiming();
        m.smooth_normals_by_angle(angle, false);
        vertices = m.vertex_count();
        faces = m.face_count();
        benchmark::DoNotOptimize(m.vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["faces"] = static_cast<double>(faces);
}
BENCHMARK(bm_smooth_normals_by_angle)
    ->ArgsProduct({{30, 100}, {1, 0}})
    ->ArgNames({"angle", "threads"})
    ->Unit(benchmark::kMillisecond);

// Vertex normals of a 1000 x 1000 grid of quads (1001^2 vertices), and
// beside it a plain pass that reads every quad and its corners' positions
// and writes each vertex normal once: about the least memory traffic the
// normals can take. Both run in the same two states: cold, every pass after
// the caches were cleared (evict_caches), so that the pair compares against
// memory's speed; and warm, each pass right after the last one, when much of
// the 60 MB of quads and vertices may still be in the processor's large
// last-level caches. Args: threads, cold.
// 1 and 8 threads, cold then warm.
void cold_and_warm(benchmark::internal::Benchmark* b)
{
    for (int cold : {1, 0})
        for (int threads : {1, 8}) b->Args({threads, cold});
    b->ArgNames({"threads", "cold"})->Unit(benchmark::kMillisecond);
}

// The 1000 x 1000 grid of the normals benchmarks, its heights in small steps.
cMesh normals_grid()
{
    return bench_meshes::height_grid(1000, [](int i, int j) { return 0.01f * static_cast<float>((i * j) % 13); });
}

void bm_compute_normals(benchmark::State& state)
{
    cThreads threads(static_cast<int>(state.range(0)));
    const bool cold = state.range(1) != 0;
    cMesh m = normals_grid();
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            bench_meshes::evict_caches();
            state.ResumeTiming();
        }
        m.compute_normals(false);
    }
    state.counters["faces"] = static_cast<double>(m.face_count());
    // Every pass computes the same normals from the same positions.
    bench_meshes::check(state, "compute_normals", bench_meshes::fingerprint(m));
}
BENCHMARK(bm_compute_normals)->Apply(cold_and_warm);

// The plain pass: every quad's corners' positions read, one normal written
// per vertex (the grid's first corners).
void plain_pass(cMesh& m)
{
    cMesh_vertex* v = m.vertices.data();
    const uint32_t* q = m.quads.data();
    const long long faces = static_cast<long long>(m.face_count());
#pragma omp parallel for schedule(static)
    for (long long f = 0; f < faces; ++f) {
        const uint32_t* c = q + 4 * f;
        cVec3 s = v[c[0]].position + v[c[1]].position + v[c[2]].position + v[c[3]].position;
        v[c[0]].normal = s;
    }
    benchmark::DoNotOptimize(m.vertices.data());
}

void bm_normals_plain_pass(benchmark::State& state)
{
    cThreads threads(static_cast<int>(state.range(0)));
    const bool cold = state.range(1) != 0;
    cMesh m = normals_grid();
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            bench_meshes::evict_caches();
            state.ResumeTiming();
        }
        plain_pass(m);
    }
    state.counters["faces"] = static_cast<double>(m.face_count());
}
BENCHMARK(bm_normals_plain_pass)->Apply(cold_and_warm);

// The two side by side on one mesh: each iteration times the plain pass and
// then the normals, in the same state, so that a slow spell of the machine
// weighs on both alike. (The normals are summed anew from the positions, so
// what the plain pass wrote into them does not change them.) The time
// reported is the normals'; "ratio" is their total time over the plain
// pass's.
void bm_compute_normals_beside_plain(benchmark::State& state)
{
    cThreads threads(static_cast<int>(state.range(0)));
    const bool cold = state.range(1) != 0;
    cMesh m = normals_grid();
    double ours_s = 0.0, plain_s = 0.0;
    for (auto _ : state) {
        if (cold) bench_meshes::evict_caches();
        double start = omp_get_wtime();
        plain_pass(m);
        plain_s += omp_get_wtime() - start;
        if (cold) bench_meshes::evict_caches();
        start = omp_get_wtime();
        m.compute_normals(false);
        const double took = omp_get_wtime() - start;
        ours_s += took;
        state.SetIterationTime(took);
    }
    state.counters["ratio"] = plain_s > 0.0 ? ours_s / plain_s : 0.0;
    bench_meshes::check(state, "compute_normals", bench_meshes::fingerprint(m));
}
BENCHMARK(bm_compute_normals_beside_plain)->Apply(cold_and_warm)->UseManualTime();

// Args: guarded (parallel slabs) or plain (serial), threads (0 = all).
void bm_lattice_block_surface(benchmark::State& state)
{
    const bool guarded = state.range(0) != 0;
    cThreads threads(static_cast<int>(state.range(1)));
    const int n = 96;
    size_t vertices = 0, faces = 0;
    for (auto _ : state) {
        cVertex_lattice lattice;
        lattice.init(n, n, n);
        cMesh m;
        auto cell = [&](int x, int y, int z) {
            const int types[6] = {x == n - 1 ? 7 : -1, x == 0 ? 6 : -1, y == n - 1 ? 9 : -1,
                                  y == 0 ? 8 : -1,     z == n - 1 ? 10 : -1, z == 0 ? 11 : -1};
            for (int t : types) {
                if (t < 0) continue;
                if (guarded)
                    lattice.add_cell_face_guarded(x, y, z, m, t, 1.0f);
                else
                    lattice.add_cell_face(x, y, z, m, t, 1.0f, 1.0f, 1.0f, nullptr);
            }
        };
        if (guarded) {
#pragma omp parallel for schedule(static)
            for (int x = 0; x < n; ++x)
                for (int y = 0; y < n; ++y)
                    for (int z = 0; z < n; ++z) cell(x, y, z);
        } else {
            for (int x = 0; x < n; ++x)
                for (int y = 0; y < n; ++y)
                    for (int z = 0; z < n; ++z) cell(x, y, z);
        }
        vertices = m.vertex_count();
        faces = m.face_count();
        benchmark::DoNotOptimize(m.quads.data());
    }
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["faces"] = static_cast<double>(faces);
}
BENCHMARK(bm_lattice_block_surface)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 0})
    ->ArgNames({"guarded", "threads"})
    ->Unit(benchmark::kMillisecond);

} // namespace
