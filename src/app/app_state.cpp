// The application state's construction, its queries and its two commands.
// The queries read the subsystems around the state only through
// app_state_inputs(), so that every test of can_draw_now can fail alone
// under a fake; the default inputs live in app_state_inputs.cpp.
#include "app/app_state.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "brushes/brush_library.h"
#include "foundation/services.h"

std::atomic<uint8_t> g_app_ready{0};
// Constructed before main runs, so the constructor can rely on nothing that start-up sets later.
cApp_state g_app_state;

cApp_state::cApp_state()
{
    // The swatch file lies in "user" under the program folder, which
    // start-up fills in later; the path is built when the file is read.
    swatch_registry.folder = base_folder;
    text_copy(swatch_registry.file_name, "user/color_swatches.txt");

    // The custom frames folder starts in the user's home folder.
    const char* home = std::getenv("HOME");
    // HOME "/home/u" gives "/home/u/ovravantry_recs"; the check below keeps a HOME that already
    // ends in "/" from getting a second one.
    text_copy(records_custom_path, home && home[0] ? home : "");
    if (text_last_char(records_custom_path) != '/') text_add(records_custom_path, "/");
    text_add(records_custom_path, "ovravantry_recs");
}

// ---- tool queries ------------------------------------------------------------

bool app_is_starting() { return g_app_ready.load(std::memory_order_acquire) == 0; }
bool app_is_ready() { return g_app_ready.load(std::memory_order_acquire) != 0; }

bool cApp_state::is_ready() const { return app_is_ready(); }

bool cApp_state::is_brush_tool() const
{
    // The range test relies on the four tool brushes having consecutive values, 12 to 15;
    // tool_brush is 8 and needs its own test.
    return tool_mode == tool_brush || (tool_mode >= tool_brush_1 && tool_mode <= tool_brush_4);
}

bool cApp_state::is_select_tool() const
{
    return tool_mode == tool_mesh_select || tool_mode == tool_mesh_select_vertices ||
           tool_mode == tool_mesh_select_quads;
}

bool cApp_state::is_lathe_tool() const { return tool_mode == tool_lathe || tool_mode == tool_free_lathe; }
bool cApp_state::is_lathe() const { return tool_mode == tool_lathe; }
bool cApp_state::lathe_around_origin() const { return tool_mode == tool_lathe && lathe_pivot_at_origin; }
float cApp_state::lathe_axis_angle() const { return lathe_axis == 1 ? 90.0f : 0.0f; }
// In bone mode this is true whatever the tool is.
bool cApp_state::brush_or_bone_mode() const { return is_brush_tool() || normal_mode == 0; }

bool cApp_state::brush_cursor_active() const
{
    return is_brush_tool() && !app_state_inputs().workplane_set_by_points();
}

bool cApp_state::generator_tool_active() const
{
    // In normal mode the tool alone decides. In bone mode the tool is ignored: only sub-mode 4
    // counts, and only while the creature is not being edited by hand.
    if (normal_mode)
        return tool_mode == tool_plants_generator || tool_mode == tool_buildings_generator ||
               tool_mode == tool_mesh_variants;
    cApp_state_inputs& in = app_state_inputs();
    return in.skeleton_tool_sub_mode() == 4 && !in.creature_manual_edit();
}

bool cApp_state::tool_uses_workplane() const
{
    // Brush tools are settled here, so the switch below needs no cases for them.
    if (is_brush_tool()) return !app_state_inputs().tool_brush_is_sculpt(tool_mode);
    switch (tool_mode) {
    case tool_workplane_9:
    case tool_workplane_10:
    case tool_quad_strip:
    case tool_lathe:
    case tool_free_lathe:
    case tool_bones:
        return true;
    // Of the three select tools only this one can use the workplane, and only with its option on.
    case tool_mesh_select:
        return edit_position_with_workplane != 0;
    default:
        return false;
    }
}

bool cApp_state::draws_on_workplane() const
{
    cApp_state_inputs& in = app_state_inputs();
    // The order matters: the 2D view wins over everything, so even a sculpt brush draws on the
    // workplane there. Outside 2D a sculpt brush never does, whatever draw_target says.
    if (in.view_2d()) return true;
    if (is_brush_tool() && in.tool_brush_is_sculpt(tool_mode)) return false;
    return draw_target == draw_target_workplane;
}

// Covers both surface targets, and also a sculpt brush outside the 2D view while draw_target is
// still the workplane.
bool cApp_state::draws_on_surface() const { return !draws_on_workplane(); }
bool cApp_state::draws_from_surface_start() const { return draw_target == draw_target_surface_start; }

