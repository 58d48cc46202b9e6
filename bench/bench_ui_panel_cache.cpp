// The refresh pass after a handled input: 40 panels marked dirty, each
// re-rendering its offscreen cache (multisampled, as the default metrics
// ask), at 1920 x 1080 and 3840 x 2160. The panels stand in four columns of
// ten; each has a header section with three rows of four buttons and a
// second section with two rows of four switches. The texts are drawn when
// the program folder beside the benchmark holds the font ("text" 1), else
// left out ("text" 0). Needs an X server (bench_window.h).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_window.h"

#include "foundation/app_state_base.h"
#include "foundation/services.h"
#include "render/text_font.h"
#include "ui/element/ui_painter.h"
#include "ui/panel/panel.h"
#include "ui/panel/ui_main_base.h"
#include "ui/theme/ui_theme.h"
#include "ui/widgets/button.h"
#include "ui/widgets/switch.h"

namespace {

constexpr int k_panel_count = 40;

void nothing() {}

// The program folder is the build folder, one level above the benchmark.
bool load_font()
{
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return false;
    exe[n] = 0;
    std::string folder(exe);
    folder.resize(folder.rfind('/'));
    folder.resize(folder.rfind('/') + 1);
    text_copy(app_state_base().base_folder, folder.c_str());
    return init_freetype_text();
}

void use_window(int width, int height, bool text)
{
    g_window_width = static_cast<int16_t>(width);
    g_window_height = static_cast<int16_t>(height);
    ui_metrics().compute(width, height);
    if (text) {
        g_ui_font.set_size(ui_metrics().font_size);
        g_ui_font.rebuild_atlas();
    }
}

// Panel i in column i / 10 and line i % 10: 14 units wide, 4 units tall.
void fill_panels(std::vector<std::unique_ptr<cTri_UI_Panel>>& panels, uint8_t* switches)
{
    for (int i = 0; i < k_panel_count; ++i) {
        const float left = static_cast<float>(i / 10 * 15);
        const float top = static_cast<float>(i % 10 * 4);
        auto p = std::make_unique<cTri_UI_Panel>("panel", "", left, left + 14.0f, top, top + 4.0f);
        p->background_style = 1;
        p->add_section(1, "Section", 1, nullptr);
        for (int r = 0; r < 3; ++r) {
            p->add_row(ui_row_across, 1.0f, 1, -1);
            for (int e = 0; e < 4; ++e) p->add_element(new ui3_Button(nothing, "Button", nullptr, "", ui_button_plain));
        }
        p->add_section(0, "", 1, nullptr);
        for (int r = 0; r < 2; ++r) {
            p->add_row(ui_row_across, 1.0f, 1, -1);
            for (int e = 0; e < 4; ++e)
                p->add_element(new ui3_Switch(&switches[(r * 4 + e) % 8], 1, ui_switch_toggle, "Switch", nullptr, "", 0));
        }
        p->layout();
        panels.push_back(std::move(p));
    }
}

void BM_refresh_dirty_panels(benchmark::State& state)
{
    if (!bench_window_ready("bench_ui_panel_cache", 640, 480)) {
        state.SkipWithError("no X server with GLX (run under Xvfb)");
        return;
    }
    static const bool text = load_font();
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    cUI_main_base main_ui;
    use_window(width, height, text);
    install_ui_painter(&gl_ui_painter());
    uint8_t switches[8] = {1, 0, 1, 0, 0, 1, 0, 1};
    std::vector<std::unique_ptr<cTri_UI_Panel>> panels;
    fill_panels(panels, switches);
    ui_refresh_dirty_panels();  // warm-up: the framebuffers are created
    glFinish();
    for (auto _ : state) {
        main_ui.mark_all_dirty();
        ui_refresh_dirty_panels();
        glFinish();  // the driver's deferred drawing counts too
    }
    state.counters["panels"] = k_panel_count;
    state.counters["text"] = text ? 1 : 0;
    panels.clear();
    install_ui_painter(nullptr);
}
BENCHMARK(BM_refresh_dirty_panels)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

} // namespace
