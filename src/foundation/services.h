#pragma once
// Services of higher layers that the foundation, the mesh kernel and the
// modifier system call. Each is a small interface with a quiet default
// (it writes to the log or does nothing); the shell installs the real ones at
// start-up and tests install recorders. Installing nullptr restores the
// default. Install before worker threads start; calls may come from any thread.
#include <cstdint>

#include "foundation/colour.h"
#include "foundation/coord_frame.h"

// ---- UI toolkit -----------------------------------------------------------

// On-screen message kinds as the message list draws them.
constexpr int k_message_info = 0;
constexpr int k_message_error = 1;    // drawn red
constexpr int k_message_success = 2;

class cUI_services {
public:
    virtual ~cUI_services() = default;
    // Posts an on-screen message. Safe from any thread; never takes the
    // program-wide critical section (posts come from inside it).
    virtual void post_message(const char* text, int type, float seconds, const char* link);
    // The UI theme: light flag, box-outline colour (0 grey levels on a light
    // theme, 255 on a dark one) and guide colour (alpha 200).
    virtual bool light_theme();
    virtual cColor_rgba box_outline_colour();
    virtual cColor_rgba guide_colour();
    // The current colour scheme's colour for stroke paths, and its wireframe
    // colour (black, alpha 255 when selected, else 80).
    virtual cColor_rgba path_colour();
    virtual cColor_rgba wire_colour(bool selected);
};
void install_ui_services(cUI_services* services);
cUI_services& ui_services();
// True once a real message sink (the UI, or a test recorder) is installed.
bool ui_services_installed();
// Shorthand for ui_services().post_message.
void post_ui_message(const char* text, int type, float seconds, const char* link = "");

// ---- Rendering and viewport -------------------------------------------------

// The matrices and GL viewport read back by the last viewport set-up; the
// screen projections pass them unchanged to gluProject / gluUnProject.
struct cGl_matrices {
    double modelview[16];
    double projection[16];
    int viewport[4];
};
extern cGl_matrices g_gl_matrices;   // main thread; identity matrices until a viewport is set up
extern int16_t g_window_height;       // window height in pixels; window y counts from the top

class cView_services {
public:
    virtual ~cView_services() = default;
    // The current viewport's orthographic flag and rectangle (left, top, width, height).
    virtual bool viewport_is_ortho();
    virtual void viewport_rect(int16_t& left, int16_t& top, int16_t& width, int16_t& height);
    // World size of one screen unit at the workplane centre.
    virtual float view_scale();
    // The render worker's JPG quality setting (1..100).
    virtual int jpg_quality();
};
void install_view_services(cView_services* services);
cView_services& view_services();

// ---- Brushes and strokes ----------------------------------------------------

class cBrush_services {
public:
    virtual ~cBrush_services() = default;
    // Receives the clamped worker count from cApp_state::set_worker_count.
    virtual void set_worker_count(uint32_t count);
};
void install_brush_services(cBrush_services* services);
cBrush_services& brush_services();

// ---- Viewport handles ---------------------------------------------------------

// Keys that the viewport handles test while held.
constexpr int k_key_ctrl = 1;
constexpr int k_key_alt = 2;

// What the modifier handles drawn in the viewport read of the renderer (the
// current camera), the UI (axis and overlay colours, panels under the
// pointer, the 3D-interface display flag) and the shell's input handlers
// (pointer, buttons, held keys, navigation gestures). Main thread only. The
// quiet default is a camera at (0, -10, 0) looking at the world origin with a
// field of view of 45 degrees, the pointer at (0, 0) with no button or key
// held, no gesture, no panel, coloured axes and the 3D interface shown.
class cGizmo_services {
public:
    virtual ~cGizmo_services() = default;
    // The current camera: origin = eye, z end = target, y end along the up
    // direction (the frame's Z is the view direction, Y up, X the side).
    virtual cCoord_frame camera_frame();
    virtual float camera_fov();  // degrees
    // The pointer in window pixels, y counted from the top.
    virtual void pointer_position(int16_t& x, int16_t& y);
    // The pointer position at the previous drag step: the button handler sets
    // it when the left button goes down, every handle writes it after a step.
    virtual void previous_drag_position(int16_t& x, int16_t& y);
    virtual void set_previous_drag_position(int16_t x, int16_t y);
    virtual bool left_button_held();
    // A world point on the line from the camera eye through the pointer.
    virtual cVec3 pointer_world_point();
    // True while a camera or workplane gesture is in progress.
    virtual bool navigation_gesture_active();
    // True when the pointer is over a visible panel of the main UI.
    virtual bool is_mouse_over_ui();
    // True while the key (k_key_ctrl, k_key_alt) is held.
    virtual bool async_key_down(int key);
    // Colour of axis 0, 1 or 2; of a free or highlighted handle; of things
    // drawn over the viewport.
    virtual cColor_rgba axis_color(int index);
    virtual cColor_rgba axis_color_free();
    virtual cColor_rgba overlay_color();
    // The main UI's 3D-interface display flag.
    virtual bool show_3d_interface();
};
void install_gizmo_services(cGizmo_services* services);
cGizmo_services& gizmo_services();
