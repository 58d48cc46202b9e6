// The input callbacks. Their order of steps matters: the mouse callback
// records the button, updates the tracker, runs the motion handler, lets the
// tool act outside the UI and only then routes the event to the panels. The
// press latches and press positions are set before that routing, so a
// widget acts on the press (a click lands once, on the press; the release
// that follows, and any drag, take none).
#include "app/input/input_callbacks.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cmath>

#include "app/app_state.h"
#include "app/deferred_tasks.h"
#include "app/hotkeys.h"
#include "app/input/input_state.h"
#include "app/input/navigation_scheme.h"
#include "app/input/pointer_tracker.h"
#include "app/main_ui.h"
#include "app/panel_set.h"
#include "app/platform/key_state.h"
#include "app/timers.h"
#include "brushes/brush_library.h"
#include "brushes/drawing_settings.h"
#include "brushes/stroke_state.h"
#include "foundation/progress.h"
#include "foundation/services.h"
#include "render/camera.h"
#include "render/frame_services.h"
#include "render/gl_context.h"
#include "render/view_controller.h"
#include "render/workplane.h"
#include "scene/scene_document.h"
#include "scene/scene_file_format.h"
#include "ui/element/ui_action.h"
#include "ui/panel/ui_main_base.h"
#include "ui/widgets/text_edit.h"

namespace {

constexpr int k_message_warning = 1;
constexpr const char* k_message_english_input = "Please switch to English language input in your OS";
constexpr int k_key_escape = 27;
constexpr uint8_t k_tool_quad_strip = 11;

// Scene writing and progress frames let the windowing layer deliver events
// from inside a long operation; those events must not start new work.
bool input_blocked() { return g_file_busy.load() != 0 || g_gl_context.progress_active.load() != 0; }

bool over_ui() { return g_main_ui.mouse_over_ui(false); }

// Every keyboard event, wheel step and camera gesture restarts the Ctrl and
// Alt hold times of the main tick.
void reset_modifier_hold_times()
{
    g_timer_state.ctrl_hold_seconds = 0.0f;
    g_timer_state.alt_hold_seconds = 0.0f;
}

bool is_letter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int swap_case(int c) { return c >= 'a' && c <= 'z' ? c - 32 : (c >= 'A' && c <= 'Z' ? c + 32 : c); }

// Esc toggles the "workplane by points" mode when it is on, 'q' when the
// experimental tools are; only with the pointer in the viewport, no
// modifier and no gesture, for a tool that uses the workplane.
void toggle_workplane_by_points(unsigned char character)
{
    const bool by_esc = character == k_key_escape && g_workplane.point_mode;
    const bool by_q = character == 'q' && g_main_ui.experimental_tools;
    if (!by_esc && !by_q) return;
    cApp_state& app = g_app_state;
    if (app.lathe_around_origin() || !app.tool_uses_workplane() || over_ui() || !no_modifier_down() ||
        app.navigation_gesture_active())
        return;
    g_workplane.point_mode = g_workplane.point_mode ? 0 : 1;
    if (g_workplane.point_mode) {
        app.draw_target = draw_target_surface;
    } else {
        app.draw_target = draw_target_workplane;
        g_workplane.definition_points.clear();
    }
    g_main_ui.mark_all_dirty();
}

// The workplane placement after a camera move (it follows the view).
void camera_moved()
{
    g_workplane.update_placement(false, false);
    reset_modifier_hold_times();
}

}  // namespace

cKey_translation translate_key(uint8_t character, bool caps_lock, bool ctrl_only)
{
    cKey_translation t;
    if (character >= 1 && character <= 26) {
        const int letter = 'a' + character - 1;
        if (ctrl_only) {
            t.held = static_cast<uint8_t>(letter);
            t.hotkey = letter;
            t.ctrl = true;
        } else {
            // Ctrl+Shift+letter, or Backspace, Tab and Enter themselves.
            t.held = character;
            t.hotkey = character;
            t.dispatch = false;
        }
        return t;
    }
    const int c = caps_lock && is_letter(character) ? swap_case(character) : character;
    t.held = static_cast<uint8_t>(c);
    t.hotkey = ctrl_only ? c + 96 : c;
    t.ctrl = ctrl_only;
    t.dispatch = !cNavigation_scheme::is_never_hotkey(t.hotkey);
    return t;
}

