// The application state: its defaults, the tool and target queries, the
// ordered tests of can_draw_now (each failing alone), the radius setter's
// clamps and the two commands.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "app/app_state.h"
#include "brushes/brush.h"
#include "brushes/brush_library.h"
#include "support/recorders.h"

namespace {

// Inputs under which every test of can_draw_now passes; a case changes one.
// Records the names of the inputs asked, to check the order of the tests.
class cFake_inputs : public cApp_state_inputs {
public:
    // The fake installs itself for the whole process and its destructor installs null, not the one
    // before, so one fake may live at a time.
    cFake_inputs() { install_app_state_inputs(this); }
    ~cFake_inputs() override { install_app_state_inputs(nullptr); }

    // The defaults describe an idle program in which drawing is allowed; a test therefore changes
    // just the input it is about.
    bool sculpt = false, boolean_ok = false, sculpt_fits = true, render_lock = false;
    bool selected = true, visible = true, frozen = false, waiting = false;
    bool by_points = false, two_d = false, along = false, in_hand = false, dialog = false, loading = false;
    int worker_mode = 0;
    bool left = false, middle = false, right = false, moved = false;
    bool orbit = false, zoom = false, pan = false, wp_rotate = false, wp_normal = false, wp_plane = false;
    bool escape = false, shift_ctrl = false, ctrl = false;
    bool over_ui = false, panel_drag = false, under_press = false, min_radius = false;
    bool settings_shown = false, record_shown = false, dark = true;
    int sub_mode = 0;
    bool manual_edit = false;
    // A negative start value cannot be mistaken for a radius passed in by the setter.
    float shown_radius = -1.0f;
    int shown_count = 0;
    bool shown_refresh = false;
    // A set keeps which questions were asked, not how often or in what sequence. Order is proved
    // indirectly: a later test's name must be missing after an earlier test fails.
    std::set<std::string> asked;

    // This answer is not recorded, so a case may compare the recorded set exactly without listing
    // it.
    bool tool_brush_is_sculpt(uint8_t) override { return sculpt; }
    bool tool_brush_supports_boolean(uint8_t) override { return boolean_ok; }
    // The comma operator records the question first and then returns the flag.
    bool sculpt_allows_selected_object(uint8_t) override { return ask("sculpt_fits"), sculpt_fits; }
    bool brush_render_locks_drawing() override { return ask("render_lock"), render_lock; }
    bool object_selected() override { return ask("selected"), selected; }
    bool selected_object_visible() override { return ask("visible"), visible; }
    bool selected_object_frozen() override { return ask("frozen"), frozen; }
    bool selected_object_waiting_for_recompute() override { return ask("waiting"), waiting; }
    bool workplane_set_by_points() override { return ask("by_points"), by_points; }
    bool view_2d() override { return two_d; }
    bool camera_looks_along_workplane() override { return ask("along"), along; }
    bool view_element_in_hand() override { return ask("in_hand"), in_hand; }
    int render_worker_mode() override { return worker_mode; }
    bool file_dialog_open() override { return dialog; }
    bool texture_loading() override { return loading; }
    bool left_button_held() override { return ask("left"), left; }
    bool middle_button_held() override { return ask("middle"), middle; }
    bool right_button_held() override { return right; }
    bool pointer_moved() override { return moved; }
    bool orbit_active() override { return ask("orbit"), orbit; }
    bool zoom_active() override { return zoom; }
    bool pan_active() override { return pan; }
    bool workplane_rotate_active() override { return ask("wp_rotate"), wp_rotate; }
    bool workplane_move_normal_active() override { return wp_normal; }
    bool workplane_move_plane_active() override { return wp_plane; }
    bool escape_key_held() override { return escape; }
    bool shift_ctrl_down() override { return ask("shift_ctrl"), shift_ctrl; }
    bool ctrl_key_down() override { return ctrl; }
    bool pointer_over_main_ui() override { return ask("over_ui"), over_ui; }
    bool panel_drag_active() override { return ask("panel_drag"), panel_drag; }
    bool ui_element_under_press() override { return ask("under_press"), under_press; }
    bool minimum_radius_condition() override { return min_radius; }
    bool settings_or_navigation_panel_shown() override { return settings_shown; }
    bool record_panel_shown() override { return record_shown; }
    bool theme_is_dark() override { return dark; }
    // Keeps the last radius and refresh flag and counts the calls, so a test can tell one update
    // from several.
    void show_brush_radius(float radius, bool refresh) override
    {
        shown_radius = radius;
        shown_refresh = refresh;
        ++shown_count;
    }
    int skeleton_tool_sub_mode() override { return ask("sub_mode"), sub_mode; }
    bool creature_manual_edit() override { return manual_edit; }

private:
    void ask(const char* name) { asked.insert(name); }
};

// The application becomes ready for a test and goes back afterwards.
class cReady_guard {
public:
    // The old value is read before the new one is stored. Guards can be nested, since inner ones
    // are destroyed first and put back what the outer one had set.
    explicit cReady_guard(uint8_t ready) : saved_(g_app_ready.load()) { g_app_ready.store(ready); }
    ~cReady_guard() { g_app_ready.store(saved_); }

private:
    uint8_t saved_;
};

// A state whose every test of can_draw_now passes: the 3D brush in normal
// mode with a selected, visible object, the application ready.
class can_draw_now_test : public ::testing::Test {
protected:
    // Members are built in this order, so the inputs are installed and the application is ready
    // before the state exists, and they outlast it on the way down.
    cFake_inputs in;
    cReady_guard ready{1};
    cApp_state s;
};

} // namespace

