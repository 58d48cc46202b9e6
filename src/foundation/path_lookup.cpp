// Reading paths at fractional point indices ("parameters"), distances and
// fractions, and even resampling. A parameter p addresses the path between
// point floor(p) and the next one with the fraction p - floor(p); distances
// run along the polyline through the points' positions.
#include <cmath>
#include <limits>
#include <stdexcept>

#include "foundation/path.h"

namespace {

// Walks the segments of a path for an increasing series of distances,
// giving each the parameter that cPath::param_at_distance gives: the running
// distance is accumulated segment by segment in the same order, so the
// results are bit-identical, while the whole walk costs one pass.
class cDistance_walker {
public:
    explicit cDistance_walker(const std::vector<cPath_point>& points) : points_(points) {}

    float param(float d)
    {
        const size_t n = points_.size();
        if (n < 2 || d == 0.0f) return 0.0f;
        for (; segment_ + 1 < n; ++segment_) {
            float len = vec3_distance(points_[segment_].frame.origin, points_[segment_ + 1].frame.origin);
            if (start_ + len >= d) {
                if (len == 0.0f) return static_cast<float>(n - 1);
                return static_cast<float>(segment_) + (d - start_) / len;
            }
            start_ += len;
        }
        return static_cast<float>(n - 1);
    }

private:
    const std::vector<cPath_point>& points_;
    size_t segment_ = 0;
    float start_ = 0.0f;
};

// Linear blend (1 - t) a + t b of channels and weight.
void blend_channels(cPath_point& out, const cPath_point& a, const cPath_point& b, float t)
{
    for (int i = 0; i < k_path_channel_count; ++i) out.channels[i] = (1.0f - t) * a.channels[i] + t * b.channels[i];
    out.weight = (1.0f - t) * a.weight + t * b.weight;
}

cVec3 blend(const cVec3& a, const cVec3& b, float t) { return a * (1.0f - t) + b * t; }

} // namespace

float cPath::param_at_distance(float d) const
{
    cDistance_walker walker(points);
    return walker.param(d);
}

float cPath::param_at_fraction(float f) const { return param_at_distance(f * length()); }

cCoord_frame cPath::frame_at_param(float p) const
{
    // Compared as floats before any conversion: NaN reads as 0, and anything
    // at or past the last index (or at or before -1) gives the last frame.
    // Between -1 and 0 the whole part is 0, which needs a point 1 to blend to.
    if (std::isnan(p)) p = 0.0f;
    if (count() < 2 || !(p < static_cast<float>(count() - 1)) || !(p > -1.0f)) return last_point().frame;
    int a = static_cast<int>(p);
    const cCoord_frame& fa = points[static_cast<size_t>(a)].frame;
    const cCoord_frame& fb = points[static_cast<size_t>(a) + 1].frame;
    return fa.lerp(fb, p - static_cast<float>(a));
}

cPath_point cPath::point_at_param(float p, float limit) const
{
    if (std::isnan(p) || p < 0.0f) p = 0.0f;
    if (!(p < static_cast<float>(count() - 1))) return last_point();
    size_t c = static_cast<size_t>(p);
    float t = p - static_cast<float>(c);
    const cPath_point& a = points[c];
    const cPath_point& b = points[c + 1];
    cPath_point out(cPath_point::no_draw_t{});
    blend_channels(out, a, b, t);
    cVec3 position = blend(a.frame.origin, b.frame.origin, t);
    if (limit != 0.0f && vec3_distance_sq(position, a.frame.origin) > limit * limit) {
        // Far from the point before it: take the next point's orientation.
        out.frame = b.frame;
        out.frame.move_origin_to(position);
    } else {
        out.frame.origin = position;
        out.frame.z_end = blend(a.frame.z_end, b.frame.z_end, t);
        out.frame.y_end = blend(a.frame.y_end, b.frame.y_end, t);
        out.frame.x_end = blend(a.frame.x_end, b.frame.x_end, t);
    }
    return out;
}