bool cApp_state::workers_may_run() const
{
    cApp_state_inputs& in = app_state_inputs();
    return app_is_ready() && !in.file_dialog_open() && !in.texture_loading() &&
           idle_ready.load(std::memory_order_acquire) != 0;
}

// ---- gestures ------------------------------------------------------------------

bool cApp_state::camera_gesture_active() const
{
    cApp_state_inputs& in = app_state_inputs();
    return in.orbit_active() || in.zoom_active() || in.pan_active();
}

bool cApp_state::workplane_gesture_active() const
{
    cApp_state_inputs& in = app_state_inputs();
    // A sculpt brush never moves the workplane (outside 2D mode).
    if (is_brush_tool() && in.tool_brush_is_sculpt(tool_mode) && !in.view_2d()) return false;
    // A held Escape key counts as a workplane gesture, so it also stops new strokes (test 4) and
    // radius drags.
    return in.workplane_rotate_active() || in.workplane_move_normal_active() ||
           in.workplane_move_plane_active() || in.escape_key_held();
}

bool cApp_state::navigation_gesture_active() const
{
    return camera_gesture_active() || workplane_gesture_active();
}

bool cApp_state::align_keys_down() const { return app_state_inputs().shift_ctrl_down(); }

bool cApp_state::radius_drag_active() const
{
    cApp_state_inputs& in = app_state_inputs();
    // Navigation takes precedence: a right-button drag that is orbiting, zooming, panning or
    // moving the workplane does not change the radius.
    return is_brush_tool() && in.right_button_held() && !navigation_gesture_active() &&
           !in.pointer_over_main_ui();
}

// ---- may a press start a stroke --------------------------------------------------

int cApp_state::draw_blocking_test() const
{
    // Returns the number of the first test that stops drawing; later tests are not evaluated, so a
    // low number can hide further reasons. A frozen object in normal mode with the middle button
    // held gives 4, not 5, if tests 1 to 3 pass. Keep the numbers and the order in step when
    // adding a test.
    cApp_state_inputs& in = app_state_inputs();
    // 1. A sculpt brush needs a selected object under its kind's vertex limit.
    if (is_brush_tool() && in.tool_brush_is_sculpt(tool_mode) && !in.sculpt_allows_selected_object(tool_mode))
        return 1;
    // 2.
    if (brush_preview_open || tool_mode == tool_view || in.workplane_set_by_points() ||
        !in.selected_object_visible())
        return 2;
    // 3. The creature generator draws only while edited by hand.
    if (normal_mode == 0 && in.skeleton_tool_sub_mode() == 4 && !in.creature_manual_edit()) return 3;
    // 4.
    if (press_taken || in.middle_button_held() || workplane_gesture_active() || camera_gesture_active() ||
        in.view_element_in_hand() || align_keys_down() || in.pointer_over_main_ui())
        return 4;
    // 5.
    if (normal_mode && in.selected_object_frozen()) return 5;
    // 6.
    if (in.panel_drag_active() || !app_is_ready()) return 6;
    // 7.
    if (in.brush_render_locks_drawing()) return 7;
    // 8.
    if (!in.object_selected() || in.selected_object_waiting_for_recompute()) return 8;
    // 9.
    if (tool_uses_workplane() && draws_on_workplane() && in.camera_looks_along_workplane()) return 9;
    // 10.
    if (in.left_button_held() && in.ui_element_under_press()) return 10;
    return 0;
}

bool cApp_state::can_draw_now() const { return draw_blocking_test() == 0; }

bool cApp_state::can_draw_with_tool() const
{
    // The range 8 to 17 also takes in the two unnamed workplane tools and the quad strip, so a new
    // tool value placed between them would be allowed to draw as well.
    return tool_mode >= tool_brush && tool_mode <= tool_free_lathe && can_draw_now() && !press_in_empty_space;
}

float cApp_state::pulse(float speed) const
{
    const double degrees = static_cast<double>(cycle_seconds) * static_cast<double>(speed);
    // The absolute value makes the pulse repeat every 180 degrees. With speed 90 it lasts two
    // seconds: 0 at 0 s, 1 at 1 s (90 degrees) and back to 0 at 2 s.
    return static_cast<float>(std::fabs(std::sin(degrees * 3.14159265358979323846 / 180.0)));
}

// ---- names, folders, recording ------------------------------------------------------

