// The pointer tracker's per-event update and its queries. The histories are
// fixed vectors of 32 that shift in place (newest last), so an update never
// allocates; the symmetry preview works on the one pointer point.
#include "app/input/pointer_tracker.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "app/app_state.h"
#include "app/input/input_state.h"
#include "app/main_ui.h"
#include "brushes/brush_library.h"
#include "brushes/stroke_state.h"
#include "foundation/random.h"
#include "foundation/services.h"
#include "scene/scene_document.h"
#include "render/camera.h"
#include "render/gl_context.h"
#include "render/view_controller.h"
#include "render/workplane.h"

cPointer_tracker g_pointer_tracker;

namespace {

constexpr float k_workplane_sanity_limit = 32767.0f;
// Strokes on the workplane stay within this many view scales of its centre.
constexpr float k_workplane_reach = 7.0f;
constexpr int k_pixel_probe = 16;

uint32_t pack(int16_t px, int16_t py)
{
    return static_cast<uint32_t>(static_cast<uint16_t>(px)) | (static_cast<uint32_t>(static_cast<uint16_t>(py)) << 16);
}

cVec3 unpack(uint32_t v)
{
    const auto px = static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFFu));
    const auto py = static_cast<int16_t>(static_cast<uint16_t>(v >> 16));
    return {static_cast<float>(px), static_cast<float>(py), 0.0f};
}

template <typename T>
void push_shifted(std::vector<T>& history, const T& value)
{
    std::move(history.begin() + 1, history.end(), history.begin());
    history.back() = value;
}

// Where the line through a and b meets the plane through c with normal n;
// b itself when the line runs parallel to the plane.
cVec3 line_plane_hit(const cVec3& a, const cVec3& b, const cVec3& c, const cVec3& n)
{
    const cVec3 d = b - a;
    const float den = vec3_dot(d, n);
    if (den == 0.0f) return b;
    return a + d * (vec3_dot(c - a, n) / den);
}

// The camera's unit view direction (eye toward target).
cVec3 view_direction(const cCamera& camera) { return vec3_unit(camera.target() - camera.eye()); }

// The far-plane point under the window point: with the near-plane point it
// gives the camera ray through the pixel, in perspective and orthographic
// views alike.
cVec3 far_plane_point(int px, int py)
{
    cVec3 out;
    cVec3{static_cast<float>(px), static_cast<float>(py), 1.0f}.unproject_from_screen(out);
    return out;
}

}  // namespace

cVec3 near_plane_point(int px, int py)
{
    cVec3 out;
    cVec3{static_cast<float>(px), static_cast<float>(py), 0.0f}.unproject_from_screen(out);
    return out;
}

cPointer_tracker::cPointer_tracker()
    : history_2d(k_pointer_history, 0u), history_3d(k_pointer_history, cVec3{0.0f, 0.0f, 0.0f})
{
    install_pointer_tracker(this);
}

cPointer_tracker::~cPointer_tracker()
{
    if (&ui_pointer() == this) install_pointer_tracker(nullptr);
}

void cPointer_tracker::reset_tracker()
{
    reset();
    sampled_points.clear();
    press_motion.set(0, 0);
    point_3d = near_point = surface_point = toward_camera = motion_8 = cVec3{0.0f, 0.0f, 0.0f};
    left_press_world = right_press_world = cVec3{0.0f, 0.0f, 0.0f};
    pixel_size = 1.0f;
    std::fill(history_2d.begin(), history_2d.end(), 0u);
    std::fill(history_3d.begin(), history_3d.end(), cVec3{0.0f, 0.0f, 0.0f});
    left_hold.set(0, 0);
    moved = 0;
    move_distance = 0.0f;
    sample_template = cPath_point();
}

// ---- queries ----------------------------------------------------------------------

cVec3 cPointer_tracker::history_point_2d(int index) const
{
    if (index < -(k_pointer_history - 1) || index > 0) return {0.0f, 0.0f, 0.0f};
    return unpack(history_2d[static_cast<size_t>(k_pointer_history - 1 + index)]);
}

cVec3 cPointer_tracker::history_point_3d(int index) const
{
    if (index < -(k_pointer_history - 1) || index > 0) return {0.0f, 0.0f, 0.0f};
    return history_3d[static_cast<size_t>(k_pointer_history - 1 + index)];
}

