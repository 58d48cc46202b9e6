// The UI draw pass: nothing while the UI is off, the hint rectangle, the
// mode captions, the status line's box and its flip near the window edge,
// no status line during a drag while the hint pointer still draws, and the
// loading fraction.
#include "support/main_ui_fixture.h"

#include <algorithm>

#include "support/frame_services_double.h"

#include "brushes/brush_library.h"
#include "render/gl_context.h"
#include "ui/messages/hint_panel.h"

class main_ui_draw : public cMain_ui_test {
protected:
    void SetUp() override
    {
        cMain_ui_test::SetUp();
        saved_font_ = g_main_ui.metrics.font_size;
        g_main_ui.metrics.font_size = 12;
        g_viewport_rect = {40, 0, 1200, 720};
    }
    void TearDown() override
    {
        g_main_ui.metrics.font_size = saved_font_;
        g_app_state.brush_preview_open = 0;
        g_app_state.draw_target = draw_target_workplane;
        cMain_ui_test::TearDown();
    }
    // The texts drawn word-wrapped: the status line's.
    std::vector<cRecorded_text> wrapped() const
    {
        std::vector<cRecorded_text> out;
        for (const cRecorded_text& t : painter.texts)
            if (t.kind == 2) out.push_back(t);
        return out;
    }
    void show_status(const char* text, int px, int py, float fade = 1.0f)
    {
        text_copy(g_main_ui.status_text, text);
        g_main_ui.status_fade = fade;
        pointer.move_to(px, py);
    }

    cRecording_ui_painter painter;
    cFixed_text_metrics text_metrics{8, 12};  // 8 pixels a character, font 12

private:
    int32_t saved_font_ = 12;
};

TEST_F(main_ui_draw, draws_nothing_while_the_ui_is_off_not_even_the_loading_screen)
{
    g_main_ui.ui_active = 0;
    g_app_ready.store(0);
    show_status("Save", 100, 100);
    ui_draw_pass();
    EXPECT_TRUE(painter.empty());
}

TEST_F(main_ui_draw, an_empty_ready_ui_draws_nothing_and_copies_the_viewport_and_places_the_hint_bar)
{
    ui_draw_pass();
    EXPECT_TRUE(painter.empty());
    const cTri_UI_Main& m = g_main_ui;
    EXPECT_EQ(m.viewport_rect.x, 40);
    EXPECT_EQ(m.viewport_rect.w, 1200);
    EXPECT_EQ(m.viewport_rect.h, 720);
    // The viewport's edges come from the panels: nothing shown, 40 .. 1240.
    // 40 % of 1200 wide, 15 % of 720 high, centred at x 640 and y 576.
    EXPECT_EQ(m.hint_rect.x, 400);
    EXPECT_EQ(m.hint_rect.y, 522);
    EXPECT_EQ(m.hint_rect.w, 480);
    EXPECT_EQ(m.hint_rect.h, 108);
}

TEST_F(main_ui_draw, a_short_status_text_gets_a_tight_box_beside_the_pointer)
{
    // x = 100 + 2 x 12; "Save" is 4 characters, fewer than 10 units hold
    // (200 / 6 = 34): one line as wide as the text (32) plus two font sizes.
    show_status("Save", 100, 100, 0.5f);
    ui_draw_pass();
    const auto texts = wrapped();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Save");
    EXPECT_EQ(texts[0].x, 124);
    EXPECT_EQ(texts[0].y, 100);
    EXPECT_EQ(texts[0].width, 56);
    EXPECT_EQ(texts[0].alignment, 0);
    EXPECT_EQ(texts[0].colour.a, 127);
}

TEST_F(main_ui_draw, near_the_right_edge_the_box_flips_only_when_less_than_a_third_of_it_fits)
{
    // Box 56 wide. At x 1250 (pointer 1226) 30 pixels fit, more than a
    // third: it stays and is cut to what fits.
    show_status("Save", 1226, 100);
    ui_draw_pass();
    auto texts = wrapped();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].x, 1250);
    EXPECT_EQ(texts[0].width, 30);

    // At x 1264 (pointer 1240) 16 fit, less than a third: left of the pointer.
    painter.clear();
    show_status("Save", 1240, 100);
    ui_draw_pass();
    texts = wrapped();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].x, 1264 - 56 - 24);
    EXPECT_EQ(texts[0].width, 56);
}

TEST_F(main_ui_draw, a_long_status_text_wraps_at_ten_units_and_is_kept_above_the_bottom_edge)
{
    // 40 characters: 320 pixels over lines of 200 + 6: two lines of 12.
    const std::string text(40, 'x');
    show_status(text.c_str(), 100, 710);
    ui_draw_pass();
    const auto texts = wrapped();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].width, 200);
    EXPECT_EQ(texts[0].y, 720 - 24);
}

TEST_F(main_ui_draw, a_status_text_set_once_from_the_bottom_of_the_fade_does_not_show)
{
    g_app_state.fps_average = 60;
    pointer.move_to(100, 100);
    g_main_ui.set_status_text("Save");
    ui_draw_pass();
    EXPECT_TRUE(wrapped().empty());
}

TEST_F(main_ui_draw, during_a_drag_the_status_line_is_not_drawn_but_the_hint_pointer_is)
{
    ui_element dragged(10, 10, 0, 0);  // a plain element: no ghost
    g_dragged_element = &dragged;
    show_status("Save", 100, 100);
    ui_draw_pass();
    EXPECT_TRUE(painter.empty());

    ui_element target(600, 200, 40, 20);
    g_main_ui.hint_target = &target;
    ui_draw_pass();
    EXPECT_TRUE(wrapped().empty());
    EXPECT_GT(painter.vertex_count(), 0);
}

