// The default inputs of the application state's queries: the live
// subsystems (pointer tracker, navigation scheme, key state, main UI, brush
// library, scene, workplane, graphics context) answer; the parts that belong
// to later work (the generators, the view controller's element in hand, the
// main window's minimum-radius record and its pages) answer quietly until
// their owners fill them in.
#include "app/app_state.h"

#include "app/input/input_state.h"
#include "app/input/navigation_scheme.h"
#include "app/input/pointer_tracker.h"
#include "app/main_ui.h"
#include "app/panel_set.h"
#include "app/platform/dialogs.h"
#include "app/platform/key_state.h"

#include "brushes/brush.h"
#include "brushes/brush_library.h"
#include "render/display_frame.h"
#include "render/frame_services.h"
#include "render/gl_context.h"
#include "render/render_worker.h"
#include "render/workplane.h"
#include "scene/scene_document.h"
#include "scene/scene_object.h"
#include "ui/element/pointer_tracker.h"
#include "ui/element/ui_element.h"
#include "ui/panel/panel.h"
#include "ui/panel/ui_main_base.h"
#include "ui/theme/ui_theme.h"

namespace {
cApp_state_inputs g_default_inputs;
cApp_state_inputs* g_inputs = &g_default_inputs;

cScene_object* selected_object() { return g_scene.current; }
} // namespace

void install_app_state_inputs(cApp_state_inputs* inputs) { g_inputs = inputs ? inputs : &g_default_inputs; }
cApp_state_inputs& app_state_inputs() { return *g_inputs; }

// ---- brushes ----
bool cApp_state_inputs::tool_brush_is_sculpt(uint8_t tool)
{
    return g_brush_library.current_tool_brush(tool).is_sculpting();
}
bool cApp_state_inputs::tool_brush_supports_boolean(uint8_t tool)
{
    return g_brush_library.current_tool_brush(tool).supports_boolean();
}
bool cApp_state_inputs::sculpt_allows_selected_object(uint8_t tool)
{
    const cScene_object* object = selected_object();
    return object && g_brush_library.current_tool_brush(tool).sculpt_allows_mesh(&object->base_mesh);
}
// The main tick's brush-preview activity value is the preview strip's fade.
bool cApp_state_inputs::brush_render_locks_drawing()
{
    return g_brush_library.lock_while_previews_render && g_preview_strip_fade != 0.0f;
}

// ---- scene ----
bool cApp_state_inputs::object_selected() { return selected_object() != nullptr; }
// Without a selected object the visibility and freeze tests pass; the
// selection test itself comes later in can_draw_now.
bool cApp_state_inputs::selected_object_visible()
{
    const cScene_object* object = selected_object();
    return !object || object->visible;
}
bool cApp_state_inputs::selected_object_frozen()
{
    const cScene_object* object = selected_object();
    return object && object->frozen;
}
bool cApp_state_inputs::selected_object_waiting_for_recompute()
{
    const cScene_object* object = selected_object();
    return object && object->is_queued_for_recompute();
}

// ---- workplane and view ----
bool cApp_state_inputs::workplane_set_by_points() { return g_workplane.point_mode != 0; }
bool cApp_state_inputs::view_2d() { return frame_services().view_2d(); }
bool cApp_state_inputs::camera_looks_along_workplane() { return workplane_is_edge_on(); }
// Asks the view controller once it keeps an element in hand.
bool cApp_state_inputs::view_element_in_hand() { return false; }
int cApp_state_inputs::render_worker_mode() { return g_render_worker.settings.mode; }
bool cApp_state_inputs::file_dialog_open() { return ::file_dialog_open(); }
bool cApp_state_inputs::texture_loading() { return g_gl_context.file_work_active.load() != 0; }

// ---- pointer, keys and gestures ----
bool cApp_state_inputs::left_button_held() { return ui_pointer().buttons[pointer_left] != 0; }
bool cApp_state_inputs::middle_button_held() { return ui_pointer().buttons[pointer_middle] != 0; }
bool cApp_state_inputs::right_button_held() { return ui_pointer().buttons[pointer_right] != 0; }
bool cApp_state_inputs::pointer_moved() { return g_pointer_tracker.moved != 0; }
bool cApp_state_inputs::orbit_active() { return g_navigation_scheme.orbit_active(); }
bool cApp_state_inputs::zoom_active() { return g_navigation_scheme.zoom_active(); }
bool cApp_state_inputs::pan_active() { return g_navigation_scheme.pan_active(); }
bool cApp_state_inputs::workplane_rotate_active() { return g_navigation_scheme.workplane_rotate_active(); }
bool cApp_state_inputs::workplane_move_normal_active() { return g_navigation_scheme.workplane_move_z_active(); }
bool cApp_state_inputs::workplane_move_plane_active() { return g_navigation_scheme.workplane_move_xy_active(); }
bool cApp_state_inputs::escape_key_held() { return ::escape_key_held(); }
bool cApp_state_inputs::shift_ctrl_down() { return ::shift_ctrl_down(); }
bool cApp_state_inputs::ctrl_key_down() { return async_key_down(k_vk_control) != 0; }

// ---- main UI ----
bool cApp_state_inputs::pointer_over_main_ui() { return g_main_ui.mouse_over_ui(false); }
bool cApp_state_inputs::panel_drag_active() { return ui_main().ui_drag_active(); }
bool cApp_state_inputs::ui_element_under_press()
{
    const cPointer_tracker_base& pointer = ui_pointer();
    const cUI_main_base& main = ui_main();
    for (const cTri_UI_Panel* panel : main.panel_list) {
        if (!panel || !panel->conditions.check() || !main.panel_accepts_input(panel)) continue;
        if (panel->element_at(pointer.left_drag.x, pointer.left_drag.y)) return true;
    }
    return false;
}
// The main window's minimum-radius record and the shown pages: read from
// the main window's panels once they land.
bool cApp_state_inputs::minimum_radius_condition() { return false; }
bool cApp_state_inputs::settings_or_navigation_panel_shown() { return false; }
bool cApp_state_inputs::record_panel_shown() { return false; }
bool cApp_state_inputs::theme_is_dark() { return g_ui_theme.light == 0; }
// The radius spinner reads its bound value when its panel is drawn again (a
// redraw is asked for); refresh also re-renders the brush columns.
void cApp_state_inputs::show_brush_radius(float, bool refresh)
{
    if (refresh) g_panel_set.refresh_brush_panels();
    g_app_state.redraw_requested.store(1, std::memory_order_release);
}

// ---- generators: quiet until the skeleton and the creature generator land ----
int cApp_state_inputs::skeleton_tool_sub_mode() { return 0; }
bool cApp_state_inputs::creature_manual_edit() { return false; }
