// After the start-up wiring every seam the lower layers left with a quiet
// default points at the shell's implementation, and each answers from the
// application state, the main UI and the pointer tracker.
#include <gtest/gtest.h>

#include <string>

#include "app/app_state.h"
#include "app/input/pointer_tracker.h"
#include "app/main_ui.h"
#include "app/shell_services.h"
#include "app/shell_services_impl.h"
#include "brushes/brush.h"
#include "brushes/brush_library.h"
#include "brushes/brush_record_services.h"
#include "brushes/brush_shell_services.h"
#include "foundation/app_state_base.h"
#include "foundation/files.h"
#include "modifiers/gizmos.h"
#include "render/frame_services.h"
#include "support/temp_folder.h"
#include "ui/element/pointer_tracker.h"
#include "ui/element/ui_painter.h"
#include "ui/element/ui_host.h"
#include "ui/panel/ui_main_base.h"
#include "ui/theme/ui_theme.h"

namespace {

// Installs the shell's services for one test and the quiet defaults after.
class shell_services_test : public ::testing::Test {
protected:
    // The fixture runs this before each test, because the TearDown of the test before has put the
    // quiet defaults back.
    void SetUp() override { install_shell_services(); }
    void TearDown() override
    {
        // A null argument gives a seam its quiet default again, so a later test in the same
        // program does not reach the shell's objects by accident.
        install_frame_services(nullptr);
        install_ui_host(nullptr);
        install_gizmo_services(nullptr);
        install_gizmo_painter(nullptr);
        install_ui_painter(nullptr);
        install_modifier_services(nullptr);
        install_scene_shell_services(nullptr);
        install_brush_shell_services(nullptr);
        install_brush_record_services(nullptr);
        install_theme_colour_values(nullptr);
        install_app_state(nullptr);
    }
};

// The names of a folder's files in listing order, each followed by a blank.
std::string listed(const std::string& folder)
{
    const cName_list names = dir_list(folder.c_str(), "*.*", false);
    std::string out;
    for (int i = 0; i < names.count(); ++i) out += std::string(names[i]) + " ";
    return out;
}

// One seam to compare. Both sides are plain addresses, so that seams with unrelated interface
// types fit into one table and one loop.
struct cSeam {
    const char* name;
    const void* installed;
    const void* shell;
};

} // namespace

TEST_F(shell_services_test, every_seam_points_at_the_shell_after_install)
{
    // The casts to a base class matter. An accessor hands out a base reference, and once both
    // sides are const void* the compiler adjusts nothing, so a base that does not sit at the start
    // of its object would compare unequal.
    const cSeam seams[] = {
        {"application state", &app_state_base(), static_cast<cApp_state_base*>(&g_app_state)},
        {"theme values", &theme_colour_values(), &g_app_state.theme_values},
        {"frame services", &frame_services(), &shell_frame_services()},
        {"UI host", &ui_host(), &shell_ui_host()},
        {"gizmo services", &gizmo_services(), &shell_gizmo_services()},
        {"gizmo painter", &gizmo_painter(), &gl_gizmo_painter()},
        {"UI painter", &ui_painter(), &gl_ui_painter()},
        {"modifier services", &modifier_services(), &shell_modifier_services()},
        {"scene shell services", &scene_shell_services(), &shell_scene_services()},
        {"brush shell services", &brush_shell_services(), &shell_brush_services()},
        {"brush record services", &brush_record_services(), &shell_brush_record_services()},
        {"pointer", &ui_pointer(), static_cast<cPointer_tracker_base*>(&g_pointer_tracker)},
        {"main UI", &ui_main(), static_cast<cUI_main_base*>(&g_main_ui)},
    };
    for (const cSeam& s : seams) EXPECT_EQ(s.installed, s.shell) << s.name;

    // The foundation's brush services are the library's: the worker count
    // set on the state reaches it.
    const int32_t saved = g_app_state.worker_count;
    // The sign is dropped on the way to the library: -3 set on the state arrives as 3 in the
    // unsigned counter.
    g_app_state.set_worker_count(-3);
    EXPECT_EQ(g_brush_library.worker_count.load(), 3u);
    g_app_state.set_worker_count(saved);

    // A second install keeps the same objects.
    install_shell_services();
    EXPECT_EQ(&frame_services(), &shell_frame_services());
    EXPECT_EQ(&ui_host(), &shell_ui_host());
}