// Pins the starting value of the fields that other code and saved settings begin from. The floats
// are compared exactly because they are stored constants, not results of arithmetic.
TEST(app_state, record_starts_with_the_table_defaults)
{
    cApp_state s;
    // 8 is the 3D brush, so a fresh state can draw without a tool being chosen.
    EXPECT_EQ(s.tool_mode, 8);
    EXPECT_EQ(s.normal_mode, 1);
    EXPECT_EQ(s.boolean_mode, 0);
    EXPECT_EQ(s.draw_target, 0);
    EXPECT_EQ(s.online.load(), 1);
    EXPECT_EQ(s.auto_performance, 1);
    EXPECT_EQ(s.newest_version.load(), 0.0f);
    EXPECT_EQ(s.upload_published, 1);
    EXPECT_EQ(s.ui_theme_old, 12);
    EXPECT_EQ(s.theme_hue, 0.5f);
    EXPECT_EQ(s.theme_value, 1.0f);
    EXPECT_EQ(s.theme_brightness, 0.05f);
    EXPECT_EQ(s.theme_contrast, 0.05f);
    EXPECT_EQ(s.autosave_minutes, 15.0f);
    EXPECT_EQ(s.radial_random_min, 0.5f);
    EXPECT_EQ(s.radial_count_scale, 1.0f);
    EXPECT_EQ(s.inertia_weight, 0.85f);
    EXPECT_EQ(s.stroke_simplify_angle, 10);
    EXPECT_EQ(s.stroke_corner_cut, 0.25f);
    EXPECT_EQ(s.smoothing, 0.8f);
    EXPECT_EQ(s.quick_rotate_degrees, 90);
    EXPECT_EQ(s.rotation_snap, 5);
    EXPECT_EQ(s.gizmo_axis, 255);
    EXPECT_EQ(s.lathe_axis, 2);
    EXPECT_EQ(s.lathe_radial_segments, 64);
    EXPECT_EQ(s.lathe_chamfer_2_value, 0.5f);
    EXPECT_EQ(s.pivot_edit_state, 16);
    EXPECT_EQ(s.stroke_start_option, 2);
    EXPECT_EQ(s.remesh_divs, 50);
    EXPECT_EQ(s.light_shininess, 30.0f);
    EXPECT_EQ(s.overlay_cap, 500);
    EXPECT_EQ(s.human_figure_size, 25.0f);
    EXPECT_EQ(s.human_figure_alpha, 200);
    EXPECT_EQ(s.grid_flag, 255);
    EXPECT_EQ(s.bar_scale, 2.5f);
    EXPECT_EQ(s.library_pending, 1);
    EXPECT_EQ(s.library_loaded, 0);
    EXPECT_EQ(s.idle_ready.load(), 1);
    EXPECT_EQ(s.nothing_under_cursor, 1);
    EXPECT_EQ(s.single_cpu, 0);
    EXPECT_EQ(s.worker_count, 1);
    EXPECT_STREQ(s.swatch_registry.file_name, "user/color_swatches.txt");
    EXPECT_EQ(s.swatch_registry.byte_count(), 80);
    const char* custom = s.records_custom_path;
    const size_t n = std::strlen(custom);
    // This has to stop the test: with a shorter path the subtraction below would wrap around and
    // point outside the text.
    ASSERT_GE(n, std::strlen("/ovravantry_recs"));
    // Only the end of the path is fixed; the folder in front of it may be anything.
    EXPECT_STREQ(custom + n - std::strlen("/ovravantry_recs"), "/ovravantry_recs");
}