TEST_F(main_ui_draw, the_brush_preview_and_workplane_points_captions_sit_over_the_viewport)
{
    g_app_state.brush_preview_open = 1;
    ui_draw_pass();
    ASSERT_EQ(painter.texts.size(), 1u);
    EXPECT_EQ(painter.texts[0].text, "BRUSH FULL PREVIEW");
    EXPECT_EQ(painter.texts[0].x, 640);
    EXPECT_EQ(painter.texts[0].y, 48);
    EXPECT_EQ(painter.texts[0].alignment, 4);

    g_app_state.brush_preview_open = 0;
    painter.clear();
    services.points_mode = true;
    g_app_state.draw_target = draw_target_surface;
    ui_draw_pass();
    ASSERT_EQ(painter.texts.size(), 2u);
    EXPECT_EQ(painter.texts[0].text, "WORKPLANE BY POINTS MODE. Click on object surface to set up to 3 points");
    EXPECT_EQ(painter.texts[1].text, "[Q] to on/off this mode");
    EXPECT_EQ(painter.texts[1].y, 72);

    // Once strokes go to the workplane the mode ends.
    painter.clear();
    g_app_state.draw_target = draw_target_workplane;
    ui_draw_pass();
    EXPECT_TRUE(painter.texts.empty());
    EXPECT_EQ(services.points_mode_ends, 1);
    EXPECT_FALSE(services.points_mode);
}

TEST_F(main_ui_draw, the_loading_fraction_multiplies_the_two_loads_and_cycles_once_ready)
{
    const float saved_progress = g_hint_panel.help_progress.load();
    const float saved_fraction = g_brush_library.load_fraction;
    const float saved_seconds = g_app_state.running_seconds;
    g_app_ready.store(0);
    g_hint_panel.help_progress.store(0.5f);
    g_brush_library.load_fraction = 0.5f;
    EXPECT_FLOAT_EQ(g_main_ui.loading_progress(), 0.25f);
    g_brush_library.load_fraction = 3.0f;
    EXPECT_FLOAT_EQ(g_main_ui.loading_progress(), 0.5f);
    g_app_ready.store(1);
    g_app_state.running_seconds = 6.0f;  // 90 steps of 1 %
    EXPECT_FLOAT_EQ(g_main_ui.loading_progress(), 0.9f);
    g_app_state.running_seconds = 7.0f;  // 105: round again
    EXPECT_FLOAT_EQ(g_main_ui.loading_progress(), 0.05f);
    g_hint_panel.help_progress.store(saved_progress);
    g_brush_library.load_fraction = saved_fraction;
    g_app_state.running_seconds = saved_seconds;
}

TEST_F(main_ui_draw, the_drag_ghost_appears_from_a_quarter_of_the_drag_and_stays_for_the_drag)
{
    cTyped_element layer(ui_type_layer_item);
    layer.x = 50;
    layer.y = 60;
    layer.w = 40;
    layer.h = 20;
    std::vector<const ui_element*> log;
    layer.draw_log = &log;
    pointer.move_to(100, 100);
    pointer.press(100, 100);
    g_dragged_element = &layer;
    // Progress (distance - 1 line) / (1.5 units - 1 line) = 3 / 29: no ghost.
    pointer.move_to(104, 100);
    ui_draw_pass();
    EXPECT_EQ(layer.draws, 0);
    EXPECT_EQ(g_main_ui.drag_ghost_shown, 0);
    // 14 / 29: drawn at the ghost, moved by the pointer's offset, then put back.
    pointer.move_to(115, 100);
    ui_draw_pass();
    EXPECT_EQ(layer.draws, 1);
    EXPECT_EQ(g_main_ui.drag_ghost_shown, 1);
    EXPECT_EQ(layer.x, 50);
    // Back near the press: the ghost of this drag stays.
    pointer.move_to(101, 100);
    ui_draw_pass();
    EXPECT_EQ(layer.draws, 2);
    // An element without a ghost (a plain one) never shows one.
    cTyped_element plain(ui_type_plain);
    g_dragged_element = &plain;
    pointer.move_to(140, 100);
    ui_draw_pass();
    EXPECT_EQ(plain.draws, 0);
}

TEST_F(main_ui_draw, while_starting_the_loading_screen_covers_the_window_last)
{
    cFrame_services_double frame;
    g_app_ready.store(0);
    show_status("Save", 100, 100);
    text_copy(g_gl_context.progress_message, "");
    ui_draw_pass();
    // The status line first, then the window filled in the viewport
    // background, then the loading bar over it.
    EXPECT_FALSE(wrapped().empty());
    ASSERT_FALSE(painter.gl.runs.empty());
    const auto& cover = painter.gl.runs.back();
    float min_x = 1e9f, min_y = 1e9f, max_x = -1e9f, max_y = -1e9f;
    for (const auto& vertex : cover.vertices) {
        const cVec3& v = vertex.position;
        min_x = std::min(min_x, v.x);
        max_x = std::max(max_x, v.x);
        min_y = std::min(min_y, v.y);
        max_y = std::max(max_y, v.y);
    }
    EXPECT_EQ(min_x, 0.0f);
    EXPECT_EQ(min_y, 0.0f);
    EXPECT_EQ(max_x, 1280.0f);
    EXPECT_EQ(max_y, 720.0f);
    EXPECT_STREQ(g_gl_context.progress_message, "Loading Ovra Vantry 6.072");
    EXPECT_FALSE(frame.fills.empty());  // the loading bar
}
