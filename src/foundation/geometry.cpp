#include "foundation/geometry.h"

namespace {

constexpr float k_rad_to_deg = 180.0f / k_pi_f;

float fsqrt(float v) { return static_cast<float>(std::sqrt(static_cast<double>(v))); }

bool collapsed(const cVec3& a, const cVec3& b) { return vec3_distance_sq(a, b) <= k_collapse_tolerance_sq; }

// Comparisons are written so that a point that is not a number is refused.
bool within_far_point_limit(const cVec3& p) { return p.length_sq() < k_far_point_limit_sq; }

// The three corners of a triangle, each pair compared exactly.
bool same_exact(const cVec3& a, const cVec3& b) { return a == b; }

// Height of p over the base of length u (u > 0), from its distances da and db
// to the base's ends, by Heron's formula. For a point on the base's line the
// true product is 0 and rounding pushes it below zero about one time in
// eight; a negative product is that point lying on the line within rounding,
// so it gives height 0 rather than no number (which would report a point on
// a segment as off it, or at the distance of the nearer end).
float heron_height(float da, float db, float u)
{
    float s = (da + db + u) / 2.0f;
    float product = (s - da) * s * (s - db) * (s - u);
    if (product < 0.0f) product = 0.0f;
    return 2.0f * fsqrt(product) / u;
}

} // namespace

float heron_area(float p, float q, float r)
{
    float s = (p + q + r) / 2.0f;
    return fsqrt((s - p) * s * (s - q) * (s - r));
}

// ---- cVec3 members -----------------------------------------------------------

float cVec3::distance_to_segment(const cVec3& a, const cVec3& b) const
{
    const cVec3& p = *this;
    float u = vec3_distance(a, b);
    float da = vec3_distance(p, a);
    float db = vec3_distance(p, b);
    float h = u == 0.0f ? da : heron_height(da, db, u);
    // Inside the segment's box widened by h the height is the distance; beyond
    // it the nearer end is.
    auto between = [h](float v, float e0, float e1) {
        return (e0 - h <= v && v <= e1 + h) || (e1 - h <= v && v <= e0 + h);
    };
    if (between(p.x, a.x, b.x) && between(p.y, a.y, b.y) && between(p.z, a.z, b.z)) return h;
    return da < db ? da : db;
}

bool cVec3::on_segment(const cVec3& a, const cVec3& b) const
{
    const cVec3& p = *this;
    float h = a == b ? vec3_distance(p, a)
                     : heron_height(vec3_distance(p, a), vec3_distance(p, b), vec3_distance(a, b));
    if (!(h <= k_on_line_tolerance)) return false;
    return vec3_dot(b - p, a - p) <= 0.0f;
}

void cVec3::project_onto_line(const cVec3& a, const cVec3& b)
{
    cVec3 d = b - a;
    float dd = d.length_sq();
    if (dd == 0.0f) {
        // No line through one point: its foot is that point.
        *this = a;
        return;
    }
    float t = vec3_dot(*this - a, d) / dd;
    *this = a + d * t;
}

void cVec3::project_onto_plane(const cVec3& p0, const cVec3& p1, const cVec3& p2)
{
    cVec3 n = vec3_unit(vec3_cross(p1 - p0, p2 - p0));
    float dist = vec3_dot(*this - p0, n);
    *this = *this - n * dist;
}

bool cVec3::projects_into_quad(const cVec3& c0, const cVec3& c1, const cVec3& c2, const cVec3& c3,
                               cVec3& out) const
{
    cVec3 n;
    quad_normal(n, c0, c1, c2, c3);
    float dist = vec3_dot(*this - c0, n);
    out = *this - n * dist;
    return point_in_triangle(out, c0, c1, c2) || point_in_triangle(out, c0, c2, c3);
}

// ---- Distances and projections ---------------------------------------------