// Writes through the state and reads through g_drawing_settings, which proves that both name the
// same storage. It follows that these fields outlive the local state and carry over into later
// tests.
TEST(app_state, symmetry_and_mode_fields_are_the_drawing_settings_the_strokes_read)
{
    cApp_state s;
    // Index 1 of the local array is the y mirror, and index 2 of the world array below is z.
    s.symmetry_local[1] = 1;
    s.radial_world[2] = 6;
    s.normal_mode = 0;
    EXPECT_EQ(g_drawing_settings.workplane_mirror_y, 1);
    EXPECT_EQ(g_drawing_settings.world_radial_z, 6);
    EXPECT_EQ(g_drawing_settings.modelling_mode, 0);
    // Values away from the defaults are set first, so the reset has something to undo.
    s.radial_random_count = 1;
    s.radial_random_min = 0.2f;
    s.radial_count_scale = 0.25f;
    // The reset returns the random minimum to 0.5 and the count scale to 1, not to zero like the
    // other fields checked here.
    s.reset_symmetry();
    EXPECT_EQ(g_drawing_settings.workplane_mirror_y, 0);
    EXPECT_EQ(g_drawing_settings.world_radial_z, 0);
    EXPECT_EQ(g_drawing_settings.symmetry_random_count, 0);
    EXPECT_EQ(g_drawing_settings.symmetry_random_minimum, 0.5f);
    EXPECT_EQ(g_drawing_settings.symmetry_radial_percent, 1.0f);
    // The mode is shared and the reset is not relied on to restore it, so it is put back by hand
    // for the tests that follow.
    s.normal_mode = 1;
}

TEST(app_state, tool_mode_names_follow_the_table_and_unnamed_modes_give_empty_text)
{
    EXPECT_STREQ(tool_mode_name(1), "Mesh select");
    EXPECT_STREQ(tool_mode_name(7), "Mesh select quads");
    EXPECT_STREQ(tool_mode_name(8), "3D Brush");
    EXPECT_STREQ(tool_mode_name(17), "Free Lathe");
    EXPECT_STREQ(tool_mode_name(34), "Color Picker");
    EXPECT_STREQ(tool_mode_name(35), "Bones");
    // Covers gaps inside the table as well as values beyond both ends, such as 255 and -1; each
    // must give an empty text, not null.
    for (int mode : {0, 9, 10, 12, 13, 14, 15, 36, 37, 38, 21, 33, 39, 255, -1})
        EXPECT_STREQ(tool_mode_name(mode), "") << mode;
    cApp_state s;
    s.tool_mode = tool_rotate;
    EXPECT_STREQ(s.mode_name(), "Rotate");
}

TEST(app_state, tool_families_and_lathe_queries)
{
    cFake_inputs in;
    cApp_state s;
    std::string brush, select, lathe;
    // Running past the last tool mode used here, 38, also catches a family test that accepts too
    // much. Collecting the matches in a text makes a failure show the whole list.
    for (int t = 0; t <= 40; ++t) {
        s.tool_mode = static_cast<uint8_t>(t);
        if (s.is_brush_tool()) brush += std::to_string(t) + " ";
        if (s.is_select_tool()) select += std::to_string(t) + " ";
        if (s.is_lathe_tool()) lathe += std::to_string(t) + " ";
    }
    EXPECT_EQ(brush, "8 12 13 14 15 ");
    EXPECT_EQ(select, "1 6 7 ");
    EXPECT_EQ(lathe, "16 17 ");

    s.tool_mode = tool_free_lathe;
    // The free lathe belongs to the lathe family above, yet this narrower query and the origin
    // query refuse it.
    EXPECT_FALSE(s.is_lathe());
    EXPECT_FALSE(s.lathe_around_origin());
    s.tool_mode = tool_lathe;
    EXPECT_TRUE(s.lathe_around_origin());
    // The flag is on in a fresh state, so the check above passed without setting it.
    s.lathe_pivot_at_origin = 0;
    EXPECT_FALSE(s.lathe_around_origin());

    // Axis 1 is the one that turns by 90 degrees; the others, including 3, give 0.
    for (uint8_t axis : {0, 2, 3}) {
        s.lathe_axis = axis;
        EXPECT_EQ(s.lathe_axis_angle(), 0.0f) << int(axis);
    }
    s.lathe_axis = 1;
    EXPECT_EQ(s.lathe_axis_angle(), 90.0f);
}

