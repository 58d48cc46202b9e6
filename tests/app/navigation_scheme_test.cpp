// The navigation schemes: one button per gesture and exact modifier
// conditions, Space standing in for the middle button, the wheel never held
// as a drag, and labels that name the keys.
#include <gtest/gtest.h>

#include <string>

#include "app/app_state.h"
#include "app/input/navigation_scheme.h"
#include "input_fixture.h"

namespace {

// Every combination of the nine inputs.
template <typename F>
void for_all_inputs(F f)
{
    // Nine inputs give 2^9 = 512 combinations, one bit per input. For example bits = 17 is 16 + 1,
    // so ctrl and left are down and the rest are up. A tenth input needs its own bit and a doubled
    // limit.
    for (int bits = 0; bits < 512; ++bits) {
        cGesture_inputs in;
        in.left = bits & 1;
        in.middle = bits & 2;
        in.right = bits & 4;
        in.space = bits & 8;
        in.ctrl = bits & 16;
        in.alt = bits & 32;
        in.shift = bits & 64;
        in.key_s = bits & 128;
        in.key_d = bits & 256;
        f(in);
    }
}

// Sets the three modifiers explicitly and leaves the other inputs at the defaults of
// cGesture_inputs, so a check that uses it depends on the middle button and these modifiers alone.
cGesture_inputs middle_with(bool ctrl, bool alt, bool shift)
{
    cGesture_inputs in;
    in.middle = true;
    in.ctrl = ctrl;
    in.alt = alt;
    in.shift = shift;
    return in;
}

// The loops below take their gestures from this list, so a gesture missing here would escape the
// checks that nothing is held.
const eNavigation_gesture k_all[] = {k_gesture_orbit, k_gesture_pan, k_gesture_zoom, k_gesture_workplane_rotate,
                                     k_gesture_workplane_move_xy, k_gesture_workplane_move_z};

} // namespace

TEST(navigation_scheme, scheme_8_never_zooms)
{
    // Scheme 8 reports 4 as its zoom button, yet no input combination may report the gesture as
    // held. The button number alone therefore does not mean that a drag exists.
    EXPECT_EQ(navigation_gesture_button(8, k_gesture_zoom), 4);
    EXPECT_STREQ(navigation_gesture_label(8, k_gesture_zoom), "wheel only");
    for_all_inputs([](const cGesture_inputs& in) { EXPECT_FALSE(navigation_gesture_held(8, k_gesture_zoom, in)); });
}

TEST(navigation_scheme, left_and_right_together_hold_nothing)
{
    // The inputs come by value so that the lambda can force both buttons down on its own copy. The
    // 512 combinations then collapse to 128 different ones, each tried four times, for 9 schemes
    // and 6 gestures.
    for_all_inputs([](cGesture_inputs in) {
        in.left = in.right = true;
        for (int scheme = 0; scheme < 9; ++scheme)
            for (const eNavigation_gesture g : k_all) EXPECT_FALSE(navigation_gesture_held(scheme, g, in));
    });
}

TEST(navigation_scheme, scheme_1_middle_pans_alone_orbits_with_alt_zooms_with_ctrl_alt)
{
    // The checks come in pairs: a modifier that starts one gesture must also end the one before
    // it. Adding alt turns pan into orbit, and adding ctrl to that turns orbit into zoom.
    EXPECT_TRUE(navigation_gesture_held(1, k_gesture_pan, middle_with(false, false, false)));
    EXPECT_FALSE(navigation_gesture_held(1, k_gesture_orbit, middle_with(false, false, false)));
    EXPECT_TRUE(navigation_gesture_held(1, k_gesture_orbit, middle_with(false, true, false)));
    EXPECT_FALSE(navigation_gesture_held(1, k_gesture_pan, middle_with(false, true, false)));
    EXPECT_TRUE(navigation_gesture_held(1, k_gesture_zoom, middle_with(true, true, false)));
    EXPECT_FALSE(navigation_gesture_held(1, k_gesture_orbit, middle_with(true, true, false)));
    // Ctrl alone with the middle button: nothing at all.
    for (const eNavigation_gesture g : k_all) EXPECT_FALSE(navigation_gesture_held(1, g, middle_with(true, false, false)));
    // Shift added to an exact condition breaks it.
    EXPECT_FALSE(navigation_gesture_held(1, k_gesture_zoom, middle_with(true, true, true)));
}

TEST(navigation_scheme, space_without_buttons_is_the_middle_button)
{
    cGesture_inputs in;
    in.space = true;
    EXPECT_TRUE(navigation_gesture_held(5, k_gesture_orbit, in));   // "Blender": middle, no key
    EXPECT_TRUE(navigation_gesture_held(1, k_gesture_pan, in));     // "3ds max": middle, no key
    EXPECT_TRUE(navigation_gesture_held(3, k_gesture_workplane_rotate, in));
    EXPECT_FALSE(navigation_gesture_held(3, k_gesture_orbit, in));  // "Rhino" orbits with the right button
    // Space stays down here, so the result changes only because a real button joined it. Without
    // that rule Space with the left button would still orbit in scheme 5.
    in.left = true;  // a mouse button beside Space: no longer the middle button
    EXPECT_FALSE(navigation_gesture_held(5, k_gesture_orbit, in));
}

