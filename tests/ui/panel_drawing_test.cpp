// Panel drawing: what the content pass draws and in which order, the splash
// image's fade and zoom, the header arrows, the switch-group frame, the
// clip of a scrolled panel and the status line of the element under the
// mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "render/texture.h"
#include "support/frame_services_double.h"
#include "support/panel_behaviour.h"
#include "support/ui_recorders.h"
#include "ui/panel/panel.h"
#include "ui/panel/ui_main_base.h"
#include "ui/widgets/switch.h"

namespace {

class panel_drawing : public cPanel_behaviour_test {
protected:
    cScripted_pointer pointer;
    cFixed_text_metrics metrics;
    cFake_ui_host host;
    cRecording_ui_painter painter;
};

TEST_F(panel_drawing, a_hidden_panel_draws_nothing)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 10);
    p.background_style = 1;
    p.add_element(new cClick_taker());
    p.layout();
    p.conditions.enabled = 0;
    panel_draw(p, false);
    panel_draw(p, true);
    EXPECT_TRUE(painter.empty());
    EXPECT_EQ(static_cast<cClick_taker*>(p.sections[0]->rows[0]->elements[0])->draws, 0);
}

TEST_F(panel_drawing, the_splash_fades_in_and_zooms_from_twice_to_once_the_cover_size)
{
    cFrame_services_double services;
    cTri_UI_Panel p("", "", 0, 32767, 0, 32767);
    p.backdrop = 1;
    p.splash = 1;

    // 1920 x 1080 is the 16:9 cover shape: side 2 x 1920 at the start, alpha 0.
    services.seconds = 0.0f;
    panel_draw(p, false);
    ASSERT_EQ(painter.sprites.size(), 1u);
    EXPECT_EQ(painter.sprites[0].colour.a, 0);
    EXPECT_FLOAT_EQ(painter.sprites[0].x0, -960.0f);
    EXPECT_FLOAT_EQ(painter.sprites[0].x1, 2880.0f);
    EXPECT_FLOAT_EQ(painter.sprites[0].y0, -1380.0f);

    // After four seconds: the cover size, alpha 70.
    painter.clear();
    services.seconds = 4.0f;
    panel_draw(p, false);
    ASSERT_EQ(painter.sprites.size(), 1u);
    EXPECT_EQ(painter.sprites[0].colour.a, 70);
    EXPECT_FLOAT_EQ(painter.sprites[0].x0, 0.0f);
    EXPECT_FLOAT_EQ(painter.sprites[0].x1, 1920.0f);
    EXPECT_FLOAT_EQ(painter.sprites[0].y0, -420.0f);

    // A window taller than 16:9 covers by its height: 1000 x 1000 gives 1777.
    painter.clear();
    set_window(1000, 1000);
    panel_draw(p, false);
    ASSERT_EQ(painter.sprites.size(), 1u);
    EXPECT_FLOAT_EQ(painter.sprites[0].x1 - painter.sprites[0].x0, 1777.0f);
}

TEST_F(panel_drawing, sections_are_drawn_from_the_last_to_the_first)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 10);
    std::vector<const ui_element*> order;
    auto* first = new cClick_taker();
    auto* second = new cClick_taker();
    first->draw_log = second->draw_log = &order;
    p.add_section(0, "", 1, nullptr);
    p.add_element(first);
    p.add_section(0, "", 1, nullptr);
    p.add_element(second);
    p.layout();
    panel_draw(p, false);
    const std::vector<const ui_element*> expected = {second, first};
    EXPECT_EQ(order, expected);

    // A collapsed section draws no rows.
    order.clear();
    p.sections[0]->conditions.enabled = 0;
    panel_draw(p, false);
    EXPECT_EQ(order, std::vector<const ui_element*>{second});
}

TEST_F(panel_drawing, headers_show_the_down_arrow_while_expanded_and_the_right_arrow_while_collapsed)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 10);
    p.add_section(1, "Tools", 1, nullptr);
    p.add_row(ui_row_down, 2.0f, 1, -1);
    p.layout();
    cTri_UI_Few_Elm_groups& s = *p.sections[0];
    panel_draw(p, false);
    EXPECT_EQ(s.header->left_icon, &g_texture_store.arrow_down_cell);
    s.conditions.enabled = 0;
    panel_draw(p, false);
    EXPECT_EQ(s.header->left_icon, &g_texture_store.arrow_right_cell);
}

TEST_F(panel_drawing, elements_outside_a_scrolled_panel_are_skipped)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 15, panel_grow_none, panel_vertical, 0, 1);
    p.add_row(ui_row_across, 10.0f, 1, -1);
    auto* above = new cClick_taker();
    p.add_element(above);
    p.add_row(ui_row_across, 15.0f, 1, -1);
    auto* visible = new cClick_taker();
    p.add_element(visible);
    p.layout();
    p.scroll_by(0, -250, true);
    ASSERT_EQ(p.scroll_y, -200);  // the content is 500 high, the panel 300
    ASSERT_LT(above->y + above->h, 0);
    panel_draw(p, false);
    EXPECT_EQ(above->draws, 0);
    EXPECT_EQ(visible->draws, 1);
}

