/*
 * Keeps stroke paths consistent as points are added: each frame is aimed at the point before it,
 * and the input channels are then worked out from the geometry of the whole path. Adding a point
 * sets only its frame and neutral channels, so the length, angle, parity and rand channels are
 * right only after update_channels has run over the finished path. Moving points calls for
 * update_frames, which can redo both. The rand channel ties a path to the global stroke counter
 * through a shared table, while noise is drawn once per point and survives later updates.
 */
#include "foundation/path.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

#include "foundation/random.h"

std::atomic<int32_t> g_finished_stroke_count{0};

namespace {

// Must stay a power of two: random_table_value wraps by masking with size - 1.
constexpr int k_random_table_size = 128 * 128;

struct cRandom_table {
    float values[k_random_table_size];
    cRandom_table()
    {
        for (float& v : values) v = random_unit();
    }
};

// The static is built on the first call, which takes 16384 draws from random_unit; a thread
// arriving meanwhile waits until the table is full.
const cRandom_table& random_table()
{
    static const cRandom_table table;
    return table;
}

// Stands in for a path length of zero as a divisor, so that 0 / length gives 0 and not NaN.
constexpr float k_smallest_normal = 1.1754944e-38f;

} // namespace

float random_table_value(int32_t index, int32_t offset)
{
    // Unsigned arithmetic: a stroke counter that wrapped negative still lands in the table.
    uint32_t i = (static_cast<uint32_t>(index) + static_cast<uint32_t>(offset)) & (k_random_table_size - 1);
    // Index -1 with offset 0 becomes 0xFFFFFFFF, and the mask leaves 16383, the last entry.
    return random_table().values[i];
}

void path_channel_names(cName_list& list)
{
    static const char* const names[k_path_channel_count] = {"const", "speed", "angle", "...",   "len+",
                                                             "len-",  "0101..", "mid",  "noise", "rand"};
    for (const char* name : names) list.add(name);
}

// These are the indices of len_plus, len_minus and mid in ePath_channel; renumbering the enum
// means changing them here too.
bool path_channel_is_length_based(int channel) { return channel == 4 || channel == 5 || channel == 7; }

// ---- points -----------------------------------------------------------------

cPath_point& cPath_point::set_default()
{
    frame.set_identity();
    for (float& c : channels) c = 1.0f;
    channel(ePath_channel::noise) = random_unit();
    weight = 1.0f;
    return *this;
}

// The noise draw comes after the fill, so v never reaches that channel. With v = 0.5 and
// keep_const true, const becomes 0.5 as well and only noise differs.
void cPath_point::set_channels(float v, bool keep_const)
{
    for (float& c : channels) c = v;
    channel(ePath_channel::noise) = random_unit();
    if (!keep_const) channel(ePath_channel::const_) = 1.0f;
}

cPath_point& cPath_point::set_at_position(const cVec3& p)
{
    frame.set_at_point(p);
    set_channels(1.0f, false);
    weight = 1.0f;
    return *this;
}

cPath_point& cPath_point::set_from_frame(const cCoord_frame& f)
{
    frame = f;
    set_channels(1.0f, false);
    weight = 1.0f;
    return *this;
}

cPath_point& cPath_point::set_facing(const cVec3& position, const cVec3& target, const cPath_point& templ)
{
    for (int i = 0; i < k_path_channel_count; ++i) channels[i] = templ.channels[i];
    weight = templ.weight;
    frame.set_look_at(position, target);
    return *this;
}

cPath_point& cPath_point::assign(const cPath_point& other)
{
    frame = other.frame;
    for (int i = 0; i < k_path_channel_count; ++i) channels[i] = other.channels[i];
    weight = other.weight;
    return *this;
}

cPath_point cPath_point::scaled_channels(float k) const
{
    cPath_point out = *this;
    for (float& c : out.channels) c *= k;
    return out;
}

// ---- paths ------------------------------------------------------------------

cPath::cPath(cPath&& other) noexcept
    : flag(other.flag), tag(other.tag), points(std::move(other.points)), radius(other.radius)
{
    // Moving the vector does not touch the plain fields, so they are reset by hand to make the
    // source equal to a new path. Being noexcept, this move also lets a growing vector of paths
    // move its elements instead of copying every point.
    other.flag = 0;
    other.tag = 0;
    other.points.clear();
    other.radius = 0.0f;
}