cPath_point cPointer_tracker::first_sample_point() const
{
    if (sampled_points.size() >= 2) return sampled_points.front();
    cPath_point p;
    p.set_facing(point_3d, history_point_3d(-1), sample_template);
    return p;
}

cGesture_inputs cPointer_tracker::gesture_inputs() const
{
    cGesture_inputs in;
    in.left = buttons[pointer_left] != 0;
    in.middle = buttons[pointer_middle] != 0;
    in.right = buttons[pointer_right] != 0;
    in.space = g_keys_held[static_cast<uint8_t>(' ')] != 0;
    return in;
}

bool cPointer_tracker::only_button_held(uint8_t button) const { return ::only_button_held(gesture_inputs(), button); }

// ---- update -----------------------------------------------------------------------

void cPointer_tracker::push_history_2d(int16_t px, int16_t py) { push_shifted(history_2d, pack(px, py)); }

void cPointer_tracker::update(int16_t px, int16_t py)
{
    // 1. A left drag with a drawing tool starts its stroke.
    if (!g_stroke_state.active && buttons[pointer_left] && g_app_state.can_draw_with_tool()) {
        g_main_ui.close_popup();
        g_stroke_state.begin();
    }
    // 2. The position.
    const float dx = static_cast<float>(px - x), dy = static_cast<float>(py - y);
    x = px;
    y = py;
    moved = 1;
    move_distance = std::sqrt(dx * dx + dy * dy);
    // 3. The hovered viewport becomes current while no button is held.
    const int layout = g_app_state.viewport_layout;
    g_view_controller.choose_viewport(layout, px, py, any_button_held());
    // 4.
    push_history_2d(px, py);
    // 5. The texture layouts track nothing in 3D.
    if (layout >= k_view_layout_uv_unwrap) return;
    // 6. A workplane lost far away comes back as a fresh one.
    if (g_workplane.get_frame().origin.length() > k_workplane_sanity_limit) {
        g_workplane = cWorkplane();
        g_workplane.publish_frame();
    }
    // 7. A camera gesture moves the view, not the pointer point.
    if (g_app_state.camera_gesture_active()) return;
    track_3d(px, py);
}

void cPointer_tracker::track_3d(int16_t px, int16_t py)
{
    const cCamera& camera = current_camera();
    const cVec3 view = view_direction(camera);
    // 8. The world length of a pixel in the view plane through the workplane centre.
    // (9. The near-plane point is the first point of the pixel's ray.)
    near_point = near_plane_point(px, py);
    const cVec3 centre = g_workplane.get_frame().origin;
    const cVec3 a = line_plane_hit(near_point, far_plane_point(px, py), centre, view);
    const cVec3 b = line_plane_hit(near_plane_point(px + k_pixel_probe, py), far_plane_point(px + k_pixel_probe, py),
                                   centre, view);
    pixel_size = vec3_distance(a, b) * (1.0f / k_pixel_probe);
    // 10. The candidate point on the draw target and the drawing normal.
    cVec3 k = near_point;
    cVec3 normal{0.0f, 0.0f, 0.0f};
    const bool on_workplane = g_app_state.draws_on_workplane();
    if (on_workplane) {
        sample_template.weight = pixel_size;
        k = g_workplane.project_point(near_point);
        const cCoord_frame wp = g_workplane.get_frame();
        normal = vec3_unit(wp.z_axis(1.0f));
        const float reach = k_workplane_reach * g_workplane.view_scale();
        const cVec3 off = k - wp.origin;
        if (off.length() > reach) k = wp.origin + vec3_unit(off) * reach;
        if (!current_viewport().free_orbit) normal = view;
        g_app_state.nothing_under_cursor = 0;
    }
    // 11. A drag keeps the weight it started with; never above 1.
    if (!sampled_points.empty()) sample_template.weight = first_sample_point().weight;
    if (sample_template.weight > 1.0f) sample_template.weight = 1.0f;
    // 12. The trail: the recent points as seen from the newest, nearer ones heavier.
    const cVec3 newest = history_3d.back();
    cVec3 trail{0.0f, 0.0f, 0.0f};
    for (int i = 1; i <= k_pointer_history - 2; ++i) {
        cVec3 d = history_3d[static_cast<size_t>(k_pointer_history - 1 - i)] - newest;
        d.set_length(1.0f / static_cast<float>(i + 1));
        trail.add(d);
    }
    // 13. Inertia pulls the point behind the pointer.
    if (on_workplane && g_app_state.inertia && buttons[pointer_left] && trail.length() <= k_workplane_sanity_limit) {
        const float w = g_app_state.inertia_weight;
        const cVec3 p = history_point_3d(-static_cast<int>(g_app_state.drawing_delay));
        k = k * (1.0f - w) + (p - trail) * w;
    }
    // 14. Straight drags snap their point.
    if (g_stroke_state.is_shape_drag()) g_stroke_state.align_sample(k);
    // 15.
    point_3d = k;
    push_shifted(history_3d, k);
    // 16.
    sample_template.channel(ePath_channel::noise) = static_cast<float>(random_int(0, 1000)) / 1000.0f;
    // 17. The template frame: at the point, z toward the stroke's newest point, y along the normal.
    sample_template.frame.set_from_points(point_3d, g_stroke_state.point_frame_from_end(0).origin, point_3d + normal);
    // 18.
    update_symmetry_preview();
    // 19.
    if (buttons[pointer_left])
        sampled_points.push_back(sample_template);
    else
        sampled_points.clear();
    // 20. The move over the last eight points.
    motion_8 = point_3d - history_3d[static_cast<size_t>(k_pointer_history - 1 - 8)];
}