// Three switches choosing values of one byte in a row 300 x 20 at (0, 0),
// optionally followed by another element; old UI style.
struct cSwitch_row {
    explicit cSwitch_row(bool trailing_element) : row(ui_row_across, 1.0f)
    {
        for (uint8_t v = 0; v < 3; ++v)
            row.add_element(new ui3_Switch(&choice, v, ui_switch_select, "", nullptr, "", ui_switch_check_box));
        if (trailing_element) row.add_element(new cClick_taker());
        row.w = trailing_element ? 400 : 300;
        row.h = 20;
        row.relayout();
    }
    uint8_t choice = 0;
    cTri_UI_Elm_group row;
};

TEST_F(panel_drawing, switches_of_one_byte_ending_their_row_get_one_frame)
{
    main().metrics.new_style = 0;
    main().metrics.shadow_color = cColor_rgba{100, 50, 200, 230};
    cSwitch_row alone(false);
    alone.row.draw_background();
    // A double bevelled outline: two octagons, the outer one in the shadow
    // colour scaled by 0.6 at the top, around the switches from (1, 1) to (299, 19).
    ASSERT_EQ(painter.gl.runs.size(), 2u);
    ASSERT_EQ(painter.gl.runs[0].vertices.size(), 8u);
    const cColor_rgba top = painter.gl.runs[0].vertices[0].colour;
    EXPECT_EQ(top, (cColor_rgba{60, 30, 120, 230}));
    float min_x = 1e9f, max_x = -1e9f;
    for (const cPrimitive_vertex& v : painter.gl.runs[0].vertices) {
        min_x = std::min(min_x, v.position.x);
        max_x = std::max(max_x, v.position.x);
    }
    EXPECT_FLOAT_EQ(min_x, -1.0f);
    EXPECT_FLOAT_EQ(max_x, 301.0f);

    painter.clear();
    cSwitch_row followed(true);
    followed.row.draw_background();
    EXPECT_TRUE(painter.gl.runs.empty());
}

TEST_F(panel_drawing, the_status_line_shows_the_hotkey_label_and_description_of_the_element_under_the_mouse)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 4);
    p.add_row(ui_row_across, 1.0f, 1, -1);
    auto* save = new cClick_taker("Save", "Writes the scene", 5);
    auto* quiet = new cClick_taker("Quiet", "");
    auto* plain = new cClick_taker("Open", "Reads a scene");
    p.add_element(save);
    p.add_element(quiet);
    p.add_element(plain);
    p.layout();

    pointer.move_to(save->x + 2, save->y + 2);
    panel_draw(p, false);
    EXPECT_STREQ(host.status_line(), "[F5] Writes the scene");

    pointer.move_to(plain->x + 2, plain->y + 2);
    panel_draw(p, false);
    EXPECT_STREQ(host.status_line(), "Reads a scene");

    // No description: the line keeps what it showed.
    pointer.move_to(quiet->x + 2, quiet->y + 2);
    panel_draw(p, false);
    EXPECT_STREQ(host.status_line(), "Reads a scene");

    // Not while a button is held.
    pointer.move_to(save->x + 2, save->y + 2);
    pointer.press(save->x + 2, save->y + 2);
    panel_draw(p, false);
    EXPECT_STREQ(host.status_line(), "Reads a scene");
    pointer.release();
}

TEST_F(panel_drawing, a_panel_without_sections_draws_only_its_background_style)
{
    main().metrics.rounding_level = 0;  // square fills
    cTri_UI_Panel p("", "", 2, 6, 1, 4);
    p.background_style = 1;
    panel_draw(p, false);
    ASSERT_EQ(painter.gl.runs.size(), 1u);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const cPrimitive_vertex& v : painter.gl.runs[0].vertices) {
        x0 = std::min(x0, v.position.x);
        y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x);
        y1 = std::max(y1, v.position.y);
    }
    EXPECT_FLOAT_EQ(x0, 40.0f);
    EXPECT_FLOAT_EQ(y0, 20.0f);
    EXPECT_FLOAT_EQ(x1, 120.0f);
    EXPECT_FLOAT_EQ(y1, 80.0f);
    EXPECT_TRUE(painter.texts.empty());

    // A solid panel draws no background style.
    painter.clear();
    p.solid = 1;
    panel_draw(p, false);
    EXPECT_TRUE(painter.empty());
}

TEST_F(panel_drawing, a_content_pass_empties_the_glow_list_first)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 10);
    p.glows.push_back(cUI_glow{});
    panel_draw(p, true);
    EXPECT_EQ(p.glows.size(), 1u);
    panel_draw(p, false);
    EXPECT_TRUE(p.glows.empty());
}

TEST_F(panel_drawing, the_outer_pass_marks_a_panel_without_a_valid_cache_dirty)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 10);
    p.dirty = 0;
    p.draw_outer();
    EXPECT_EQ(p.dirty, 1);
    // Zero-sized panels never get a cache and are left alone.
    cTri_UI_Panel empty("", "", 3, 3, 0, 10);
    empty.dirty = 0;
    empty.draw_outer();
    EXPECT_EQ(empty.dirty, 0);
}

}  // namespace
