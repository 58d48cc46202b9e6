// Quiet answers of the application state for the camera and the workplane.
#include "render/view_queries.h"

// Each function returns one fixed value and reads no program state, so repeated calls agree, call
// order does not matter and nothing has to be set up before the first call.
bool camera_fine_near_plane() { return false; }
float camera_pan_speed_setting() { return 1.0f; }
bool view_app_ready() { return true; }
bool view_first_frames_drawn() { return false; }
bool view_workplane_gesture_held() { return false; }
bool view_workplane_rotate_held() { return false; }
bool view_camera_gesture_held() { return false; }
bool view_ui_element_dragged() { return false; }
bool view_tool_uses_workplane() { return true; }
bool view_draws_on_workplane() { return true; }
bool view_lathe_around_origin() { return false; }
float view_lathe_rotation() { return 0.0f; }
