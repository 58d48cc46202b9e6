// The shell group of the renderer's frame services, over the UI toolkit's
// answers: the application state's predicates and settings, the main UI's
// viewport rectangle, pointer questions and draw pass, the pointer tracker's
// depth pick, the second stage and the platform's file dialogs. Entries of
// later subsystems (statistics overlay, rectangle selection, generators,
// online) keep the quiet defaults of cFrame_services.
#include "app/shell_services_impl.h"

#include <algorithm>
#include <chrono>

#include "app/app_state.h"
#include "app/input/navigation_scheme.h"
#include "app/input/pointer_tracker.h"
#include "app/main_ui.h"
#include "app/panel_set.h"
#include "app/platform/dialogs.h"
#include "app/second_stage.h"
#include "modifiers/gizmos.h"
#include "ui/panel/ui_main_base.h"

// ---- predicates -------------------------------------------------------------------

bool cShell_frame_services::workers_may_run()
{
    // The state's inputs and the graphics context's progress and file flags.
    return g_app_state.workers_may_run() && cUI_frame_services::workers_may_run();
}
bool cShell_frame_services::app_is_ready() { return ::app_is_ready(); }
int cShell_frame_services::tool_mode() { return g_app_state.tool_mode; }
bool cShell_frame_services::generator_tool_active() { return g_app_state.generator_tool_active(); }
bool cShell_frame_services::is_select_tool() { return g_app_state.is_select_tool(); }
bool cShell_frame_services::draws_on_workplane() { return g_app_state.draws_on_workplane(); }
bool cShell_frame_services::bone_mode() { return g_app_state.normal_mode == 0; }
bool cShell_frame_services::brush_preview_closed() { return g_app_state.brush_preview_closed(); }
bool cShell_frame_services::radius_drag_active() { return g_app_state.radius_drag_active(); }
bool cShell_frame_services::can_draw_now() { return g_app_state.can_draw_now(); }
float cShell_frame_services::pulse(float period) { return g_app_state.pulse(period); }
float cShell_frame_services::running_seconds() { return g_app_state.running_seconds; }
int cShell_frame_services::view_layout() { return g_app_state.viewport_layout; }

cConcept_sheet cShell_frame_services::concept_sheet()
{
    const cApp_state& s = g_app_state;
    cConcept_sheet sheet;
    sheet.copies = std::clamp<int>(s.copies_enabled, 1, 8);
    sheet.dist = std::clamp(s.copies_distance, 0.0f, 2.0f);
    sheet.show_human_figure = s.human_figure;
    sheet.figure_size = s.human_figure_size;
    sheet.figure_x = s.human_figure_x;
    sheet.figure_y = s.human_figure_y;
    sheet.figure_grey = s.human_figure_color;
    sheet.figure_alpha = s.human_figure_alpha;
    return sheet;
}

int cShell_frame_services::frame_sleep_setting() { return g_app_state.frame_delay; }
bool cShell_frame_services::silhouettes() { return g_app_state.silhouettes != 0; }

cNavigation_settings cShell_frame_services::navigation_settings()
{
    // The camera's field of view and fit factor stay the renderer's own.
    cNavigation_settings n = cUI_frame_services::navigation_settings();
    n.orbit_speed = g_app_state.orbit_speed;
    n.zoom_speed = g_app_state.zoom_speed;
    n.pan_speed = g_app_state.pan_speed;
    return n;
}

// ---- layout and passes ---------------------------------------------------------------

cUI_rect cShell_frame_services::main_viewport() { return g_viewport_rect; }
int cShell_frame_services::inner_viewport_left() { return g_main_ui.inner_viewport_left(); }
int cShell_frame_services::inner_viewport_width() { return g_main_ui.inner_viewport_width(); }
void cShell_frame_services::second_stage_init() { ::second_stage_init(); }

int cFrame_window_counter::note(int64_t now_ms)
{
    const int64_t window = now_ms / 200;
    if (window != last_window_) {
        last_window_ = window;
        ++windows_;
    }
    return windows_;
}

int cShell_frame_services::frame_rate_history_size()
{
    // The display frame asks once per frame while the program is not ready.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return frame_windows_.note(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}
void cShell_frame_services::ui_draw_pass() { ::ui_draw_pass(); }
bool cShell_frame_services::mouse_over_ui() { return g_main_ui.mouse_over_ui(false); }

// ---- depth pick --------------------------------------------------------------------------

void cShell_frame_services::pick_depth_under_cursor()
{
    g_pointer_tracker.pick_depth_under_cursor(g_pointer_tracker.toward_camera, g_pointer_tracker.point_3d);
}
void cShell_frame_services::clear_surface_under_cursor() { g_app_state.nothing_under_cursor = 1; }

// ---- dialogs -------------------------------------------------------------------------------

void cShell_frame_services::choose_open_file(char* buffer, int filter, const char* title)
{
    ::choose_open_file(buffer, filter, title);
}
void cShell_frame_services::choose_save_file(char* buffer, int filter) { ::choose_save_file(buffer, filter); }

// ---- tools and gestures ----------------------------------------------------------------------

bool cShell_frame_services::draws_on_surface() { return g_app_state.draws_on_surface(); }

void cShell_frame_services::clear_gizmo_drag()
{
    // The left button is up: no press is taken any more, no handle held.
    g_app_state.press_taken = 0;
    reset_gizmo_drag();
}

bool cShell_frame_services::tool_uses_workplane() { return g_app_state.tool_uses_workplane(); }
bool cShell_frame_services::workplane_gesture_active() { return g_app_state.workplane_gesture_active(); }
bool cShell_frame_services::workplane_rotate_active() { return g_navigation_scheme.workplane_rotate_active(); }
bool cShell_frame_services::camera_gesture_active() { return g_app_state.camera_gesture_active(); }
bool cShell_frame_services::ui_element_dragged() { return g_dragged_element != nullptr; }
bool cShell_frame_services::lathe_around_origin() { return g_app_state.lathe_around_origin(); }
float cShell_frame_services::lathe_rotation() { return g_app_state.lathe_axis_angle(); }
bool cShell_frame_services::first_frames_drawn() { return second_stage_started(); }
bool cShell_frame_services::edit_position_with_workplane() { return g_app_state.edit_position_with_workplane != 0; }

// ---- startup: the layout after a reshape ----
// The reshape handler's refresh (the window size is stored already): the
// panel columns and viewport cells for the new size, then every panel.
void cShell_frame_services::refresh_layout(int, int)
{
    g_panel_set.layout_panels();
    ui_relayout_all();
}

// ---- mainui: the frame start before the panel caches, the UI switch ----
void cShell_frame_services::refresh_dirty_panels()
{
    begin_ui_frame();
    cUI_frame_services::refresh_dirty_panels();
}
bool cShell_frame_services::ui_shown() { return g_main_ui.ui_active != 0; }
