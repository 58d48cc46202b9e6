// Combining paths: means and direction queries, blends, refinement across a
// set of paths, transposition, averaging, radial and mirrored copies, and
// the per-point moves, jitter, twists and scaling of one path.
#include <algorithm>

#include "foundation/path.h"
#include "foundation/random.h"

namespace {

// Mixes channels and weight only; the caller sets the frame. Values 10 and 20 at t = 0.25 give
// 12.5.
void blend_channels(cPath_point& out, const cPath_point& a, const cPath_point& b, float t)
{
    for (int i = 0; i < k_path_channel_count; ++i) out.channels[i] = (1.0f - t) * a.channels[i] + t * b.channels[i];
    out.weight = (1.0f - t) * a.weight + t * b.weight;
}

bool is_zero(const cVec3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// Radial copies run in parallel above this many copies, one copy per iteration.
constexpr int k_parallel_radial_copies = 32;

} // namespace

// ---- averages and queries ---------------------------------------------------

cCoord_frame cPath::mean_frame() const
{
    cCoord_frame f;
    // An empty path yields the default frame and never reaches the division by the point count.
    if (points.empty()) return f;
    cVec3 o{0, 0, 0}, z{0, 0, 0}, y{0, 0, 0}, x{0, 0, 0};
    for (const cPath_point& p : points) {
        o.add(p.frame.origin);
        z.add(p.frame.z_end);
        y.add(p.frame.y_end);
        x.add(p.frame.x_end);
    }
    float n = static_cast<float>(points.size());
    // Origin and axis ends are averaged separately, and nothing here restores unit lengths or
    // right angles afterwards.
    o.divide(n);
    z.divide(n);
    y.divide(n);
    x.divide(n);
    f.origin = o;
    f.z_end = z;
    f.y_end = y;
    f.x_end = x;
    return f;
}

cPath_point cPath::mean_point(bool with_frame) const
{
    if (points.empty()) return cPath_point();
    cPath_point out(cPath_point::no_draw_t{});
    // These fields serve as running sums, so they must start at 0 whatever the constructor left in
    // them.
    for (float& c : out.channels) c = 0.0f;
    out.weight = 0.0f;
    for (const cPath_point& p : points) {
        for (int i = 0; i < k_path_channel_count; ++i) out.channels[i] += p.channels[i];
        out.weight += p.weight;
    }
    float n = static_cast<float>(points.size());
    for (float& c : out.channels) c /= n;
    out.weight /= n;
    if (with_frame) out.frame = mean_frame();
    return out;
}

cVec3 cPath::chord() const
{
    if (points.empty()) return {0, 0, 0};
    return points.back().frame.origin - points.front().frame.origin;
}

bool cPath::runs_against(const cVec3& d) const
{
    cVec3 c = points.size() < 2 ? cVec3{0, 0, 0} : chord();
    // The x component is negated before the comparison: for a chord of (1, 0, 0), d = (1, 0, 0)
    // gives -1 and true, while a chord and d of (0, 1, 0) give 1 and false. A perpendicular
    // direction counts as not against.
    cVec3 m{-d.x, d.y, d.z};
    return vec3_unit(c).dot(vec3_unit(m)) < 0.0f;
}

bool cPath::runs_against_box() const
{
    cVec3 size{0, 0, 0};
    if (!points.empty()) {
        cBox_bounds box;
        // Starting the box at the first point keeps the extent of a default box out of the size.
        box.set_point(points[0].frame.origin);
        for (const cPath_point& p : points) box.add_point(p.frame.origin);
        size = box.size();
    }
    return runs_against(size);
}

// ---- blends and refinement --------------------------------------------------

cPath cPath::blended(const cPath& other, float t) const
{
    // At exactly 0 or 1 the whole path is returned with its own point count, flag, tag and radius.
    // In between, flag and tag come from this path and the radius is the plain mean whatever t is:
    // radii 2 and 6 give 4 even at t = 0.1.
    if (t == 0.0f) return *this;
    if (t == 1.0f) return other;
    cPath a = *this;
    cPath b = other;
    if (a.count() != b.count()) {
        // Both paths are brought to the mean count, rounded down, so that points pair up by index:
        // 4 and 7 points both become 5.
        int n = (a.count() + b.count()) / 2;
        a = a.resample_to_count(n);
        b = b.resample_to_count(n);
    }
    cPath out;
    out.flag = flag;
    out.tag = tag;
    out.radius = (radius + other.radius) / 2.0f;
    // The smaller count bounds the loop, so the index stays valid even if the two resampled paths
    // differ in length.
    const size_t n = std::min(a.points.size(), b.points.size());
    out.points.reserve(n);
    for (size_t k = 0; k < n; ++k) {
        cPath_point p(cPath_point::no_draw_t{});
        p.frame = a.points[k].frame.lerp(b.points[k].frame, t);
        blend_channels(p, a.points[k], b.points[k], t);
        out.points.push_back(p);
    }
    return out;
}

cMulti_path cMulti_path::refine(bool closed) const
{
    if (paths.size() <= 1) return *this;
    cMulti_path out;
    const size_t n = paths.size();
    out.paths.reserve(2 * n);
    // Each path is followed by its blend with the next one. Three open paths give 0, 0-1, 1, 1-2,
    // 2, five in all; closed, the modulo adds the blend 2-0 for six.
    const size_t blended_count = closed ? n : n - 1;
    for (size_t i = 0; i < blended_count; ++i) {
        out.paths.push_back(paths[i]);
        out.paths.push_back(paths[i].blended(paths[(i + 1) % n], 0.5f));
    }
    if (!closed) out.paths.push_back(paths.back());
    return out;
}

cPath cMulti_path::cross_path(float t, float factor, bool closed) const
{
    cPath out;
    out.radius = mean_radius();
    // Fewer than two paths span nothing to cross, so the result has a radius but no points.
    if (paths.size() < 2) return out;
    out.points.reserve(paths.size() + 1);
    for (const cPath& p : paths) out.points.push_back(p.point_at_fraction(t));
    if (closed) out.points.push_back(paths.front().point_at_fraction(t));
    // The count comes from the number of paths, without the repeated closing point, and is cut to
    // an integer: 4 closed paths at factor 1 put in five points and ask for 4.
    cPath resampled = out.resample_count(static_cast<int>(static_cast<float>(paths.size()) * factor));
    resampled.tag = 0;
    resampled.radius = out.radius;
    return resampled;
}

// Crosses the set twice. The first pass makes m paths that run from path to path at a fixed
// fraction; the second cuts across those, which restores the original direction with more paths.
// Three open paths of up to 5 points give 5 cross paths, then 2 * 3 - 1 = 5 results at fractions
// 0, 0.25, 0.5, 0.75 and 1, each asked for 5 * 2 = 10 points.
cMulti_path cMulti_path::refine_across(bool closed) const
{
    if (paths.size() <= 1) return *this;
    const int p = count();
    const int m = max_points();
    cMulti_path first;
    first.paths.reserve(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) {
        // One point per path (m = 1) has no span to divide: it sits at 0.
        float t = m > 1 ? static_cast<float>(i) / static_cast<float>(m - 1) : 0.0f;
        first.paths.push_back(cross_path(t, 1.0f, closed));
    }
    // At least two paths are left after the early return, so n is 3 or more and n - 1 below is
    // never zero.
    const int n = closed ? 2 * p : 2 * p - 1;
    cMulti_path out;
    out.paths.reserve(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j)
        out.paths.push_back(first.cross_path(static_cast<float>(j) / static_cast<float>(n - 1), 2.0f, false));
    return out;
}

void cMulti_path::refine_times(bool closed, int times, bool across)
{
    // Each round refines the previous result, so the size grows quickly: with refine, 3 open paths
    // become 5, then 9, and 3 closed ones become 6, then 12.
    for (int i = 0; i < times; ++i) *this = across ? refine_across(closed) : refine(closed);
}

// Appends to out without clearing it and leaves this object's own paths resampled. out must be a
// different object, because paths is read while out.paths grows.
void cMulti_path::cross_paths(cMulti_path& out)
{
    if (paths.size() <= 1) return;
    const int m = max_points();
    // Equal counts are what allow the loop below to index every path with the same j.
    for (cPath& p : paths) p = p.resample_to_count(m);
    for (int j = 0; j < m; ++j) {
        cPath across;
        across.points.reserve(paths.size());
        for (const cPath& p : paths) across.points.push_back(p.points[static_cast<size_t>(j)]);
        out.paths.push_back(std::move(across));
    }
}

cPath cMulti_path::mean_path() const
{
    cPath out;
    out.radius = mean_radius();
    // An empty list has nothing to average (and no path count to divide by).
    if (paths.empty()) return out;
    // The mean point count, rounded down: paths of 10, 11 and 15 points give 36 / 3 = 12.
    int m = static_cast<int>(total_points() / static_cast<long long>(paths.size()));
    cMulti_path resampled = resampled_to_count(m);
    const size_t first_count = resampled.paths.front().points.size();
    for (size_t i = 0; i < first_count; ++i) {
        cVec3 sum{0, 0, 0};
        int gathered = 0;
        for (const cPath& p : resampled.paths) {
            // Shorter paths drop out of the mean at their end. The first path sets the loop's
            // range and so contributes each time, which keeps gathered at 1 or more for the
            // division.
            if (i >= p.points.size()) continue;
            sum.add(p.points[i].frame.origin);
            ++gathered;
        }
        sum.divide(static_cast<float>(gathered));
        out.append_position(sum);
    }
    return out;
}

cMulti_path cMulti_path::radial_copies(const cPath& path, const cCoord_frame& frame, int n)
{
    cMulti_path out;
    if (n <= 0) return out;
    // All copies exist before the loop starts, so no iteration resizes the vector that the threads
    // share.
    out.paths.assign(static_cast<size_t>(n), path);
    // Each iteration turns only its own copy, so the loop needs no lock.
#pragma omp parallel for schedule(static) if (n > k_parallel_radial_copies)
    for (int i = 1; i < n; ++i) {
        // Copy 0 stays in place and the full turn is divided by n, so no copy lands on it again: n
        // = 4 turns the others by 90, 180 and 270 degrees.
        cVec3 angles{0.0f, 0.0f, static_cast<float>(i) * 360.0f / static_cast<float>(n)};
        for (cPath_point& p : out.paths[static_cast<size_t>(i)].points) p.frame.rotate_about_frame_axes(angles, frame);
    }
    return out;
}

void cMulti_path::mirror_in_frame(const cCoord_frame& frame, bool drop_back)
{
    // Negating only local z mirrors through the frame's XY plane.
    const cVec3 flip{1.0f, 1.0f, -1.0f};
    for (cPath& path : paths) {
        if (drop_back) {
            std::vector<cPath_point> kept;
            kept.reserve(path.points.size());
            for (const cPath_point& p : path.points)
                if (frame.to_local(p.frame.origin).z > 0.0f) kept.push_back(p);
            // Points lying exactly in the plane (local z = 0) are dropped along with those behind
            // it. This happens before n is taken, so only kept points are mirrored.
            path.points.swap(kept);
            path.flag = 0;
            path.tag = 0;
        }
        const size_t n = path.points.size();
        path.points.reserve(2 * n);
        // Going backwards makes the path return the way it came: A B C becomes A B C C' B' A'. The
        // decrement inside the test lets the unsigned index reach 0 without wrapping.
        for (size_t i = n; i-- > 0;) {
            cPath_point mirrored = path.points[i];
            // Only the origin is mirrored; the axis ends, channels and weight stay those of the
            // source point.
            frame.scale_point_in(mirrored.frame.origin, flip);
            path.points.push_back(mirrored);
        }
    }
}

// ---- transforms of one path -------------------------------------------------

void cPath::translate(const cVec3& d)
{
    if (is_zero(d)) return;
    for (cPath_point& p : points) p.frame.translate(d);
}

void cPath::move_local_each(const cVec3& v)
{
    if (is_zero(v)) return;
    // The shift goes through each point's own frame, so one v can move differently turned points
    // in different directions, unlike translate.
    for (cPath_point& p : points) p.frame.move_local(v);
}

void cPath::jitter(float a)
{
    // Returning before any draw leaves the random sequence untouched; otherwise each point uses
    // three numbers.
    if (a == 0.0f) return;
    for (cPath_point& p : points) {
        float x = random_float(-a, a);
        float y = random_float(-a, a);
        float z = random_float(-a, a);
        p.frame.move_local({x, y, z});
    }
}

cPath cPath::twisted_copy(float angle) const
{
    cPath out = *this;
    for (cPath_point& p : out.points) p.frame.rotate_own_axes(0.0f, 0.0f, angle);
    return out;
}

cPath cPath::twisted_about(const cPath& other, float angle) const
{
    // The turns are applied to a copy, so other may be this same path and still be read unchanged
    // throughout.
    cPath out = *this;
    if (angle == 0.0f) return out;
    const cVec3 turn{0.0f, 0.0f, angle};
    for (cPath_point& p : out.points) {
        // Each point gets its own pivot, the frame of the other path nearest to where the point
        // lies before turning. Only the origin is turned; the point's axis ends stay as they are.
        cCoord_frame f = other.frame_at_param(other.nearest_param(p.frame.origin));
        f.rotate_point_about_axes(p.frame.origin, turn);
    }
    return out;
}

void cPath::scale_in_frame(const cVec3& factors, const cCoord_frame& frame)
{
    // The whole frame is handed over here, whereas mirror_in_frame passes only the origin.
    for (cPath_point& p : points) frame.scale_frame_in(p.frame, factors);
}
