#pragma once
// Helpers of the mesh transforms (cMesh::transform_by_frame and its family
// are declared in mesh.h).
#include <cmath>
#include <cstddef>

#include "foundation/coord_frame.h"
#include "foundation/scalar.h"
#include "foundation/vec3.h"
#include "mesh/mesh.h"

// The number of orientations cMesh::best_rotation_angle measures for a step
// in degrees: every i = 0, 1, ... with i < 360 / step compared as floats (72
// for 5 degrees, 52 for 7). A step of 0 counts as 1; a negative or NaN step
// measures nothing; steps so small that the count would pass 2^24 (where
// floats stop counting whole numbers) stop there.
inline long long best_rotation_orientation_count(float step)
{
    constexpr float k_max_orientations = 16777216.0f;
    if (step == 0.0f) step = 1.0f;
    const float limit = 360.0f / step;
    if (!(limit > 0.0f)) return 0;
    if (limit >= k_max_orientations) return static_cast<long long>(k_max_orientations);
    // The first whole number not below the limit is the first that fails i < limit.
    return static_cast<long long>(std::ceil(limit));
}

// cCoord_frame::scale_point_in with the frame's unit axes and the normals of
// its three axis planes formed once, for loops over many points: each local
// coordinate is the height of the point over the plane of the other two
// axes, measured along its own axis; the scaled coordinates are put back
// along the axes. apply gives the same bits as scale_point_in;
// apply_to_direction scales a direction vector (the same about the world
// origin instead of the frame's).
class cFrame_scaling {
public:
    cFrame_scaling(const cCoord_frame& frame, const cVec3& factors) : origin_(frame.origin), factors_(factors)
    {
        x_ = vec3_unit(frame.x_end - frame.origin);
        y_ = vec3_unit(frame.y_end - frame.origin);
        z_ = vec3_unit(frame.z_end - frame.origin);
        nx_ = vec3_unit(vec3_cross(y_, z_));
        ny_ = vec3_unit(vec3_cross(x_, z_));
        nz_ = vec3_unit(vec3_cross(x_, y_));
    }

    void apply(cVec3& p) const { p = scaled(p, origin_); }
    void apply_to_direction(cVec3& d) const { d = scaled(d, {0.0f, 0.0f, 0.0f}); }

private:
    cVec3 scaled(const cVec3& p, const cVec3& origin) const
    {
        const cVec3 rel = p - origin;
        auto height = [&](const cVec3& n, const cVec3& along) {
            const cVec3 q = p - n * rel.dot(n);
            return (p - q).dot(along);
        };
        const cVec3 local{height(nx_, x_), height(ny_, y_), height(nz_, z_)};
        return origin + x_ * (factors_.x * local.x) + y_ * (factors_.y * local.y) + z_ * (factors_.z * local.z);
    }

    cVec3 origin_, factors_;
    cVec3 x_, y_, z_;
    cVec3 nx_, ny_, nz_;
};

// cVec3::rotate_euler with its six sines and cosines formed once instead of
// at every point; the arithmetic on the point is the same, step for step.
struct cEuler_turn {
    float cz, sz, cx, sx, cy, sy;

    explicit cEuler_turn(const cVec3& angles)
        : cz(cos_deg(angles.z)), sz(sin_deg(angles.z)), cx(cos_deg(angles.x)), sx(sin_deg(angles.x)),
          cy(cos_deg(angles.y)), sy(sin_deg(angles.y))
    {
    }

    void apply(cVec3& p) const
    {
        float nx = cz * p.x - sz * p.y;
        float ny = sz * p.x + cz * p.y;
        p.x = nx;
        p.y = ny;
        ny = cx * p.y - sx * p.z;
        float nz = sx * p.y + cx * p.z;
        p.y = ny;
        p.z = nz;
        nz = cy * p.z - sy * p.x;
        nx = cy * p.x + sy * p.z;
        p.z = nz;
        p.x = nx;
    }
};