cPath_point cPath::point_at_fraction(float f) const
{
    if (points.empty()) return cPath_point();
    return point_at_param(static_cast<float>(count() - 1) * f, 0.0f);
}

float cPath::nearest_param(const cVec3& q) const
{
    const size_t n = points.size();
    if (n < 2) return 0.0f;
    size_t k = 0;
    float best = vec3_distance_sq(q, points[0].frame.origin);
    for (size_t i = 1; i < n; ++i) {
        float d = vec3_distance_sq(q, points[i].frame.origin);
        if (d < best) {
            best = d;
            k = i;
        }
    }
    // Refine toward the nearer neighbour: the foot of q on that segment.
    size_t neighbour;
    if (k == 0)
        neighbour = 1;
    else if (k + 1 == n)
        neighbour = k - 1;
    else
        neighbour = vec3_distance_sq(q, points[k - 1].frame.origin) <= vec3_distance_sq(q, points[k + 1].frame.origin)
                        ? k - 1
                        : k + 1;
    cVec3 seg = points[neighbour].frame.origin - points[k].frame.origin;
    float seg_sq = seg.length_sq();
    float t = 0.0f;
    if (seg_sq > 0.0f) t = (q - points[k].frame.origin).dot(seg) / seg_sq;
    if (!(t > 0.0f)) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    float p = neighbour > k ? static_cast<float>(k) + t : static_cast<float>(k) - t;
    float last = static_cast<float>(n - 1);
    return p < 0.0f ? 0.0f : (p > last ? last : p);
}

cPath cPath::resample(float spacing, bool dense, float threshold, int divisions) const
{
    if (points.size() < 2) return *this;
    bool dense_mode = dense && divisions >= 1;
    float step = dense_mode ? spacing / static_cast<float>(divisions) : spacing;
    // A step that is not a positive number would ask for endless samples.
    if (!(step > 0.0f) || !std::isfinite(step)) return *this;
    float samples = std::trunc(length() / step + 1.0f);
    // 2^31 itself does not fit an int either.
    if (!(samples < static_cast<float>(std::numeric_limits<int>::max())))
        throw std::length_error("path resample: too many samples");
    const int n = static_cast<int>(samples);

    cPath out;
    out.tag = tag;
    out.radius = radius;
    out.points.reserve(static_cast<size_t>(n));
    cDistance_walker walker(points);
    for (int i = 0; i < n; ++i) {
        float d = static_cast<float>(i) * step;
        cPath_point sample = point_at_param(walker.param(d), step);
        // In dense mode the in-between samples survive only in turns.
        if (dense_mode && i % divisions != 0 && sample.channel(ePath_channel::angle) > threshold) continue;
        out.points.push_back(sample);
    }
    if (!out.points.empty()) {
        for (int c = 0; c < k_path_channel_count; ++c) {
            out.points.front().channels[c] = points.front().channels[c];
            out.points.back().channels[c] = points.back().channels[c];
        }
    }
    if (out.points.size() >= 2) {
        cCoord_frame f = out.points[1].frame;
        f.move_origin_to(out.points[0].frame.origin);
        out.points[0].frame = f;
    }
    out.update_channels(0.0f, false);
    return out;
}

cPath cPath::resample_count(int n) const
{
    if (count() == n) return *this;
    if (n == 0) return cPath();
    // A negative count gives a negative spacing, which resample answers with a copy.
    return resample(length() / static_cast<float>(n), false, 0.75f, 2);
}

cPath cPath::resample_to_count(int n) const
{
    if (n < 0) n = 0;
    cPath out = resample_count(n);
    if (out.count() > n) out.points.resize(static_cast<size_t>(n), cPath_point(cPath_point::no_draw_t{}));
    while (out.count() < n) {
        if (out.points.empty())
            out.points.emplace_back();
        else
            out.points.push_back(out.points.back());
    }
    return out;
}

cMulti_path cMulti_path::resampled_to_count(int n) const
{
    cMulti_path out;
    out.paths.reserve(paths.size());
    for (const cPath& p : paths) out.paths.push_back(p.resample_count(n));
    return out;
}
