// Hotkeys of the main window: the dispatch and its search order over the
// main UI's panels, its refusals, the keyboard entry in and out of
// hotkey-edit mode, the registry keys of the hotkeys file, the edit overlay,
// the showing mode and the default keys.
#include "app/hotkeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/main_ui.h"
#include "app/platform/key_state.h"
#include "render/gl_context.h"
#include "ui/theme/color_scheme.h"
#include "render/view_controller.h"
#include "support/log_capture.h"
#include "support/recorders.h"
#include "support/temp_folder.h"
#include "support/ui_recorders.h"
#include "ui/panel/menus.h"
#include "ui/widgets/button.h"
#include "ui/widgets/element_buttons.h"
#include "ui/widgets/switch.h"

namespace {

// Which action ran, in order.
std::string g_ran;
void run_a() { g_ran += "A"; }
void run_b() { g_ran += "B"; }
void run_c() { g_ran += "C"; }
void run_d() { g_ran += "D"; }

// The application ready, the main UI live, a fresh view controller and
// program folder. Whatever the main UI's panels hold is set aside, so the
// search sees only what a test adds, and put back afterwards.
class hotkeys : public ::testing::Test {
protected:
    struct cSaved_panel {
        std::vector<cTri_UI_Few_Elm_groups*> sections;
        int32_t shared_sections;
        uint8_t enabled;
        uint8_t backdrop;
    };

    void SetUp() override
    {
        g_ran.clear();
        g_view_controller = cView_controller();
        saved_ready_ = g_app_ready.load();
        g_app_ready.store(1);
        saved_active_ = g_main_ui.ui_active;
        saved_showing_ = g_main_ui.hotkey_showing_mode;
        g_main_ui.ui_active = 1;
        g_main_ui.hotkey_showing_mode = 0;
        for (cTri_UI_Panel* p : g_main_ui.panel_list) {
            saved_.push_back({p->sections, p->shared_sections, p->conditions.enabled, p->backdrop});
            p->sections.clear();
            p->shared_sections = 0;
            p->conditions.enabled = 1;
            p->backdrop = 0;
        }
        ui_pointer().reset();
    }
    void TearDown() override
    {
        for (size_t i = 0; i < g_main_ui.panel_list.size(); ++i) {
            cTri_UI_Panel* p = g_main_ui.panel_list[i];
            p->clear();
            p->sections = saved_[i].sections;
            p->shared_sections = saved_[i].shared_sections;
            p->conditions.enabled = saved_[i].enabled;
            p->backdrop = saved_[i].backdrop;
        }
        g_dragged_element = nullptr;
        g_main_ui.deferred_actions.clear();
        g_main_ui.hotkey_showing_mode = saved_showing_;
        g_main_ui.ui_active = saved_active_;
        g_app_ready.store(saved_ready_);
        g_view_controller = cView_controller();
        ui_pointer().reset();
    }

    // A button with a hotkey and an action, added to the panel.
    static ui3_Button* add_button(cTri_UI_Panel& panel, const char* label, int key, ui_action_function f)
    {
        auto* b = new ui3_Button(f, label, nullptr, "", ui_button_plain);
        panel.add_element(b, key);
        return b;
    }
    static size_t index_of(const cTri_UI_Panel* p)
    {
        const auto& list = g_main_ui.panel_list;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == p) return i;
        return list.size();
    }

    cLog_capture log;  // a fresh program folder with its "user" folder
    cRecording_ui_services ui;

private:
    std::vector<cSaved_panel> saved_;
    uint8_t saved_ready_ = 0;
    uint8_t saved_active_ = 1;
    uint8_t saved_showing_ = 0;
};

std::string registry_key(cView_element& e, int occurrence)
{
    text256 key;
    return hotkey_registry_key(key, e, occurrence);
}

} // namespace