const char* tool_mode_name(int mode)
{
    switch (mode) {
    case tool_mesh_select: return "Mesh select";
    case tool_rig_mesh_to_bones: return "Rig mesh to bones";
    case tool_surface: return "Surface";
    case tool_bone_remesher: return "Bone remesher";
    case tool_pipes: return "Pipes";
    case tool_mesh_select_vertices: return "Mesh select vtxs";
    case tool_mesh_select_quads: return "Mesh select quads";
    case tool_brush: return "3D Brush";
    case tool_quad_strip: return "Quad strip";
    case tool_lathe: return "Lathe";
    case tool_free_lathe: return "Free Lathe";
    case tool_move: return "Move";
    case tool_rotate: return "Rotate";
    case tool_scale: return "Scale";
    case tool_color_picker: return "Color Picker";
    case tool_bones: return "Bones";
    // Reached by the view tool, the two workplane tools, the four tool brushes, the generators,
    // the mesh variants and unknown values; the result is never null, so callers can use it as
    // text directly.
    default: return "";
    }
}

const char* cApp_state::mode_name() const { return tool_mode_name(tool_mode); }

void cApp_state::records_folder(char* out) const
{
    if (records_path_mode == 1) {
        // The custom path is kept without a final slash, as the constructor builds it, so one is
        // added here.
        text_join(out, records_custom_path, "/");
    } else {
        // Nothing is put between the two parts, so base_folder must end in "/" itself. Every mode
        // other than 1 lands here.
        text_join(out, base_folder, "records/");
    }
}

bool cApp_state::record_this_frame() const
{
    cApp_state_inputs& in = app_state_inputs();
    // The two skip options come first, so an open panel stops recording even when
    // record_when_still is on.
    if (skip_when_settings_open && in.settings_or_navigation_panel_shown()) return false;
    if (skip_when_panel_open && in.record_panel_shown()) return false;
    if (record_when_still) return true;
    return in.pointer_moved();
}

cColor_rgba cApp_state::theme_contrast_color() const
{
    return app_state_inputs().theme_is_dark() ? cColor_rgba{255, 255, 255, 255} : cColor_rgba{0, 0, 0, 255};
}

bool ground_shadow_visible()
{
    const cApp_state& s = g_app_state;
    if (!s.ground_shadow) return false;
    cApp_state_inputs& in = app_state_inputs();
    // Mode 6 cancels only the all-tools option; the tools tested below still show the shadow in
    // that mode.
    if (s.ground_shadow_all_tools && in.render_worker_mode() != 6) return true;
    if (s.tool_mode == tool_view || s.tool_mode == tool_plants_generator || s.tool_mode == tool_buildings_generator)
        return true;
    return s.normal_mode == 0 && in.skeleton_tool_sub_mode() == 4;
}

bool ctrl_key_down() { return app_state_inputs().ctrl_key_down(); }

// ---- commands ------------------------------------------------------------------------

void cApp_state::check_boolean_mode()
{
    // Leaving early when the mode is already off keeps the message from being posted again on
    // later calls.
    if (boolean_mode == 0) return;
    // Only the 3D brush can keep Boolean on. The tool brushes 12 to 15 lose it without their brush
    // being asked.
    if (tool_mode == tool_brush && app_state_inputs().tool_brush_supports_boolean(tool_mode)) return;
    boolean_mode = 0;
    post_ui_message("Boolean was disabled automatically", k_message_info, 4.0f);
}

void cApp_state::reset_symmetry()
{
    for (int i = 0; i < 3; ++i) {
        // These members refer to g_drawing_settings, so each write changes what the stroke builder
        // reads. symmetry_slice and radial_random_factor are left as they are.
        symmetry_local[i] = 0;
        radial_local[i] = 0;
        symmetry_world[i] = 0;
        radial_world[i] = 0;
    }
    radial_random_count = 0;
    radial_random_min = 0.5f;
    radial_count_scale = 1.0f;
}

void set_brush_radius(float radius, uint8_t refresh)
{
    cApp_state_inputs& in = app_state_inputs();
    float value = radius;
    // With the condition on, a radius of 3 becomes 5 and 8 stays 8. The library's limits are
    // applied afterwards, so a maximum of 4 would still bring the 5 down to 4.
    if (in.minimum_radius_condition() && value < 5.0f) value = 5.0f;

    cBrush_library& library = g_brush_library;
    library.set_shared_value(k_shared_radius, value);
    // A reference into the library, used only for its limits; the number being limited is the
    // local value.
    const cParam_float& record = library.shared_params[k_shared_radius];
    // At least the minimum, at most the maximum; the maximum wins when the
    // two limits cross (and a NaN radius becomes the minimum first).
    value = std::min(record.max, std::max(record.min, value));
    // The limited value has to be stored before the shared values are applied, or the current
    // brush would get the unlimited one from the first write.
    library.set_shared_value(k_shared_radius, value);

    library.apply_shared_params_to_current();
    // Shows the limited radius, which can differ from the one the caller passed.
    in.show_brush_radius(value, refresh != 0);
}