cPath& cPath::operator=(cPath&& other) noexcept
{
    if (this == &other) return *this;
    flag = other.flag;
    tag = other.tag;
    points = std::move(other.points);
    radius = other.radius;
    other.flag = 0;
    other.tag = 0;
    other.points.clear();
    other.radius = 0.0f;
    return *this;
}

// Without keep_frame only the position of the given frame matters, since its axes are re-aimed at
// the previous point. The point has to be stored first because update_frame works by index.
void cPath::push_point(const cPath_point& point, bool keep_frame)
{
    points.push_back(point);
    if (!keep_frame) update_frame(count() - 1);
}

void cPath::append_position(const cVec3& p)
{
    // set_channels below draws the noise, so the no_draw form keeps it to one draw per point.
    cPath_point point(cPath_point::no_draw_t{});
    if (points.empty())
        point.frame.set_at_point(p);
    else
        point.frame.set_look_at(p, points.back().frame.origin);
    point.set_channels(1.0f, false);
    point.weight = 1.0f;
    points.push_back(point);
    // The first point can only look back along the path once a second exists.
    if (points.size() == 2) update_frame(0);
}

// Appends a copy of point i, noise and weight included, with its frame re-aimed at the former last
// point. An index out of range is clamped: with 4 points, -1 copies point 0 and 9 copies point 3.
// An empty path gets a single default point instead.
void cPath::close(int i)
{
    if (points.empty()) {
        points.emplace_back();
        return;
    }
    size_t index = i < 0 ? 0 : static_cast<size_t>(i);
    if (index >= points.size()) index = points.size() - 1;
    cPath_point copy = points[index];
    points.push_back(copy);
    update_frame(count() - 1);
}

// Reads only the origins of neighbours, never their axes, so frames can be refreshed in any order.
// An index outside the path is ignored.
void cPath::update_frame(int i)
{
    if (i < 0 || i >= count()) return;
    cVec3 target = i == 0 ? point_before_start() : points[static_cast<size_t>(i) - 1].frame.origin;
    cPath_point& point = points[static_cast<size_t>(i)];
    point.frame.set_look_at(point.frame.origin, target);
}

void cPath::update_frames(bool skip_channels)
{
    for (int i = 0; i < count(); ++i) update_frame(i);
    if (!skip_channels) update_channels(0.0f, false);
}

// Mirrors the second point through the first: starts at x = 0 and x = 1 give x = -1. A lone point
// returns its own position.
cVec3 cPath::point_before_start() const
{
    if (points.empty()) return {0, 0, 0};
    if (points.size() == 1) return points[0].frame.origin;
    return points[0].frame.origin * 2.0f - points[1].frame.origin;
}

cPath_point cPath::last_point() const
{
    if (points.empty()) {
        cPath_point p(cPath_point::no_draw_t{});
        p.set_at_position({0, 0, 0});
        return p;
    }
    return points.back();
}

float cPath::length() const
{
    if (points.size() < 2) return 0.0f;
    float sum = 0.0f;
    for (size_t i = 1; i < points.size(); ++i) sum += vec3_distance(points[i - 1].frame.origin, points[i].frame.origin);
    // One NaN coordinate turns the whole sum into NaN, which is reported as length 0.
    return std::isnan(sum) ? 0.0f : sum;
}

namespace {

// The end of the window around point i in one direction: the first point at
// least `reach` away (squared), or the path's end point when none is.
size_t window_end(const std::vector<cPath_point>& pts, size_t i, float reach_sq, int direction)
{
    const cVec3& centre = pts[i].frame.origin;
    size_t j = i;
    for (;;) {
        // Point i itself is tested first, so a reach of 0 returns i at once. A large reach walks
        // to the path's end for every point, which makes the full channel update quadratic in the
        // point count.
        if (vec3_distance_sq(centre, pts[j].frame.origin) >= reach_sq) return j;
        if (direction < 0) {
            if (j == 0) return 0;
            --j;
        } else {
            if (j + 1 >= pts.size()) return pts.size() - 1;
            ++j;
        }
    }
}

} // namespace