// cCoord_frame::rotate_point_about_axes with the unit axes, sines and
// cosines formed once: turns about the frame's x, y and z axis lines through
// its origin (cVec3::rotate_about_line), zero angles and collapsed axes
// skipped. The arithmetic on the point is the same, step for step.
class cFrame_axes_turn {
public:
    cFrame_axes_turn(const cCoord_frame& frame, const cVec3& angles)
    {
        const cVec3* ends[3] = {&frame.x_end, &frame.y_end, &frame.z_end};
        const float turns[3] = {angles.x, angles.y, angles.z};
        for (int i = 0; i < 3; ++i) {
            if (turns[i] == 0.0f || *ends[i] == frame.origin) continue;
            cStep& step = steps_[count_++];
            step.origin = frame.origin;
            step.axis = *ends[i] - frame.origin;
            step.axis.normalize();
            const float theta = turns[i] * k_rad_per_deg;
            step.c = static_cast<float>(std::cos(static_cast<double>(theta)));
            step.s = static_cast<float>(std::sin(static_cast<double>(theta)));
        }
    }

    void apply(cVec3& p) const
    {
        for (int i = 0; i < count_; ++i) {
            const cStep& step = steps_[i];
            const cVec3 v = p - step.origin;
            const cVec3 along = step.axis * step.axis.dot(v);
            const cVec3 across = v - along;
            const cVec3 side = vec3_cross(step.axis, v);
            cVec3 r = along + across * step.c + side * step.s;
            // Rescaled to the exact input length so that repeated turns do not drift.
            if (r.length() != 0.0f) r.set_length(v.length());
            p = step.origin + r;
        }
    }

    // The turns apply makes, in order (vector lanes repeat them).
    struct cStep {
        cVec3 origin, axis;
        float c, s;
    };
    int step_count() const { return count_; }
    const cStep& step(int i) const { return steps_[i]; }

private:
    cStep steps_[3];
    int count_ = 0;
};

// The normal travels as its tip p + n, which turns with the position; the
// new normal is the unit vector from the turned position to it.
template <typename Turn>
void turn_vertex(const Turn& turn, cMesh_vertex& v)
{
    cVec3 p = v.position;
    cVec3 tip = p + v.normal;
    turn.apply(p);
    turn.apply(tip);
    v.position = p;
    v.normal = vec3_unit(tip - p);
}

// One copy's placement: the move of cMesh::translate_in_frame and then the
// turn of cMesh::rotate_in_frame, formed once and applied to each vertex as
// it is copied, so that a builder writes a moved and turned copy in one pass
// with the same bits as copying, moving and turning it.
class cVertex_placement {
public:
    cVertex_placement(const cVec3& move, const cCoord_frame& move_frame, const cVec3& angles,
                      const cCoord_frame& turn_frame)
        : moved_(move.x != 0.0f || move.y != 0.0f || move.z != 0.0f), offset_(move),
          turn_kind_(angles.x == 0.0f && angles.y == 0.0f && angles.z == 0.0f ? 0
                     : turn_frame.is_identity()                               ? 1
                                                                              : 2),
          euler_(angles), axes_(turn_frame, turn_kind_ == 2 ? angles : cVec3{0.0f, 0.0f, 0.0f})
    {
        if (moved_ && !move_frame.is_identity())
            offset_ = move_frame.x_axis(1.0f) * move.x + move_frame.y_axis(1.0f) * move.y +
                      move_frame.z_axis(1.0f) * move.z;
    }

    void place(const cMesh_vertex& in, cMesh_vertex& out) const
    {
        cMesh_vertex v = in;
        if (moved_) v.position.add(offset_);
        if (turn_kind_ == 1) turn_vertex(euler_, v);
        else if (turn_kind_ == 2) turn_vertex(axes_, v);
        out = v;
    }

    // place for count vertices from in to out (in == out places them where
    // they are; other overlaps are not allowed), with the same bits. A turn
    // (about the world axes or a frame's) runs four vertices at a time in
    // vector lanes, which repeat place's steps (no fused multiply-add, a
    // correctly rounded square root, true divisions).
    void place_run(const cMesh_vertex* in, cMesh_vertex* out, size_t count) const;

private:
    bool moved_;
    cVec3 offset_;
    int turn_kind_;  // 0 none, 1 about the world axes, 2 about the frame's
    cEuler_turn euler_;
    cFrame_axes_turn axes_;
};
