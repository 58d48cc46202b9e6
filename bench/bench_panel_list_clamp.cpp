// Scroll list clamping: a list of 1,000 items 20 pixels high in a 400-pixel
// list is pushed 10,000 pixels past its top, then clamped back into its
// ends in one move (the item walk for the measures, one walk for the move).
// The final position is checked once per run so that a wrong clamp fails
// the benchmark.
#include <benchmark/benchmark.h>

#include "ui/elements/scroll_list.h"

namespace {

void clamp_1000_items_after_10000_px(benchmark::State& state)
{
    // Away from the pointer (at 0, 0): no right-drag.
    uie_scrollable_arr list(100, 100, 200, 400);
    for (int i = 0; i < 1000; ++i) list.add_item(new ui_element(0, 20 * i, 180, 20), 0);
    for (auto _ : state) {
        list.move_items(0, 10000);
        list.scroll_and_clamp();
        benchmark::DoNotOptimize(list.items.front()->y);
    }
    // The first top rests at y + 2.
    if (list.content_top() != 102) state.SkipWithError("wrong clamp");
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(clamp_1000_items_after_10000_px)->Unit(benchmark::kMicrosecond);

}  // namespace
