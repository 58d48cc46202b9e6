// The add-modifier catalogue's draw: every catalogue modifier as a 240 x 40
// button with its 15-frame help preview, drawn through a painter that only
// records what it is given (no GL), with a current object to add to. The
// catalogue is checked to hold its 73 entries so that a short list fails
// the benchmark.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "modifiers/catalogue.h"
#include "scene/scene_document.h"
#include "ui/element/ui_painter.h"
#include "ui/messages/hint_panel.h"
#include "ui/panel/ui_main_base.h"
#include "ui/widgets/modifier_button.h"

namespace {

// Keeps texts, sprites and framebuffer draws, counts shape vertices.
class cRecording_painter : public cUI_painter {
public:
    cRecording_painter() { install_ui_painter(this); }
    ~cRecording_painter() override { install_ui_painter(nullptr); }

    void vertex(float, float) override { ++vertices; }
    void fill_rect(int, int, int, int, const cColor_rgba&) override { vertices += 4; }
    void text(int x, int y, const char* t, uint8_t, const cColor_rgba&) override { texts.push_back({t, x, y}); }
    void sprite(const cSprite_cell&, float, float, float, float, const cColor_rgba&) override { ++sprites; }
    void framebuffer(cOffscreen_framebuffer& fbo, int, int, int, int, const cColor_rgba&) override
    {
        frames.push_back(&fbo);
    }
    void clear()
    {
        texts.clear();
        frames.clear();
        vertices = 0;
        sprites = 0;
    }

    struct cText {
        std::string text;
        int x, y;
    };
    std::vector<cText> texts;
    std::vector<const cOffscreen_framebuffer*> frames;
    long vertices = 0;
    long sprites = 0;
};

void draw_catalogue(benchmark::State& state)
{
    cUI_main_base main;
    Modificator_List& catalogue = g_modifier_catalogue();
    const int count = catalogue.count();
    if (count != 73) {
        state.SkipWithError("the catalogue does not hold 73 modifiers");
        return;
    }
    g_scene.select_object(g_scene.add_object("bench"));
    g_hint_panel.help_previews.assign(static_cast<size_t>(count), cHelp_frame_list(15));
    std::vector<std::unique_ptr<ui3_Button_of_mdf>> buttons;
    for (int i = 0; i < count; ++i) {
        buttons.push_back(std::make_unique<ui3_Button_of_mdf>(&catalogue, nullptr, static_cast<uint32_t>(i),
                                                              ui_modifier_catalogue));
        buttons.back()->place(0, i * 40, 240, 40, -2);
    }
    cRecording_painter painter;
    for (auto _ : state) {
        painter.clear();
        for (auto& b : buttons) b->draw();
        benchmark::DoNotOptimize(painter.frames.data());
    }
    if (painter.frames.size() != static_cast<size_t>(count) || painter.texts.size() < static_cast<size_t>(count))
        state.SkipWithError("a button drew no preview or no label");
    state.SetItemsProcessed(state.iterations() * count);
    g_hint_panel.help_previews.clear();
}
BENCHMARK(draw_catalogue)->Unit(benchmark::kMicrosecond);

} // namespace
