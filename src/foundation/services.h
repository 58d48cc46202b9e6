#pragma once
// Services of higher layers that the foundation, the mesh kernel and the
// modifier system call. Each is a small interface with a quiet default
// (it writes to the log or does nothing); the shell installs the real ones at
// start-up and tests install recorders. Installing nullptr restores the
// default. Install before worker threads start; calls may come from any thread.
#include <cstdint>

#include "foundation/colour.h"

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
