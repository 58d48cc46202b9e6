// The shell's parts of the viewport handles', the modifier system's, the
// scene's and the brushes' service interfaces, each derived from the part
// the renderer or the scene already answers.
#include "app/shell_services_impl.h"

#include <cstring>

#include "app/app_state.h"
#include "app/deferred_tasks.h"
#include "app/input/input_state.h"
#include "app/input/pointer_tracker.h"
#include "app/main_ui.h"
#include "app/platform/clipboard.h"
#include "app/platform/dialogs.h"
#include "app/platform/key_state.h"
#include "app/timers.h"
#include "brushes/brush_library.h"
#include "foundation/files.h"
#include "foundation/name_list.h"
#include "render/view_controller.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"

// ---- viewport handles -------------------------------------------------------------------

void cShell_gizmo_services::pointer_position(int16_t& x, int16_t& y)
{
    // The tracker read here is the one install_shell_services hands to the toolkit, so the handles
    // and the panels work from the same pointer position.
    x = g_pointer_tracker.x;
    y = g_pointer_tracker.y;
}
void cShell_gizmo_services::previous_drag_position(int16_t& x, int16_t& y)
{
    x = drag_x_;
    y = drag_y_;
}
// The position is kept in this object, and shell_gizmo_services builds a single one, so all
// handles share one previous position. It starts at 0, 0; a drag has to store its own start before
// it reads a difference from it.
void cShell_gizmo_services::set_previous_drag_position(int16_t x, int16_t y)
{
    drag_x_ = x;
    drag_y_ = y;
}
bool cShell_gizmo_services::left_button_held() { return g_pointer_tracker.buttons[pointer_left] != 0; }
cVec3 cShell_gizmo_services::pointer_world_point() { return g_pointer_tracker.near_point; }
bool cShell_gizmo_services::navigation_gesture_active() { return g_app_state.navigation_gesture_active(); }
bool cShell_gizmo_services::is_mouse_over_ui() { return g_main_ui.mouse_over_ui(false); }
// Translates the handles' key codes into the platform's. Only Ctrl and Alt are known; for another
// code the answer is false and the platform is not asked. The leading :: matters: without it the
// name would find this method again and the call would recurse.
bool cShell_gizmo_services::async_key_down(int key)
{
    if (key == k_key_ctrl) return ::async_key_down(k_vk_control) != 0;
    if (key == k_key_alt) return ::async_key_down(k_vk_alt) != 0;
    return false;
}
cColor_rgba cShell_gizmo_services::axis_color(int index) { return ::axis_color(index); }
cColor_rgba cShell_gizmo_services::axis_color_free() { return ::axis_color_free(); }
cColor_rgba cShell_gizmo_services::overlay_color() { return g_current_color_scheme.overlay_color(); }
// The same flag that cShell_ui_host::show_gizmos sets to 1.
bool cShell_gizmo_services::show_3d_interface() { return g_app_state.show_3d_ui != 0; }

// ---- modifier system ------------------------------------------------------------------------

uint8_t cShell_modifier_services::tool_mode() { return g_app_state.tool_mode; }
bool cShell_modifier_services::limit_modifiers() { return g_app_state.limit_modifiers != 0; }
bool cShell_modifier_services::short_brush_list() { return g_app_state.modifier_list_short != 0; }
cColor_hsv cShell_modifier_services::drawing_colour() { return g_app_state.paint_color; }
cColor_hsv cShell_modifier_services::second_colour() { return g_app_state.second_paint_color; }
// Asks the renderer's modifier services directly, since this class derives from the scene's part
// and not from the renderer's.
cTexture* cShell_modifier_services::help_texture() { return modifier_services_render().help_texture(); }

// ---- scene ------------------------------------------------------------------------------------

void cShell_scene_services::add_deferred_task(void (*task)(), int delay_ms, bool unique)
{
    // The task is a plain function pointer without arguments, so it carries no context and has to
    // find its state itself when it runs.
    cDeferred_task t;
    t.function = task;
    t.delay_ms = delay_ms;
    g_deferred_tasks.add(t, unique);
}
void cShell_scene_services::queue_hierarchy_refresh() { g_main_ui.refresh_hierarchy_list(); }
int32_t cShell_scene_services::recorder_frame() { return g_app_state.recorded_frames; }
bool cShell_scene_services::recording_clears_on_undo()
{
    return g_app_state.recording && g_app_state.clear_records_on_undo;
}

