// The main UI object: its panels and their drawing order, the action queue
// with the per-frame update, the redraw decision, the relayout and the main
// settings file.
#include "support/main_ui_fixture.h"
#include "support/temp_folder.h"

#include <functional>

#include "brushes/brush_library.h"
#include "app/preferences.h"
#include "app/shell_services.h"
#include "foundation/files.h"
#include "ui/widgets/spinner.h"

namespace {

// Exercises the one global g_main_ui from outside: its panel table, start values, action queue,
// status line, redraw decision, relayout and settings file. A queued action passes through three
// stages: queue_action() stores it, ui_frame_update() posts a deferred task, and the task
// manager's tick runs the queue. The status text follows the same frame update, which fades it
// unless a text was set in that frame. Because every test shares this object, the fixtures save
// what they redirect and tests begin by setting the flags they depend on.
int g_calls_a = 0;
int g_calls_b = 0;
void action_a() { ++g_calls_a; }
void action_b() { ++g_calls_b; }
// Adds to the queue while the queue is being run. It counts in g_calls_a, so g_calls_b moves only
// if the action it queued has run as well.
void action_queueing_b()
{
    ++g_calls_a;
    g_main_ui.queue_action(action_b);
}

}  // namespace

TEST(main_ui_panels, are_registered_in_table_order_with_the_preference_pages_last)
{
    cTri_UI_Main& m = g_main_ui;
    // Holds addresses, so both identity and position are checked: 37 named panels followed by the
    // nine preference pages, 46 in all. A new panel needs its entry here at the same position.
    const std::vector<const cTri_UI_Panel*> expected = {
        &m.drawing_settings_panel,   &m.brush_library_middle_panel, &m.brush_library_lower_panel,
        &m.brush_library_top_panel,  &m.basic_brushes_panel,        &m.quick_actions_panel,
        &m.object_modifiers_panel,   &m.brush_editor_left_panel,    &m.brush_editor_right_panel,
        &m.brush_editor_header_panel, &m.lathe_panel,               &m.bone_edit_panel,
        &m.rig_panel,                &m.creature_generator_panel,   &m.sweep_panel,
        &m.transform_panel,          &m.plant_panel,                &m.mesh_variants_panel,
        &m.building_sections_panel,  &m.building_panel,             &m.brush_browser_panel,
        &m.file_panel,               &m.record_panel,               &m.render_panel,
        &m.layers_panel,             &m.layers_manage_panel,        &m.palette_panel,
        &m.alpha_exporter_panel,     &m.tool_bar_panel,             &m.menu_bar_panel,
        &m.welcome_panel,            &m.help_panel,                 &m.preferences_tabs_panel,
        &m.sculpt_options_panel,     &m.bone_hints_panel,           &m.popup_panel,
        &m.popup_text_panel,         &m.preference_pages[0],        &m.preference_pages[1],
        &m.preference_pages[2],      &m.preference_pages[3],        &m.preference_pages[4],
        &m.preference_pages[5],      &m.preference_pages[6],        &m.preference_pages[7],
        &m.preference_pages[8],
    };
    // Asserted first, because the loop indexes panel_list by the expected size and would read past
    // the end of a shorter list.
    ASSERT_EQ(m.panel_list.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(m.panel_list[i], expected[i]) << "entry " << i;
}

TEST(main_ui_panels, carry_their_placements_names_and_descriptions)
{
    cTri_UI_Main& m = g_main_ui;
    struct cPlacement {
        const cTri_UI_Panel* panel;
        int left, right, top, bottom;
    };
    // The panels that nothing re-places later.
    const cPlacement fixed[] = {
        {&m.brush_library_top_panel, -23, -2, 0, 9},   {&m.basic_brushes_panel, -14, -2, 0, 32767},
        {&m.rig_panel, -14, -2, 13, 19},               {&m.sweep_panel, -14, -2, 18, 25},
        {&m.building_sections_panel, -20, -14, 5, 10}, {&m.brush_browser_panel, 3, -3, 1, -1},
        {&m.layers_panel, 2, 14, 0, -4},               {&m.layers_manage_panel, 2, 14, -4, 32767},
        {&m.palette_panel, 14, 26, 0, 19},             {&m.tool_bar_panel, -2, 32767, 0, 32767},
        {&m.menu_bar_panel, 0, 2, 0, 32767},           {&m.welcome_panel, 0, 32767, 0, 32767},
        {&m.help_panel, 18, -18, 3, -3},               {&m.preferences_tabs_panel, 11, 17, 11, -19},
        {&m.bone_hints_panel, 39, -11, -8, -2},        {&m.popup_panel, 0, 1, 0, 1},
        {&m.popup_text_panel, 30, -30, 20, -20},       {&m.preference_pages[4], 17, -11, 10, -20},
    };
    for (const cPlacement& p : fixed) {
        EXPECT_EQ(p.panel->left, p.left);
        EXPECT_EQ(p.panel->right, p.right);
        EXPECT_EQ(p.panel->top, p.top);
        EXPECT_EQ(p.panel->bottom, p.bottom);
    }
    EXPECT_STREQ(m.file_panel.name, "File");
    EXPECT_STREQ(m.record_panel.name, "Record");
    EXPECT_STREQ(m.render_panel.name, "Render");
    EXPECT_STREQ(m.layers_manage_panel.name, "Layers Manage");
    EXPECT_STREQ(m.layers_manage_panel.description, m.layers_panel.description);
    // rfind with position 0 can match only at the very start, so this is a prefix test: the rest
    // of the description may change freely.
    EXPECT_EQ(std::string(m.palette_panel.description).rfind("Here you can choose brush color.", 0), 0u);
    EXPECT_STREQ(m.tool_bar_panel.name, "");
    // The preference pages are copies that share nothing with a temporary.
    EXPECT_TRUE(m.preference_pages[0].sections.empty());
    EXPECT_EQ(m.drawing_settings_panel.name[0], 0);
}

TEST(main_ui_panels, start_with_the_tables_values)
{
    const cTri_UI_Main& m = g_main_ui;
    // -4 is also the floor of the fade, so the status line starts fully faded out.
    EXPECT_EQ(m.status_fade, -4.0f);
    EXPECT_EQ(m.preset_size, 2);
    EXPECT_EQ(m.brush_library_view, 2);
    EXPECT_EQ(m.your_brushes_open, 1);
    EXPECT_EQ(m.other_brushes_open, 0);
    EXPECT_EQ(m.official_brushes_open, 1);
    EXPECT_EQ(m.fit_distance, 3.0f);
    EXPECT_EQ(m.navigation_tips, 1);
    EXPECT_EQ(m.creature_panel_tab, 6);
    EXPECT_EQ(m.radial_spinner_limit, 16);
    // This offset is added to the unit computed from the window size; the relayout test below gets
    // 16 + 2 = 18 from it.
    EXPECT_EQ(m.metrics.size_offset, 2);
    // Equal addresses mean the member refers to the global framebuffer and is not a second one.
    EXPECT_EQ(&m.scene_framebuffer, &g_scene_framebuffer);
    // The ten path input channels, "const" first and "rand" last.
    ASSERT_EQ(m.channel_names.count(), 10);
    EXPECT_STREQ(m.channel_names[0], "const");
    EXPECT_STREQ(m.channel_names[9], "rand");
    // The toolkit's cursor to the strip points at the member panel.
    EXPECT_EQ(static_cast<const cUI_main_base&>(m).drawing_settings_panel, &m.drawing_settings_panel);
    EXPECT_EQ(&ui_main(), &m);
}

// ---- action queue and the per-frame update ----

class main_ui_actions : public cMain_ui_test {
protected:
    void SetUp() override
    {
        cMain_ui_test::SetUp();
        // The counters are file-level variables and would otherwise carry the calls of one test
        // into the next.
        g_calls_a = g_calls_b = 0;
    }
};

TEST_F(main_ui_actions, a_function_queued_twice_runs_once_and_one_queued_meanwhile_runs_in_the_same_pass)
{
    g_main_ui.queue_action(action_a);
    g_main_ui.queue_action(action_a);
    g_main_ui.queue_action(nullptr);
    // Three calls leave one entry: the repeated function is recognised as already queued and the
    // null pointer is dropped, so the runner never meets either.
    ASSERT_EQ(g_main_ui.deferred_actions.size(), 1u);
    ui_run_deferred_actions();
    EXPECT_EQ(g_calls_a, 1);

    g_main_ui.queue_action(action_queueing_b);
    // The runner has to look at the queue again after each call. One that worked through a list
    // fixed at the start would leave action_b waiting and the queue not empty.
    ui_run_deferred_actions();
    EXPECT_EQ(g_calls_a, 2);
    EXPECT_EQ(g_calls_b, 1);
    EXPECT_TRUE(g_main_ui.deferred_actions.empty());
}

TEST_F(main_ui_actions, wait_for_the_release_of_a_held_button_before_the_tick_runs_them)
{
    // While the button is held the frame update leaves the actions waiting, so even the tick that
    // follows runs nothing. An action therefore cannot change panels in the middle of a click.
    pointer.press(500, 300);
    g_main_ui.queue_action(action_a);
    ui_frame_update(20);
    g_deferred_tasks.tick(20);
    EXPECT_EQ(g_calls_a, 0);

    pointer.release();
    ui_frame_update(20);
    // Posted with a delay of 1 ms: the next tick runs it.
    g_deferred_tasks.tick(20);
    EXPECT_EQ(g_calls_a, 1);
    EXPECT_TRUE(g_main_ui.deferred_actions.empty());
}

TEST_F(main_ui_actions, are_posted_once_however_many_ticks_come_before_the_task_runs)
{
    // Compared with a count taken beforehand, since the global task list may already hold tasks
    // from elsewhere.
    const size_t before = g_deferred_tasks.size();
    ui_frame_update(20);
    ui_frame_update(20);
    ui_frame_update(20);
    EXPECT_EQ(g_deferred_tasks.size(), before + 1);
}

TEST_F(main_ui_actions, the_frame_update_does_nothing_while_the_ui_is_off)
{
    cClick_taker& e = show_with_taker(g_main_ui.file_panel);
    g_main_ui.ui_active = 0;
    const size_t before = g_deferred_tasks.size();
    // Set above the floor so that an unwanted fade would be visible; at -4 it could fall no
    // further and the check would prove nothing.
    g_main_ui.status_fade = 1.0f;
    ui_frame_update(20);
    EXPECT_EQ(e.ticked_ms, 0);
    EXPECT_EQ(g_deferred_tasks.size(), before);
    EXPECT_EQ(g_main_ui.status_fade, 1.0f);
    // The counter-check: with the switch back on the same element gets its 20 ms, so the zero
    // above came from the switch and not from a panel that is never ticked.
    g_main_ui.ui_active = 1;
    ui_frame_update(20);
    EXPECT_EQ(e.ticked_ms, 20);
}

TEST_F(main_ui_actions, modal_panel_and_input_acceptance_follow_the_welcome_screen)
{
    cTri_UI_Main& m = g_main_ui;
    show(m.file_panel);
    EXPECT_TRUE(m.panel_accepts_input(&m.file_panel));
    // This page is accepted although the test has not shown it: with no modal panel open, input is
    // refused only for a null panel.
    EXPECT_TRUE(m.panel_accepts_input(&m.preference_pages[8]));
    EXPECT_FALSE(m.panel_accepts_input(nullptr));
    // Set by hand because this fixture does not run the start-up builder, which normally gives the
    // welcome screen its backdrop.
    m.welcome_panel.backdrop = 1;
    show(m.welcome_panel);
    EXPECT_EQ(m.modal_panel(), &m.welcome_panel);
    EXPECT_FALSE(m.panel_accepts_input(&m.file_panel));
    EXPECT_TRUE(m.panel_accepts_input(&m.welcome_panel));
}

TEST_F(main_ui_actions, marking_with_skip_changes_nothing)
{
    // Cleared first, so that a mark made in spite of the skip argument would be noticed.
    for (cTri_UI_Panel* p : g_main_ui.panel_list) p->dirty = 0;
    g_main_ui.mark_all_dirty(true);
    for (cTri_UI_Panel* p : g_main_ui.panel_list) EXPECT_EQ(p->dirty, 0);
    g_main_ui.mark_all_dirty(false);
    for (cTri_UI_Panel* p : g_main_ui.panel_list) EXPECT_EQ(p->dirty, 1);
}

// ---- status fade in the per-frame update ----

using main_ui_status_fade = cMain_ui_test;

TEST_F(main_ui_status_fade, falls_by_the_elapsed_time_over_200_ms_and_stops_at_minus_4)
{
    cTri_UI_Main& m = g_main_ui;
    show_with_taker(m.file_panel);
    // Needed for a gradual fade: with the mouse off the UI the value drops to -4 in a single
    // frame.
    pointer.move_to(100, 100);  // over the File panel: the mouse is over the UI
    m.status_fade = 1.0f;
    // 100 ms / 200 = 0.5 is taken off 1.0. The next frame takes 300 / 200 = 1.5 and ends at -1.0;
    // the last would take 25 and is stopped at -4.
    ui_frame_update(100);
    EXPECT_FLOAT_EQ(m.status_fade, 0.5f);
    ui_frame_update(300);
    EXPECT_FLOAT_EQ(m.status_fade, -1.0f);
    ui_frame_update(5000);
    EXPECT_FLOAT_EQ(m.status_fade, -4.0f);
}

TEST_F(main_ui_status_fade, holds_in_a_frame_with_a_status_text_and_drops_when_the_mouse_leaves_the_ui)
{
    cTri_UI_Main& m = g_main_ui;
    show_with_taker(m.file_panel);
    pointer.move_to(100, 100);
    m.status_fade = 0.75f;
    // The flag suspends the fade for this frame; without it 100 ms would bring 0.75 down to 0.25.
    m.status_set_this_frame = 1;
    ui_frame_update(100);
    EXPECT_FLOAT_EQ(m.status_fade, 0.75f);
    // Leaving the UI skips the gradual fade: 20 ms would take off only 0.1, yet the value goes
    // straight to the floor.
    pointer.move_to(700, 300);  // the viewport
    ui_frame_update(20);
    EXPECT_FLOAT_EQ(m.status_fade, -4.0f);
}

TEST_F(main_ui_status_fade, set_status_text_raises_by_one_frame_over_50_ms_and_keeps_within_range)
{
    cTri_UI_Main& m = g_main_ui;
    g_app_state.fps_average = 50;  // 20 ms frames: +0.4 per call
    // An empty text is ignored altogether: it neither raises the fade nor marks the frame as
    // having a status.
    m.set_status_text("");
    EXPECT_EQ(m.status_fade, -4.0f);
    EXPECT_EQ(m.status_set_this_frame, 0);
    m.set_status_text("hello");
    EXPECT_STREQ(m.status_text, "hello");
    EXPECT_FLOAT_EQ(m.status_fade, -3.6f);
    EXPECT_EQ(m.status_set_this_frame, 1);
    // Twenty more steps of 0.4 would add 8 to -3.6 and reach 4.4, so the result shows the upper
    // limit of 1.
    for (int i = 0; i < 20; ++i) m.set_status_text("hello");
    EXPECT_FLOAT_EQ(m.status_fade, 1.0f);
    // A measured rate of 0 counts as 1000 ms frames: +20, clamped.
    g_app_state.fps_average = 0;
    m.status_fade = -4.0f;
    m.set_status_text("x");
    EXPECT_FLOAT_EQ(m.status_fade, 1.0f);
}

TEST_F(main_ui_status_fade, a_text_reaching_exactly_zero_does_not_count_as_set)
{
    cTri_UI_Main& m = g_main_ui;
    g_app_state.fps_average = 50;
    // The step of 0.4 cancels this start value exactly. The flag depends on the new fade being
    // non-zero, not positive: in the test above -3.6 sets it, here 0 does not.
    m.status_fade = -0.4f;
    m.set_status_text("x");
    EXPECT_FLOAT_EQ(m.status_fade, 0.0f);
    EXPECT_EQ(m.status_set_this_frame, 0);
}

TEST_F(main_ui_status_fade, the_keyed_form_brackets_the_key_and_skips_empty_or_equal_descriptions)
{
    cStatus_forwarding_host host;
    cTri_UI_Main& m = g_main_ui;
    m.set_status_with_key("F3", "Open the file");
    EXPECT_STREQ(m.status_text, "[F3] Open the file");
    m.set_status_with_key("", "Plain");
    EXPECT_STREQ(m.status_text, "Plain");
    // An empty description, or one that merely repeats the key, leaves the previous text standing,
    // so "Plain" is still there after both calls.
    m.set_status_with_key("Q", "");
    m.set_status_with_key("Q", "Q");
    EXPECT_STREQ(m.status_text, "Plain");
}

// ---- redraw decision ----

class main_ui_redraw : public cMain_ui_test {
protected:
    void TearDown() override
    {
        // The brush belongs to the shared library, so its flag is put back here; these tests set
        // it both ways.
        g_brush_library.current_brush().preview_dirty = saved_preview_dirty_;
        cMain_ui_test::TearDown();
    }
    // The initialiser runs when the fixture object is constructed, before SetUp and the test body,
    // so it holds the value from before the test.
    uint8_t saved_preview_dirty_ = g_brush_library.current_brush().preview_dirty;
};

TEST_F(main_ui_redraw, each_of_the_eleven_reasons_alone_asks_for_a_frame)
{
    cTri_UI_Main& m = g_main_ui;
    g_brush_library.current_brush().preview_dirty = 0;
    // Without a quiet start every reason would seem to work, because some other one could already
    // be asking for a frame.
    ASSERT_FALSE(m.needs_redraw());
    // Declared outside the list because hint_target keeps a pointer to it while needs_redraw()
    // runs.
    ui_element target(10, 10, 10, 10);
    const std::vector<std::pair<const char*, std::function<void()>>> reasons = {
        {"animation", [&] { m.ui_animation_time = 0.5f; }},
        {"status text", [&] { m.status_set_this_frame = 1; }},
        {"starting", [] { g_app_ready.store(0); }},
        {"redraw request", [] { g_app_state.redraw_requested.store(1); }},
        {"welcome screen", [&] { m.welcome_panel.conditions.enabled = 1; }},
        {"hint target", [&] { m.hint_target = &target; }},
        {"drag", [&] { g_scrolled_panel = &m.file_panel; }},
        {"plant countdown", [&] { services.countdown = 3; }},
        {"quick actions", [&] { m.quick_actions_panel.conditions.enabled = 1; }},
        {"brush editor", [&] { m.brush_editor_left_panel.conditions.enabled = 1; }},
        {"brush preview", [] { g_brush_library.current_brush().preview_dirty = 1; }},
    };
    for (const auto& [name, set] : reasons) {
        set();
        EXPECT_TRUE(m.needs_redraw()) << name;
        // This undoes the reasons kept in the main state, such as the animation time and the hint
        // target; the lines after it undo the others by hand. A new reason in the list needs its
        // undo in one of the two places.
        reset_main_state();
        g_app_ready.store(1);
        services.countdown = 0;
        m.welcome_panel.conditions.enabled = 0;
        m.quick_actions_panel.conditions.enabled = 0;
        m.brush_editor_left_panel.conditions.enabled = 0;
        g_brush_library.current_brush().preview_dirty = 0;
        // Checks the undo itself: a reason left standing would make all the following ones pass by
        // mistake.
        ASSERT_FALSE(m.needs_redraw()) << "after " << name;
    }
}

TEST_F(main_ui_redraw, the_panel_reasons_mark_only_the_first_panel_that_holds)
{
    cTri_UI_Main& m = g_main_ui;
    show(m.quick_actions_panel);
    show(m.brush_editor_left_panel);
    g_brush_library.current_brush().preview_dirty = 1;
    // All three marks are cleared while all three reasons hold, so each call shows which reason is
    // reached first: quick actions, then the brush editor, then the brush preview.
    m.quick_actions_panel.dirty = 0;
    m.brush_editor_left_panel.dirty = 0;
    m.brush_editor_header_panel.dirty = 0;
    EXPECT_TRUE(m.needs_redraw());
    EXPECT_EQ(m.quick_actions_panel.dirty, 1);
    EXPECT_EQ(m.brush_editor_left_panel.dirty, 0);
    // Taking away the winning reason lets the next one through. Marking only one panel per call
    // keeps the others from being redrawn needlessly.
    m.quick_actions_panel.conditions.enabled = 0;
    EXPECT_TRUE(m.needs_redraw());
    EXPECT_EQ(m.brush_editor_left_panel.dirty, 1);
    EXPECT_EQ(m.brush_editor_header_panel.dirty, 0);
    m.brush_editor_left_panel.conditions.enabled = 0;
    EXPECT_TRUE(m.needs_redraw());
    EXPECT_EQ(m.brush_editor_header_panel.dirty, 1);
}

TEST_F(main_ui_redraw, while_starting_a_dirty_brush_preview_marks_nothing)
{
    cTri_UI_Main& m = g_main_ui;
    g_brush_library.current_brush().preview_dirty = 1;
    // Starting up is decided before the brush preview is looked at, so the frame is asked for but
    // the header panel stays unmarked.
    g_app_ready.store(0);
    m.brush_editor_header_panel.dirty = 0;
    EXPECT_TRUE(m.needs_redraw());  // starting
    EXPECT_EQ(m.brush_editor_header_panel.dirty, 0);
}

// ---- relayout ----

TEST_F(cMain_ui_test, relayout_closes_the_popup_lays_out_twice_and_sets_the_radius_maximum_to_ten_units)
{
    cTri_UI_Main& m = g_main_ui;
    // The popup is opened first because the relayout must close it: its placement and source menu
    // belong to the old layout.
    m.open_popup(&m.file_panel, nullptr);
    ASSERT_TRUE(m.popup_is_open());
    ui_relayout_all();
    EXPECT_FALSE(m.popup_is_open());
    EXPECT_EQ(m.popup_panel.conditions.enabled, 0);
    EXPECT_EQ(m.popup_source_menu, nullptr);
    // The help is built once in each of the two passes. The start-up test counts 3, as the builder
    // adds one build of its own before them.
    EXPECT_EQ(services.help_builds, 2);
    // 1280 x 720: unit trunc(720 / 45 + 0.5) = 16, plus the size offset 2.
    EXPECT_EQ(m.metrics.unit, 18);
    // Ten units of 18 pixels. The maximum follows the unit, so it changes with the window size and
    // the user's size offset.
    EXPECT_FLOAT_EQ(g_brush_radius_record.maximum, 180.0f);
    // Nothing shown: between the menu bar and the tool bar, 2 units each.
    EXPECT_EQ(g_viewport_rect.x, 36);
    EXPECT_EQ(g_viewport_rect.y, 0);
    // Two units of 18 make 36 pixels on either side, which leaves 1208 of the 1280 for the
    // viewport.
    EXPECT_EQ(g_viewport_rect.w, 1280 - 36 - 36);
    EXPECT_EQ(g_viewport_rect.h, 720);
    for (cTri_UI_Panel* p : m.panel_list) EXPECT_EQ(p->dirty, 1);
}

// ---- the main settings file ----

class main_ui_settings_file : public cMain_ui_test {
protected:
    void SetUp() override
    {
        cMain_ui_test::SetUp();
        cValue_registry& r = g_main_ui.settings_registry;
        // The folder is kept as a pointer, but the name has to be copied, because the registry's
        // own buffer is overwritten just below.
        saved_folder_ = r.folder;
        text_copy(saved_name_, r.file_name);
        text_copy(folder_, temp.path().c_str());
        // The registry stores only the pointer, so the text has to live in the fixture: a local
        // array would be gone before the test body runs. TearDown points the registry back before
        // this member is destroyed.
        r.folder = folder_;
        text_copy(r.file_name, "settings_test.txt");
        saved_save_at_exit_ = g_save_preferences_at_exit;
        // Saving at close depends on this flag, so it is forced on whatever the user's preference;
        // its old value returns in TearDown.
        g_save_preferences_at_exit = 1;
    }
    void TearDown() override
    {
        cValue_registry& r = g_main_ui.settings_registry;
        r.folder = saved_folder_;
        text_copy(r.file_name, saved_name_);
        g_save_preferences_at_exit = saved_save_at_exit_;
        cMain_ui_test::TearDown();
    }
    uint8_t saved_save_at_exit_ = 1;
    cTemp_folder temp;
    text256 folder_ = {};
    const char* saved_folder_ = nullptr;
    text256 saved_name_ = {};
};

TEST_F(main_ui_settings_file, saving_at_close_writes_the_file_and_reset_deletes_it)
{
    save_settings_on_close();
    ASSERT_TRUE(file_exists(temp.file("settings_test.txt").c_str()));
    const int32_t preset_size = g_main_ui.preset_size;
    EXPECT_TRUE(reset_settings(false));
    EXPECT_FALSE(file_exists(temp.file("settings_test.txt").c_str()));
    // The program goes on with its current values and writes nothing at exit.
    EXPECT_EQ(g_main_ui.preset_size, preset_size);
    // After a reset the close must not write the file again, or the values just discarded would be
    // back at the next start.
    save_settings_on_close();
    EXPECT_EQ(cTemp_folder::files_in(temp.path()), 0);
    // A missing file is no error: the delete's result is returned as it is.
    EXPECT_FALSE(reset_settings(false));
}

TEST(main_ui_settings_names, the_file_name_carries_the_version_with_underscores)
{
    text256 name;
    // Each dot becomes an underscore and the digits stay as they are, which gives the name the
    // start-up test expects. An empty version still yields a usable name.
    settings_file_name("6.072", name);
    EXPECT_STREQ(name, "user/settings_6_072.txt");
    settings_file_name("6.1", name);
    EXPECT_STREQ(name, "user/settings_6_1.txt");
    settings_file_name("", name);
    EXPECT_STREQ(name, "user/settings_.txt");
}

// ---- small operations of the builders ----

TEST_F(cMain_ui_test, the_radius_spinner_is_bound_to_the_radius_record_always_shown_and_never_snapping)
{
    // Static because the spinner keeps this address and remains in the panel after the test body
    // returns; a plain local would leave it pointing at dead memory.
    static float radius = 32.0f;
    cBrush_radius_record saved = g_brush_radius_record;
    g_brush_radius_record.value = &radius;
    g_brush_radius_record.minimum = 1.0f;
    g_brush_radius_record.maximum = 200.0f;
    text_copy(g_brush_radius_record.name, "Radius");
    cTri_UI_Panel& p = g_main_ui.record_panel;
    p.clear();
    built_.push_back(&p);
    g_main_ui.add_brush_radius_spinner(p);
    // Restored as soon as the spinner is built and before any assertion can leave the test. The
    // range read below is still 1 to 200, so the spinner took its limits at build time.
    g_brush_radius_record = saved;

    auto* spinner = dynamic_cast<ui3_Spinner<float>*>(g_main_ui.last_added_element);
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->value, &radius);
    EXPECT_EQ(spinner->minimum, 1.0f);
    EXPECT_EQ(spinner->maximum, 200.0f);
    EXPECT_STREQ(spinner->name_text, "Radius");
    EXPECT_EQ(std::string(spinner->description_text).rfind("Brush radius can depend from pen pressure", 0), 0u);
    EXPECT_EQ(spinner->snapping, ui_spinner_snap_never);
    EXPECT_EQ(spinner->predicate, always_true);
}