void scale_brush_radius(float factor)
{
    set_brush_radius(g_brush_library.shared_value(k_shared_radius) * factor, 0);
}

// ---- keyboard ---------------------------------------------------------------------

void on_keyboard(unsigned char character, int, int)
{
    if (input_blocked() || !app_is_ready()) return;
    cInput_platform& platform = input_platform();
    // 1. Characters of another script's layout are still processed.
    if (character >= 192) post_ui_message(k_message_english_input, k_message_warning, 4.0f);
    // 2.
    refresh_modifier_flags();
    note_character_pressed(character);
    if (character == k_key_escape) note_escape_key(true);
    // 3. Esc closes the brush editor (calls toggle_brush_editor once it lands).
    toggle_workplane_by_points(character);
    // 4.
    reset_modifier_hold_times();
    // 5. The active text field takes every key.
    const bool ctrl_down = (platform.window_modifiers() & k_window_ctrl) != 0;
    if (text_edit_feed_key(character, ctrl_down)) {
        platform.post_redisplay();
        return;
    }
    // 6.
    const cKey_translation t = translate_key(character, caps_lock_on(), g_ctrl_only != 0);
    // 7. The radius keys, then 8. the hotkeys.
    if (t.hotkey == '[' && !t.ctrl) {
        scale_brush_radius(0.8f);
    } else if (t.hotkey == ']' && !t.ctrl) {
        scale_brush_radius(1.2f);
    } else if (t.dispatch) {
        hotkey_key_pressed(t.hotkey, t.ctrl);
    }
    // 9.
    g_keys_held[t.held] = 1;
    platform.post_redisplay();
}

void on_keyboard_up(unsigned char character, int, int)
{
    if (input_blocked() || !app_is_ready()) return;
    refresh_modifier_flags();
    if (character == k_key_escape) note_escape_key(false);
    const cKey_translation t = translate_key(character, caps_lock_on(), g_ctrl_only != 0);
    g_keys_held[t.held] = 0;
    // The modifiers may have changed since the press (Shift or Ctrl let go
    // first): the letter goes up in both cases and as its control code.
    const int c = t.held;
    if (is_letter(c)) {
        const int lower = c | 0x20;
        g_keys_held[lower] = 0;
        g_keys_held[lower - 32] = 0;
        g_keys_held[lower - 'a' + 1] = 0;
    }
    input_platform().post_redisplay();
}

void on_special_key(int key, int, int)
{
    if (input_blocked() || !app_is_ready()) return;
    cInput_platform& platform = input_platform();
    note_special_key_pressed(key);
    // 1. The arrows orbit the camera by 5 degrees and draw at once.
    float yaw = 0.0f, pitch = 0.0f;
    switch (key) {
    case k_special_left: yaw = -5.0f; break;
    case k_special_right: yaw = 5.0f; break;
    case k_special_up: pitch = -5.0f; break;
    case k_special_down: pitch = 5.0f; break;
    default: break;
    }
    if (yaw != 0.0f || pitch != 0.0f) {
        current_camera().orbit(yaw, pitch);
        platform.draw_frame_now();
        return;
    }
    // 2. Only F1..F12 are hotkeys among the special keys: the other codes
    // share their numbers with letters.
    refresh_modifier_flags();
    reset_modifier_hold_times();
    hotkey_special_key_pressed(key, g_ctrl_only != 0);
    // 3.
    if (key >= 0 && key < 256) g_special_keys_held[key] = 1;
    platform.post_redisplay();
}

void on_special_key_up(int key, int, int)
{
    if (input_blocked() || !app_is_ready()) return;
    refresh_modifier_flags();
    if (key >= 0 && key < 256) g_special_keys_held[key] = 0;
    input_platform().post_redisplay();
}

// ---- wheel and mouse ---------------------------------------------------------------

void wheel_zoom_step(uint8_t direction)
{
    g_pointer_tracker.wheel_direction = direction;
    if (over_ui()) return;  // the panels scroll with it
    const int step = g_window_height / 32;
    current_camera().dolly(static_cast<float>(direction == 1 ? -step : step));
    camera_moved();
    g_pointer_tracker.wheel_direction = 2;
}

