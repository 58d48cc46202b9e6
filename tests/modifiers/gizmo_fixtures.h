#pragma once
// Fixtures of the gizmo tests: a scripted camera, pointer, buttons and keys
// behind the gizmo services, the matching projection in g_gl_matrices, and a
// painter that records what the handles draw.
#include <cmath>
#include <vector>

#include "foundation/services.h"
#include "modifiers/gizmos.h"

namespace gizmo_test {

class cScripted_gizmo_services : public cGizmo_services {
public:
    cScripted_gizmo_services() { install_gizmo_services(this); }
    ~cScripted_gizmo_services() override { install_gizmo_services(nullptr); }

    cCoord_frame camera_frame() override { return camera; }
    float camera_fov() override { return fov; }
    void pointer_position(int16_t& x, int16_t& y) override
    {
        x = pointer_x;
        y = pointer_y;
    }
    void previous_drag_position(int16_t& x, int16_t& y) override
    {
        x = previous_x;
        y = previous_y;
    }
    void set_previous_drag_position(int16_t x, int16_t y) override
    {
        previous_x = x;
        previous_y = y;
    }
    bool left_button_held() override { return left; }
    bool navigation_gesture_active() override { return navigating; }
    bool is_mouse_over_ui() override { return over_ui; }
    bool async_key_down(int key) override { return (key == k_key_ctrl && ctrl) || (key == k_key_alt && alt); }
    bool show_3d_interface() override { return show_3d; }

    // The pointer moves; with the button going down the previous drag
    // position is set as the button handler sets it.
    void move_to(int x, int y)
    {
        pointer_x = static_cast<int16_t>(x);
        pointer_y = static_cast<int16_t>(y);
    }
    void press_at(int x, int y)
    {
        move_to(x, y);
        previous_x = pointer_x;
        previous_y = pointer_y;
        left = true;
    }
    // Release as the 3D pass sees it.
    void release()
    {
        left = false;
        reset_gizmo_drag();
    }

    cCoord_frame camera;
    float fov = 45.0f;
    int16_t pointer_x = 0, pointer_y = 0, previous_x = 0, previous_y = 0;
    bool left = false, ctrl = false, alt = false, over_ui = false, navigating = false, show_3d = true;
};

struct cRecorded_arrow {
    cVec3 from, to;
    cColor_rgba colour;
    float width, cone, tip_ratio;
};
struct cRecorded_line {
    cVec3 from, to;
    cColor_rgba colour;
};
struct cRecorded_polyline {
    std::vector<cVec3> points;
    std::vector<cColor_rgba> colours;
    bool closed;
};
struct cRecorded_box {
    cCoord_frame frame;
    cVec3 half;
    cColor_rgba colour;
    int option;
};
struct cRecorded_circle {
    cCoord_frame frame;
    float radius;
    cColor_rgba colour;
};

// Line strips are grouped: each smooth line style opens a new group, so
// every ring is one group of points (its strips broken where it is hidden).
class cRecording_painter : public cGizmo_painter {
public:
    cRecording_painter() { install_gizmo_painter(this); }
    ~cRecording_painter() override { install_gizmo_painter(nullptr); }

    bool depth_test_enabled() override { return depth; }
    void set_depth_test(bool on) override { depth = on; }
    void set_lighting(bool on) override { lighting = on; }
    void line_style_smooth() override { groups.emplace_back(); }
    void begin_strip() override { ++strips; }
    void strip_point(const cVec3& p, const cColor_rgba& c) override
    {
        if (groups.empty()) groups.emplace_back();
        groups.back().push_back(p);
        strip_colours.push_back(c);
    }
    void polyline(const cVec3* points, const cColor_rgba* colours, int count, bool closed) override
    {
        polylines.push_back({std::vector<cVec3>(points, points + count),
                             std::vector<cColor_rgba>(colours, colours + count), closed});
    }
    void arrow(const cVec3& from, const cVec3& to, const cColor_rgba& c, float width, float cone,
               float tip) override
    {
        arrows.push_back({from, to, c, width, cone, tip});
    }
    void line_with_point(const cVec3& from, const cVec3& to, const cColor_rgba& c, float, float) override
    {
        lines.push_back({from, to, c});
    }
    void circle(const cCoord_frame& f, float r, const cColor_rgba& c) override { circles.push_back({f, r, c}); }
    void box(const cCoord_frame& f, const cVec3& half, const cColor_rgba& c, int option) override
    {
        boxes.push_back({f, half, c, option});
    }
    void frame_axes(const cCoord_frame&, float length) override { axes_lengths.push_back(length); }

    size_t strip_point_count() const
    {
        size_t n = 0;
        for (const auto& g : groups) n += g.size();
        return n;
    }
    void clear()
    {
        strips = 0;
        groups.clear();
        strip_colours.clear();
        polylines.clear();
        arrows.clear();
        lines.clear();
        circles.clear();
        boxes.clear();
        axes_lengths.clear();
    }

    bool depth = true;
    bool lighting = true;
    int strips = 0;
    std::vector<std::vector<cVec3>> groups;
    std::vector<cColor_rgba> strip_colours;
    std::vector<cRecorded_polyline> polylines;
    std::vector<cRecorded_arrow> arrows;
    std::vector<cRecorded_line> lines;
    std::vector<cRecorded_circle> circles;
    std::vector<cRecorded_box> boxes;
    std::vector<float> axes_lengths;
};

// A perspective camera at the eye looking at the target (world Z up) with
// the vertical field of view, written to the services and to g_gl_matrices
// as gluLookAt and gluPerspective would leave them, for a w x h window.
inline void set_camera(cScripted_gizmo_services& services, const cVec3& eye, const cVec3& target, float fov,
                       int w = 640, int h = 480)
{
    services.camera.set_look_at(eye, target);
    services.fov = fov;
    const cVec3 f = vec3_unit(target - eye);
    const cVec3 s = vec3_unit(vec3_cross(f, {0.0f, 0.0f, 1.0f}));
    const cVec3 u = vec3_cross(s, f);
    double* m = g_gl_matrices.modelview;
    const double mv[16] = {s.x, u.x, -f.x, 0, s.y, u.y, -f.y, 0, s.z, u.z, -f.z, 0,
                           -s.dot(eye), -u.dot(eye), f.dot(eye), 1};
    for (int i = 0; i < 16; ++i) m[i] = mv[i];
    const double near_plane = 0.1, far_plane = 1000.0;
    const double c = 1.0 / std::tan(static_cast<double>(fov) * 3.14159265358979 / 360.0);
    const double aspect = static_cast<double>(w) / h;
    double* p = g_gl_matrices.projection;
    for (int i = 0; i < 16; ++i) p[i] = 0;
    p[0] = c / aspect;
    p[5] = c;
    p[10] = (far_plane + near_plane) / (near_plane - far_plane);
    p[11] = -1;
    p[14] = 2 * far_plane * near_plane / (near_plane - far_plane);
    g_gl_matrices.viewport[0] = 0;
    g_gl_matrices.viewport[1] = 0;
    g_gl_matrices.viewport[2] = w;
    g_gl_matrices.viewport[3] = h;
    g_window_height = static_cast<int16_t>(h);
}

// The window pixel of a world point (x, y from the top).
inline cVec3 screen_of(const cVec3& p)
{
    cVec3 out;
    p.project_to_screen(out);
    return out;
}

} // namespace gizmo_test
