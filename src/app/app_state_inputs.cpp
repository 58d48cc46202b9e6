// The default inputs of the application state's queries.
#include "app/app_state.h"

namespace {
cApp_state_inputs g_default_inputs;
cApp_state_inputs* g_inputs = &g_default_inputs;
} // namespace

void install_app_state_inputs(cApp_state_inputs* inputs) { g_inputs = inputs ? inputs : &g_default_inputs; }
cApp_state_inputs& app_state_inputs() { return *g_inputs; }

bool cApp_state_inputs::tool_brush_is_sculpt(uint8_t) { return false; }
bool cApp_state_inputs::tool_brush_supports_boolean(uint8_t) { return false; }
bool cApp_state_inputs::sculpt_allows_selected_object(uint8_t) { return false; }
bool cApp_state_inputs::brush_render_locks_drawing() { return false; }
bool cApp_state_inputs::object_selected() { return false; }
bool cApp_state_inputs::selected_object_visible() { return false; }
bool cApp_state_inputs::selected_object_frozen() { return false; }
bool cApp_state_inputs::selected_object_waiting_for_recompute() { return false; }
bool cApp_state_inputs::workplane_set_by_points() { return false; }
bool cApp_state_inputs::view_2d() { return false; }
bool cApp_state_inputs::camera_looks_along_workplane() { return false; }
bool cApp_state_inputs::view_element_in_hand() { return false; }
int cApp_state_inputs::render_worker_mode() { return 0; }
bool cApp_state_inputs::file_dialog_open() { return false; }
bool cApp_state_inputs::texture_loading() { return false; }
bool cApp_state_inputs::left_button_held() { return false; }
bool cApp_state_inputs::middle_button_held() { return false; }
bool cApp_state_inputs::right_button_held() { return false; }
bool cApp_state_inputs::pointer_moved() { return false; }
bool cApp_state_inputs::orbit_active() { return false; }
bool cApp_state_inputs::zoom_active() { return false; }
bool cApp_state_inputs::pan_active() { return false; }
bool cApp_state_inputs::workplane_rotate_active() { return false; }
bool cApp_state_inputs::workplane_move_normal_active() { return false; }
bool cApp_state_inputs::workplane_move_plane_active() { return false; }
bool cApp_state_inputs::escape_key_held() { return false; }
bool cApp_state_inputs::shift_ctrl_down() { return false; }
bool cApp_state_inputs::ctrl_key_down() { return false; }
bool cApp_state_inputs::pointer_over_main_ui() { return false; }
bool cApp_state_inputs::panel_drag_active() { return false; }
bool cApp_state_inputs::ui_element_under_press() { return false; }
bool cApp_state_inputs::minimum_radius_condition() { return false; }
bool cApp_state_inputs::settings_or_navigation_panel_shown() { return false; }
bool cApp_state_inputs::record_panel_shown() { return false; }
bool cApp_state_inputs::theme_is_dark() { return true; }
void cApp_state_inputs::show_brush_radius(float, bool) {}
int cApp_state_inputs::skeleton_tool_sub_mode() { return 0; }
bool cApp_state_inputs::creature_manual_edit() { return false; }
