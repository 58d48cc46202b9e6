// Key translation: Caps Lock swaps only the case of letters, Ctrl letters
// come back as their letter with Ctrl, Ctrl+Shift letters reach nothing,
// Backspace, Tab and Enter are never hotkeys, special keys keep a table of
// their own, and a key going up clears every form it was held under.
#include <gtest/gtest.h>

#include "app/input/input_callbacks.h"
#include "app/main_ui.h"
#include "render/workplane.h"
#include "brushes/brush_library.h"
#include "foundation/progress.h"
#include "input_fixture.h"
#include "ui/widgets/button.h"

namespace {

// A named element the hotkey edit mode can bind.
class cKey_element : public cView_element {
public:
    const char* name() override { return "Save_scene"; }
    const char* description() override { return "saves"; }
    uint16_t* key_code() override { return &code; }
    uint16_t code = 0;
};

class KeyTest : public cInput_test {
protected:
    void SetUp() override
    {
        cInput_test::SetUp();
        saved_radius_ = g_brush_library.shared_value(k_shared_radius);
    }
    void TearDown() override
    {
        g_main_ui.file_panel.clear();
        g_brush_library.set_shared_value(k_shared_radius, saved_radius_);
        cInput_test::TearDown();
    }
    // A key press and release with the event's modifier bits.
    void type(unsigned char c, int modifiers)
    {
        platform.modifiers = modifiers;
        on_keyboard(c, 0, 0);
        on_keyboard_up(c, 0, 0);
        platform.modifiers = 0;
    }
    // In the hotkey edit mode with the element under edit: the slot the
    // element was bound at after the key, or -1.
    int assigned_slot(unsigned char c, int modifiers)
    {
        cKey_element e;
        g_view_controller.hotkey_edit_mode = 1;
        g_view_controller.hotkey_edit_element = &e;
        type(c, modifiers);
        g_view_controller.hotkey_edit_mode = 0;
        for (int i = 0; i < k_hotkey_slot_count; ++i)
            if (g_view_controller.hotkey_table[static_cast<size_t>(i)] == &e) {
                g_view_controller.hotkey_table[static_cast<size_t>(i)] = nullptr;
                return i;
            }
        return -1;
    }

private:
    float saved_radius_ = 32.0f;
};

} // namespace

TEST(key_translation, caps_lock_swaps_letters_only)
{
    // Caps + 'a' arrives 'A' and means 'a'; Caps + Shift + 'w' arrives 'w' and means 'W'.
    const cKey_translation a = translate_key('A', true, false);
    EXPECT_EQ(a.held, 'a');
    EXPECT_EQ(a.hotkey, 'a');
    EXPECT_FALSE(a.ctrl);
    EXPECT_TRUE(a.dispatch);
    EXPECT_EQ(translate_key('w', true, false).hotkey, 'W');
    // Digits, Space and brackets stay what they are (no '+32' into 'Q', '@', '{').
    EXPECT_EQ(translate_key('1', true, false).hotkey, '1');
    EXPECT_EQ(translate_key(' ', true, false).hotkey, ' ');
    EXPECT_EQ(translate_key('[', true, false).hotkey, '[');
    EXPECT_EQ(translate_key('[', true, false).held, '[');
    // Without Caps Lock a letter is itself.
    EXPECT_EQ(translate_key('A', false, false).hotkey, 'A');
}

TEST(key_translation, ctrl_letters_are_their_letter_with_ctrl_whatever_caps_lock_says)
{
    for (const bool caps : {false, true}) {
        const cKey_translation s = translate_key(19, caps, true);  // Ctrl+S
        EXPECT_EQ(s.hotkey, 's');
        EXPECT_EQ(s.held, 's');
        EXPECT_TRUE(s.ctrl);
        EXPECT_TRUE(s.dispatch);
    }
    // Ctrl+Shift+A arrives 1 with Ctrl not alone: nothing.
    EXPECT_FALSE(translate_key(1, false, false).dispatch);
    EXPECT_FALSE(translate_key(1, true, false).dispatch);
}

TEST(key_translation, backspace_tab_and_enter_are_never_hotkeys)
{
    for (const uint8_t c : {8, 9, 13}) {
        const cKey_translation t = translate_key(c, false, false);
        EXPECT_FALSE(t.dispatch) << int(c);
        EXPECT_EQ(t.held, c);
    }
}

