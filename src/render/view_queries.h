#pragma once
// What the camera and the workplane ask of the application state and the
// input handling. Quiet defaults (view_queries.cpp) until the shell answers:
// the application is ready, nothing is held or dragged, strokes go to the
// workplane with a tool that uses it, no lathe pivot, pan speed 1.

// True while strokes are drawn onto object surfaces (not the view tool, a
// generator or selection tool, nor strokes on the workplane).
bool camera_fine_near_plane();
// The "pan speed" setting (-5..5).
float camera_pan_speed_setting();

bool view_app_ready();
// The application has drawn its first frames (the snap step adapts to the view).
bool view_first_frames_drawn();
bool view_workplane_gesture_held();
bool view_workplane_rotate_held();
bool view_camera_gesture_held();
bool view_ui_element_dragged();
// The tool uses the workplane and strokes go to it.
bool view_tool_uses_workplane();
bool view_draws_on_workplane();
// The Lathe tool turns about the origin, with its rotation angle.
bool view_lathe_around_origin();
float view_lathe_rotation();
