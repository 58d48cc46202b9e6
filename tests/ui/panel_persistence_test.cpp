// Persisting panels: the values their elements are bound to go into the main
// settings registry in the order the elements are added (the layout of the
// settings file), including those of a persisting drop-down, but not those
// added through a row or captions; rebuilding adds nothing.
#include <gtest/gtest.h>

#include <string>

#include "support/panel_behaviour.h"
#include "support/temp_folder.h"
#include "ui/panel/menus.h"
#include "ui/panel/panel.h"
#include "ui/widgets/switch.h"

namespace {

using panel_persistence = cPanel_behaviour_test;

struct cBound_bytes {
    uint8_t grid = 1;
    uint8_t mode = 2;
    uint8_t group = 5;
    uint8_t through_row = 9;
    uint8_t last = 0;
};

ui3_Switch* toggle(uint8_t* target, const char* name)
{
    return new ui3_Switch(target, 1, ui_switch_toggle, name, nullptr, "", 0);
}

// The builder of the panel, as a builder runs it on every rebuild.
ui3_Menu* build(cTri_UI_Panel& p, cBound_bytes& v)
{
    p.clear();
    p.add_text_line("Options");
    p.add_element(toggle(&v.grid, "grid"));
    auto* menu = new ui3_Menu("More", 10, 0, 0, nullptr, 1, ui_menu_button);
    p.add_element(menu);
    menu->dropdown.add_element(new ui3_Switch(&v.mode, 2, ui_switch_select, "mode", nullptr, "", 0));
    menu->dropdown.add_section(1, "group", 1, nullptr);
    menu->dropdown.add_row(ui_row_across, 1.0f, 1, -1);
    menu->dropdown.add_element(toggle(&v.group, "group"));
    p.sections.back()->rows.back()->add_element(toggle(&v.through_row, "row"));
    p.add_element(toggle(&v.last, "last"));
    p.layout();
    return menu;
}

TEST_F(panel_persistence, add_element_goes_to_the_panels_own_row_after_a_menu)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 10);
    auto* menu = new ui3_Menu("More", 10, 0, 0, nullptr, 0, ui_menu_button);
    p.add_element(menu);
    auto* after = new ui_element();
    p.add_element(after);
    EXPECT_EQ(main().menu_being_filled, menu);
    EXPECT_TRUE(menu->dropdown.sections.empty());
    ASSERT_EQ(p.sections[0]->rows[0]->elements.size(), 2u);
    EXPECT_EQ(p.sections[0]->rows[0]->elements[1], after);
}

TEST_F(panel_persistence, a_persisting_panel_writes_its_values_in_add_order)
{
    cBound_bytes v;
    cTri_UI_Panel p("", "", 0, 10, 0, 20, panel_grow_none, panel_vertical, 1);
    cTemp_folder folder;
    const std::string golden = cTemp_folder::read(OVRA_UI_TEST_DATA "persisting_panel_settings.txt");
    ASSERT_FALSE(golden.empty());
    for (int rebuild = 0; rebuild < 3; ++rebuild) {
        SCOPED_TRACE(rebuild);
        build(p, v);
        EXPECT_EQ(main().settings_registry.byte_count(), 4);
        const std::string name = folder.file("settings_" + std::to_string(rebuild) + ".txt");
        ASSERT_TRUE(main().settings_registry.save_to(name.c_str()));
        EXPECT_EQ(cTemp_folder::read(name), golden);
    }
}

}  // namespace
