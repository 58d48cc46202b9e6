// Panel layout timings: a scrollable column holding one grid row of 2,000
// tiles (the brush library's worst case), and a panel of 40 sections with
// headers, each with five rows of four elements (a long settings page). Both
// at 1920 x 1080 with a 26-pixel unit; the layout is checked once per run so
// that a wrong placement fails the benchmark.
#include <benchmark/benchmark.h>

#include "foundation/services.h"
#include "render/display_frame.h"
#include "ui/panel/panel.h"
#include "ui/panel/ui_main_base.h"

namespace {

void set_up_window(cUI_main_base& main)
{
    g_window_width = 1920;
    g_window_height = 1080;
    main.metrics.unit = 26;
}

void layout_grid_of_2000(benchmark::State& state)
{
    cUI_main_base main;
    set_up_window(main);
    cTri_UI_Panel p("", "", -23, -2, 0, 32767, panel_grow_none, panel_vertical, 0, 1);
    p.add_row(ui_row_grid, 2.0f, 1, -1);
    for (int i = 0; i < 2000; ++i) p.add_element(new ui_element());
    for (auto _ : state) {
        p.layout();
        benchmark::DoNotOptimize(p.sections[0]->rows[0]->lines);
    }
    // 21 units of 26 pixels hold 10 cells of 52 per line: 200 lines.
    if (p.sections[0]->rows[0]->columns != 10 || p.sections[0]->rows[0]->lines != 200)
        state.SkipWithError("wrong grid");
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(layout_grid_of_2000)->Unit(benchmark::kMicrosecond);

void layout_40_sections(benchmark::State& state)
{
    cUI_main_base main;
    set_up_window(main);
    cTri_UI_Panel p("", "", 17, -11, 10, -20, panel_grow_none, panel_vertical, 0, 1);
    for (int s = 0; s < 40; ++s) {
        p.add_section(1, "section", 1, nullptr);
        for (int r = 0; r < 5; ++r) {
            p.add_row(ui_row_across, 1.0f, 1, -1);
            for (int e = 0; e < 4; ++e) p.add_element(new ui_element());
        }
    }
    for (auto _ : state) {
        p.layout();
        benchmark::DoNotOptimize(p.sections.back()->y);
    }
    // Natural sizes: 40 x (one header + five rows) units.
    if (p.content_height() != 40 * 6 * 26) state.SkipWithError("wrong content height");
    state.SetItemsProcessed(state.iterations() * 40 * 5 * 4);
}
BENCHMARK(layout_40_sections)->Unit(benchmark::kMicrosecond);

}  // namespace