void cPath::update_channels(float new_radius, bool partial)
{
    // Zero means keep the stored radius. A new one is stored even when the path is too short for
    // the rest.
    if (new_radius != 0.0f) radius = new_radius;
    const size_t n = points.size();
    if (n < 2) return;
    float total = length();
    float l = total == 0.0f ? k_smallest_normal : total;
    // Read once before the loop, so all points share one value even if the counter changes
    // meanwhile.
    float stroke_rand = random_table_value(g_finished_stroke_count.load(std::memory_order_relaxed), 0);
    float reach = 2.0f * radius;
    float reach_sq = reach * reach;
    float s = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        cPath_point& p = points[i];
        // Adds the same distances in the same order as length(), so the last point arrives at the
        // full length.
        if (i > 0) s += vec3_distance(points[i - 1].frame.origin, p.frame.origin);
        p.channel(ePath_channel::parity) = static_cast<float>(i & 1);
        p.channel(ePath_channel::rand) = stroke_rand;
        // A partial update refreshes parity and rand only; length and angle channels keep their
        // earlier values.
        if (partial) continue;
        p.channel(ePath_channel::len_plus) = s / l;
        p.channel(ePath_channel::len_minus) = 1.0f - s / l;
        // Rises to 1 at half the length, then is folded back. With length 10, s = 2.5 gives 0.5,
        // and s = 7.5 gives 1.5, folded to 0.5.
        float mid = s / (l / 2.0f);
        if (mid > 1.0f) mid = 2.0f - mid;
        p.channel(ePath_channel::mid) = mid;

        size_t b = window_end(points, i, reach_sq, -1);
        size_t f = window_end(points, i, reach_sq, +1);
        cVec3 u = vec3_unit(p.frame.origin - points[b].frame.origin);
        cVec3 w = vec3_unit(points[f].frame.origin - p.frame.origin);
        // Half-angle identity: sqrt((1 + cos turn) / 2) = cos(turn / 2). Straight travel gives 1,
        // a right-angle turn about 0.707 and a full reversal 0.
        p.channel(ePath_channel::angle) =
            static_cast<float>(std::sqrt(static_cast<double>(u.dot(w) * 0.5f + 0.5f)));
    }
    // The angles were not recomputed in a partial update, so the passes below would smooth already
    // smoothed values again.
    if (partial) return;
    // Eight in-place passes: each interior point takes the mean of its
    // neighbours, already seeing its left neighbour's new value.
    for (int pass = 0; pass < 8; ++pass)
        for (size_t i = 1; i + 1 < n; ++i)
            points[i].channel(ePath_channel::angle) =
                (points[i - 1].channel(ePath_channel::angle) + points[i + 1].channel(ePath_channel::angle)) / 2.0f;
}

// Multiplies into the existing weights, so repeated calls compound.
void cPath::weight_by_channel(ePath_channel c)
{
    for (cPath_point& p : points) p.weight *= p.channel(c);
}

// Spreads the total weight evenly: 1, 0.5 and 0 all become 0.5.
void cPath::average_weights()
{
    if (points.empty()) return;
    float sum = 0.0f;
    for (const cPath_point& p : points) sum += p.weight;
    float mean = sum / static_cast<float>(points.size());
    for (cPath_point& p : points) p.weight = mean;
}

// ---- multi-paths ------------------------------------------------------------

void cMulti_path::clear()
{
    for (cPath& p : paths) p.points.clear();
    paths.clear();
}

int cMulti_path::append_all(const cMulti_path& other)
{
    int skipped = 0;
    for (const cPath& p : other.paths) {
        try {
            // A push_back that throws leaves the list as it was, so the loop can go on with the
            // next path.
            paths.push_back(p);
        } catch (const std::bad_alloc&) {
            ++skipped;
        } catch (const std::length_error&) {
            ++skipped;
        }
    }
    return skipped;
}

void cMulti_path::set_tags(int32_t t)
{
    for (cPath& p : paths) p.tag = t;
}

void cMulti_path::reverse_order() { std::reverse(paths.begin(), paths.end()); }

long long cMulti_path::total_points() const
{
    // Each count fits an int, but their sum may not.
    long long sum = 0;
    for (const cPath& p : paths) sum += p.count();
    return sum;
}

int cMulti_path::max_points() const
{
    int m = 0;
    for (const cPath& p : paths) m = std::max(m, p.count());
    return m;
}

// Each path counts equally, however many points it has.
float cMulti_path::mean_radius() const
{
    if (paths.empty()) return 0.0f;
    float sum = 0.0f;
    for (const cPath& p : paths) sum += p.radius;
    return sum / static_cast<float>(paths.size());
}