TEST(app_state, workplane_use_and_draw_targets)
{
    cFake_inputs in;
    cApp_state s;
    s.tool_mode = tool_brush;
    EXPECT_TRUE(s.tool_uses_workplane());
    // The same tool stops using the workplane once its brush sculpts.
    in.sculpt = true;
    EXPECT_FALSE(s.tool_uses_workplane());
    in.sculpt = false;
    for (uint8_t t : {9, 10, 11, 16, 17, 35}) {
        s.tool_mode = t;
        EXPECT_TRUE(s.tool_uses_workplane()) << int(t);
    }
    for (uint8_t t : {0, 2, 6, 18, 36}) {
        s.tool_mode = t;
        EXPECT_FALSE(s.tool_uses_workplane()) << int(t);
    }
    // Mesh select is the tool whose answer depends on a setting: it uses the workplane only after
    // the flag is set.
    s.tool_mode = tool_mesh_select;
    EXPECT_FALSE(s.tool_uses_workplane());
    s.edit_position_with_workplane = 1;
    EXPECT_TRUE(s.tool_uses_workplane());

    // A sculpt brush draws on surfaces, but in 2D mode on the workplane even
    // with a surface target.
    s.tool_mode = tool_brush;
    s.draw_target = draw_target_surface;
    EXPECT_TRUE(s.draws_on_surface());
    // From here the brush sculpts, so a workplane target alone no longer makes it draw on the
    // workplane.
    in.sculpt = true;
    s.draw_target = draw_target_workplane;
    EXPECT_FALSE(s.draws_on_workplane());
    s.draw_target = draw_target_surface;
    // 2D mode reverses the answer: the surface target is kept, but the stroke goes to the
    // workplane.
    in.two_d = true;
    EXPECT_TRUE(s.draws_on_workplane());
    EXPECT_FALSE(s.draws_on_surface());
    EXPECT_FALSE(s.draws_from_surface_start());
    // The surface-start target is still honoured with a sculpt brush in 2D mode.
    s.draw_target = draw_target_surface_start;
    EXPECT_TRUE(s.draws_from_surface_start());
}

TEST(app_state, gestures_and_the_radius_drag)
{
    cFake_inputs in;
    cApp_state s;
    EXPECT_FALSE(s.navigation_gesture_active());
    // A pan counts as a camera gesture, and through that as a navigation gesture.
    in.pan = true;
    EXPECT_TRUE(s.camera_gesture_active());
    EXPECT_TRUE(s.navigation_gesture_active());
    in.pan = false;
    // Holding Escape alone is enough for a workplane gesture.
    in.escape = true;
    EXPECT_TRUE(s.workplane_gesture_active());
    // A sculpt brush outside 2D mode never moves the workplane.
    in.sculpt = true;
    EXPECT_FALSE(s.workplane_gesture_active());
    in.two_d = true;
    EXPECT_TRUE(s.workplane_gesture_active());
    // Clears the gesture inputs, so the radius drag below is judged on the right button and on
    // what each step adds.
    in.escape = false;
    in.two_d = false;
    in.sculpt = false;

    in.right = true;
    EXPECT_TRUE(s.radius_drag_active());
    // The drag needs the right button, a pointer off the interface, no workplane movement and a
    // suitable tool; each step breaks one of these and then repairs it.
    in.over_ui = true;
    EXPECT_FALSE(s.radius_drag_active());
    in.over_ui = false;
    in.wp_plane = true;
    EXPECT_FALSE(s.radius_drag_active());
    in.wp_plane = false;
    s.tool_mode = tool_lathe;
    EXPECT_FALSE(s.radius_drag_active());
}

TEST(app_state, generator_tools_by_mode)
{
    cFake_inputs in;
    cApp_state s;
    // Modes 36 to 38 count while normal_mode is 1, the default.
    for (uint8_t t : {36, 37, 38}) {
        s.tool_mode = t;
        EXPECT_TRUE(s.generator_tool_active()) << int(t);
    }
    s.tool_mode = tool_bones;
    EXPECT_FALSE(s.generator_tool_active());
    // The bones tool counts under the opposite mode, and then only with sub-mode 4 and without
    // manual editing.
    s.normal_mode = 0;
    in.sub_mode = 4;
    EXPECT_TRUE(s.generator_tool_active());
    in.manual_edit = true;
    EXPECT_FALSE(s.generator_tool_active());
    // Tool 36 counted above and no longer does with normal_mode at 0.
    s.tool_mode = 36;
    EXPECT_FALSE(s.generator_tool_active());
    // normal_mode lives in the shared drawing settings, so it must go back to 1.
    s.normal_mode = 1;
}

TEST(app_state, workers_may_run_needs_readiness_idle_and_no_dialog_or_texture_load)
{
    cFake_inputs in;
    cApp_state s;
    {
        // The block ends this guard before the next one begins, so the readiness it saved is
        // restored first.
        cReady_guard not_ready(0);
        EXPECT_FALSE(s.workers_may_run());
    }
    cReady_guard ready(1);
    EXPECT_TRUE(s.workers_may_run());
    in.dialog = true;
    EXPECT_FALSE(s.workers_may_run());
    in.dialog = false;
    in.loading = true;
    EXPECT_FALSE(s.workers_may_run());
    in.loading = false;
    // The inputs are all favourable again here, so the idle flag alone causes the refusal.
    s.idle_ready.store(0);
    EXPECT_FALSE(s.workers_may_run());
}

