// cName_list::sort of 100,000 names (the size of a large brush library or
// folder listing), ascending and descending, from a fixed shuffled order.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "foundation/name_list.h"

namespace {

// 100,000 distinct names of the shape folder listings have: a shared prefix
// in a few variants, a number, an extension.
cName_list make_names(int n)
{
    cName_list l;
    l.reserve(n);
    uint32_t s = 2463534242u;
    const char* prefixes[] = {"brush_", "Brush-", "stone_wall_", "[folder", "matcap_", "tree_bark_"};
    const char* exts[] = {".obj", ".tga", ".png", ".ovb"};
    for (int i = 0; i < n; ++i) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        std::string name = prefixes[s % 6];
        name += std::to_string(s % 1000000u);
        name += "_";
        name += std::to_string(i);
        name += exts[(s >> 8) % 4];
        l.add(name.c_str());
    }
    return l;
}

void sort_names(benchmark::State& state, bool descending)
{
    const cName_list source = make_names(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        cName_list l = source;
        state.ResumeTiming();
        l.sort(descending);
        benchmark::DoNotOptimize(l[0]);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_name_list_sort(benchmark::State& state) { sort_names(state, false); }
void BM_name_list_sort_descending(benchmark::State& state) { sort_names(state, true); }

} // namespace

BENCHMARK(BM_name_list_sort)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_name_list_sort_descending)->Arg(100000)->Unit(benchmark::kMillisecond);