namespace {

// The press latches and press positions: a left press sets the left latch
// (a second one clears it), a right press the right latch; every other
// mouse event clears both.
void note_press(int button, bool down, int x, int y)
{
    cPointer_tracker& t = g_pointer_tracker;
    t.press_latch_event(button, down, x, y);
    if (!down) return;
    if (button == pointer_left && t.buttons[pointer_left_latch]) t.left_press_world = near_plane_point(x, y);
    if (button == pointer_right) t.right_press_world = near_plane_point(x, y);
}

// What the current tool does with the event outside the UI (steps 10 to 14).
void tool_mouse_actions()
{
    cApp_state& app = g_app_state;
    cPointer_tracker& t = g_pointer_tracker;
    const bool left = t.buttons[pointer_left] != 0;
    const bool pointer_in_view = !over_ui();
    // 10. The colour picker (tool 34) with the left button held (calls
    // cApp_state::pick_color once it lands).
    // 11. Workplane by points: a surface point joins the definition.
    if (pointer_in_view && no_modifier_down() && !app.navigation_gesture_active() && left && g_workplane.point_mode &&
        !app.draws_on_workplane()) {
        cCoord_frame f;
        f.set_look_at(t.surface_point, t.surface_point + t.toward_camera);
        g_workplane.add_definition_point(f);
        g_workplane.apply_definition_points();
    }
    const int layout = app.viewport_layout;
    const bool three_d_layout = layout <= k_view_layout_paint_2d;
    if (pointer_in_view) {
        // 12. The quad strip adds a sample per click.
        if (app.tool_mode == k_tool_quad_strip && app.can_draw_with_tool() && three_d_layout && left) {
            t.sample_template.channel(ePath_channel::speed) = 1.0f;
            t.sample_template.channel(ePath_channel::angle) = 1.0f;
            t.sample_template.channel(ePath_channel::pressure) = 1.0f;
            g_stroke_state.add_sample(t.sample_template);
        }
        // 13. A press that cannot draw closes the brush preview.
        if (!app.camera_gesture_active() && !app.can_draw_with_tool() && left && app.brush_preview_open)
            g_deferred_tasks.add({close_brush_preview_task, 0, 0}, true);
    }
    // 14. Stroke end.
    const bool quad_strip = app.tool_mode == k_tool_quad_strip;
    if ((!left && !quad_strip) || t.buttons[pointer_right] || t.buttons[pointer_middle]) g_stroke_state.finish();
}

}  // namespace

void on_mouse(int button, int state, int x, int y)
{
    if (input_blocked()) return;
    // The side buttons (5..8) have no meaning here.
    if (button < 0 || button > 4) return;
    const bool down = state == 0;
    cPointer_tracker& t = g_pointer_tracker;
    cApp_state& app = g_app_state;
    // 1. A button going down ends the text field's editing (its own
    // release must not close a field its press opened).
    if (down && g_active_text_edit) {
        g_active_text_edit->commit();
        g_active_text_edit = nullptr;
    }
    // 2., 3.
    refresh_modifier_flags();
    if (button == 3 && down) wheel_zoom_step(0);
    if (button == 4 && down) wheel_zoom_step(1);
    // 4. The pointer's last move before a left press.
    if (button == pointer_left && down && !t.buttons[pointer_left]) {
        const cVec3 previous = t.history_point_2d(-1);
        t.press_motion.set(x - static_cast<int>(previous.x), y - static_cast<int>(previous.y));
    }
    // 5.
    if (app_is_ready() && button <= pointer_right) t.buttons[button] = down ? 1 : 0;
    // 6.
    t.update(static_cast<int16_t>(x), static_cast<int16_t>(y));
    // The latches and press positions before anything reads them.
    if (app_is_ready()) note_press(button, down, x, y);
    // 7. The UI's drags end with the buttons.
    if (!t.buttons[pointer_left]) {
        ui_drop_dragged();
        g_dragged_element = nullptr;
        ui_actions_run_all(g_release_actions, true);
    }
    if (!t.buttons[pointer_right]) g_scrolled_panel = nullptr;
    // 8. Shift+Ctrl click snaps the view to the nearest axes.
    if (app.align_keys_down() && !app.navigation_gesture_active() && t.buttons[pointer_left]) snap_camera_view_angles();
    // 9.
    on_motion(x, y);
    // 10.-14.
    tool_mouse_actions();
    // 15.
    ui_route_mouse();
    // 16. A left release of a selection tool outside the UI selects the
    // rectangle (calls cApp_state::rect_select once it lands).
    // 17. Bones mode adds a node on a left press, sets the anchor on a right
    // one (calls bones_add_node_at_pointer / bones_set_anchor once they land).
}

