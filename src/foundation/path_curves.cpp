// Smoothing coarse control paths: one Bezier curve through at most 12 control
// points, refinement of a polyline by inserted points, and snapping segment
// directions to angle steps.
#include <cmath>

#include "foundation/path.h"
#include "foundation/scalar.h"

namespace {

// binom(k, i) in integers, as k! / ((k - i)! i!) with integer division (k <= 12).
int binomial(int k, int i) { return factorial(k) / (factorial(k - i) * factorial(i)); }

// The curve's sample points for a path of 2..12 control points.
cPath bezier_through(const cPath& control, float step)
{
    const int k = control.count() - 1;
    const float length = control.length();
    cPath out;
    out.tag = control.tag;
    out.radius = control.radius;
    out.points.push_back(control.points.front());

    int binom[13];
    for (int i = 0; i <= k; ++i) binom[i] = binomial(k, i);

    // t runs over step, 2 step, ... below 1, accumulated in float; a step that
    // is not positive, or too small to move t any more, ends the sampling.
    if (step > 0.0f) {
        for (float t = step; t < 1.0f;) {
            cPath_point data = control.point_at_param(control.param_at_distance(length * t / (1.0f + step)), 0.0f);
            cVec3 position{0, 0, 0};
            for (int i = 0; i <= k; ++i) {
                float c = static_cast<float>(binom[i] * pow_int(t, i) * pow_int(1.0f - t, k - i));
                position.add(control.points[static_cast<size_t>(i)].frame.origin * c);
            }
            cPath_point sample(cPath_point::no_draw_t{});
            for (int c = 0; c < k_path_channel_count; ++c) sample.channels[c] = data.channels[c];
            sample.weight = data.weight;
            sample.frame = control.point_at_param(t, 0.0f).frame;
            sample.frame.move_origin_to(position);
            out.points.push_back(sample);
            float next = t + step;
            if (!(next > t)) break;
            t = next;
        }
    }
    out.points.push_back(control.points.back());

    if (out.points.size() > 2) {
        // Frames carried along the curve by minimal rotation, Z pointing forward.
        cCoord_frame running;
        running.set_look_at(control.points[0].frame.origin, control.points[1].frame.origin);
        std::swap(running.y_end, running.x_end);
        for (size_t i = 1; i < out.points.size(); ++i) {
            const cVec3 position = out.points[i].frame.origin;
            running.move_origin_to(position);
            running.align_z_to(position - out.points[i - 1].frame.origin);
            out.points[i].frame = running;
        }
    }
    out.update_channels(0.0f, false);
    return out;
}

} // namespace

cPath cPath::to_bezier(float step) const
{
    if (count() < 2) return *this;
    if (count() <= 12) return bezier_through(*this, step);
    // Reduce to about 12 evenly spaced control points first. A path that
    // cannot be reduced (no length) is returned as it is.
    cPath control = resample(length() / 11.0f, false, 0.75f, 2);
    if (control.count() > 12 || control.count() < 2) return *this;
    return bezier_through(control, step);
}

cPoint_list cPoint_list::insert_points(float a, float b) const
{
    const size_t n = points.size();
    if (n <= 2) return *this;
    cPoint_list out;
    out.points.reserve(2 * n - 3);
    for (size_t i = 0; i + 2 < n; ++i) {
        const cVec3& p = points[i];
        const cVec3& q = points[i + 1];
        cVec3 along = q - p;
        cVec3 back = vec3_unit(q - points[i + 2]);
        out.points.push_back(p);
        out.points.push_back(p + along * a + back * (b * along.length()));
    }
    out.points.push_back(points[n - 1]);
    return out;
}

cPoint_list cPath::axis_tips(int axis) const
{
    cPoint_list out;
    out.points.reserve(points.size());
    for (const cPath_point& p : points) {
        cVec3 dir = axis == 0 ? p.frame.x_axis(1.0f) : axis == 1 ? p.frame.y_axis(1.0f) : p.frame.z_axis(1.0f);
        out.points.push_back(p.frame.origin + dir);
    }
    return out;
}

cPath cPath::refined_by_insertion(float a, float b) const
{
    if (count() <= 2) return *this;
    cPoint_list positions;
    positions.points.reserve(points.size());
    for (const cPath_point& p : points) positions.points.push_back(p.frame.origin);
    cPoint_list origins = positions.insert_points(a, b);
    cPoint_list x_tips = axis_tips(0).insert_points(a, b);
    cPoint_list y_tips = axis_tips(1).insert_points(a, b);
    cPoint_list z_tips = axis_tips(2).insert_points(a, b);

    const size_t m = origins.points.size();
    cPath out;
    out.tag = tag;
    out.radius = radius;
    out.points.reserve(m);
    for (size_t i = 0; i < m; ++i) {
        float p = static_cast<float>(i) / static_cast<float>(m - 1) * static_cast<float>(count() - 1);
        cPath_point point = point_at_param(p, 0.0f);
        point.frame.origin = origins.points[i];
        point.frame.z_end = z_tips.points[i];
        point.frame.y_end = y_tips.points[i];
        point.frame.x_end = x_tips.points[i];
        out.points.push_back(point);
    }
    return out;
}

void cPath::snap_segment_angles(const cVec3& direction, float step)
{
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        cVec3 v = points[i + 1].frame.origin - points[i].frame.origin;
        cVec3 snapped;
        vec3_snap_angle(snapped, v, direction, step);
        points[i + 1].frame.origin = points[i].frame.origin + snapped;
    }
}

cMulti_path cMulti_path::to_bezier() const
{
    cMulti_path out;
    out.paths.reserve(paths.size());
    for (const cPath& p : paths) out.paths.push_back(p.to_bezier(0.01f));
    return out;
}
