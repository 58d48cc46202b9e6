#pragma once
// Viewport handles of modifiers: the shared drag state, the screen-size rule
// and the painter the handles draw through. The handles themselves are
// members of cModificator (declared in modificator.h, built in gizmos.cpp);
// the handles each kind shows are in gizmo_handles.cpp.
//
// Handles are drawn and hit-tested in one call per frame on the main thread.
// Every size is a multiple of s = distance(camera eye, point) x 0.125 x
// (field of view / 45), so handles keep their size on screen. The camera,
// pointer, keys and colours come from gizmo_services() (foundation/services.h).
// A drag starts on a frame in which the left button is held over a hovered
// handle while no drag is active; from then on only the handle with the same
// parameter index and kind reacts, until the 3D pass sees the button
// released and calls reset_gizmo_drag.
//
// Values are written through store_handle_value, which takes g_app_mutex for
// the store: callers must not hold g_app_mutex while drawing gizmos.
#include <cstdint>
#include <mutex>

#include "foundation/app_state_base.h"
#include "foundation/colour.h"
#include "foundation/coord_frame.h"
#include "foundation/vec3.h"

// The list a dragged parameter lives in (0 when idle).
enum eGizmo_param_kind : uint8_t {
    gizmo_kind_none = 0,
    gizmo_kind_bool = 1,
    gizmo_kind_float = 2,
    gizmo_kind_int = 3,
};

// The one record of the handle being dragged.
struct cGizmo_drag {
    uint8_t active = 0;          // 1 while a handle is dragged
    uint8_t kind = gizmo_kind_none;
    uint8_t param_index = 255;   // index in its list; 255 when idle
    cVec3 ring_hit{0, 0, 0};     // the ring point last hovered before a drag started
    cVec3 ring_tangent{0, 0, 0}; // unit direction of the ring segment there
    uint8_t last_sign = 0;       // 1 when the last non-zero ring amount was positive
};
extern cGizmo_drag g_gizmo_drag;

// active 0, kind 0, parameter index 255: what the 3D pass does on every frame
// in which the left button is not held. The ring point and sign are kept.
void reset_gizmo_drag();

// The handle size at a world point for the current camera.
float gizmo_screen_size(const cVec3& point);

// The one way handles write a parameter value: the store is made under
// g_app_mutex, against the recompute thread's copies of the stack.
template <typename T>
void store_handle_value(T* target, T value)
{
    std::lock_guard<cApp_mutex> lock(g_app_mutex);
    *target = value;
}

// What the handles draw with. The base class draws nothing (the headless
// default); the GL form calls the helpers of foundation/gl_draw.h and tests
// install recording ones. Main thread only.
class cGizmo_painter {
public:
    virtual ~cGizmo_painter() = default;
    virtual bool depth_test_enabled() { return false; }
    virtual void set_depth_test(bool) {}
    virtual void set_lighting(bool) {}
    virtual void line_style_smooth() {}
    virtual void line_style_plain() {}
    virtual void line_width(float) {}
    // A line strip with a colour per point.
    virtual void begin_strip() {}
    virtual void strip_point(const cVec3&, const cColor_rgba&) {}
    virtual void end_strip() {}
    // A line strip (or loop when closed) of count points, one colour each.
    virtual void polyline(const cVec3*, const cColor_rgba*, int, bool) {}
    virtual void arrow(const cVec3&, const cVec3&, const cColor_rgba&, float, float, float) {}
    virtual void line_with_point(const cVec3&, const cVec3&, const cColor_rgba&, float, float) {}
    // A circle of the radius in the frame's XY plane (an outline).
    virtual void circle(const cCoord_frame&, float, const cColor_rgba&) {}
    // Box faces around the frame's origin (option 1: outlines of four faces).
    virtual void box(const cCoord_frame&, const cVec3&, const cColor_rgba&, int) {}
    // The frame's three axes in the axis colours.
    virtual void frame_axes(const cCoord_frame&, float) {}
};
void install_gizmo_painter(cGizmo_painter* painter);  // nullptr restores the default
cGizmo_painter& gizmo_painter();
// The painter that draws with GL (gizmos_gl.cpp); the shell installs it.
cGizmo_painter& gl_gizmo_painter();