float point_triangle_distance(const cVec3& p, const cVec3& a, const cVec3& b, const cVec3& c)
{
    bool ab = collapsed(a, b), bc = collapsed(b, c), ca = collapsed(c, a);
    if (!ab && (bc || ca)) return p.distance_to_segment(a, b);
    if (ab && !bc) return p.distance_to_segment(b, c);
    if (ab && bc && !ca) return p.distance_to_segment(a, c);

    if (point_in_triangle(p, a, b, c)) {
        cVec3 n;
        triangle_normal(n, a, b, c);
        return point_plane_distance(p, a, n);
    }

    auto edge_distance = [&p](const cVec3& first, const cVec3& second, bool is_collapsed) {
        if (is_collapsed) return vec3_distance(p, first);
        cVec3 f = p;
        f.project_onto_line(first, second);
        if (vec3_distance_sq(f, first) + vec3_distance_sq(f, second) <= vec3_distance_sq(first, second))
            return vec3_distance(p, f);
        float d1 = vec3_distance(p, first), d2 = vec3_distance(p, second);
        return d1 < d2 ? d1 : d2;
    };
    float d = edge_distance(a, b, ab);
    float e = edge_distance(b, c, bc);
    if (e < d) d = e;
    e = edge_distance(c, a, ca);
    if (e < d) d = e;
    return d;
}

bool point_near_quad(const cVec3& p, const cVec3& c0, const cVec3& c1, const cVec3& c2, const cVec3& c3, float d)
{
    float d1 = point_triangle_distance(p, c0, c1, c2);
    float d2 = point_triangle_distance(p, c0, c2, c3);
    return d > (d1 < d2 ? d1 : d2);
}

float point_plane_distance(const cVec3& p, const cVec3& q, const cVec3& n)
{
    return std::fabs(vec3_dot(p - q, n)) * n.length();
}

void closest_point_on_quad_outline(cVec3& out, const cVec3& p, const cVec3& c0, const cVec3& c1, const cVec3& c2,
                                   const cVec3& c3)
{
    const cVec3* corners[4] = {&c0, &c1, &c2, &c3};
    cVec3 best{};
    float best_sq = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const cVec3& e0 = *corners[i];
        const cVec3& e1 = *corners[(i + 1) & 3];
        cVec3 f = p;
        f.project_onto_line(e0, e1);
        cVec3 candidate;
        if (f.on_segment(e0, e1))
            candidate = f;
        else
            candidate = vec3_distance_sq(p, e0) <= vec3_distance_sq(p, e1) ? e0 : e1;
        float dsq = vec3_distance_sq(p, candidate);
        if (i == 0 || dsq < best_sq) {
            best = candidate;
            best_sq = dsq;
        }
    }
    out = best;
}

void quad_expand_corners(const cVec3& c0, const cVec3& c1, const cVec3& c2, const cVec3& c3, float d, cVec3 out[4])
{
    cVec3 corners[4] = {c0, c1, c2, c3};
    cVec3 centre = (c0 + c1 + c2 + c3) * 0.25f;
    for (int i = 0; i < 4; ++i) {
        cVec3 away = corners[i] - centre;
        away.normalize();  // a corner at the centre keeps the zero vector and stays
        out[i] = corners[i] + away * d;
    }
}

// ---- Normals -----------------------------------------------------------------

void triangle_normal(cVec3& out, const cVec3& a, const cVec3& b, const cVec3& c)
{
    out = vec3_unit(vec3_cross(b - a, c - a));
}

void quad_normal(cVec3& out, const cVec3& c0, const cVec3& c1, const cVec3& c2, const cVec3& c3)
{
    out = vec3_unit(vec3_cross(c2 - c0, c3 - c1));
}

bool quad_is_degenerate(const cVec3& c0, const cVec3& c1, const cVec3& c2, const cVec3& c3)
{
    float a1 = heron_area(vec3_distance(c0, c1), vec3_distance(c1, c2), vec3_distance(c2, c0));
    float a2 = heron_area(vec3_distance(c0, c2), vec3_distance(c2, c3), vec3_distance(c3, c0));
    return a1 <= 0.0f && a2 <= 0.0f;
}

// ---- Containment -------------------------------------------------------------