TEST_F(hotkeys, the_earlier_panel_wins_and_a_menu_is_searched_after_its_row)
{
    // F1 sits on "Navigation shortcuts" in the tool bar strip's help menu and
    // on "Navigation" in the preferences tab bar; the strip comes first.
    ASSERT_LT(index_of(&g_main_ui.tool_bar_panel), index_of(&g_main_ui.preferences_tabs_panel));
    auto* help = new ui3_Menu("Help", 10, 0, 0, nullptr, 0, ui_menu_button);
    g_main_ui.tool_bar_panel.add_element(help);
    add_button(help->dropdown, "Navigation shortcuts", 1, run_a);
    add_button(g_main_ui.preferences_tabs_panel, "Navigation", 1, run_b);

    EXPECT_TRUE(ui_dispatch_hotkey(1, false));
    EXPECT_EQ(g_ran, "A");

    // In one row, the row's own elements come before its menus' drop-downs,
    // whatever their order in the row.
    cTri_UI_Panel& p = g_main_ui.render_panel;
    p.add_row(ui_row_across, 1.0f, 1, -1);
    auto* menu = new ui3_Menu("More", 10, 0, 0, nullptr, 0, ui_menu_button);
    p.add_element(menu);
    add_button(menu->dropdown, "In the menu", 'x', run_c);
    add_button(p, "In the row", 'x', run_d);
    g_ran.clear();
    EXPECT_TRUE(ui_dispatch_hotkey('x', false));
    EXPECT_EQ(g_ran, "D");

    // Hidden panels and collapsed sections keep their keys; the menu is closed.
    g_main_ui.tool_bar_panel.conditions.enabled = 0;
    g_main_ui.tool_bar_panel.sections[0]->conditions.enabled = 0;
    g_ran.clear();
    EXPECT_TRUE(ui_dispatch_hotkey(1, false));
    EXPECT_EQ(g_ran, "A");

    // A key nobody carries: false, nothing runs.
    g_ran.clear();
    EXPECT_FALSE(ui_dispatch_hotkey('q', false));
    EXPECT_EQ(g_ran, "");
}

TEST_F(hotkeys, ctrl_matches_only_the_ctrl_form_and_shift_letters_are_their_own_code)
{
    add_button(g_main_ui.file_panel, "save", 370, run_a);
    add_button(g_main_ui.file_panel, "Smooth", 's', run_b);

    EXPECT_TRUE(ui_dispatch_hotkey('s', true));  // Ctrl+S
    EXPECT_EQ(g_ran, "A");
    EXPECT_TRUE(ui_dispatch_hotkey('s', false));
    EXPECT_EQ(g_ran, "AB");
    // Shift+S arrives as 'S' (83), which nothing carries.
    EXPECT_FALSE(ui_dispatch_hotkey('S', false));
    EXPECT_EQ(g_ran, "AB");
}

// Caps Lock as the platform reports it: toggled on, or its key held.
class cCaps_lock_source : public cKey_state_source {
public:
    cCaps_lock_source() { install_key_state_source(this); }
    ~cCaps_lock_source() override { install_key_state_source(nullptr); }
    bool key_held(int vk) override { return vk == k_vk_caps_lock && held; }
    bool caps_lock_toggled() override { return toggled; }
    bool held = false;
    bool toggled = false;
};

TEST_F(hotkeys, caps_lock_warns_and_the_key_still_works)
{
    cCaps_lock_source keys;
    add_button(g_main_ui.file_panel, "save", 370, run_a);
    ASSERT_TRUE(ui_dispatch_hotkey('s', true));
    EXPECT_TRUE(ui.messages().empty());

    // Caps Lock on with Ctrl+S: the keyboard side hands over 's' with Ctrl,
    // so the scene is saved, and the warning is posted.
    keys.toggled = true;
    EXPECT_TRUE(ui_dispatch_hotkey('s', true));
    EXPECT_EQ(g_ran, "AA");
    EXPECT_TRUE(ui.posted_once("Caps lock is enabled! Please disable it, because some hotkeys can work wrong.", 1,
                               4.0f));

    // Held counts like toggled; a key nobody carries still warns.
    keys.toggled = false;
    keys.held = true;
    EXPECT_FALSE(ui_dispatch_hotkey('q', false));
    EXPECT_EQ(ui.messages().size(), 2u);
}

TEST_F(hotkeys, dispatch_refuses_each_blocking_state_alone)
{
    add_button(g_main_ui.file_panel, "save", 370, run_a);
    ASSERT_TRUE(ui_dispatch_hotkey('s', true));
    ASSERT_EQ(g_ran, "A");
    g_ran.clear();

    g_app_ready.store(0);
    EXPECT_FALSE(ui_dispatch_hotkey('s', true));
    g_app_ready.store(1);

    g_main_ui.ui_active = 0;
    EXPECT_FALSE(ui_dispatch_hotkey('s', true));
    g_main_ui.ui_active = 1;

    ui3_Button dragged(run_b, "dragged", nullptr, "", ui_button_plain);
    g_dragged_element = &dragged;
    EXPECT_FALSE(ui_dispatch_hotkey('s', true));
    g_dragged_element = nullptr;

    // A modal panel (the welcome screen) takes every key.
    g_main_ui.welcome_panel.backdrop = 1;
    EXPECT_FALSE(ui_dispatch_hotkey('s', true));
    g_main_ui.welcome_panel.backdrop = 0;

    EXPECT_EQ(g_ran, "");
    EXPECT_TRUE(ui_dispatch_hotkey('s', true));
    EXPECT_EQ(g_ran, "A");
}