TEST_F(KeyTest, caps_lock_a_marks_and_releases_the_lower_case_entry)
{
    platform.caps_lock = true;
    on_keyboard('A', 0, 0);
    EXPECT_EQ(g_keys_held['a'], 1);
    EXPECT_EQ(g_keys_held['A'], 0);
    on_keyboard_up('A', 0, 0);
    EXPECT_EQ(g_keys_held['a'], 0);
}

TEST_F(KeyTest, ctrl_s_is_assigned_370_at_entry_371_also_with_caps_lock)
{
    EXPECT_EQ(assigned_slot(19, k_window_ctrl), 371);
    platform.caps_lock = true;
    EXPECT_EQ(assigned_slot(19, k_window_ctrl), 371);
    // Caps + 'S' arrives 's' and is the hotkey 'S'.
    EXPECT_EQ(assigned_slot('s', 0), 'S');
}

TEST_F(KeyTest, ctrl_shift_letters_and_the_never_hotkeys_are_not_assigned)
{
    EXPECT_EQ(assigned_slot(1, k_window_ctrl | k_window_shift), -1);
    for (const unsigned char c : {8, 9, 13}) EXPECT_EQ(assigned_slot(c, 0), -1) << int(c);
    // Among the special keys only function keys are assigned; the other
    // codes (arrows, modifiers) share their numbers with letters.
    for (const int key : {13, 106, 112, 115, 200}) {
        cKey_element e;
        g_view_controller.hotkey_edit_mode = 1;
        g_view_controller.hotkey_edit_element = &e;
        on_special_key(key, 0, 0);
        on_special_key_up(key, 0, 0);
        EXPECT_EQ(e.code, 0) << key;
    }
    for (const int key : {1, 5, 12}) {
        cKey_element f;
        g_view_controller.hotkey_edit_mode = 1;
        g_view_controller.hotkey_edit_element = &f;
        on_special_key(key, 0, 0);
        EXPECT_EQ(f.code, key);
        EXPECT_EQ(g_view_controller.hotkey_table[static_cast<size_t>(key)], &f);
        g_view_controller.hotkey_table[static_cast<size_t>(key)] = nullptr;
    }
}

TEST_F(KeyTest, special_keys_keep_their_own_table)
{
    on_special_key(112, 0, 0);  // Shift_L
    on_special_key(115, 0, 0);  // Ctrl_R
    EXPECT_EQ(g_keys_held['p'], 0);
    EXPECT_EQ(g_keys_held['s'], 0);
    EXPECT_EQ(g_special_keys_held[112], 1);
    EXPECT_EQ(g_special_keys_held[115], 1);
    on_special_key_up(112, 0, 0);
    on_special_key_up(115, 0, 0);
    EXPECT_EQ(g_special_keys_held[112], 0);
    EXPECT_EQ(g_special_keys_held[115], 0);
    // Codes outside the table touch nothing.
    on_special_key(300, 0, 0);
    on_special_key_up(-1, 0, 0);
}

TEST_F(KeyTest, arrows_orbit_and_draw_at_once_without_touching_the_tables)
{
    const cVec3 eye = current_camera().eye();
    on_special_key(100, 0, 0);  // Left
    EXPECT_EQ(platform.frames_drawn, 1);
    EXPECT_FALSE(current_camera().eye() == eye);
    EXPECT_EQ(g_special_keys_held[100], 0);
}

TEST_F(KeyTest, a_letter_let_go_after_shift_or_ctrl_is_not_stuck)
{
    // Shift+A down arrives 'A'; Shift goes up first, so the key comes up as 'a'.
    on_keyboard('A', 0, 0);
    EXPECT_EQ(g_keys_held['A'], 1);
    on_keyboard_up('a', 0, 0);
    EXPECT_EQ(g_keys_held['A'], 0);
    EXPECT_EQ(g_keys_held['a'], 0);
    // Ctrl+S down is held as 's'; Ctrl goes up first, the key comes up as 's'.
    platform.modifiers = k_window_ctrl;
    on_keyboard(19, 0, 0);
    EXPECT_EQ(g_keys_held['s'], 1);
    platform.modifiers = 0;
    on_keyboard_up('s', 0, 0);
    EXPECT_EQ(g_keys_held['s'], 0);
    EXPECT_EQ(g_keys_held[19], 0);
}

TEST_F(KeyTest, tab_backspace_and_enter_are_held_as_themselves)
{
    for (const unsigned char c : {8, 9, 13}) {
        on_keyboard(c, 0, 0);
        EXPECT_EQ(g_keys_held[c], 1) << int(c);
        on_keyboard_up(c, 0, 0);
        EXPECT_EQ(g_keys_held[c], 0) << int(c);
    }
}