TEST_F(shell_services_test, the_seams_answer_from_the_application_state)
{
    // The state is one object for the whole process and TearDown only unhooks the seams, so the
    // values changed here are saved first and put back at the end.
    cApp_state& s = g_app_state;
    const uint8_t tool = s.tool_mode;
    const uint8_t layout = s.viewport_layout;
    const float cycle = s.cycle_seconds;

    s.tool_mode = tool_mesh_select_quads;
    // Two seams read the same field. The literal 7 also pins the numeric value of
    // tool_mesh_select_quads.
    EXPECT_EQ(frame_services().tool_mode(), 7);
    EXPECT_EQ(modifier_services().tool_mode(), 7);
    EXPECT_TRUE(frame_services().is_select_tool());
    s.tool_mode = tool_lathe;
    EXPECT_TRUE(frame_services().lathe_around_origin());
    s.lathe_axis = 1;
    EXPECT_EQ(frame_services().lathe_rotation(), 90.0f);
    s.lathe_axis = 2;

    s.viewport_layout = 3;
    EXPECT_EQ(frame_services().view_layout(), 3);
    EXPECT_EQ(brush_shell_services().view_layout(), 3);

    // Both pulses follow the shared cycle counter, so the UI and the frame have to agree: at 15 s
    // an argument of 2 gives 0.5 from either seam.
    s.cycle_seconds = 15.0f;
    EXPECT_NEAR(ui_host().pulse(2.0f), 0.5f, 1e-6f);
    EXPECT_NEAR(frame_services().pulse(2.0f), 0.5f, 1e-6f);
    EXPECT_EQ(ui_host().timer_seconds(), 15.0);

    s.paint_color = {0.25f, 0.5f, 0.75f, 1.0f};
    // v is the third component of the colour, hence 0.75.
    EXPECT_EQ(modifier_services().drawing_colour().v, 0.75f);
    EXPECT_EQ(modifier_services().second_colour().v, s.second_paint_color.v);
    // One field feeds two answers: limit_modifiers() and short_brush_list() are both read from it.
    s.limit_modifiers = 0;
    EXPECT_FALSE(modifier_services().limit_modifiers());
    s.limit_modifiers = 1;
    EXPECT_TRUE(modifier_services().short_brush_list());

    // The write goes through the UI host and the read through the gizmo services, which shows that
    // both work on the same state.
    s.show_3d_ui = 0;
    EXPECT_FALSE(gizmo_services().show_3d_interface());
    ui_host().show_gizmos();
    EXPECT_TRUE(gizmo_services().show_3d_interface());

    s.swap_stroke_yz = 1;
    EXPECT_TRUE(brush_shell_services().swap_yz_in_stroke());
    s.swap_stroke_yz = 0;

    // The limit for a newer version lies between these two values: 6.072 does not count as newer
    // and 6.08 does.
    s.newest_version.store(6.072f);
    EXPECT_FALSE(ui_host().newer_version_found());
    s.newest_version.store(6.08f);
    EXPECT_TRUE(ui_host().newer_version_found());
    s.newest_version.store(0.0f);

    s.recorded_frames = 12;
    EXPECT_EQ(scene_shell_services().recorder_frame(), 12);
    // The recorder frame works in both directions: the seam reads recorded_frames and writes it
    // back.
    scene_shell_services().set_recorder_frame(4);
    EXPECT_EQ(s.recorded_frames, 4);
    s.recording = 1;
    EXPECT_TRUE(scene_shell_services().recording_clears_on_undo());
    // Recording alone is not enough. With this switch off, an undo leaves the records alone
    // although recording is still 1.
    s.clear_records_on_undo = 0;
    EXPECT_FALSE(scene_shell_services().recording_clears_on_undo());
    s.clear_records_on_undo = 1;
    s.recording = 0;
    s.recorded_frames = 0;

    s.tool_mode = tool;
    s.viewport_layout = layout;
    s.cycle_seconds = cycle;
}

TEST_F(shell_services_test, the_gizmo_seam_follows_the_pointer_and_keeps_the_drag_position)
{
    // The tracker is global too, so it is reset before and after. Otherwise a button or position
    // from another test could show through here, or this one's held button in the next.
    g_pointer_tracker.reset_tracker();
    g_pointer_tracker.move_to(120, 45);
    int16_t x = 0, y = 0;
    gizmo_services().pointer_position(x, y);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 45);
    EXPECT_FALSE(gizmo_services().left_button_held());
    g_pointer_tracker.buttons[pointer_left] = 1;
    EXPECT_TRUE(gizmo_services().left_button_held());
    g_pointer_tracker.reset_tracker();

    // x and y still hold 120 and 45 from the pointer, so the checks below can pass only if the
    // getter overwrites both. The -9 shows that negative positions survive.
    gizmo_services().set_previous_drag_position(7, -9);
    gizmo_services().previous_drag_position(x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, -9);
}

TEST_F(shell_services_test, releasing_the_left_button_clears_the_taken_press_and_the_handle)
{
    // The press and the handle are made active first, so that the zeros afterwards come from the
    // call. The axis is cleared to 255, not to 0.
    g_app_state.press_taken = 1;
    g_gizmo_drag.active = 1;
    g_gizmo_drag.param_index = 3;
    frame_services().clear_gizmo_drag();
    EXPECT_EQ(g_app_state.press_taken, 0);
    EXPECT_EQ(g_app_state.gizmo_drag_state, 0);
    EXPECT_EQ(g_app_state.gizmo_axis, 255);
}

