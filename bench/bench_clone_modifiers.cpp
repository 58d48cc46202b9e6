// Array x 10 of a 251,001-quad grid (the modifier's whole apply, the target
// kept and ten copies after it), at 1 and 8 threads, beside the memory
// limit: copying the result's bytes once (the target's vertices and faces
// eleven times into fresh arrays of the result's size, one thread). The
// result of every run is compared with the first run; its fingerprint is a
// counter, so that two builds can be compared too. Freeing the arrays is
// left out of both timings.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "mesh/mesh.h"
#include "modifiers/clone_modifiers.h"
#include "bench_meshes.h"

namespace {

const cMesh& array_source()
{
    static const cMesh source = bench_meshes::wavy_grid(502, 0.01f);
    return source;
}

constexpr int k_copies = 10;

void array_x10(benchmark::State& state)
{
    bench_meshes::cThreads threads(static_cast<int>(state.range(0)));
    const cMesh& source = array_source();
    uint32_t result = 0;
    size_t quads = 0, vertices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The mesh outlives the timed part: freeing the result is not the array's work.
        cMesh m = source;
        cMDF_mesh_array array(k_copies, 5.5f, 0.0f, 0.0f, 0.0f, 0.0f, 12.0f, false, false, false);
        state.ResumeTiming();
        array.apply(m);
        state.PauseTiming();
        if (array.failed) state.SkipWithError("the array failed");
        quads = m.face_count();
        vertices = m.vertices.size();
        result = bench_meshes::fingerprint(m);
        m = cMesh();
        state.ResumeTiming();
    }
    state.counters["quads"] = static_cast<double>(quads);
    state.counters["fingerprint"] = static_cast<double>(result);
    state.counters["bytes_mb"] = static_cast<double>(quads * 16 + vertices * sizeof(cMesh_vertex)) / 1e6;
    bench_meshes::check(state, "array_x10", result);
}
BENCHMARK(array_x10)->Arg(1)->Arg(8)->ArgNames({"threads"})->Unit(benchmark::kMillisecond)->UseRealTime();

// The memory limit: the result's bytes written once into fresh arrays.
void copy_result_bytes_once(benchmark::State& state)
{
    const cMesh& source = array_source();
    std::vector<cMesh_vertex> vertices;
    std::vector<uint32_t> quads;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<cMesh_vertex>().swap(vertices);
        std::vector<uint32_t>().swap(quads);
        state.ResumeTiming();
        vertices.reserve(source.vertices.size() * (k_copies + 1));
        quads.reserve(source.quads.size() * (k_copies + 1));
        for (int i = 0; i <= k_copies; ++i) {
            vertices.insert(vertices.end(), source.vertices.begin(), source.vertices.end());
            quads.insert(quads.end(), source.quads.begin(), source.quads.end());
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(quads.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(copy_result_bytes_once)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