TEST_F(cMain_ui_test, the_modifiers_tool_action_and_the_workplane_menu_mark)
{
    // Starts from a value other than 1, so the change to 1 can only come from the action.
    g_app_state.tool_mode = 8;
    set_tool_modifiers();
    EXPECT_EQ(g_app_state.tool_mode, 1);

    cTri_UI_Main& m = g_main_ui;
    for (cTri_UI_Panel* p : m.panel_list) p->dirty = 0;
    // With no workplane menu there is nothing to mark, and the popup panel is left alone as well.
    m.workplane_menu_panel = nullptr;
    m.mark_workplane_menu_dirty();
    EXPECT_EQ(m.popup_panel.dirty, 0);
    // Any panel can stand in for the menu. Both it and the popup panel are marked, as the menu may
    // be on display inside the popup; unrelated panels stay as they were.
    m.workplane_menu_panel = &m.record_panel;
    m.mark_workplane_menu_dirty();
    // Cleared before the checks, so the global does not keep pointing at the record panel.
    m.workplane_menu_panel = nullptr;
    EXPECT_EQ(m.record_panel.dirty, 1);
    EXPECT_EQ(m.popup_panel.dirty, 1);
    EXPECT_EQ(m.file_panel.dirty, 0);
}

// ---- the shell's seams into the main UI ----

TEST_F(cMain_ui_test, the_shells_host_and_frame_services_reach_the_status_line_and_the_ui_switch)
{
    cTri_UI_Main& m = g_main_ui;
    // Makes one call worth 0.4, so the fade goes from -4 to -3.6 and, being non-zero, sets the
    // flag checked below.
    g_app_state.fps_average = 50;
    shell_ui_host().set_status_line("Save");
    EXPECT_STREQ(m.status_text, "Save");
    EXPECT_STREQ(shell_ui_host().status_line(), "Save");
    EXPECT_EQ(m.status_set_this_frame, 1);
    // The frame starts: no status text set in it yet.
    shell_frame_services().refresh_dirty_panels();
    EXPECT_EQ(m.status_set_this_frame, 0);
    EXPECT_TRUE(shell_frame_services().ui_shown());
    m.ui_active = 0;
    EXPECT_FALSE(shell_frame_services().ui_shown());
}