TEST(navigation_scheme, softimage_needs_its_letter_and_no_modifier)
{
    // One input object is changed step by step, so each check depends on the keys the lines before
    // it left down. The right button stays down throughout.
    cGesture_inputs in;
    in.right = true;
    EXPECT_FALSE(navigation_gesture_held(2, k_gesture_orbit, in));
    in.key_s = true;
    EXPECT_TRUE(navigation_gesture_held(2, k_gesture_orbit, in));
    EXPECT_FALSE(navigation_gesture_held(2, k_gesture_workplane_rotate, in));
    in.alt = true;
    EXPECT_FALSE(navigation_gesture_held(2, k_gesture_orbit, in));
    // Alt has to go up again before the D check, because a modifier blocks the letter gestures. S
    // is released as well, so that D alone selects the workplane rotation.
    in.alt = false;
    in.key_s = false;
    in.key_d = true;
    EXPECT_TRUE(navigation_gesture_held(2, k_gesture_workplane_rotate, in));
    EXPECT_STREQ(navigation_gesture_label(2, k_gesture_orbit), "+ S");
    EXPECT_STREQ(navigation_gesture_label(2, k_gesture_workplane_move_z), "+ D");
}

TEST(navigation_scheme, labels_name_the_keys_and_are_empty_without_any)
{
    EXPECT_STREQ(navigation_gesture_label(0, k_gesture_orbit), "+ alt");
    EXPECT_STREQ(navigation_gesture_label(0, k_gesture_workplane_move_z), "+ ctrl");
    EXPECT_STREQ(navigation_gesture_label(1, k_gesture_zoom), "+ alt + ctrl");
    EXPECT_STREQ(navigation_gesture_label(3, k_gesture_orbit), "");
    EXPECT_STREQ(navigation_gesture_label(5, k_gesture_pan), "+ shift");
    EXPECT_STREQ(navigation_gesture_label(7, k_gesture_pan), "+ alt + shift");
    EXPECT_EQ(navigation_gesture_button(7, k_gesture_workplane_move_xy), 2);
    EXPECT_EQ(navigation_gesture_button(6, k_gesture_workplane_rotate), 1);
}

TEST(navigation_scheme, a_scheme_outside_the_table_holds_nothing_and_names_nothing)
{
    for_all_inputs([](const cGesture_inputs& in) {
        // The schemes are numbered 0 to 8, so 9 is the first index past the end, where an
        // off-by-one in a range check would show.
        for (const eNavigation_gesture g : k_all) EXPECT_FALSE(navigation_gesture_held(9, g, in));
    });
    cNavigation_scheme s;
    s.type = 12;
    text256 label = {};
    for (const eNavigation_gesture g : k_all) {
        // Button 0 is the answer for an unknown scheme. It differs from the 4 that scheme 8 gives
        // for its wheel-only zoom.
        EXPECT_EQ(navigation_gesture_button(s.type, g), 0);
        EXPECT_STREQ(s.label(g, label), "");
    }
}

TEST(navigation_scheme, the_fit_key_follows_the_scheme)
{
    // The position in the array is the scheme index, so a reordered scheme table has to be matched
    // here.
    const char expected[9] = {'f', 'z', 'f', 'f', 'o', 'f', 'a', 'a', 'f'};
    cNavigation_scheme s;
    text256 label = {};
    for (int t = 0; t < 9; ++t) {
        s.type = static_cast<uint8_t>(t);
        EXPECT_EQ(s.frame_selected_key(), expected[t]) << t;
        // Lower and upper case letters lie 32 apart in ASCII: 'f' is 102 and 102 - 32 = 70 is 'F'.
        // Both sides become std::string so that the text is compared and not the pointers.
        EXPECT_EQ(std::string(s.frame_selected_key_label(label)), std::string(1, static_cast<char>(expected[t] - 32)));
    }
}

// GoogleTest does not allow TEST and TEST_F in one suite, so the fixture-based test needs a suite
// name other than navigation_scheme.
class NavigationLiveTest : public cInput_test {};

TEST_F(NavigationLiveTest, the_live_tests_read_the_tracker_the_key_table_and_the_async_modifiers)
{
    g_navigation_scheme.type = 0;  // "Maya (most suit)": orbit with left + Alt
    g_pointer_tracker.buttons[pointer_left] = 1;
    // The left button alone is not enough in scheme 0. This check before Alt goes down proves that
    // the next one turns true because of the modifier.
    EXPECT_FALSE(g_navigation_scheme.orbit_active());
    platform.async.alt = true;
    EXPECT_TRUE(g_navigation_scheme.orbit_active());
    EXPECT_TRUE(g_app_state.camera_gesture_active());
    EXPECT_FALSE(g_app_state.workplane_gesture_active());
    EXPECT_TRUE(alt_only_down());
    platform.async.alt = false;
    // Alt and the left button are both released before the key checks, so that Esc is tested by
    // itself and Space later finds no mouse button down.
    g_pointer_tracker.buttons[pointer_left] = 0;
    // Esc held counts as a workplane gesture.
    g_keys_held[27] = 1;
    EXPECT_TRUE(g_app_state.workplane_gesture_active());
    g_keys_held[27] = 0;
    // Space held with no button: the tracker's middle-button test holds.
    g_keys_held[' '] = 1;
    EXPECT_TRUE(g_pointer_tracker.only_button_held(1));
    EXPECT_FALSE(g_pointer_tracker.only_button_held(4));
    // Alt was cleared above, so exactly shift and ctrl are down when the combined test is asked.
    platform.async.shift = platform.async.ctrl = true;
    EXPECT_TRUE(shift_ctrl_down());
    EXPECT_FALSE(no_modifier_down());
}
