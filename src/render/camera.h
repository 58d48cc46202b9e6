#pragma once
// cCamera: the viewing record of every view. The frame's origin is the eye,
// its z end the target (looked at and orbited about), its y end a point above
// the eye; the field of view is vertical, in degrees. A plain value, copied
// whole. Each viewport of the view controller owns one; the current camera
// is the current viewport's (current_camera(), view_controller.h).
// Offscreen renders build short-lived cameras of their own.
#include "foundation/coord_frame.h"

class cCamera {
public:
    // The default camera: eye (0, 600, 80), target (0, 0, 30), up point
    // eye + (0, 0, 1), field of view 35.
    cCamera();
    // Eye, target and up point eye + (0, 0, 1); a camera looking straight
    // down or up must set its up point itself.
    cCamera(const cVec3& eye, const cVec3& target, float field_of_view);

    cCoord_frame previous_frame;
    cCoord_frame frame;
    float field_of_view = 35.0f;

    void reset_to_default();
    void copy_from(const cCamera& other);
    // gluLookAt with the eye, the target and the unit up direction.
    void apply_look_at() const;
    // Moves eye, target and up point by x_axis(a) - y_axis(b).
    void pan(float a, float b);
    // Eye and up point about world Z through the target by yaw, then about
    // the frame's x direction by pitch (degrees).
    void orbit(float yaw, float pitch);
    // Moves the eye by x * 1.5 * d / 300 towards the target (d the viewing
    // distance); refused beyond 131072 going out and below 0.05 going in.
    void dolly(float x);
    // Target on the point, eye 42 / fov * distance back along the view
    // direction (distance 0: the current viewing distance).
    void focus_on_point(const cVec3& point, float distance);

    cVec3 eye() const { return frame.origin; }
    cVec3 target() const { return frame.z_end; }
    float viewing_distance() const;
};

// Clip planes for a perspective projection of the camera (nullptr: none):
// far 14 m (8192 without a camera), near m * 0.00016 while strokes go onto
// object surfaces, else m * 0.008 (0.1 without a camera); m the largest of
// |eye|, |target| and the viewing distance. The near plane's tool question
// comes from the frame services (frame_services.h).
float camera_far_plane(const cCamera* camera);
float camera_near_plane(const cCamera* camera);
// World distance one pixel of pointer movement pans the current camera.
float camera_pan_step();
// Turns the current camera to the nearest axis view, then resets the workplane.
void align_camera_to_axes();
// The default frame and field of view on the current camera.
void reset_current_camera();

// Light 0 for a camera: at eye + x direction * (0.8 d * 0.4) + up * (0.8 d),
// d the viewing distance, with the user's light values; the near form
// multiplies both offsets by 0.25.
void set_preview_light(const cCamera& camera);
void set_preview_light_near(const cCamera& camera);

// ---- input: the camera-align click ----
// The current camera's two view angles to the nearest quarter turns (what
// align_camera_to_axes does before it resets the workplane).
void snap_camera_view_angles();
