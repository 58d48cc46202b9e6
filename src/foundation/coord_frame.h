#pragma once
// cCoord_frame: the one orientation type of the system (cameras, workplane,
// gizmos, pivots, bones, path points). Four absolute world points: origin,
// z end, y end and x end. The x end is derived: origin + unit((z_end -
// origin) x (y_end - origin)), so X = Z x Y and (X, Y, Z) is left-handed in
// the right-handed, z-up world; the default frame's X is world -X.
// Operations that set the z or y end on their own recompute the x end;
// rigid motions carry all four points. Axis lengths are not fixed: every
// non-zero rotation about a line leaves axes of length 50. Angles in degrees.
#include "foundation/vec3.h"

struct cCoord_frame {
    cVec3 origin;
    cVec3 z_end;
    cVec3 y_end;
    cVec3 x_end;

    cCoord_frame() { set_identity(); }

    // Construction and assignment.
    cCoord_frame& set_identity();
    cCoord_frame& set_at_point(const cVec3& p);
    cCoord_frame& set_from_points(const cVec3& new_origin, const cVec3& new_z_end, const cVec3& new_y_end);
    cCoord_frame& set_look_at(const cVec3& eye, const cVec3& target);
    cCoord_frame& set_moved_copy(const cCoord_frame& source, const cVec3& p);
    cCoord_frame& set_orientation_from(const cCoord_frame& other);

    // Queries.
    void update_x_end();
    cVec3 x_axis(float length) const;
    cVec3 y_axis(float length) const;
    cVec3 z_axis(float length) const;
    cVec3 to_local(const cVec3& p) const;
    void add_local_offset(cVec3& p, const cVec3& offset) const;
    cCoord_frame local_frame_to_world(const cCoord_frame& local, float factor) const;
    cVec3 euler_angles() const;
    // True when all twelve floats equal those of the default frame.
    bool is_identity() const;

    // Translation (all four points move).
    void translate(const cVec3& d);
    void move_origin_to(const cVec3& p);
    void move_local(const cVec3& v);
    void move_in_frame(const cVec3& v, const cCoord_frame& other);

    // Rotation.
    void rotate_about_line(const cVec3& a, const cVec3& b, float angle);
    void rotate_own_axes(float ax, float ay, float az);
    void rotate_own_axes_vec(const cVec3& angles);
    cCoord_frame rotated_copy(float ax, float ay, float az) const;
    void rotate_about_frame_axes(const cVec3& angles, const cCoord_frame& other);
    void rotate_axes_euler(float ax, float ay, float az);
    void rotate_euler_about_world_origin(const cVec3& angles);
    void rotate_point_about_axes(cVec3& p, const cVec3& angles) const;
    void orbit_about_z_end(float yaw, float pitch);
    void align_z_to(const cVec3& direction);
    cCoord_frame aligned_z_copy(const cVec3& direction) const;
    cCoord_frame rebuilt_unit() const;

    // Scaling and blending.
    void scale_point_in(cVec3& p, const cVec3& factors) const;
    void scale_frame_in(cCoord_frame& other, const cVec3& factors) const;
    cCoord_frame lerp(const cCoord_frame& other, float t) const;
};
static_assert(sizeof(cCoord_frame) == 48, "four points, no padding: frames are copied as plain memory");
