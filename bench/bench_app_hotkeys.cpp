// Hotkey search timings: 5,000 buttons with hotkeys spread over 20 panels
// (each 5 sections of 5 rows of 10 buttons, every row also holding a menu
// whose drop-down has 0 elements), the searched key carried only by the very
// last one, so the search walks the whole window, as a key nobody carries
// does on every press. The found element is checked once per run.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/hotkeys.h"
#include "ui/panel/menus.h"
#include "ui/panel/panel.h"
#include "ui/panel/ui_main_base.h"
#include "ui/widgets/button.h"

namespace {

constexpr int k_panels = 20;
constexpr int k_sections = 5;
constexpr int k_rows = 5;
constexpr int k_per_row = 10;  // 20 x 5 x 5 x 10 = 5,000 buttons

void nothing() {}

struct cHotkey_window {
    cUI_main_base main;
    std::vector<std::unique_ptr<cTri_UI_Panel>> panels;
    std::vector<cTri_UI_Panel*> list;
    ui_element* last = nullptr;

    cHotkey_window()
    {
        int code = 1;
        for (int p = 0; p < k_panels; ++p) {
            panels.push_back(std::make_unique<cTri_UI_Panel>("", "", 0, 10, 0, 10));
            cTri_UI_Panel& panel = *panels.back();
            for (int s = 0; s < k_sections; ++s) {
                panel.add_section(0, "", 1, nullptr);
                for (int r = 0; r < k_rows; ++r) {
                    panel.add_row(ui_row_across, 1.0f, 1, -1);
                    for (int e = 0; e < k_per_row; ++e) {
                        auto* b = new ui3_Button(nothing, "button", nullptr, "", ui_button_plain);
                        // Codes 1..254 that never equal the searched 'q' + 255.
                        panel.add_element(b, code);
                        code = code % 254 + 1;
                        last = b;
                    }
                    panel.add_element(new ui3_Menu("menu", 10, 0, 0, nullptr, 0, ui_menu_button));
                }
            }
            list.push_back(&panel);
        }
        *last->hotkey() = 255 + 'q';
    }
};

void hotkey_search_5000(benchmark::State& state)
{
    cHotkey_window window;
    for (auto _ : state) {
        ui_element* found = find_hotkey_element(window.list, 'q', true);
        benchmark::DoNotOptimize(found);
    }
    if (find_hotkey_element(window.list, 'q', true) != window.last) state.SkipWithError("wrong element");
    state.SetItemsProcessed(state.iterations() * k_panels * k_sections * k_rows * k_per_row);
}
BENCHMARK(hotkey_search_5000)->Unit(benchmark::kMicrosecond);

} // namespace