// Removes files from the end of the name order and leaves recorded_frames alone; the counter
// changes through set_recorder_frame. With count 2 and a listing of three frames followed by one
// other file, the other file is skipped, the third and second frames are deleted, and the first
// stays.
void cShell_scene_services::delete_last_recorded_frames(int32_t count)
{
    if (count <= 0) return;
    text256 folder;
    g_app_state.records_folder(folder);
    // Only frame files count; the listing is in name order.
    const cName_list names = dir_list(folder, "*.*", false);
    int remaining = count;
    // An empty listing starts i at -1, so the loop body never runs; a count above the number of
    // frames ends at the front of the list.
    for (int i = names.count() - 1; i >= 0 && remaining > 0; --i) {
        if (!is_recorded_frame_name(names[i])) continue;
        text256 path;
        // The two texts are joined as they stand, so the folder has to end with its slash already.
        text_join(path, folder, names[i]);
        file_delete(path);
        --remaining;
    }
}

void cShell_scene_services::set_recorder_frame(int32_t frame) { g_app_state.recorded_frames = frame; }
void cShell_scene_services::set_clipboard_text(const char* text) { write_clipboard_text(text); }

// ---- brushes ------------------------------------------------------------------------------------

bool cShell_brush_services::workers_may_run() { return frame_services().workers_may_run(); }
// The background workers wait while the library loads; once it is there the
// 20 ms tick stops drawing a frame for the pending library on every pass.
void cShell_brush_services::library_load_started() { g_app_state.idle_ready.store(0, std::memory_order_release); }
void cShell_brush_services::library_load_finished()
{
    g_app_state.library_loaded = 1;
    g_app_state.library_pending = 0;
    // Stored last, with release order: a thread that reads 1 here with acquire order also sees the
    // two library flags written above.
    g_app_state.idle_ready.store(1, std::memory_order_release);
}
bool cShell_brush_services::stroke_tool_ready()
{
    const uint8_t t = g_app_state.tool_mode;
    // A range test, so it relies on the order of the tool constants: a tool placed between
    // tool_brush and tool_free_lathe counts as a stroke tool. can_draw_now is asked only for tools
    // inside the range.
    return t >= tool_brush && t <= tool_free_lathe && g_app_state.can_draw_now();
}
bool cShell_brush_services::shift_held() { return ::async_key_down(k_vk_shift) != 0; }
bool cShell_brush_services::tab_held() { return g_keys_held[9] != 0; }
cVec3 cShell_brush_services::first_drag_sample() { return g_pointer_tracker.first_sample_point().frame.origin; }
int cShell_brush_services::view_layout() { return g_app_state.viewport_layout; }
bool cShell_brush_services::swap_yz_in_stroke() { return g_app_state.swap_stroke_yz != 0; }
bool cShell_brush_services::draws_on_workplane() { return g_app_state.draws_on_workplane(); }
bool cShell_brush_services::workplane_gesture_active() { return g_app_state.workplane_gesture_active(); }
bool cShell_brush_services::choose_file(char* out, const char* filter)
{
    // The brush actions ask for "*.obj" or for images.
    const bool obj = filter && std::strstr(filter, "*.obj") != nullptr;
    // The pattern may stand anywhere in the filter, so "*.png;*.obj" still opens the scene kind; a
    // null filter opens the image kind.
    choose_open_file(out, obj ? k_file_kind_scene : k_file_kind_image, "Please Select a File");
    return out[0] != 0;
}
bool cShell_brush_services::choose_folder(char* out)
{
    ::choose_folder(out);
    // The first character alone decides the answer, so out must point to a real buffer.
    return out[0] != 0;
}
float cShell_brush_services::ui_unit() { return static_cast<float>(::ui_unit()); }
int cShell_brush_services::boolean_mode()
{
    // Runs before the read, so a correction it makes to the mode is already in the answer.
    g_app_state.check_boolean_mode();
    return g_app_state.boolean_mode;
}
bool cShell_brush_services::boolean_any_brush() { return g_app_state.boolean_any_brush != 0; }
bool cShell_brush_services::brush_locked() { return g_app_state.brush_edit_lock != 0; }
void cShell_brush_services::close_popup() { g_main_ui.close_popup(); }
// A stroke starts: the hotkey showing mode ends and the UI animation stops.
void cShell_brush_services::reset_stroke_transients()
{
    // cShell_ui_host::hotkey_showing_mode reads this field, so the toolkit sees the mode as off
    // from here on.
    g_main_ui.hotkey_showing_mode = 0;
    g_main_ui.ui_animation_time = 0.0f;
}

// ---- brush records ----------------------------------------------------------------------------------

void cShell_brush_record_services::machine_identifier(char* out)
{
    // An empty first character means read_machine has not filled the identifier. The fallback
    // names the base class explicitly; an unqualified call would come back to this override.
    if (g_app_state.machine_id[0])
        text_copy(out, g_app_state.machine_id);
    else
        cBrush_record_services::machine_identifier(out);
}
void cShell_brush_record_services::apply_shared_params(cBrush& brush) { g_brush_library.apply_shared_params(brush); }