TEST(app_state, records_folder_by_path_mode)
{
    cApp_state s;
    // The base folder already ends in a slash, while the custom path below does not and gets one
    // appended.
    text_copy(s.base_folder, "/opt/ov/");
    text_copy(s.records_custom_path, "/home/u/recs");
    char out[256];
    s.records_folder(out);
    EXPECT_STREQ(out, "/opt/ov/records/");
    s.records_path_mode = 1;
    s.records_folder(out);
    EXPECT_STREQ(out, "/home/u/recs/");
    // Modes other than 1 tried here, 0 and 2, both fall back to the base folder.
    s.records_path_mode = 2;
    s.records_folder(out);
    EXPECT_STREQ(out, "/opt/ov/records/");
    // A custom path at the length limit stays inside the buffer.
    std::string long_path(255, 'a');
    text_copy(s.records_custom_path, long_path.c_str());
    s.records_path_mode = 1;
    s.records_folder(out);
    // 255 characters and the terminator fill the 256 bytes exactly, so the appended slash must not
    // make the text longer.
    EXPECT_EQ(std::strlen(out), 255u);
}

TEST(app_state, record_this_frame_skips_open_panels_then_follows_motion)
{
    cFake_inputs in;
    cApp_state s;
    // Nothing has moved and record_when_still is off, so the frame is skipped.
    EXPECT_FALSE(s.record_this_frame());
    in.moved = true;
    EXPECT_TRUE(s.record_this_frame());
    in.settings_shown = true;
    EXPECT_FALSE(s.record_this_frame());
    // Each panel has its own skip flag: clearing this one lets the open settings panel through,
    // while the record panel below still blocks.
    s.skip_when_settings_open = 0;
    EXPECT_TRUE(s.record_this_frame());
    in.record_shown = true;
    EXPECT_FALSE(s.record_this_frame());
    s.skip_when_panel_open = 0;
    in.moved = false;
    EXPECT_FALSE(s.record_this_frame());
    // Both panels are still open, but their flags are off, so stillness was the last obstacle and
    // this setting removes it.
    s.record_when_still = 1;
    EXPECT_TRUE(s.record_this_frame());
}

TEST(app_state, pulse_is_the_absolute_sine_in_degrees)
{
    cApp_state s;
    s.cycle_seconds = 15.0f;
    // The argument multiplies the seconds to give degrees: 15 * 2 = 30, whose sine is 0.5.
    EXPECT_NEAR(s.pulse(2.0f), 0.5f, 1e-6f);
    s.cycle_seconds = 270.0f;
    // The sine of 270 degrees is -1, so this and the 210 degree case, -0.5, show that the sign is
    // dropped.
    EXPECT_NEAR(s.pulse(1.0f), 1.0f, 1e-6f);
    s.cycle_seconds = 180.0f;
    // The sine of 180 degrees is not exactly 0 in floating point, hence the tolerance.
    EXPECT_NEAR(s.pulse(1.0f), 0.0f, 1e-6f);
    s.cycle_seconds = 210.0f;
    EXPECT_NEAR(s.pulse(1.0f), 0.5f, 1e-6f);
}

TEST(app_state, contrast_colour_and_ground_shadow)
{
    cFake_inputs in;
    // ground_shadow_visible takes no state and reads the global one, so the test works on that and
    // must restore what it changes.
    cApp_state& s = g_app_state;
    EXPECT_EQ(s.theme_contrast_color().to_word(), 0xFFFFFFFFu);
    in.dark = false;
    EXPECT_EQ(s.theme_contrast_color().to_word(), 0xFF000000u);

    const uint8_t tool = s.tool_mode;
    s.tool_mode = tool_brush;
    // The brush shows no shadow by default; the all-tools setting turns it on.
    EXPECT_FALSE(ground_shadow_visible());
    s.ground_shadow_all_tools = 1;
    EXPECT_TRUE(ground_shadow_visible());
    // Worker mode 6 suppresses the shadow that the all-tools setting gave.
    in.worker_mode = 6;
    EXPECT_FALSE(ground_shadow_visible());
    s.ground_shadow_all_tools = 0;
    // Worker mode is still 6 here, so these tools show the shadow by their own rule and not
    // through the setting.
    for (uint8_t t : {0, 36, 37}) {
        s.tool_mode = t;
        EXPECT_TRUE(ground_shadow_visible()) << int(t);
    }
    // Bones with normal_mode 0 and sub-mode 4 is the generator case, which shows the shadow as
    // well.
    s.tool_mode = tool_bones;
    s.normal_mode = 0;
    in.sub_mode = 4;
    EXPECT_TRUE(ground_shadow_visible());
    // The main switch overrules the tool rules.
    s.ground_shadow = 0;
    EXPECT_FALSE(ground_shadow_visible());
    // The checks above do not stop the test on failure, so these restoring lines run either way.
    s.ground_shadow = 1;
    s.normal_mode = 1;
    s.tool_mode = tool;
}

