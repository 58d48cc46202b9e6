// What a rebuild leaves behind: clearing or destroying panels, sections and
// menus while the main UI still points at their elements, then routing and
// drawing as the next frame does. Under the sanitizers any pointer left
// dangling would fault here.
#include <gtest/gtest.h>

#include "support/panel_behaviour.h"
#include "support/ui_recorders.h"
#include "ui/panel/menus.h"
#include "ui/panel/panel.h"
#include "ui/panel/ui_main_base.h"

namespace {

using panel_lifetime = cPanel_behaviour_test;

// The frame after a rebuild: every panel routed, drawn and ticked.
void next_frame(cUI_main_base& m)
{
    for (cTri_UI_Panel* p : m.panel_list) panel_route_input(*p);
    for (cTri_UI_Panel* p : m.panel_list) panel_draw(*p, false);
    for (cTri_UI_Panel* p : m.panel_list) p->tick(20);
}

TEST_F(panel_lifetime, clearing_a_panel_forgets_the_elements_the_main_ui_pointed_at)
{
    cRecording_ui_painter painter;
    cTri_UI_Panel p("", "", 0, 10, 0, 10);
    auto* dragged = new cClick_taker("a", "b");
    auto* clicked = new cClick_taker("c", "d");
    p.add_element(dragged);
    p.add_element(clicked);
    p.layout();
    g_dragged_element = dragged;
    main().last_input_element = clicked;
    ASSERT_EQ(main().last_added_element, clicked);
    p.clear();
    EXPECT_EQ(g_dragged_element, nullptr);
    EXPECT_EQ(main().last_input_element, nullptr);
    EXPECT_EQ(main().last_added_element, nullptr);
    ui_pointer().button_event(0, true, 50, 50);
    next_frame(main());
}

TEST_F(panel_lifetime, destroying_the_panel_of_an_open_menu_closes_the_popup)
{
    cRecording_ui_painter painter;
    auto* p = new cTri_UI_Panel("", "", 0, 10, 0, 1);
    auto* menu = new ui3_Menu("File", 10, 0, 0, nullptr, 0, ui_menu_button);
    p->add_element(menu);
    menu->dropdown.add_element(new cClick_taker("entry", "opens"));
    p->layout();
    menu->open();
    ASSERT_TRUE(main().popup_is_open());
    ASSERT_EQ(main().popup_source_menu, menu);
    ASSERT_FALSE(main().popup_panel.sections.empty());
    delete p;
    EXPECT_FALSE(main().popup_is_open());
    EXPECT_EQ(main().popup_source_panel, nullptr);
    EXPECT_EQ(main().popup_source_menu, nullptr);
    EXPECT_EQ(main().menu_being_filled, nullptr);
    EXPECT_TRUE(main().popup_panel.sections.empty());
    ui_pointer().button_event(0, true, 10, 30);
    next_frame(main());
}

TEST_F(panel_lifetime, rebuilding_a_drop_down_while_its_popup_is_open)
{
    cRecording_ui_painter painter;
    cTri_UI_Panel p("", "", 0, 10, 0, 1);
    auto* menu = new ui3_Menu("Recent", 10, 0, 0, nullptr, 0, ui_menu_button);
    p.add_element(menu);
    menu->dropdown.add_element(new cClick_taker("one", "x"));
    p.layout();
    menu->open();
    ASSERT_TRUE(main().popup_is_open());
    // The builder of the list runs again (a new recent file).
    menu->dropdown.clear();
    menu->dropdown.add_element(new cClick_taker("two", "y"));
    EXPECT_FALSE(main().popup_is_open());
    EXPECT_TRUE(main().popup_panel.sections.empty());
    next_frame(main());
    // Opened again, it shows the new list.
    menu->open();
    ASSERT_EQ(main().popup_panel.sections.size(), 1u);
    EXPECT_EQ(main().popup_panel.sections[0], menu->dropdown.sections[0]);
}

}  // namespace