TEST_F(hotkeys, a_key_assigned_to_a_list_element_outside_the_panels_dispatches_through_the_table)
{
    uie_button listed(0, "Apply the stack", 0, 0, nullptr, "Apply", run_c, 40, 20);
    ASSERT_TRUE(register_hotkey_element(&listed));
    g_view_controller.hotkey_bind(&listed, 'k', false);

    EXPECT_TRUE(ui_dispatch_hotkey('k', false));
    EXPECT_EQ(g_ran, "C");
    EXPECT_FALSE(ui_dispatch_hotkey('k', true));  // Ctrl+K is another key
    EXPECT_EQ(g_ran, "C");
}

TEST_F(hotkeys, the_keyboard_entry_dispatches_outside_edit_mode_and_assigns_in_it)
{
    // Ctrl+S arrives from the keyboard callback as 's' with Ctrl.
    add_button(g_main_ui.file_panel, "save as", 370, run_b);
    hotkey_key_pressed('s', true);
    EXPECT_EQ(g_ran, "B");
    // Backspace, Tab and Enter never reach the dispatch.
    add_button(g_main_ui.file_panel, "Tabbed", 9, run_c);
    hotkey_key_pressed(9, false);
    EXPECT_EQ(g_ran, "B");

    // In edit mode Ctrl+S is assigned 370 to the element under edit, which
    // takes table entry 371, and the file is written at once.
    g_main_ui.file_panel.clear();
    g_ran.clear();
    ui3_Button* save = add_button(g_main_ui.file_panel, "save", 0, run_a);
    register_all_hotkeys();
    g_view_controller.hotkey_edit_mode = 1;
    g_view_controller.hotkey_edit_element = save;
    hotkey_key_pressed('s', true);
    EXPECT_EQ(save->hotkey_code, 370);
    EXPECT_EQ(g_view_controller.hotkey_table[371], save);
    EXPECT_EQ(g_view_controller.hotkey_table[370], nullptr);
    EXPECT_EQ(g_view_controller.hotkey_edit_element, nullptr);
    EXPECT_EQ(g_ran, "");  // assigned, not dispatched
    EXPECT_EQ(cTemp_folder::read(std::string(app_state_base().base_folder) + "user/helmix_hotkeys.txt"),
              "hotkey_save 370\n");

    // A second press with nothing under edit changes nothing.
    hotkey_key_pressed('d', true);
    EXPECT_EQ(save->hotkey_code, 370);
    EXPECT_EQ(g_view_controller.hotkey_table[356], nullptr);
}

TEST_F(hotkeys, special_keys_assign_and_dispatch_only_the_function_keys)
{
    auto* f5 = add_button(g_main_ui.brush_library_top_panel, "Brush editor", 0, run_a);
    auto* p = add_button(g_main_ui.brush_library_top_panel, "Paint", 'p', run_b);
    register_all_hotkeys();
    g_view_controller.hotkey_edit_mode = 1;

    // The windowing layer's Shift_L (112) is no 'p': neither assigned nor dispatched.
    g_view_controller.hotkey_edit_element = f5;
    hotkey_special_key_pressed(112, false);
    EXPECT_EQ(f5->hotkey_code, 0);
    EXPECT_EQ(g_view_controller.hotkey_edit_element, f5);

    // F5 is assigned its own code; Ctrl adds nothing for special keys.
    hotkey_special_key_pressed(5, true);
    EXPECT_EQ(f5->hotkey_code, 5);
    EXPECT_EQ(g_view_controller.hotkey_table[5], f5);

    g_view_controller.hotkey_edit_mode = 0;
    hotkey_special_key_pressed(112, false);
    EXPECT_EQ(g_ran, "");
    hotkey_special_key_pressed(5, false);
    EXPECT_EQ(g_ran, "A");
    EXPECT_EQ(p->hotkey_code, 'p');
}