bool point_in_triangle(const cVec3& p, const cVec3& a, const cVec3& b, const cVec3& c)
{
    bool ab = same_exact(a, b), bc = same_exact(b, c), ca = same_exact(c, a);
    if (ab && bc) return p == a;
    if (ab || bc || ca) return p.on_segment(a, b) || p.on_segment(b, c) || p.on_segment(c, a);

    cVec3 eb = b - a, ec = c - a, w = p - a;
    float d00 = vec3_dot(eb, eb), d01 = vec3_dot(eb, ec), d11 = vec3_dot(ec, ec);
    float d02 = vec3_dot(eb, w), d12 = vec3_dot(ec, w);
    float den = d00 * d11 - d01 * d01;
    if (den == 0.0f) den = k_tiny_divisor;
    float t = (d00 * d12 - d01 * d02) / den;  // towards c
    float s = (d11 * d02 - d01 * d12) / den;  // towards b
    return s >= 0.0f && t >= 0.0f && s + t < 1.0f;
}

bool point_in_triangle_planes(const cVec3& p, const cVec3& a, const cVec3& b, const cVec3& c, const cVec3& n)
{
    // A degenerate triangle has no plane and so no inside; with a zero normal
    // every edge plane would be zero and accept any point.
    if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f) return false;

    // The edge's inward plane normal: unit(edge) x n, turned towards the
    // opposite corner.
    auto inward = [&n](const cVec3& e0, const cVec3& e1, const cVec3& opposite) {
        cVec3 m = vec3_cross(vec3_unit(e1 - e0), n);
        cVec3 foot = opposite;
        foot.project_onto_line(e0, e1);
        if (vec3_dot(m, opposite - foot) < 0.0f) m = -m;
        return m;
    };
    cVec3 m1 = inward(a, b, c);
    cVec3 m2 = inward(b, c, a);
    cVec3 m3 = inward(c, a, b);
    return vec3_dot(p - a, m1) >= 0.0f && vec3_dot(p - b, m2) >= 0.0f && vec3_dot(p - a, m3) >= 0.0f;
}

bool is_between_points(const cVec3& a, const cVec3& b, const cVec3& p) { return vec3_dot(a - p, b - p) < 0.0f; }

// ---- Lines, segments and planes ----------------------------------------------

void line_plane_intersection(cVec3& out, const cVec3& p0, const cVec3& p1, const cVec3& p2, const cVec3& a,
                             const cVec3& b, cVec3* normal_out)
{
    cVec3 n = vec3_unit(vec3_cross(p1 - p0, p2 - p0));
    cVec3 d = vec3_unit(b - a);
    float q = vec3_dot(a - p0, n);  // signed distance of a from the plane
    // j = sin(angle(d, n) - 90 degrees) = -(d . n). A line parallel to the
    // plane gives j = 0, replaced by the smallest normal float: the point then
    // lies very far away and the far-point limit refuses it.
    float j = sin_deg(vec3_angle_between(d, n) * k_rad_to_deg - 90.0f);
    if (j == 0.0f) j = k_tiny_divisor;
    cVec3 r = a;
    if (q != 0.0f) {
        float t = std::fabs(q) / j;
        if (q > 0.0f) t = -t;
        r = a + vec3_unit(a - b) * t;
    }
    out = r;
    if (normal_out) *normal_out = n;
}

void line_plane_hit(cVec3& out, const cVec3& q, const cVec3& n, const cVec3& a, const cVec3& b, bool& hit)
{
    cVec3 u = vec3_unit(b - a);
    float den = vec3_dot(n, u);
    if (den != 0.0f) {
        hit = true;
        float t = vec3_dot(q - a, n) / den;
        out = a + u * t;
    } else {
        hit = false;
        out = q;
    }
}

bool line_triangle_intersection(const cVec3& a, const cVec3& b, const cVec3& t0, const cVec3& t1, const cVec3& t2,
                                cVec3& out, cVec3* normal_out)
{
    cVec3 n;
    line_plane_intersection(out, t0, t1, t2, a, b, &n);
    if (normal_out) *normal_out = n;
    return within_far_point_limit(out) && point_in_triangle_planes(out, t0, t1, t2, n);
}

