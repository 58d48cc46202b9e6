// Rendering about forty dirty panel caches, each a column of sections with
// rows of buttons, switches and captions, at 1920 x 1080 and 3840 x 2160
// (the unit follows the window), drawn with the GL painter; and the frame
// that only copies the forty cached images to the window. Needs an X server
// with GLX (Xvfb with llvmpipe serves); fix the driver's thread count with
// LP_NUM_THREADS for comparable runs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "bench_window.h"
#include "foundation/services.h"
#include "render/display_frame.h"
#include "render/gl_context.h"
#include "render/render_services.h"
#include "ui/element/ui_painter.h"
#include "ui/panel/panel.h"
#include "ui/panel/ui_main_base.h"
#include "ui/widgets/button.h"
#include "ui/widgets/switch.h"

namespace {

constexpr int k_panel_count = 40;

// The window with the render services and the GL painter, once; false
// without an X server.
bool window_ready()
{
    static bool painter = false;
    if (!bench_window_ready("bench_panel_cache", 640, 480)) return false;
    if (!painter) install_ui_painter(&gl_ui_painter());
    painter = true;
    return true;
}

uint8_t g_switch_value = 0;

void no_action() {}

// Forty panels in a grid of 8 x 5 cells over the window, each filled like a
// settings column: two sections with headers, rows of two buttons, three
// switches on one byte and a caption.
struct cPanel_set {
    cPanel_set(int width, int height)
    {
        g_window_width = static_cast<int16_t>(width);
        g_window_height = static_cast<int16_t>(height);
        main.metrics.compute(width, height);
        const int u = main.metrics.unit;
        const int columns = 8, rows = 5;
        const int cell_w = width / u / columns, cell_h = height / u / rows;
        for (int i = 0; i < k_panel_count; ++i) {
            const int l = (i % columns) * cell_w, t = (i / columns) * cell_h;
            auto p = std::make_unique<cTri_UI_Panel>("", "", l, l + cell_w, t, t + cell_h);
            for (int s = 0; s < 2; ++s) {
                p->add_section(1, "Section", 1, nullptr);
                p->add_text_line("Caption");
                p->add_row(ui_row_across, 1.0f, 1, -1);
                p->add_element(new ui3_Button(no_action, "Apply", nullptr, "", ui_button_plain));
                p->add_element(new ui3_Button(no_action, "Reset", nullptr, "", ui_button_plain));
                p->add_row(ui_row_across, 1.0f, 1, -1);
                for (uint8_t v = 0; v < 3; ++v)
                    p->add_element(
                        new ui3_Switch(&g_switch_value, v, ui_switch_select, "Mode", nullptr, "", ui_switch_button));
            }
            p->layout();
            panels.push_back(std::move(p));
        }
    }
    cUI_main_base main;
    std::vector<std::unique_ptr<cTri_UI_Panel>> panels;
};

void render_dirty_panels(benchmark::State& state)
{
    if (!window_ready()) {
        state.SkipWithError("no X server with GLX");
        return;
    }
    cPanel_set set(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        for (auto& p : set.panels) {
            set.main.current_panel = p.get();
            panel_render_cache(*p);
        }
        set.main.current_panel = nullptr;
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * k_panel_count);
}
BENCHMARK(render_dirty_panels)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

void draw_cached_panels(benchmark::State& state)
{
    if (!window_ready()) {
        state.SkipWithError("no X server with GLX");
        return;
    }
    cPanel_set set(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto& p : set.panels) panel_render_cache(*p);
    for (auto _ : state) {
        for (auto& p : set.panels) panel_draw(*p, true);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * k_panel_count);
}
BENCHMARK(draw_cached_panels)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

}  // namespace
