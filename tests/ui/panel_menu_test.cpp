// Menus: one popup at a time, the placement of the drop-down around the
// menu, disabled menus, the looks, and what destroying an open menu leaves.
#include <gtest/gtest.h>

#include "render/gl_context.h"
#include "render/texture.h"
#include "support/panel_behaviour.h"
#include "support/ui_recorders.h"
#include "ui/panel/menus.h"
#include "ui/panel/panel.h"
#include "ui/panel/ui_main_base.h"

namespace {

class panel_menu : public cPanel_click_test {};

void expect_rect(const ui_element& r, int x, int y, int w, int h)
{
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.w, w);
    EXPECT_EQ(r.h, h);
}

// A 200 x 20 strip at the top left holding menus A (x 1..99) and B (101..199).
struct cMenu_strip {
    cMenu_strip() : panel("", "", 0, 10, 0, 1)
    {
        panel.add_row(ui_row_across, 1.0f, 1, -1);
        a = new ui3_Menu("A", 10, 0, 0, nullptr, 0, ui_menu_button);
        panel.add_element(a);
        b = new ui3_Menu("B", 10, 0, 0, nullptr, 0, ui_menu_button);
        panel.add_element(b);
        panel.layout();
    }
    cTri_UI_Panel panel;
    ui3_Menu* a = nullptr;
    ui3_Menu* b = nullptr;
};

TEST_F(panel_menu, the_constructor_only_marks_the_menu_being_filled)
{
    ui3_Menu menu("Edit", 10, 1, 6, nullptr, 1, ui_menu_item);
    EXPECT_EQ(main().menu_being_filled, &menu);
    EXPECT_EQ(menu.dropdown.conditions.enabled, 0);
    EXPECT_EQ(menu.dropdown.absolute, 1);
    EXPECT_EQ(menu.dropdown.scrollable, 1);
    EXPECT_EQ(menu.dropdown.persist_values, 1);
    EXPECT_EQ(menu.dropdown.closes_popup, 1);
    EXPECT_EQ(menu.dropdown.grow, panel_grow_downward);
    EXPECT_TRUE(menu.dropdown.sections.empty());
    EXPECT_EQ(menu.type_id(), 13);
    for (const cTri_UI_Panel* p : main().panel_list) EXPECT_NE(p, &menu.dropdown);
}

TEST_F(panel_menu, clicking_a_menu_twice_opens_then_closes_its_popup)
{
    cMenu_strip strip;
    strip.a->action = make_function_action(cAction_counts::count_menu);
    cUI_main_base& m = main();
    ASSERT_EQ(strip.a->x, 1);
    ASSERT_EQ(strip.b->x, 101);

    EXPECT_TRUE(click(strip.panel, 50, 10));
    EXPECT_TRUE(strip.a->is_open());
    EXPECT_TRUE(m.popup_is_open());
    EXPECT_EQ(m.popup_source_menu, strip.a);
    EXPECT_EQ(m.last_input_element, strip.a);
    EXPECT_EQ(m.last_input_type, 13);

    EXPECT_TRUE(click(strip.panel, 50, 10));
    EXPECT_FALSE(strip.a->is_open());
    EXPECT_FALSE(m.popup_is_open());
    // The action is queued once per function, however often it fired.
    ASSERT_EQ(m.deferred_actions.size(), 1u);
    EXPECT_EQ(m.deferred_actions[0], &cAction_counts::count_menu);
}

TEST_F(panel_menu, menu_a_then_menu_b_leaves_only_b_open)
{
    cMenu_strip strip;
    EXPECT_TRUE(click(strip.panel, 50, 10));
    EXPECT_TRUE(click(strip.panel, 150, 10));
    EXPECT_FALSE(strip.a->is_open());
    EXPECT_TRUE(strip.b->is_open());
    EXPECT_EQ(main().popup_source_panel, &strip.b->dropdown);
}

TEST_F(panel_menu, the_popup_shows_the_drop_downs_own_elements)
{
    cMenu_strip strip;
    auto* item = new cClick_taker("Open", "");
    strip.a->dropdown.add_element(item);
    EXPECT_TRUE(click(strip.panel, 50, 10));
    cTri_UI_Panel& popup = main().popup_panel;
    ASSERT_EQ(popup.sections.size(), 1u);
    EXPECT_EQ(popup.sections[0], strip.a->dropdown.sections[0]);
    EXPECT_EQ(popup.sections[0]->rows[0]->elements[0], item);
}

TEST_F(panel_menu, a_disabled_menu_swallows_the_click_without_opening)
{
    cMenu_strip strip;
    strip.a->enabled = 0;
    pointer.move_to(50, 10);
    pointer.press(50, 10);
    EXPECT_FALSE(strip.a->handle_mouse());
    EXPECT_FALSE(pointer.pending_press());
    EXPECT_FALSE(main().popup_is_open());
    strip.a->open();
    EXPECT_FALSE(main().popup_is_open());
}

TEST_F(panel_menu, activate_opens_the_menu_as_its_hotkey_does)
{
    cMenu_strip strip;
    EXPECT_EQ(strip.a->hotkey(), &strip.a->hotkey_code);
    strip.a->activate();
    EXPECT_TRUE(strip.a->is_open());
}