// ---- can_draw_now: every test fails alone ----

TEST_F(can_draw_now_test, passes_when_every_test_holds)
{
    // The baseline for the tests below: if this fails, their refusals prove nothing.
    EXPECT_TRUE(s.can_draw_now());
    EXPECT_TRUE(s.can_draw_with_tool());
}

TEST_F(can_draw_now_test, test_1_sculpt_brush_needs_an_object_under_its_vertex_limit)
{
    in.sculpt_fits = false;
    EXPECT_TRUE(s.can_draw_now());  // a mesh brush does not ask
    in.sculpt = true;
    // The passing query above has already recorded the later names, so they are cleared before the
    // exact comparison.
    in.asked.clear();
    EXPECT_FALSE(s.can_draw_now());
    // The first failing test ends the query: nothing later is asked.
    EXPECT_EQ(in.asked, std::set<std::string>{"sculpt_fits"});
    in.sculpt_fits = true;
    EXPECT_TRUE(s.can_draw_now());
}

TEST_F(can_draw_now_test, test_2_preview_view_tool_points_and_hidden_object)
{
    s.brush_preview_open = 1;
    EXPECT_FALSE(s.can_draw_now());
    // The middle button belongs to test 4, so its absence shows that the query ended at test 2.
    EXPECT_EQ(in.asked.count("middle"), 0u);
    s.brush_preview_open = 0;
    // Each condition is repaired before the next one is broken, so each refusal has a single
    // cause.
    s.tool_mode = tool_view;
    EXPECT_FALSE(s.can_draw_now());
    s.tool_mode = tool_brush;
    in.by_points = true;
    EXPECT_FALSE(s.can_draw_now());
    in.by_points = false;
    in.visible = false;
    EXPECT_FALSE(s.can_draw_now());
}

TEST_F(can_draw_now_test, test_3_creature_generator_draws_only_in_manual_edit)
{
    in.sub_mode = 4;
    EXPECT_TRUE(s.can_draw_now());  // normal mode does not ask
    // Sub-mode 4 starts to matter once normal_mode is 0, and manual editing then lifts the block
    // again.
    s.normal_mode = 0;
    EXPECT_FALSE(s.can_draw_now());
    in.manual_edit = true;
    EXPECT_TRUE(s.can_draw_now());
    s.normal_mode = 1;
}

TEST_F(can_draw_now_test, test_4_press_buttons_gestures_hand_keys_and_panels)
{
    // The press flag is a field of the state, not an input, so it is tried apart from the loop.
    s.press_taken = 1;
    EXPECT_FALSE(s.can_draw_now());
    s.press_taken = 0;
    // Pointers let one loop switch each input on and off in place.
    bool* flags[] = {&in.middle, &in.wp_rotate, &in.wp_normal, &in.wp_plane, &in.escape, &in.orbit,
                     &in.zoom,   &in.pan,       &in.in_hand,   &in.shift_ctrl, &in.over_ui};
    for (bool* flag : flags) {
        *flag = true;
        EXPECT_FALSE(s.can_draw_now()) << (flag - &in.middle);
        *flag = false;
        // Passing again after each reset proves that no earlier flag is still blocking.
        EXPECT_TRUE(s.can_draw_now());
    }
}

TEST_F(can_draw_now_test, test_5_frozen_object_in_normal_mode_only)
{
    in.frozen = true;
    EXPECT_FALSE(s.can_draw_now());
    // A frozen object is unchanged here; leaving normal mode is what allows drawing.
    s.normal_mode = 0;
    EXPECT_TRUE(s.can_draw_now());
    s.normal_mode = 1;
}

TEST_F(can_draw_now_test, test_6_panel_drag_and_readiness)
{
    in.panel_drag = true;
    EXPECT_FALSE(s.can_draw_now());
    in.panel_drag = false;
    // Nested inside the fixture's guard: readiness drops to 0 for the rest of this test and then
    // returns to 1.
    cReady_guard not_ready(0);
    EXPECT_FALSE(s.can_draw_now());
    // Neither refusal got as far as test 7, so the set needs no clearing in between.
    EXPECT_EQ(in.asked.count("render_lock"), 0u);
}

TEST_F(can_draw_now_test, test_7_brush_previews_rendering_with_the_lock)
{
    in.render_lock = true;
    EXPECT_FALSE(s.can_draw_now());
    // Object selection is test 8, so a missing question shows that the render lock stopped the
    // query first.
    EXPECT_EQ(in.asked.count("selected"), 0u);
}