TEST_F(hotkeys, a_busy_key_names_its_holder_and_changes_neither_element)
{
    auto* holder = add_button(g_main_ui.layers_manage_panel, "Clone", 355, run_a);
    auto* other = add_button(g_main_ui.layers_manage_panel, "Rename", 0, run_b);
    holder->set_description("copy of the current object");
    // Nobody registered the panel's elements: the assignment does it first.
    g_view_controller.hotkey_edit_mode = 1;
    g_view_controller.hotkey_edit_element = other;

    hotkey_key_pressed('d', true);
    EXPECT_TRUE(ui.posted_once("Hotkey is busy by: Clone ; copy of the current object", 1, 4.0f));
    EXPECT_EQ(holder->hotkey_code, 355);
    EXPECT_EQ(other->hotkey_code, 0);
    EXPECT_EQ(g_view_controller.hotkey_edit_element, nullptr);
}

TEST_F(hotkeys, registry_keys_carry_the_prefix_underscores_and_the_occurrence)
{
    ui3_Switch x1(nullptr, 1, ui_switch_toggle, "X", nullptr, "", 0);
    ui3_Button shortcuts(run_a, "Show all shortcuts", nullptr, "", ui_button_plain);
    ui3_Button icon(run_a, "", nullptr, "edit selected brush", ui_button_plain);
    ui3_Button bare(run_a, "", nullptr, "", ui_button_plain);
    EXPECT_EQ(registry_key(x1, 1), "hotkey_X");
    EXPECT_EQ(registry_key(x1, 2), "hotkey_X_2");
    EXPECT_EQ(registry_key(shortcuts, 1), "hotkey_Show_all_shortcuts");
    EXPECT_EQ(registry_key(icon, 1), "hotkey_edit_selected_brush");  // no name: the description
    EXPECT_EQ(registry_key(bare, 1), "");

    // A line end inside a name would break the file's line.
    ui3_Button two_lines(run_a, "two\nlines", nullptr, "", ui_button_plain);
    EXPECT_EQ(registry_key(two_lines, 1), "hotkey_two_lines");

    // Cut to 200 characters before the occurrence.
    ui3_Button long_name(run_a, std::string(300, 'n').c_str(), nullptr, "", ui_button_plain);
    EXPECT_EQ(registry_key(long_name, 1), "hotkey_" + std::string(193, 'n'));
    EXPECT_EQ(registry_key(long_name, 3), "hotkey_" + std::string(193, 'n') + "_3");
}

TEST_F(hotkeys, repeated_names_are_registered_in_search_order_and_survive_the_file)
{
    // The world and the local symmetry sections both have an "X" switch.
    uint8_t world = 0, local = 0;
    cTri_UI_Panel& p = g_main_ui.drawing_settings_panel;
    p.add_element(new ui3_Switch(&world, 1, ui_switch_toggle, "X", nullptr, "", 0), 'x');
    p.add_element(new ui3_Switch(&local, 1, ui_switch_toggle, "X", nullptr, "", 0));
    add_button(g_main_ui.tool_bar_panel, "Show all shortcuts", 2, run_a);
    register_all_hotkeys();

    const cValue_registry& r = g_view_controller.hotkeys_registry;
    ASSERT_EQ(r.names.count(), 3);
    EXPECT_STREQ(r.names[0], "hotkey_X");
    EXPECT_STREQ(r.names[1], "hotkey_X_2");
    EXPECT_STREQ(r.names[2], "hotkey_Show_all_shortcuts");
    EXPECT_EQ(g_view_controller.hotkey_table['x'], p.sections[0]->rows[0]->elements[0]);

    // Registering again adds nothing.
    register_all_hotkeys();
    EXPECT_EQ(r.names.count(), 3);

    // The second "X" gets Ctrl+X, the first loses its key; both go to the
    // file and come back to the right switch.
    auto* second = static_cast<ui3_Switch*>(p.sections[0]->rows[0]->elements[1]);
    auto* first = static_cast<ui3_Switch*>(p.sections[0]->rows[0]->elements[0]);
    g_view_controller.hotkey_bind(second, 255 + 'x', false);
    g_view_controller.hotkey_bind(first, 'y', true);
    const std::string file = std::string(app_state_base().base_folder) + "user/helmix_hotkeys.txt";
    EXPECT_EQ(cTemp_folder::read(file), "hotkey_X 121\nhotkey_X_2 375\nhotkey_Show_all_shortcuts 2\n");

    first->hotkey_code = 'x';  // as the builder gives them
    second->hotkey_code = 0;
    g_view_controller = cView_controller();
    register_all_hotkeys();
    ASSERT_TRUE(g_view_controller.hotkeys_load());
    EXPECT_EQ(first->hotkey_code, 'y');
    EXPECT_EQ(second->hotkey_code, 255 + 'x');
    EXPECT_EQ(g_view_controller.hotkey_table[376], second);
}