// ---- motion ------------------------------------------------------------------------

namespace {

struct cWorkplane_gesture {
    uint8_t running = 0;        // the workplane changed during the current gesture
    uint8_t pivot_set = 0;      // the rotate gesture's pivot is held
    cVec3 pivot{0.0f, 0.0f, 0.0f};
};
cWorkplane_gesture g_workplane_gesture;

// Steps 3 and 4: the radius drag or stroke samples, then the camera.
void motion_tool_and_camera(int x, int y, int old_x, int old_y)
{
    cApp_state& app = g_app_state;
    cPointer_tracker& t = g_pointer_tracker;
    const int layout = app.viewport_layout;
    if (app.radius_drag_active() && app.can_draw_now() && !g_keys_held[static_cast<uint8_t>(' ')]) {
        set_brush_radius(g_brush_library.shared_value(k_shared_radius) + static_cast<float>(x - old_x), 0);
    } else if (app.can_draw_with_tool() && layout <= k_view_layout_paint_2d && t.buttons[pointer_left] &&
               app.tool_mode != k_tool_quad_strip) {
        g_stroke_state.add_sample(t.sample_template);
    }
    const cNavigation_scheme& nav = g_navigation_scheme;
    cCamera& camera = current_camera();
    if (nav.zoom_active()) {
        camera.dolly(static_cast<float>(old_y - y) * app.zoom_speed);
        camera_moved();
    }
    if (nav.orbit_active() && current_viewport().free_orbit) {
        camera.orbit(static_cast<float>(old_x - x) * app.orbit_speed, static_cast<float>(old_y - y) * app.orbit_speed);
        camera_moved();
    }
    if (nav.pan_active()) {
        const float k = camera_pan_step();
        camera.pan(static_cast<float>(old_x - x) * k, static_cast<float>(old_y - y) * k);
        camera_moved();
    }
    if (g_workplane.link_to_cursor && !t.buttons[pointer_left]) g_workplane.follow_cursor(t.point_3d);
}

// Any symmetry about the workplane: a mirror, or a radial count above 1
// (the third above 0).
bool local_symmetry_on()
{
    const cDrawing_settings& d = g_drawing_settings;
    return d.workplane_mirror_x || d.workplane_mirror_y || d.workplane_mirror_z || d.workplane_radial_x > 1 ||
           d.workplane_radial_y > 1 || d.workplane_radial_z > 0;
}

// Step 5: the workplane gestures; true when the workplane changed.
bool motion_workplane(int x, int y, int old_x, int old_y)
{
    cApp_state& app = g_app_state;
    cPointer_tracker& t = g_pointer_tracker;
    const cNavigation_scheme& nav = g_navigation_scheme;
    cWorkplane& wp = g_workplane;
    const cCamera& camera = current_camera();
    const cVec3 view = vec3_unit(camera.target() - camera.eye());
    const float s = vec3_dot(view, wp.get_frame().z_axis(1.0f)) < 0.0f ? 1.0f : -1.0f;
    bool changed = false;
    const bool rotating = nav.workplane_rotate_active();
    if (app.draws_on_workplane() && app.brush_preview_closed()) {
        if (nav.workplane_move_z_active()) {
            wp.pending_move.z += static_cast<float>(y - old_y) * 0.005f * s;
            changed = true;
        }
        if (rotating && !wp.link_rotation_to_camera) {
            if (!g_workplane_gesture.pivot_set) {
                g_workplane_gesture.pivot = t.point_3d;
                g_workplane_gesture.pivot_set = 1;
            }
            if (app.tool_uses_workplane() && !frame_services().edit_position_with_workplane() && wp.link_to_cursor &&
                !over_ui() && !(wp.centre == g_workplane_gesture.pivot)) {
                wp.centre = g_workplane_gesture.pivot;
                wp.update_placement(false, false);
            }
            float a = static_cast<float>(old_y - y) * s * -1.0f;
            float b = static_cast<float>(old_x - x);
            if (async_modifier_keys().shift) {
                if (std::abs(t.press_motion.x) > std::abs(t.press_motion.y))
                    a = 0.0f;
                else
                    b = 0.0f;
            }
            if (!wp.lock_tilt) wp.rotate(a, 0.0f, 0.0f);
            if (!wp.lock_rotation) wp.rotate(0.0f, -b, 0.0f);
            changed = true;
        }
        if (nav.workplane_move_xy_active()) {
            wp.centre = t.point_3d;
            wp.pending_move = cVec3{0.0f, 0.0f, 0.0f};
            wp.grid_offset_x = wp.grid_offset_y = 0.0f;
            wp.tick(100.0f);
            changed = true;
        }
        if (nav.type == 0 && ctrl_alt_only_down() && !t.buttons[pointer_left]) {
            wp.rotate(0.0f, 0.0f, static_cast<float>(old_x - x) * 0.3f);
            changed = true;
        }
    }
    if (!rotating) g_workplane_gesture.pivot_set = 0;
    return changed;
}

}  // namespace