// The drop-down rectangles for a menu at (x, y, 100, 20) in a window of
// W x H pixels with U = 20; heights and widths in units.
struct cPlacement_case {
    const char* what;
    int window_w, window_h;
    int menu_x, menu_y;
    int drop_height, drop_width;
    uint8_t open_upward;
    int x, y, w, h;
};

TEST_F(panel_menu, placement_table)
{
    const cPlacement_case cases[] = {
        {"room below", 1000, 600, 100, 100, 10, 0, 0, 100, 120, 100, 200},
        {"too little room below, more above: upward at full height", 1000, 600, 100, 500, 10, 0, 0, 100, 300, 100, 200},
        {"too little room on both sides, less above: cut to the room below", 1000, 300, 100, 100, 10, 0, 0, 100, 120, 100,
         180},
        {"height 32767 fills the room below", 1000, 600, 100, 100, 32767, 0, 0, 100, 120, 100, 480},
        {"wider than the room on the right: shifted left", 1000, 600, 900, 100, 10, 15, 0, 700, 120, 300, 200},
        {"always upward", 1000, 600, 100, 300, 5, 0, 1, 100, 200, 100, 100},
    };
    for (const cPlacement_case& c : cases) {
        SCOPED_TRACE(c.what);
        set_window(c.window_w, c.window_h);
        ui3_Menu menu("M", c.drop_height, 0, c.drop_width, nullptr, 0, ui_menu_button);
        menu.open_upward = c.open_upward;
        menu.x = static_cast<int16_t>(c.menu_x);
        menu.y = static_cast<int16_t>(c.menu_y);
        menu.w = 100;
        menu.h = 20;
        menu.relayout();
        expect_rect(menu.dropdown.pixel_rect(), c.x, c.y, c.w, c.h);
        // Placing it again (the menu's panel laid out again) changes nothing.
        menu.relayout();
        expect_rect(menu.dropdown.pixel_rect(), c.x, c.y, c.w, c.h);
    }
}

TEST_F(panel_menu, destroying_an_open_menu_closes_its_popup)
{
    auto strip = std::make_unique<cMenu_strip>();
    strip->a->dropdown.add_element(new cClick_taker("Open", ""));
    EXPECT_TRUE(click(strip->panel, 50, 10));
    ASSERT_TRUE(main().popup_is_open());

    strip->panel.clear();
    cUI_main_base& m = main();
    EXPECT_FALSE(m.popup_is_open());
    EXPECT_EQ(m.popup_source_panel, nullptr);
    EXPECT_EQ(m.popup_source_menu, nullptr);
    EXPECT_EQ(m.last_input_element, nullptr);
    EXPECT_TRUE(m.popup_panel.sections.empty());
    // Routing into and drawing the popup touch nothing of the destroyed menu.
    EXPECT_FALSE(click(m.popup_panel, 50, 40));
    cRecording_ui_painter painter;
    panel_draw(m.popup_panel, false);

    // The same when the whole panel goes.
    strip->a = new ui3_Menu("A2", 10, 0, 0, nullptr, 0, ui_menu_button);
    strip->panel.add_row(ui_row_across, 1.0f, 1, -1);
    strip->panel.add_element(strip->a);
    strip->panel.layout();
    EXPECT_TRUE(click(strip->panel, 50, 10));
    ASSERT_TRUE(m.popup_is_open());
    strip.reset();
    EXPECT_FALSE(m.popup_is_open());
    EXPECT_EQ(m.menu_being_filled, nullptr);
}

TEST_F(panel_menu, a_disabled_menu_is_not_drawn_with_colour_blending_off)
{
    ui3_Menu menu("M", 10, 0, 0, nullptr, 0, ui_menu_button);
    menu.x = 10;
    menu.y = 10;
    menu.w = 80;
    menu.h = 20;
    menu.enabled = 0;
    cFixed_text_metrics metrics;
    cRecording_ui_painter painter;
    g_gl_context.color_blending = 0;
    menu.draw();
    g_gl_context.color_blending = 1;
    EXPECT_TRUE(painter.empty());
}

TEST_F(panel_menu, an_icon_only_item_menu_draws_its_icon_at_alpha_50)
{
    ui3_Menu menu("", 10, 0, 0, &g_texture_store.generic_icon_cell, 0, ui_menu_item);
    menu.x = 0;
    menu.y = 0;
    menu.w = 40;
    menu.h = 40;
    cFixed_text_metrics metrics;
    cRecording_ui_painter painter;
    menu.draw();
    ASSERT_EQ(painter.sprites.size(), 1u);
    const cRecorded_sprite& icon = painter.sprites[0];
    EXPECT_EQ(icon.colour.a, 50);
    // Centred on the menu.
    EXPECT_FLOAT_EQ(icon.x0 + icon.x1, 40.0f);
    EXPECT_FLOAT_EQ(icon.y0 + icon.y1, 40.0f);
}

TEST_F(panel_menu, a_highlighted_menu_gets_the_accent_plate_at_alpha_55)
{
    ui3_Menu menu("M", 10, 0, 0, nullptr, 0, 7);  // no face of its own
    menu.x = 0;
    menu.y = 0;
    menu.w = 40;
    menu.h = 20;
    cRecording_ui_painter painter;
    menu.draw();
    EXPECT_TRUE(painter.empty());
    menu.highlight.predicate = nullptr;
    menu.draw();
    ASSERT_FALSE(painter.gl.runs.empty());
    EXPECT_EQ(painter.gl.runs[0].vertices[0].colour.a, 55);
}

}  // namespace