namespace {

// A quad is tested as its two triangles (c0, c1, c2) and (c0, c2, c3), in that order.
using triangle_test = bool (*)(const cVec3&, const cVec3&, const cVec3&, const cVec3&, const cVec3&, cVec3&,
                               cVec3*);
bool quad_by_triangles(triangle_test test, const cVec3& a, const cVec3& b, const cVec3& c0, const cVec3& c1,
                       const cVec3& c2, const cVec3& c3, cVec3& out, cVec3* normal_out)
{
    return test(a, b, c0, c1, c2, out, normal_out) || test(a, b, c0, c2, c3, out, normal_out);
}

} // namespace

bool line_quad_intersection(const cVec3& a, const cVec3& b, const cVec3& c0, const cVec3& c1, const cVec3& c2,
                            const cVec3& c3, cVec3& out, cVec3* normal_out)
{
    return quad_by_triangles(line_triangle_intersection, a, b, c0, c1, c2, c3, out, normal_out);
}

bool line_crosses_quad(const cVec3& a, const cVec3& b, const cVec3& c0, const cVec3& c1, const cVec3& c2,
                       const cVec3& c3)
{
    cVec3 out;
    return line_quad_intersection(a, b, c0, c1, c2, c3, out, nullptr);
}

bool segment_triangle_intersection(const cVec3& a, const cVec3& b, const cVec3& t0, const cVec3& t1,
                                   const cVec3& t2, cVec3& out, cVec3* normal_out)
{
    if (collapsed(a, b)) return false;
    if (collapsed(t0, t1) || collapsed(t1, t2) || collapsed(t2, t0)) return false;
    // A sliver whose Heron product rounds negative has no number for an area
    // and is not refused here; its plane still decides below.
    if (heron_area(vec3_distance(t0, t1), vec3_distance(t1, t2), vec3_distance(t2, t0)) <= k_min_triangle_area)
        return false;

    cVec3 point, n;
    line_plane_intersection(point, t0, t1, t2, a, b, &n);
    if (!within_far_point_limit(point) || !point_in_triangle_planes(point, t0, t1, t2, n)) return false;

    out = point;
    if (normal_out) *normal_out = n;
    // An end touching the triangle does not count.
    return point_between_segment_ends(t0, t1, t2, a, b, &point);
}

bool segment_quad_intersection(const cVec3& a, const cVec3& b, const cVec3& c0, const cVec3& c1, const cVec3& c2,
                               const cVec3& c3, cVec3& out, cVec3* normal_out)
{
    return quad_by_triangles(segment_triangle_intersection, a, b, c0, c1, c2, c3, out, normal_out);
}

bool segment_crosses_quad(const cVec3& a, const cVec3& b, const cVec3& c0, const cVec3& c1, const cVec3& c2,
                          const cVec3& c3)
{
    cVec3 out;
    return segment_quad_intersection(a, b, c0, c1, c2, c3, out, nullptr);
}

bool point_between_segment_ends(const cVec3& t0, const cVec3& t1, const cVec3& t2, const cVec3& a, const cVec3& b,
                                const cVec3* point)
{
    cVec3 p;
    if (point)
        p = *point;
    else
        line_plane_intersection(p, t0, t1, t2, a, b, nullptr);
    return vec3_dot(a - p, b - p) < 0.0f;
}

namespace {

// The crossing points of one quad-quad test: at most two, the second taken
// only when it is not the same point as the first.
struct cCrossing_points {
    cVec3 p[2];
    int count = 0;