TEST_F(can_draw_now_test, test_8_selected_object_not_waiting_for_recompute)
{
    in.selected = false;
    EXPECT_FALSE(s.can_draw_now());
    in.selected = true;
    in.waiting = true;
    EXPECT_FALSE(s.can_draw_now());
    // Both refusals, with no object and with a waiting one, came before the camera question of
    // test 9.
    EXPECT_EQ(in.asked.count("along"), 0u);
}

TEST_F(can_draw_now_test, test_9_camera_along_the_workplane_when_drawing_on_it)
{
    // The fresh state targets the workplane, so a camera looking along it blocks at once.
    in.along = true;
    EXPECT_FALSE(s.can_draw_now());
    // With a surface target the camera direction no longer matters.
    s.draw_target = draw_target_surface;
    EXPECT_TRUE(s.can_draw_now());
    s.draw_target = draw_target_workplane;
    s.tool_mode = tool_move;  // a tool without the workplane
    EXPECT_TRUE(s.can_draw_now());
}

TEST_F(can_draw_now_test, test_10_no_ui_element_under_a_held_press)
{
    // The element and the held button block only together: first the element alone, then both,
    // then the button alone.
    in.under_press = true;
    EXPECT_TRUE(s.can_draw_now());  // the left button is up
    in.left = true;
    EXPECT_FALSE(s.can_draw_now());
    in.under_press = false;
    EXPECT_TRUE(s.can_draw_now());
}

TEST_F(can_draw_now_test, draw_blocking_test_names_the_first_test_that_fails)
{
    // 0 means that nothing blocks.
    EXPECT_EQ(s.draw_blocking_test(), 0);
    // One failing input each, with the number of its test.
    struct cCase {
        bool* flag;
        int test;
    };
    // Tests 1 and 10 need two inputs at once and are checked below; test 3 depends on normal_mode
    // as well as an input, so it does not fit this table.
    const cCase cases[] = {{&in.by_points, 2}, {&in.over_ui, 4}, {&in.frozen, 5}, {&in.panel_drag, 6},
                           {&in.render_lock, 7}, {&in.waiting, 8}, {&in.along, 9}};
    for (const cCase& c : cases) {
        *c.flag = true;
        EXPECT_EQ(s.draw_blocking_test(), c.test);
        *c.flag = false;
    }
    in.left = true;
    in.under_press = true;
    EXPECT_EQ(s.draw_blocking_test(), 10);
    // With several failing, the earliest is named.
    in.along = true;
    // Tests 4, 9 and 10 now fail together and 4 is reported.
    in.over_ui = true;
    EXPECT_EQ(s.draw_blocking_test(), 4);
    // Adding a failure of test 1 moves the answer from 4 to 1 while the others still fail.
    in.sculpt = true;
    in.sculpt_fits = false;
    EXPECT_EQ(s.draw_blocking_test(), 1);
    EXPECT_FALSE(s.can_draw_now());
}

TEST_F(can_draw_now_test, can_draw_with_tool_needs_a_drawing_tool_and_a_press_not_in_empty_space)
{
    // Modes 8 to 17 are accepted without a gap, the lathes 16 and 17 included.
    for (int t = 8; t <= 17; ++t) {
        s.tool_mode = static_cast<uint8_t>(t);
        EXPECT_TRUE(s.can_draw_with_tool()) << t;
    }
    for (uint8_t t : {1, 7, 18, 35}) {
        s.tool_mode = t;
        // Drawing itself is allowed with these tools, so the refusal below comes from the tool
        // alone.
        EXPECT_TRUE(s.can_draw_now()) << int(t);
        EXPECT_FALSE(s.can_draw_with_tool()) << int(t);
    }
    s.tool_mode = tool_brush;
    // The tool is a valid one again, which leaves the press in empty space as the only cause.
    s.press_in_empty_space = 1;
    EXPECT_FALSE(s.can_draw_with_tool());
}

// ---- commands ----

TEST(app_state, boolean_mode_is_switched_off_for_other_tools_and_brushes)
{
    cFake_inputs in;
    cRecording_ui_services ui;
    cApp_state s;
    s.boolean_mode = 2;
    // With the brush tool and a brush that supports booleans the mode must survive and no message
    // may appear.
    in.boolean_ok = true;
    s.check_boolean_mode();
    EXPECT_EQ(s.boolean_mode, 2);
    EXPECT_TRUE(ui.messages().empty());

    in.boolean_ok = false;
    s.check_boolean_mode();
    EXPECT_EQ(s.boolean_mode, 0);
    // Switching off tells the user once, as an information message.
    EXPECT_TRUE(ui.posted_once("Boolean was disabled automatically", k_message_info, 4.0f));

    s.boolean_mode = 3;
    in.boolean_ok = true;
    // The brush still supports booleans, so the lathe tool is the reason this time.
    s.tool_mode = tool_lathe;
    s.check_boolean_mode();
    EXPECT_EQ(s.boolean_mode, 0);
    s.check_boolean_mode();  // already off: no second message
    // Two messages for three calls made with an unsuitable tool or brush: the last one found the
    // mode already 0.
    EXPECT_EQ(ui.messages().size(), 2u);
}