TEST_F(hotkeys, a_rebuilt_element_takes_over_its_key_and_the_old_one_leaves_the_table)
{
    cTri_UI_Panel& p = g_main_ui.layers_manage_panel;
    add_button(p, "Clear", 'n', run_a);
    register_all_hotkeys();
    g_view_controller.hotkey_bind(p.sections[0]->rows[0]->elements[0], 'j', false);
    ASSERT_NE(g_view_controller.hotkey_table['j'], nullptr);

    // The builder clears and rebuilds the panel with the default key.
    p.clear();
    EXPECT_EQ(g_view_controller.hotkey_table['j'], nullptr);
    EXPECT_EQ(g_view_controller.hotkey_table['n'], nullptr);
    g_view_controller.hotkey_edit_mode = 1;
    hotkey_key_pressed('j', false);  // a free key now, and nothing under edit
    EXPECT_TRUE(ui.messages().empty());

    auto* rebuilt = add_button(p, "Clear", 'n', run_b);
    register_all_hotkeys();
    EXPECT_EQ(g_view_controller.hotkeys_registry.names.count(), 1);
    EXPECT_EQ(rebuilt->hotkey_code, 'j');
    EXPECT_EQ(g_view_controller.hotkey_table['j'], rebuilt);

    // Rebuilt once more, nobody registering it: the next key press does.
    p.clear();
    add_button(p, "Clear", 'n', run_c);
    g_view_controller.hotkey_edit_mode = 0;
    hotkey_key_pressed('j', false);
    EXPECT_EQ(g_ran, "C");
    EXPECT_EQ(g_view_controller.hotkeys_registry.names.count(), 1);
}

TEST_F(hotkeys, the_edit_overlay_marks_the_element_under_the_pointer_and_a_right_click_clears_its_key)
{
    cFake_ui_host host;
    cRecording_ui_painter painter;
    cScripted_pointer pointer;
    g_current_color_scheme.face = {100, 100, 100, 255};
    g_current_color_scheme.accent = {255, 55, 0, 255};
    g_current_color_scheme.text = {1, 2, 3, 255};
    const uint8_t blending = g_gl_context.color_blending;
    g_gl_context.color_blending = 1;

    ui3_Button b(run_a, "save", nullptr, "", ui_button_plain);
    b.x = 10, b.y = 20, b.w = 41, b.h = 21;
    b.hotkey_code = 370;
    pointer.move_to(300, 300);
    draw_hotkey_edit_overlay(b);
    // Half way between the inverse of (255, 55, 0) and (100, 100, 100): (50, 150, 177).
    ASSERT_FALSE(painter.gl.runs.empty());
    EXPECT_EQ(painter.gl.runs[0].vertices[0].colour, (cColor_rgba{50, 150, 177, 200}));
    ASSERT_EQ(painter.texts.size(), 1u);
    EXPECT_EQ(painter.texts[0].text, "c+S");
    EXPECT_EQ(painter.texts[0].x, 30);
    EXPECT_EQ(painter.texts[0].y, 30);
    EXPECT_EQ(painter.texts[0].alignment, 4);
    EXPECT_EQ(g_view_controller.hotkey_edit_element, nullptr);

    // Under the pointer it pulses (pulse 0.25 gives alpha 125) and is the
    // element under edit, registered under its key.
    host.pulse_value = 0.25f;
    painter.gl.runs.clear();
    pointer.move_to(15, 25);
    draw_hotkey_edit_overlay(b);
    EXPECT_EQ(painter.gl.runs[0].vertices[0].colour, (cColor_rgba{50, 150, 177, 125}));
    EXPECT_EQ(g_view_controller.hotkey_edit_element, &b);
    ASSERT_EQ(g_view_controller.hotkeys_registry.names.count(), 1);
    EXPECT_STREQ(g_view_controller.hotkeys_registry.names[0], "hotkey_save");

    // The right button held over it removes the key and writes the file.
    const std::string file = std::string(app_state_base().base_folder) + "user/helmix_hotkeys.txt";
    g_view_controller.hotkeys_save();
    ASSERT_EQ(cTemp_folder::read(file), "hotkey_save 370\n");
    pointer.press(15, 25, pointer_right);
    draw_hotkey_edit_overlay(b);
    EXPECT_EQ(b.hotkey_code, 0);
    EXPECT_EQ(g_view_controller.hotkey_table[371], nullptr);
    EXPECT_EQ(cTemp_folder::read(file), "");

    // Once the pointer has left it, a key pressed over nothing assigns nothing.
    pointer.release(pointer_right);
    pointer.move_to(300, 300);
    draw_hotkey_edit_overlay(b);
    EXPECT_EQ(g_view_controller.hotkey_edit_element, nullptr);
    g_view_controller.hotkey_edit_mode = 1;
    hotkey_key_pressed('k', false);
    EXPECT_EQ(b.hotkey_code, 0);
    EXPECT_EQ(g_view_controller.hotkey_table['k'], nullptr);

    // An element without a code holder is left alone.
    painter.gl.runs.clear();
    painter.texts.clear();
    ui_element plain(10, 20, 41, 21);
    draw_hotkey_edit_overlay(plain);
    EXPECT_TRUE(painter.gl.runs.empty());
    EXPECT_TRUE(painter.texts.empty());
    g_gl_context.color_blending = blending;
}

