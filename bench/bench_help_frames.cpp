// The help frames of the whole catalogue: every entry's 15 frames
// (t = k / 15), one entry per worker, each on its own random stream; on one
// thread and on all. The counter "faces" is the total of the frames, so a
// change in what the frames hold shows beside the time. Then the hint
// panel's own computation as start-up runs it (contiguous index ranges per
// worker) at 1, 4 and all threads, with the memory the sample meshes hold
// until they are rendered and the process's peak resident size.
#include <benchmark/benchmark.h>
#include <omp.h>
#include <sys/resource.h>

#include <vector>

#include "modifiers/catalogue.h"
#include "modifiers/help_previews.h"
#include "modifiers/modificator.h"
#include "modifiers/modifier_stack.h"
#include "ui/messages/hint_panel.h"

namespace {

void BM_catalogue_help_frames(benchmark::State& state)
{
    Modificator_List& catalogue = g_modifier_catalogue();
    const int n = catalogue.count();
    const int threads = state.range(0) == 0 ? omp_get_num_procs() : static_cast<int>(state.range(0));
    const int saved = omp_get_max_threads();
    omp_set_num_threads(threads);
    long long faces = 0;
    for (auto _ : state) {
        std::vector<long long> per_entry(static_cast<size_t>(n), 0);
#pragma omp parallel for schedule(dynamic, 1)
        for (int i = 0; i < n; ++i) {
            cModificator* m = catalogue[i];
            std::vector<cMesh> frames(k_help_frame_count);
            for (int k = 0; k < k_help_frame_count; ++k) {
                m->make_help_frame(frames[static_cast<size_t>(k)], help_frame_strength(k), help_frame_seed(*m));
                per_entry[static_cast<size_t>(i)] += static_cast<long long>(frames[static_cast<size_t>(k)].face_count());
            }
            benchmark::DoNotOptimize(frames.data());
        }
        faces = 0;
        for (long long f : per_entry) faces += f;
    }
    omp_set_num_threads(saved);
    state.counters["threads"] = threads;
    state.counters["entries"] = n;
    state.counters["faces"] = static_cast<double>(faces);
}

// The bytes of the vertex and quad arrays of every sample mesh.
double sample_mesh_bytes(const cHint_panel& panel)
{
    double bytes = 0;
    for (const cHelp_mesh_list& meshes : panel.help_meshes)
        for (const cMesh& m : meshes)
            bytes += static_cast<double>(m.vertices.capacity() * sizeof(cMesh_vertex) +
                                         m.quads.capacity() * sizeof(uint32_t));
    return bytes;
}

void BM_hint_panel_help_meshes(benchmark::State& state)
{
    Modificator_List& catalogue = g_modifier_catalogue();
    const int threads = state.range(0) == 0 ? omp_get_num_procs() : static_cast<int>(state.range(0));
    const int saved = omp_get_max_threads();
    omp_set_num_threads(threads);
    double held = 0;
    for (auto _ : state) {
        cHint_panel panel;
        panel.compute_help_meshes(catalogue);
        state.PauseTiming();
        held = sample_mesh_bytes(panel);
        state.ResumeTiming();
    }
    omp_set_num_threads(saved);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["threads"] = threads;
    state.counters["mesh_MB"] = held / (1024.0 * 1024.0);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

} // namespace

// 1: one thread; 0: all processors.
BENCHMARK(BM_catalogue_help_frames)->Arg(1)->Arg(0)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_hint_panel_help_meshes)
    ->Arg(1)
    ->Arg(4)
    ->Arg(0)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
