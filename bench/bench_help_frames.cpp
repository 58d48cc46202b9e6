// The help frames of the whole catalogue as start-up builds them: every
// entry's 15 frames (t = k / 15), one entry per worker, each on its own
// random stream; on one thread and on all. The counter "faces" is the total
// of the frames, so a change in what the frames hold shows beside the time.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <vector>

#include "modifiers/catalogue.h"
#include "modifiers/help_previews.h"
#include "modifiers/modificator.h"
#include "modifiers/modifier_stack.h"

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

} // namespace

// 1: one thread; 0: all processors.
BENCHMARK(BM_catalogue_help_frames)->Arg(1)->Arg(0)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