TEST_F(KeyTest, a_character_of_another_layout_warns_and_is_still_held)
{
    on_keyboard(192, 0, 0);
    EXPECT_TRUE(messages.posted_once("Please switch to English language input in your OS", 1, 4.0f));
    EXPECT_EQ(g_keys_held[192], 1);
}

TEST_F(KeyTest, keys_before_ready_do_nothing)
{
    g_app_ready.store(0);
    on_keyboard('a', 0, 0);
    on_special_key(112, 0, 0);
    EXPECT_EQ(g_keys_held['a'], 0);
    EXPECT_EQ(g_special_keys_held[112], 0);
    EXPECT_EQ(platform.redisplays, 0);
}

TEST_F(KeyTest, brackets_scale_the_radius_with_caps_lock_on_too)
{
    g_brush_library.set_shared_value(k_shared_radius, 50.0f);
    platform.caps_lock = true;
    type('[', 0);
    type('[', 0);
    EXPECT_NEAR(g_brush_library.shared_value(k_shared_radius), 32.0f, 1e-4f);  // 50 x 0.64
    type(']', 0);
    EXPECT_NEAR(g_brush_library.shared_value(k_shared_radius), 38.4f, 1e-4f);
    // At the minimum (1) it stays there.
    g_brush_library.set_shared_value(k_shared_radius, 1.0f);
    type('[', 0);
    EXPECT_EQ(g_brush_library.shared_value(k_shared_radius), 1.0f);
}

TEST_F(KeyTest, esc_is_noted_for_long_operations)
{
    (void)escape_key_down();  // forget earlier presses
    on_keyboard(27, 0, 0);
    EXPECT_EQ(g_keys_held[27], 1);
    EXPECT_TRUE(escape_key_held());
    on_keyboard_up(27, 0, 0);
    EXPECT_TRUE(escape_key_down());   // pressed since the last query
    EXPECT_FALSE(escape_key_down());
}

namespace {
int g_saves = 0;
void count_save() { ++g_saves; }
} // namespace

TEST_F(KeyTest, ctrl_s_is_dispatched_as_s_with_ctrl_and_caps_lock_only_adds_the_warning)
{
    g_saves = 0;
    g_main_ui.ui_active = 1;
    auto* save = new ui3_Button(count_save, "save", nullptr, "", ui_button_plain);
    g_main_ui.file_panel.add_element(save, 370);
    type(19, k_window_ctrl);
    EXPECT_EQ(g_saves, 1);
    EXPECT_TRUE(messages.messages().empty());
    platform.caps_lock = true;
    type(19, k_window_ctrl);
    EXPECT_EQ(g_saves, 2);
    EXPECT_TRUE(messages.posted_once("Caps lock is enabled! Please disable it, because some hotkeys can work wrong.",
                                     1, 4.0f));
    // Ctrl+Shift+S reaches nothing; plain 's' is another key.
    type(19, k_window_ctrl | k_window_shift);
    platform.caps_lock = false;
    type('s', 0);
    EXPECT_EQ(g_saves, 2);
}

TEST_F(KeyTest, esc_ends_the_workplane_by_points_mode_and_q_starts_it_with_experimental_tools)
{
    g_workplane = cWorkplane();
    g_workplane.point_mode = 1;
    g_workplane.definition_points.resize(2);
    g_app_state.draw_target = draw_target_surface;
    on_keyboard(27, 0, 0);
    on_keyboard_up(27, 0, 0);
    EXPECT_EQ(g_workplane.point_mode, 0);
    EXPECT_EQ(g_app_state.draw_target, draw_target_workplane);
    EXPECT_TRUE(g_workplane.definition_points.empty());
    // 'q' does nothing without the experimental tools...
    type('q', 0);
    EXPECT_EQ(g_workplane.point_mode, 0);
    // ...and with them turns the mode on, strokes going to surfaces.
    g_main_ui.experimental_tools = 1;
    type('q', 0);
    EXPECT_EQ(g_workplane.point_mode, 1);
    EXPECT_EQ(g_app_state.draw_target, draw_target_surface);
    // Not with a modifier down.
    platform.async.ctrl = true;
    type('q', 0);
    EXPECT_EQ(g_workplane.point_mode, 1);
    platform.async.ctrl = false;
    g_main_ui.experimental_tools = 0;
    g_workplane = cWorkplane();
    g_app_state.draw_target = draw_target_workplane;
}
