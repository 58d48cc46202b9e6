// Whole-mesh kernel work done on every stroke step, modifier pass and
// redraw decision: rebuilding vertex normals, appending a mesh (one large
// one, and a stroke's 1000 brush stamps through one reservation) and taking
// the bounding box, on bulged grids of 100k and 1M vertices, on one thread
// and on all of them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <omp.h>
#include <vector>

#include "foundation/app_state_base.h"
#include "mesh/mesh.h"

namespace {

// About n vertices as a square grid of quads, bulged so normals vary.
cMesh grid(int n)
{
    const int side = std::max(2, static_cast<int>(std::lround(std::sqrt(static_cast<double>(n)))));
    cMesh m;
    m.reserve_vertices_exact(static_cast<size_t>(side) * static_cast<size_t>(side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float fx = static_cast<float>(x) / static_cast<float>(side);
            const float fy = static_cast<float>(y) / static_cast<float>(side);
            cMesh_vertex v;
            v.init_pos({fx, fy, 0.3f * std::sin(6.0f * fx) * std::cos(5.0f * fy)});
            m.vertices.push_back(v);
        }
    m.reserve_quads(4 * static_cast<size_t>(side - 1) * static_cast<size_t>(side - 1));
    for (int y = 0; y + 1 < side; ++y)
        for (int x = 0; x + 1 < side; ++x) {
            const uint32_t a = static_cast<uint32_t>(y * side + x), s = static_cast<uint32_t>(side);
            m.quads.insert(m.quads.end(), {a, a + 1, a + 1 + s, a + s});
        }
    return m;
}

// Sets the OpenMP thread count (0 = all processors) and the worker count
// for one benchmark, and restores both afterwards.
class cThreads {
public:
    explicit cThreads(int threads) : saved_omp_(omp_get_max_threads()), saved_workers_(app_state_base().worker_count)
    {
        const int n = threads > 0 ? threads : omp_get_num_procs();
        omp_set_num_threads(n);
        app_state_base().worker_count = n;
    }
    ~cThreads()
    {
        omp_set_num_threads(saved_omp_);
        app_state_base().worker_count = saved_workers_;
    }

private:
    int saved_omp_;
    int32_t saved_workers_;
};

// Args: vertex count, threads (0 = all).
void bm_compute_normals(benchmark::State& state)
{
    cThreads threads(static_cast<int>(state.range(1)));
    cMesh m = grid(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        m.compute_normals(false);
        benchmark::DoNotOptimize(m.vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(m.vertices.size()));
}
BENCHMARK(bm_compute_normals)
    ->ArgsProduct({{100000, 1000000}, {1, 0}})
    ->ArgNames({"vertices", "threads"})
    ->Unit(benchmark::kMillisecond);

// One large mesh appended with the exact reservation.
void bm_append(benchmark::State& state)
{
    cThreads threads(static_cast<int>(state.range(1)));
    const cMesh b = grid(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        cMesh a;
        benchmark::DoNotOptimize(a.append(b, true));
        benchmark::DoNotOptimize(a.vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(b.vertices.size()));
}
BENCHMARK(bm_append)
    ->ArgsProduct({{100000, 1000000}, {1, 0}})
    ->ArgNames({"vertices", "threads"})
    ->Unit(benchmark::kMillisecond);

// 1000 brush stamps of vertices / 1000 vertices each through append_all.
void bm_append_all_stamps(benchmark::State& state)
{
    cThreads threads(static_cast<int>(state.range(1)));
    const cMesh stamp = grid(static_cast<int>(state.range(0) / 1000));
    const std::vector<const cMesh*> stamps(1000, &stamp);
    for (auto _ : state) {
        cMesh a;
        benchmark::DoNotOptimize(a.append_all(stamps, true));
        benchmark::DoNotOptimize(a.vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000 * static_cast<int64_t>(stamp.vertices.size()));
}
BENCHMARK(bm_append_all_stamps)
    ->ArgsProduct({{100000, 1000000}, {1, 0}})
    ->ArgNames({"vertices", "threads"})
    ->Unit(benchmark::kMillisecond);

// Bounds with parallel work allowed: one chunk per worker.
void bm_bounds(benchmark::State& state)
{
    cThreads threads(static_cast<int>(state.range(1)));
    const cMesh m = grid(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        cBox_bounds box = m.bounds(true);
        benchmark::DoNotOptimize(box);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(m.vertices.size()));
}
BENCHMARK(bm_bounds)
    ->ArgsProduct({{100000, 1000000}, {1, 0}})
    ->ArgNames({"vertices", "threads"})
    ->Unit(benchmark::kMillisecond);

} // namespace