namespace {

// The library's shared radius record set to a range for one test.
class radius_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This record is shared by the whole process, so its limits and value are saved before a
        // test narrows them.
        cParam_float& r = g_brush_library.shared_params[k_shared_radius];
        saved_min_ = r.min;
        saved_max_ = r.max;
        saved_value_ = r.get();
    }
    void TearDown() override
    {
        cParam_float& r = g_brush_library.shared_params[k_shared_radius];
        // The limits go back before the value, so the saved value is set under the range it
        // belonged to; the current brush is then brought in line.
        r.min = saved_min_;
        r.max = saved_max_;
        g_brush_library.set_shared_value(k_shared_radius, saved_value_);
        g_brush_library.apply_shared_params_to_current();
    }
    // Writes the limits without checking them, which lets a test cross them on purpose, and leaves
    // the value as it was.
    static void set_range(float min, float max)
    {
        cParam_float& r = g_brush_library.shared_params[k_shared_radius];
        r.min = min;
        r.max = max;
    }
    static float shared() { return g_brush_library.shared_value(k_shared_radius); }

    // As a member it is installed before SetUp and removed after TearDown, so the restoring calls
    // still find the inputs.
    cFake_inputs in;

private:
    float saved_min_ = 0, saved_max_ = 0, saved_value_ = 0;
};

} // namespace

TEST_F(radius_test, minimum_radius_condition_lifts_small_radii_to_five)
{
    // The library minimum of 1 lies below 5, so the lift seen here can come only from the
    // condition.
    set_range(1.0f, 200.0f);
    in.min_radius = true;
    set_brush_radius(3.0f, 0);
    EXPECT_EQ(shared(), 5.0f);
    // A radius already above 5 passes unchanged.
    set_brush_radius(7.5f, 0);
    EXPECT_EQ(shared(), 7.5f);
    in.min_radius = false;
    set_brush_radius(3.0f, 0);
    EXPECT_EQ(shared(), 3.0f);
}

TEST_F(radius_test, radius_is_limited_to_the_library_range)
{
    set_range(2.0f, 200.0f);
    set_brush_radius(250.0f, 0);
    EXPECT_EQ(shared(), 200.0f);
    // The limit itself is accepted, not just values below it.
    set_brush_radius(200.0f, 0);
    EXPECT_EQ(shared(), 200.0f);
    set_brush_radius(0.5f, 0);
    EXPECT_EQ(shared(), 2.0f);
    // A negative radius is raised to the minimum like any other small one.
    set_brush_radius(-4.0f, 0);
    EXPECT_EQ(shared(), 2.0f);
    // Minimum 10 with the condition's 5: the library minimum still wins.
    set_range(10.0f, 200.0f);
    in.min_radius = true;
    set_brush_radius(3.0f, 0);
    EXPECT_EQ(shared(), 10.0f);
}

TEST_F(radius_test, crossed_limits_give_the_maximum)
{
    // The minimum is above the maximum here. For 250, raising to 300 and then cutting gives 200,
    // so the maximum must have the last word.
    set_range(300.0f, 200.0f);
    set_brush_radius(250.0f, 0);
    EXPECT_EQ(shared(), 200.0f);
    // 50 lies below both limits and still gives 200, not 300.
    set_brush_radius(50.0f, 0);
    EXPECT_EQ(shared(), 200.0f);
    set_brush_radius(500.0f, 0);
    EXPECT_EQ(shared(), 200.0f);
}

TEST_F(radius_test, radius_reaches_the_current_brush_and_the_spinner)
{
    set_range(1.0f, 200.0f);
    // The second argument is the refresh flag, which must reach the display as true.
    set_brush_radius(42.0f, 1);
    EXPECT_EQ(g_current_brush.value(k_brush_radius), 42.0f);
    EXPECT_EQ(in.shown_count, 1);
    EXPECT_EQ(in.shown_radius, 42.0f);
    EXPECT_TRUE(in.shown_refresh);
    set_brush_radius(999.0f, 0);
    // 999 is cut to 200 before it is passed on, so the brush and the display agree with the stored
    // value.
    EXPECT_EQ(g_current_brush.value(k_brush_radius), 200.0f);
    EXPECT_EQ(in.shown_radius, 200.0f);
    EXPECT_FALSE(in.shown_refresh);
}
