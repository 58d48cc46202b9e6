// The voxel mesher: voxel_grid_to_mesh on a filled 256^3 block and on a
// ball of radius 128 in a 256^3 grid, blocky (smooth 0) and deflated and
// relaxed (smooth 1, 3 relax iterations), on 1, 8 and all threads (0). The
// faces and vertices of every run are compared with the one-thread result.
#include <benchmark/benchmark.h>
#include <omp.h>
#include <sys/resource.h>

#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/voxel_grid.h"
#include "mesh/voxel_mesh.h"

namespace {

// Voxels along each side of the grid. With a cell size of 1 / k_n the grid spans one unit, and the
// ball's radius is half of it, 128 voxels.
constexpr int k_n = 256;

// Shape 0 is the filled block, any other value the ball. Each grid is built once and then shared
// by all smooth and thread cases, so the cost of filling it stays out of the timings.
const cVoxel_grid& bench_grid(int shape)
{
    static std::map<int, cVoxel_grid> grids;
    auto it = grids.find(shape);
    if (it != grids.end()) return it->second;
    cVoxel_grid g;
    g.cell_size = 1.0f / k_n;
    g.half_cell = 0.5f * g.cell_size;
    g.box.min = {0, 0, 0};
    g.resize(k_n, k_n, k_n, true);
    if (shape == 0) {
        g.fill(1);
    } else {
        const float r = 0.5f * k_n;
        for (int x = 0; x < k_n; ++x)
            for (int y = 0; y < k_n; ++y)
                for (int z = 0; z < k_n; ++z) {
                    // Distances are taken from voxel centres, which makes the ball symmetric: x =
                    // 0 gives dx = -127.5 and x = 255 gives 127.5. Voxel (0, 127, 127) has
                    // 16256.75 against r * r = 16384 and is set, so the ball reaches the outermost
                    // layer; corner (0, 0, 0) has 48768.75 and stays empty.
                    const float dx = x + 0.5f - r, dy = y + 0.5f - r, dz = z + 0.5f - r;
                    g.set(x, y, z, dx * dx + dy * dy + dz * dz <= r * r ? 1 : 0);
                }
    }
    return grids[shape] = std::move(g);
}

const cMesh& one_thread_mesh(int shape, float smooth)
{
    static std::map<std::pair<int, float>, cMesh> results;
    // The float serves as an exact key. This works because smooth comes from whole-number
    // arguments, 0 or 1.
    auto it = results.find({shape, smooth});
    if (it != results.end()) return it->second;
    const int saved = omp_get_max_threads();
    omp_set_num_threads(1);
    // The entry is made first and meshed in place. Later insertions do not move it, so the
    // returned reference stays valid.
    cMesh& mesh = results[{shape, smooth}];
    voxel_grid_to_mesh(mesh, bench_grid(shape), 3.0f, smooth);
    omp_set_num_threads(saved);
    return mesh;
}

// Linux gives ru_maxrss in kilobytes, hence the division. It is the high-water mark of the whole
// process and never falls: a case reports at least the peak of those run before it, cached grids
// and reference meshes included.
double peak_rss_mb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void voxel_grid_to_mesh_bench(benchmark::State& state)
{
    const int shape = static_cast<int>(state.range(0));
    const float smooth = static_cast<float>(state.range(1));
    const int asked = static_cast<int>(state.range(2));
    const cVoxel_grid& grid = bench_grid(shape);
    // Must come before the thread count is set for this case, and outside the loop, as the first
    // call meshes the grid itself.
    const cMesh& reference = one_thread_mesh(shape, smooth);
    const int saved = omp_get_max_threads();
    const int threads = asked > 0 ? asked : omp_get_num_procs();
    omp_set_num_threads(threads);
    cMesh mesh;
    for (auto _ : state) {
        state.PauseTiming();
        mesh.clear(false, true, true);
        state.ResumeTiming();
        voxel_grid_to_mesh(mesh, grid, 3.0f, smooth);
        benchmark::DoNotOptimize(mesh.quads.data());
    }
    omp_set_num_threads(saved);
    state.counters["threads"] = threads;
    state.counters["vertices"] = static_cast<double>(mesh.vertices.size());
    state.counters["quads"] = static_cast<double>(mesh.face_count());
    state.counters["peak_rss_mb"] = peak_rss_mb();
    // The vertex counts are compared before memcmp, so it never reads past the shorter array. The
    // comparison is by bytes: even a difference in the last bit of a coordinate fails the run.
    if (mesh.quads != reference.quads) state.SkipWithError("faces differ from the one-thread result");
    else if (mesh.vertices.size() != reference.vertices.size() ||
             std::memcmp(mesh.vertices.data(), reference.vertices.data(),
                         mesh.vertices.size() * sizeof(cMesh_vertex)) != 0)
        state.SkipWithError("vertices differ from the one-thread result");
}

} // namespace

// shape 0: the filled block, 1: the ball of radius 128.
BENCHMARK(voxel_grid_to_mesh_bench)
    ->ArgNames({"ball", "smooth", "threads"})
    ->ArgsProduct({{0, 1}, {0, 1}, {1, 8, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