    bool full() const { return count == 2; }
    void offer(const cVec3& v)
    {
        if (count == 0 || !collapsed(p[0], v)) p[count++] = v;
    }
};

// Each edge of quad e against both triangles of quad t, in edge order.
void collect_edge_crossings(cCrossing_points& points, const cVec3* const e[4], const cVec3* const t[4])
{
    for (int i = 0; i < 4 && !points.full(); ++i) {
        const cVec3& a = *e[i];
        const cVec3& b = *e[(i + 1) & 3];
        cVec3 v;
        if (segment_triangle_intersection(a, b, *t[0], *t[1], *t[2], v)) points.offer(v);
        if (points.full()) return;
        if (segment_triangle_intersection(a, b, *t[0], *t[2], *t[3], v)) points.offer(v);
    }
}

// A point lies on a quad when it is nearer than the on-line tolerance to
// either of its triangles.
bool on_quad(const cVec3& v, const cVec3* const t[4])
{
    return point_triangle_distance(v, *t[0], *t[1], *t[2]) < k_on_line_tolerance ||
           point_triangle_distance(v, *t[0], *t[2], *t[3]) < k_on_line_tolerance;
}

// Coplanar contact: a diagonal of quad e lies on quad t while e's other
// diagonal crosses t; c0-c2 is tried before c1-c3.
bool diagonal_on_quad(const cVec3* const e[4], const cVec3* const t[4], cVec3& out_a, cVec3& out_b)
{
    auto try_diagonal = [&](const cVec3& d0, const cVec3& d1, const cVec3& o0, const cVec3& o1) {
        if (!on_quad(d0, t) || !on_quad(d1, t) || collapsed(d0, d1)) return false;
        if (!segment_crosses_quad(o0, o1, *t[0], *t[1], *t[2], *t[3])) return false;
        out_a = d0;
        out_b = d1;
        return true;
    };
    return try_diagonal(*e[0], *e[2], *e[1], *e[3]) || try_diagonal(*e[1], *e[3], *e[0], *e[2]);
}

} // namespace

bool quad_quad_intersection(const cVec3& q0, const cVec3& q1, const cVec3& q2, const cVec3& q3, const cVec3& r0,
                            const cVec3& r1, const cVec3& r2, const cVec3& r3, cVec3& out_a, cVec3& out_b)
{
    const cVec3* const q[4] = {&q0, &q1, &q2, &q3};
    const cVec3* const r[4] = {&r0, &r1, &r2, &r3};

    cCrossing_points points;
    collect_edge_crossings(points, q, r);
    if (!points.full()) collect_edge_crossings(points, r, q);

    if (points.count == 2) {
        out_a = points.p[0];
        out_b = points.p[1];
        return true;
    }
    if (points.count == 1) {
        // One crossing: the segment ends at a corner lying on the other quad.
        for (int i = 0; i < 8; ++i) {
            const cVec3& corner = i < 4 ? *q[i] : *r[i - 4];
            if (on_quad(corner, i < 4 ? r : q) && !collapsed(points.p[0], corner)) {
                out_a = points.p[0];
                out_b = corner;
                return true;
            }
        }
    }
    return diagonal_on_quad(q, r, out_a, out_b) || diagonal_on_quad(r, q, out_a, out_b);
}

bool quads_overlap_coplanar(const cVec3& q0, const cVec3& q1, const cVec3& q2, const cVec3& q3, const cVec3& r0,
                            const cVec3& r1, const cVec3& r2, const cVec3& r3, const cVec3* nq, const cVec3* nr)
{
    cVec3 n_q, n_r;
    if (nq)
        n_q = *nq;
    else
        quad_normal(n_q, q0, q1, q2, q3);
    if (nr)
        n_r = *nr;
    else
        quad_normal(n_r, r0, r1, r2, r3);
    if (vec3_dot(n_q, n_r) < k_parallel_normals) return false;

    const cVec3* const q[4] = {&q0, &q1, &q2, &q3};
    const cVec3* const r[4] = {&r0, &r1, &r2, &r3};
    // A line along the normal through a corner of one quad that crosses the
    // other quad shows the two overlap.
    for (int i = 0; i < 4; ++i)
        if (line_crosses_quad(*q[i], *q[i] + n_q, r0, r1, r2, r3)) return true;
    for (int i = 0; i < 4; ++i)
        if (line_crosses_quad(*r[i], *r[i] + n_q, q0, q1, q2, q3)) return true;
    return false;
}
