// Panel layout as the builders trigger it after every rebuild, at 1920 x 1080:
// one section holding a grid row of 2,000 elements (a large brush or material
// library), and a panel of 200 rows of 10 elements, alternately across and
// down (a long preference page). The counter "elements" is the number of
// rectangles each layout computes.
#include <benchmark/benchmark.h>

#include "foundation/services.h"
#include "render/display_frame.h"
#include "ui/panel/panel.h"
#include "ui/theme/ui_theme.h"

namespace {

void use_window(int width, int height)
{
    g_window_width = static_cast<int16_t>(width);
    g_window_height = static_cast<int16_t>(height);
    ui_metrics().compute(width, height);
}

void BM_layout_grid(benchmark::State& state)
{
    use_window(1920, 1080);
    const int count = static_cast<int>(state.range(0));
    cTri_UI_Panel panel("grid", "", 0, 20, 0, -1, panel_grow_none, panel_vertical, 0, 1, false);
    panel.add_section(1, "Library", 1, nullptr);
    panel.add_row(ui_row_grid, 3.0f, 1, -1);
    for (int i = 0; i < count; ++i) panel.add_element(new ui_element(0, 0, 1, 1));
    for (auto _ : state) {
        panel.layout();
        benchmark::ClobberMemory();
    }
    state.counters["elements"] = count;
}
BENCHMARK(BM_layout_grid)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_layout_rows(benchmark::State& state)
{
    use_window(1920, 1080);
    const int rows = static_cast<int>(state.range(0));
    cTri_UI_Panel panel("rows", "", -14, -2, 0, -1, panel_grow_none, panel_vertical, 0, 1, false);
    for (int r = 0; r < rows; ++r) {
        if (r % 20 == 0) panel.add_section(1, "Section", 1, nullptr);
        panel.add_row(r % 2 ? ui_row_down : ui_row_across, 1.0f, 1, -1);
        for (int i = 0; i < 10; ++i) panel.add_element(new ui_element(0, 0, 1, 1));
    }
    for (auto _ : state) {
        panel.layout();
        benchmark::ClobberMemory();
    }
    state.counters["elements"] = rows * 10;
}
BENCHMARK(BM_layout_rows)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
