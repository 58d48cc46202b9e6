// Building edited paths: sub-paths between distances, simplification by
// angle, removal of repeated points, corner cutting, and extending or
// trimming a path to a length. The operations that return a path leave the
// source unchanged; new paths start with flag 0 and take tag and radius
// from the source unless noted.
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "foundation/path.h"

namespace {

// An empty path with the source's tag and radius and flag 0.
cPath empty_like(const cPath& source)
{
    cPath out;
    out.tag = source.tag;
    out.radius = source.radius;
    return out;
}

} // namespace

cPath cPath::sub_path(float d0, float d1, bool refill) const
{
    if (points.size() < 2) return *this;
    // d0 is clamped again after the exchange, so that a negative d1 swapped
    // into its place gives exactly what the swapped call gives.
    if (!(d0 >= 0.0f)) d0 = 0.0f;
    if (d1 < d0) std::swap(d0, d1);
    if (!(d0 >= 0.0f)) d0 = 0.0f;

    cPath out = empty_like(*this);
    out.points.push_back(point_at_param(param_at_distance(d0), 0.0f));
    float s = 0.0f;
    for (size_t i = 1; i < points.size(); ++i) {
        s += vec3_distance(points[i - 1].frame.origin, points[i].frame.origin);
        if (s > d1) break;
        if (s > d0) out.points.push_back(points[i]);
    }
    // The walk has already taken the end point when d1 is the whole length.
    if (d1 != length()) out.points.push_back(point_at_param(param_at_distance(d1), 0.0f));
    if (refill) out.update_channels(0.0f, false);
    return out;
}

cPath cPath::sub_path_scaled(float d0, float d1, float k, bool refill) const
{
    return sub_path(d0 * k, d1 * k, refill);
}

cPath cPath::sub_path_fraction(float f0, float f1, bool refill) const
{
    const float l = length();
    return sub_path(f0 * l, f1 * l, refill);
}

cPath cPath::simplify_by_angle(float threshold, bool refresh) const
{
    if (points.size() <= 2) return *this;
    cPath out; // flag, tag and radius all 0
    out.points.push_back(points[0]);
    const size_t last = points.size() - 1;
    for (size_t i = 1; i <= last; ++i) {
        const cPath_point& p = points[i];
        // z points back along the source; v back to the last kept point. On a
        // straight run they agree and the point carries no turn.
        cVec3 z = p.frame.z_axis(1.0f);
        cVec3 v = vec3_unit(out.points.back().frame.origin - p.frame.origin);
        if (i == last || threshold <= (1.0f - z.dot(v)) * 90.0f) out.points.push_back(p);
    }
    if (refresh) out.update_frames(false);
    return out;
}

cPath cPath::without_repeats() const
{
    if (points.size() < 2) return *this;
    cPath out = empty_like(*this);
    out.points.push_back(points[0]);
    for (size_t i = 1; i < points.size(); ++i)
        if (!(points[i].frame.origin == out.points.back().frame.origin)) out.points.push_back(points[i]);
    return out;
}

cPath cPath::cut_corners_once(float amount, int mode) const
{
    if (points.size() <= 2 || amount == 0.0f) return *this;
    const size_t n = points.size();
    const bool closed = mode == 1 || (mode == 2 && points.front().frame.origin == points.back().frame.origin);
    const float h = amount / 2.0f;
    const float last = static_cast<float>(n - 1);

    cPath out = empty_like(*this);
    out.points.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        const float fi = static_cast<float>(i);
        float before = fi - h;
        float after = fi + h;
        if (i == 0) before = closed ? last - h : fi;
        if (i == n - 1) after = closed ? h : fi;
        out.points.push_back(point_at_param(before, 0.0f));
        out.points.push_back(point_at_param(after, 0.0f));
    }
    return out;
}

void cPath::cut_corners(float amount, int times, int mode)
{
    if (times == 0 || amount == 0.0f) return;
    for (int k = 0; k < times; ++k) *this = cut_corners_once(amount, mode);
}

void cPath::extend_or_trim(float target_length)
{
    if (points.empty() || !(target_length > 0.0f)) return;
    const float l = length();
    if (target_length == l) return;

    if (points.size() == 1 || l == 0.0f) {
        const cPath_point& end = points.back();
        append_position(end.frame.origin + end.frame.z_axis(target_length));
        return;
    }

    if (target_length > l) {
        const float e = std::trunc(l / static_cast<float>(points.size()));
        // A path shorter than its point count has no whole step to extend by.
        if (e == 0.0f) return;
        const cVec3 end = points.back().frame.origin;
        const cVec3 d = vec3_unit(end - points[points.size() - 2].frame.origin) * e;
        const float steps = std::trunc((target_length - l) / e);
        if (!(steps < static_cast<float>(std::numeric_limits<int>::max())))
            throw std::length_error("path extend: too many points");
        const int n = static_cast<int>(steps);
        points.reserve(points.size() + static_cast<size_t>(n));
        for (int k = 1; k <= n; ++k) append_position(end + d * static_cast<float>(k));
        return;
    }

    const float p = param_at_fraction(target_length / l);
    const float whole = std::floor(p);
    // Taken before trimming: it lies on the segment that is cut away.
    const bool partial = p != whole;
    const cPath_point cut = partial ? point_at_param(p, 0.0f) : cPath_point(cPath_point::no_draw_t{});
    size_t keep = whole < 0.0f ? 1 : static_cast<size_t>(whole) + 1;
    if (keep > points.size()) keep = points.size();
    points.resize(keep, cPath_point(cPath_point::no_draw_t{}));
    if (partial) points.push_back(cut);
}
