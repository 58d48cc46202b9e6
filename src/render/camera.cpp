// The camera: navigation (pan, orbit, dolly, focus, axis alignment), the
// clip planes of its perspective projection and the pan step of the pointer.
//
// Every operation works on the frame's four points as cCoord_frame moves
// them; nothing here normalises the frame except orbiting, so the up point
// keeps whatever distance from the eye it was given.
#include "render/camera.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "render/frame_services.h"
#include "render/view_controller.h"
#include "render/workplane.h"

namespace {

const cVec3 k_default_eye{0.0f, 600.0f, 80.0f};
const cVec3 k_default_target{0.0f, 0.0f, 30.0f};
constexpr float k_default_field_of_view = 35.0f;

// Zooming out is refused beyond this viewing distance, zooming in below the next.
constexpr float k_dolly_far_limit = 131072.0f;
constexpr float k_dolly_near_limit = 0.05f;

cVec3 up_point_above(const cVec3& eye) { return eye + cVec3{0.0f, 0.0f, 1.0f}; }

cCoord_frame default_frame()
{
    cCoord_frame f;
    f.set_from_points(k_default_eye, k_default_target, up_point_above(k_default_eye));
    // A zero orbit moves nothing; it recomputes the x end as every orbit does.
    f.orbit_about_z_end(0.0f, 0.0f);
    return f;
}

// The largest of |eye|, |target| and the viewing distance: the scale of the
// scene the clip planes must cover.
float clip_scale(const cCamera& camera)
{
    return std::max({camera.eye().length(), camera.target().length(), camera.viewing_distance()});
}

} // namespace

cCamera::cCamera()
{
    frame = default_frame();
    previous_frame = frame;
    field_of_view = k_default_field_of_view;
}

cCamera::cCamera(const cVec3& eye, const cVec3& target, float fov)
{
    frame.set_from_points(eye, target, up_point_above(eye));
    previous_frame = frame;
    field_of_view = fov;
}

void cCamera::reset_to_default()
{
    frame = default_frame();
    previous_frame = frame;
    field_of_view = k_default_field_of_view;
}

void cCamera::copy_from(const cCamera& other)
{
    previous_frame = other.previous_frame;
    frame = other.frame;
    field_of_view = other.field_of_view;
}

void cCamera::apply_look_at() const
{
    const cVec3 e = frame.origin, t = frame.z_end, up = frame.y_axis(1.0f);
    gluLookAt(e.x, e.y, e.z, t.x, t.y, t.z, up.x, up.y, up.z);
}

void cCamera::pan(float a, float b)
{
    frame.translate(frame.x_axis(a) - frame.y_axis(b));
}

void cCamera::orbit(float yaw, float pitch) { frame.orbit_about_z_end(yaw, pitch); }

void cCamera::dolly(float x)
{
    const float d = viewing_distance();
    if ((d > k_dolly_far_limit && x < 0.0f) || (d < k_dolly_near_limit && x > 0.0f)) return;
    const cVec3 step = frame.z_axis(x * 1.5f * d / 300.0f);
    frame.origin.add(step);
    frame.y_end.add(step);
    frame.update_x_end();
}

void cCamera::focus_on_point(const cVec3& point, float distance)
{
    if (distance == 0.0f) distance = viewing_distance();
    const cVec3 p = point; // may be one of this camera's own points
    frame.translate(p - frame.z_end);
    const float f = field_of_view == 0.0f ? 0.01f : field_of_view;
    const cVec3 new_eye = p - frame.z_axis(42.0f / f * distance);
    frame.translate(new_eye - frame.origin);
    frame.z_end = p;
    frame.update_x_end();
}

float cCamera::viewing_distance() const { return vec3_distance(frame.origin, frame.z_end); }

float camera_far_plane(const cCamera* camera)
{
    if (!camera) return 8192.0f;
    return 14.0f * clip_scale(*camera);
}

float camera_near_plane(const cCamera* camera)
{
    if (!camera) return 0.1f;
    const float fine = clip_scale(*camera) * 0.16f * 0.001f;
    // The fine plane only while strokes go onto object surfaces: the depth
    // under the cursor must be precise there.
    cFrame_services& s = frame_services();
    const bool coarse = s.tool_mode() == 0 || s.generator_tool_active() || s.is_select_tool() || s.draws_on_workplane();
    return coarse ? fine * 50.0f : fine;
}

float camera_pan_step()
{
    const cCamera& camera = current_camera();
    const double fov_ratio = static_cast<double>(camera.field_of_view) / 35.0;
    const float pan_speed = frame_services().navigation_settings().pan_speed;
    return pan_speed * 4.5f * static_cast<float>(std::pow(fov_ratio, 0.75)) * camera.eye().length() / 1000.0f;
}

void align_camera_to_axes()
{
    snap_camera_view_angles();
    g_workplane.reset();
}

void snap_camera_view_angles()
{
    cCamera& camera = current_camera();
    const cVec3 view = camera.frame.z_axis(1.0f);
    float h = view.heading_deg();
    const float e = view.angle_to_z_deg();
    camera.orbit(snap_to_step(h, 90.0f) - h, -(snap_to_step(e, 90.0f) - e));
    // The pitch turn can move the heading a little; a second yaw settles it.
    h = camera.frame.z_axis(1.0f).heading_deg();
    camera.orbit(snap_to_step(h, 90.0f) - h, 0.0f);
}

void reset_current_camera() { current_camera().reset_to_default(); }