void on_motion(int x, int y)
{
    if (g_gl_context.progress_active.load() != 0) return;
    cPointer_tracker& t = g_pointer_tracker;
    const int old_x = t.x, old_y = t.y;
    // 1.
    if (t.buttons[pointer_left]) t.left_hold.set(x, y);
    // 2. Colour picker (calls cApp_state::pick_color once it lands).
    if (!over_ui()) {
        motion_tool_and_camera(x, y, old_x, old_y);
        bool changed = motion_workplane(x, y, old_x, old_y);
        // 6. The plane always faces the camera. The workplane keeps angles,
        // not points: half a turn about its own x axis turns the normal
        // over, as mirroring the z end through the origin would.
        const cCamera& camera = current_camera();
        const cVec3 view = vec3_unit(camera.target() - camera.eye());
        if (vec3_dot(g_workplane.get_frame().z_axis(1.0f), view) > 0.0f) {
            g_workplane.rotate(180.0f, 0.0f, 0.0f);
            changed = true;
        }
        // 7. The gesture's bookkeeping.
        if (changed) {
            g_workplane_gesture.running = 1;
        } else if (g_workplane_gesture.running) {
            g_workplane_gesture.running = 0;
            g_workplane.store_placement();
        }
        // 8. A view along the plane turns it to face the camera.
        if (!frame_services().edit_position_with_workplane() && workplane_is_edge_on() &&
            !current_viewport().free_orbit) {
            g_workplane.rotate(0.0f, 90.0f, 0.0f);
            if (workplane_is_edge_on()) g_workplane.rotate(90.0f, 0.0f, 0.0f);
            g_workplane.pending_move = cVec3{0.0f, 0.0f, 0.0f};
            changed = true;
        }
        // 9. (The 2D canvas bakes into the object at the first change of a
        // gesture once the 2D mode's canvas lands.)
        if (changed) {
            reset_modifier_hold_times();
            g_workplane.update_placement(false, false);
            if (frame_services().edit_position_with_workplane()) g_scene.current_object_changed();
            g_panel_set.column(3).cache_valid = 0;
            if (local_symmetry_on()) frame_services().request_skeleton_rebuild();
        }
    }
    // 10.
    t.update(static_cast<int16_t>(x), static_cast<int16_t>(y));
    // 11. The pointer speed over the 2D history, recent moves heavier.
    float speed = 0.0f;
    for (int i = 0; i <= 30; ++i) {
        const cVec3 a = t.history_point_2d(-i), b = t.history_point_2d(-i - 1);
        speed += vec3_distance(a, b) / static_cast<float>(i + 1);
    }
    t.sample_template.channel(ePath_channel::speed) = std::min(speed / 120.0f, 1.0f);
    input_platform().post_redisplay();
}

void register_input_callbacks()
{
    glutKeyboardFunc(on_keyboard);
    glutKeyboardUpFunc(on_keyboard_up);
    glutSpecialFunc(on_special_key);
    glutSpecialUpFunc(on_special_key_up);
    glutMouseFunc(on_mouse);
    glutMotionFunc(on_motion);
    glutPassiveMotionFunc(on_motion);
}