TEST_F(shell_services_test, a_stroke_start_ends_the_hotkey_showing_mode_and_the_ui_animation)
{
    // Both fields belong to the main UI but are cleared through the brush seam. They start from
    // nonzero values, so a call that did nothing would fail.
    g_main_ui.hotkey_showing_mode = 1;
    g_main_ui.ui_animation_time = 2.5f;
    brush_shell_services().reset_stroke_transients();
    EXPECT_EQ(g_main_ui.hotkey_showing_mode, 0);
    EXPECT_EQ(g_main_ui.ui_animation_time, 0.0f);
}

TEST_F(shell_services_test, undo_deletes_only_the_last_recorded_frames)
{
    // Four of the seven files count as frames, 00001 to 00004, whatever the case of the extension.
    // 1234.tga has one digit too few, and the other two names are not numbers.
    cTemp_folder folder;
    for (const char* name : {"00001.tga", "00002.png", "00003.jpg", "00004.TGA", "notes.txt", "1234.tga", "zz.png"})
        folder.write(name, "x");
    cApp_state& s = g_app_state;
    std::string custom = folder.path();
    custom.pop_back();  // the state adds the separator
    text256 saved_path;
    // The user's own path is kept aside, because the next copy overwrites it in the global state.
    text_copy(saved_path, s.records_custom_path);
    text_copy(s.records_custom_path, custom.c_str());
    // Mode 1 makes the state take the records from the custom path, here the temporary folder.
    s.records_path_mode = 1;

    // The last frames are those with the highest numbers: a count of 2 takes 00003.jpg and
    // 00004.TGA and leaves 00001 and 00002.
    scene_shell_services().delete_last_recorded_frames(2);
    EXPECT_EQ(listed(folder.path()), "00001.tga 00002.png 1234.tga notes.txt zz.png ");
    scene_shell_services().delete_last_recorded_frames(0);
    EXPECT_EQ(listed(folder.path()), "00001.tga 00002.png 1234.tga notes.txt zz.png ");
    // More than there are: every frame goes, nothing else.
    scene_shell_services().delete_last_recorded_frames(5);
    EXPECT_EQ(listed(folder.path()), "1234.tga notes.txt zz.png ");

    s.records_path_mode = 0;
    text_copy(s.records_custom_path, saved_path);
}

TEST_F(shell_services_test, brush_records_take_the_users_id_and_the_shared_values)
{
    cApp_state& s = g_app_state;
    text256 saved_id;
    text_copy(saved_id, s.machine_id);
    text_copy(s.machine_id, "0A1B2C3D4E5F");
    char id[256] = {};
    brush_record_services().machine_identifier(id);
    EXPECT_STREQ(id, "0A1B2C3D4E5F");
    text_copy(s.machine_id, saved_id);

    // The shared radius belongs to the global library, so the old value goes back once the brush
    // has been checked.
    const float saved_radius = g_brush_library.shared_value(k_shared_radius);
    g_brush_library.set_shared_value(k_shared_radius, 57.0f);
    // The brush is given no radius of its own. It answers 57 because its value comes from the
    // library's shared one.
    cBrush brush(1);
    EXPECT_EQ(brush.value(k_brush_radius), 57.0f);
    g_brush_library.set_shared_value(k_shared_radius, saved_radius);
}

TEST(frame_window_counter, counts_200_ms_windows_with_frames)
{
    // The number goes up when a frame falls 200 ms or more after the window's start: 1199 is still
    // in the window of 1000, and 1200 opens the second.
    cFrame_window_counter c;
    EXPECT_EQ(c.note(1000), 1);
    EXPECT_EQ(c.note(1100), 1);
    EXPECT_EQ(c.note(1199), 1);
    EXPECT_EQ(c.note(1200), 2);
    // A gap of several windows without frames counts as one more window.
    EXPECT_EQ(c.note(5000), 3);
    EXPECT_EQ(c.note(5001), 3);
}

TEST_F(shell_services_test, the_library_load_holds_the_workers_and_then_ends_the_pending_library)
{
    cApp_state& s = g_app_state;
    const uint8_t pending = s.library_pending, loaded = s.library_loaded;
    s.library_pending = 1;
    s.library_loaded = 0;
    // While the library loads, idle_ready is 0, which holds the workers back. The pending mark has
    // to stay until the load is finished, so it is still 1 here.
    brush_shell_services().library_load_started();
    EXPECT_EQ(s.idle_ready.load(), 0);
    EXPECT_EQ(s.library_pending, 1);
    // Finishing changes three fields together: the workers may go on, nothing is pending any more
    // and the library counts as loaded.
    brush_shell_services().library_load_finished();
    EXPECT_EQ(s.idle_ready.load(), 1);
    EXPECT_EQ(s.library_pending, 0);
    EXPECT_EQ(s.library_loaded, 1);
    s.library_pending = pending;
    s.library_loaded = loaded;
}
