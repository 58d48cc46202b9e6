#pragma once
// Helpers of the mesh transforms (cMesh::transform_by_frame and its family
// are declared in mesh.h).
#include <cmath>

#include "foundation/coord_frame.h"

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