TEST_F(hotkeys, f2_twice_shows_the_notice_twice_and_ends_with_the_mode_off)
{
    add_button(g_main_ui.tool_bar_panel, "Show all shortcuts", default_hotkey_code("Show all shortcuts"),
               toggle_hotkey_showing);
    EXPECT_TRUE(ui_dispatch_hotkey(2, false));
    EXPECT_EQ(g_main_ui.hotkey_showing_mode, 1);
    EXPECT_TRUE(ui_dispatch_hotkey(2, false));
    EXPECT_EQ(g_main_ui.hotkey_showing_mode, 0);
    const auto messages = ui.messages();
    ASSERT_EQ(messages.size(), 2u);
    for (const auto& m : messages) {
        EXPECT_EQ(m.text, "Info: Hotkey showing mode [F2]");
        EXPECT_EQ(m.type, 0);
        EXPECT_FLOAT_EQ(m.seconds, 9.0f);
    }
}

TEST(hotkey_defaults, builders_get_the_default_codes_by_label)
{
    EXPECT_EQ(default_hotkey_code("Navigation"), 1);
    EXPECT_EQ(default_hotkey_code("Navigation shortcuts"), 1);
    EXPECT_EQ(default_hotkey_code("Show all shortcuts"), 2);
    EXPECT_EQ(default_hotkey_code("Shade"), 3);
    EXPECT_EQ(default_hotkey_code("Wire"), 4);
    EXPECT_EQ(default_hotkey_code("edit selected brush. you can also simple use click on it's preset"), 5);
    EXPECT_EQ(default_hotkey_code("export image as.."), 9);
    EXPECT_EQ(default_hotkey_code("Grid"), 103);
    EXPECT_EQ(default_hotkey_code("Move"), 119);
    EXPECT_EQ(default_hotkey_code("Rotate"), 101);
    EXPECT_EQ(default_hotkey_code("MDFs"), 109);
    EXPECT_EQ(default_hotkey_code("Brush"), 98);
    EXPECT_EQ(default_hotkey_code("Lathe"), 108);
    EXPECT_EQ(default_hotkey_code("X"), 120);
    EXPECT_EQ(default_hotkey_code("Y"), 121);
    EXPECT_EQ(default_hotkey_code("Clear"), 110);
    EXPECT_EQ(default_hotkey_code("New"), 365);
    EXPECT_EQ(default_hotkey_code("Add new object to scene"), 365);
    EXPECT_EQ(default_hotkey_code("Clone"), 355);
    EXPECT_EQ(default_hotkey_code("Merge with previous"), 356);
    EXPECT_EQ(default_hotkey_code("Collaplse with previous"), 356);
    EXPECT_EQ(default_hotkey_code("Move camera"), 352);
    EXPECT_EQ(default_hotkey_code("open scene"), 366);
    EXPECT_EQ(default_hotkey_code("save"), 370);
    // The Z switch of the world symmetry and the "Scale" tool have none.
    EXPECT_EQ(default_hotkey_code("Z"), 0);
    EXPECT_EQ(default_hotkey_code("Scale"), 0);
    EXPECT_EQ(default_hotkey_code(nullptr), 0);
}