void cPointer_tracker::update_symmetry_preview()
{
    // The pointer point and every copy the drawing symmetry makes of it.
    static thread_local std::vector<cVec3> copies;
    symmetric_point_copies(sample_template.frame.origin, copies);
    cMesh& cursor = g_stroke_state.cursor_points;
    cursor.vertices.clear();
    cursor.quads.clear();
    for (const cVec3& p : copies) {
        cMesh_vertex v{};
        cursor.vertices.push_back(v.init_pos(p));
    }
}

// ---- depth pick -----------------------------------------------------------------

void cPointer_tracker::pick_depth_under_cursor(cVec3& toward, cVec3& point)
{
    float depth = 1.0f;
    glReadPixels(x, gl_row_from_window_y(y), 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    place_at_depth(depth, toward, point);
}

void cPointer_tracker::place_at_depth(float depth, cVec3& toward, cVec3& point)
{
    const cCamera& camera = current_camera();
    const cVec3 eye = camera.eye();
    const cVec3 view = view_direction(camera);
    const double n = camera_near_plane(&camera), f = camera_far_plane(&camera);
    // 2. The depth value back to the eye-space distance along the view axis.
    const double ndc = 2.0 * static_cast<double>(depth) - 1.0;
    const double z = 1.0 / ((f - n) / (-2.0 * f * n) * ndc + (n + f) / (2.0 * f * n));
    // 3.
    const bool nothing = depth == 1.0f;
    g_app_state.nothing_under_cursor = nothing ? 1 : 0;
    // 5. Along the ray through the pixel's centre, where the depth was
    // read: the view-axis depth z lies at z / cos(angle between the ray and
    // the view axis) from the eye.
    cVec3 centre;
    cVec3{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 0.0f}.unproject_from_screen(centre);
    const cVec3 ray = vec3_unit(centre - eye);
    float distance = 0.0f;
    const float cosine = vec3_dot(ray, view);
    if (cosine > 0.0f) distance = static_cast<float>(z / cosine);
    // 4. Nothing under the pointer, or a surface-start stroke under way: a
    // reference distance instead.
    const bool from_start = g_app_state.draw_target == 2 && !sampled_points.empty();
    if (nothing || from_start) {
        const cScene_object* current = g_scene.current;
        const cVec3 reference = !current || current->is_empty() ? g_workplane.get_frame().origin : surface_point;
        distance = vec3_distance(eye, reference);
    }
    cVec3 p = eye + ray * distance;
    // 6. The weight eases back toward 1 between drags.
    if (!any_button_held()) {
        float& w = sample_template.weight;
        w = (0.5f * w + 0.5f) * 0.25f + 0.75f * w;
    }
    // 7.
    sample_template.frame = sample_template.frame.rebuilt_unit();
    // 8.
    toward = -view;
    // 9. "Offset from surface".
    const int offset = g_app_state.surface_offset;
    if (offset != 0 && !nothing) p = p + toward * static_cast<float>(offset);
    // 10.
    surface_point = p;
    point = p;
}

void close_brush_preview_task()
{
    // The overlays that the open preview hid come back (the brush editor
    // closes with it once toggle_brush_editor lands).
    g_app_state.show_3d_ui = 1;
    g_app_state.brush_preview_open = 0;
}
