// Polygon filling and outline rings: bridging, ladder filling, ear clipping,
// outline normals, corner cutting and the outline crossings.
#include "mesh/polygon_fill.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <exception>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/scalar.h"
#include "foundation/geometry.h"
#include "mesh/mesh_memory.h"

namespace {

constexpr uint32_t k_none = 0xFFFFFFFFu;

// Room for `extra` more indices in a face array: doubling, so that a run of
// small appends reallocates only log n times, but never refused because of
// the doubling alone. Throws std::bad_alloc / std::length_error (nothing
// changed) when `extra` itself does not fit.
void reserve_indices(std::vector<uint32_t>& target, size_t extra)
{
    const size_t needed = target.size() + extra;
    if (needed <= target.capacity()) return;
    check_mesh_indices(needed);
    const size_t grown = std::max(needed, std::min(target.size() * 2, k_max_quad_indices));
    try {
        check_mesh_indices(grown);
    } catch (const std::exception&) {
        target.reserve(needed);
        return;
    }
    target.reserve(grown);
}

bool indices_valid(const cMesh& mesh, const std::vector<uint32_t>& ring)
{
    const size_t n = mesh.vertices.size();
    for (uint32_t i : ring)
        if (i >= n) return false;
    return true;
}

bool finite(const cVec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Condition 3 of the quad ear: no corner in the triangle of the other three.
bool no_corner_inside_others(const cVec3& a, const cVec3& b, const cVec3& c, const cVec3& d)
{
    return !point_in_triangle(a, b, c, d) && !point_in_triangle(b, a, c, d) && !point_in_triangle(c, a, b, d) &&
           !point_in_triangle(d, a, b, c);
}

// point_in_triangle with its per-triangle terms worked out once: the same
// float operations in the same order, so the same answer for every point.
// Triangles with equal corners take point_in_triangle itself.
class cPrepared_triangle {
public:
    cPrepared_triangle(const cVec3& a, const cVec3& b, const cVec3& c) : a_(a), b_(b), c_(c)
    {
        general_ = !(a == b || b == c || c == a);
        if (!general_) return;
        eb_ = b - a;
        ec_ = c - a;
        d00_ = vec3_dot(eb_, eb_);
        d01_ = vec3_dot(eb_, ec_);
        d11_ = vec3_dot(ec_, ec_);
        den_ = d00_ * d11_ - d01_ * d01_;
        if (den_ == 0.0f) den_ = k_tiny_divisor;
    }
    bool holds(const cVec3& p) const
    {
        if (!general_) return point_in_triangle(p, a_, b_, c_);
        const cVec3 w = p - a_;
        const float d02 = vec3_dot(eb_, w), d12 = vec3_dot(ec_, w);
        const float t = (d00_ * d12 - d01_ * d02) / den_;
        const float s = (d11_ * d02 - d01_ * d12) / den_;
        return s >= 0.0f && t >= 0.0f && s + t < 1.0f;
    }

    // Bit i set where holds() is true for point i of the first `count` of a
    // block of cEar_clipper::k_block points given by coordinates (the same
    // float operations, several points at once; a NaN coordinate never
    // holds, and the block holds NaN from `count` to the next multiple of
    // four). Every bit for triangles with equal corners, whose test is not
    // this one.
    uint64_t block_mask(const float* x, const float* y, const float* z, size_t count) const
    {
        constexpr size_t n = cEar_clipper::k_block;
        if (!general_) return n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
        uint64_t mask = 0;
#if defined(__SSE2__)
        static_assert(n % 4 == 0, "blocks of four points");
        (void)n;
        const __m128 ax = _mm_set1_ps(a_.x), ay = _mm_set1_ps(a_.y), az = _mm_set1_ps(a_.z);
        const __m128 bx = _mm_set1_ps(eb_.x), by = _mm_set1_ps(eb_.y), bz = _mm_set1_ps(eb_.z);
        const __m128 cx = _mm_set1_ps(ec_.x), cy = _mm_set1_ps(ec_.y), cz = _mm_set1_ps(ec_.z);
        const __m128 d00 = _mm_set1_ps(d00_), d01 = _mm_set1_ps(d01_), d11 = _mm_set1_ps(d11_);
        const __m128 den = _mm_set1_ps(den_), zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
        for (size_t i = 0; i < count; i += 4) {
            const __m128 wx = _mm_sub_ps(_mm_loadu_ps(x + i), ax), wy = _mm_sub_ps(_mm_loadu_ps(y + i), ay),
                         wz = _mm_sub_ps(_mm_loadu_ps(z + i), az);
            const __m128 d02 =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(bx, wx), _mm_mul_ps(by, wy)), _mm_mul_ps(bz, wz));
            const __m128 d12 =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(cx, wx), _mm_mul_ps(cy, wy)), _mm_mul_ps(cz, wz));
            const __m128 t = _mm_div_ps(_mm_sub_ps(_mm_mul_ps(d00, d12), _mm_mul_ps(d01, d02)), den);
            const __m128 s = _mm_div_ps(_mm_sub_ps(_mm_mul_ps(d11, d02), _mm_mul_ps(d01, d12)), den);
            const __m128 inside = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(s, zero), _mm_cmpge_ps(t, zero)),
                                             _mm_cmplt_ps(_mm_add_ps(s, t), one));
            mask |= static_cast<uint64_t>(_mm_movemask_ps(inside)) << i;
        }
#else
        for (size_t i = 0; i < count; ++i) {
            const float wx = x[i] - a_.x, wy = y[i] - a_.y, wz = z[i] - a_.z;
            const float d02 = eb_.x * wx + eb_.y * wy + eb_.z * wz;
            const float d12 = ec_.x * wx + ec_.y * wy + ec_.z * wz;
            const float t = (d00_ * d12 - d01_ * d02) / den_;
            const float s = (d11_ * d02 - d01_ * d12) / den_;
            if (s >= 0.0f && t >= 0.0f && s + t < 1.0f) mask |= uint64_t{1} << i;
        }
#endif
        return mask;
    }

private:
    cVec3 a_, b_, c_;
    bool general_ = false;
    cVec3 eb_{0, 0, 0}, ec_{0, 0, 0};
    float d00_ = 0, d01_ = 0, d11_ = 0, den_ = 1;
};

} // namespace

// ---- bridging and ladders -------------------------------------------------------

void cMesh::bridge_loops(const std::vector<uint32_t>& ring_a, const std::vector<uint32_t>& ring_b, bool reverse_both,
                         bool reverse_b)
{
    const size_t na = ring_a.size(), nb = ring_b.size();
    const size_t n = std::min(na, nb);
    vbo_current = 0;
    if (n == 0) return;
    reserve_indices(quads, 4 * n);
    // Reversal by index arithmetic: the caller's rings stay as they are.
    const bool flip_a = reverse_both, flip_b = reverse_both != reverse_b;
    auto at_a = [&](size_t i) { return ring_a[flip_a ? na - 1 - i : i]; };
    auto at_b = [&](size_t i) { return ring_b[flip_b ? nb - 1 - i : i]; };
    for (size_t i = 0; i < n; ++i) {
        const size_t ia = i + 1 == na ? 0 : i + 1, ib = i + 1 == nb ? 0 : i + 1;
        quads.insert(quads.end(), {at_a(i), at_b(i), at_b(ib), at_a(ia)});
    }
}

namespace {

// Steps 3 to 6 of the ladder filling on a list that already holds its
// closing entry for a triangle; the caller has reserved the room.
void add_ladder(std::vector<uint32_t> list, bool reverse, bool halving, std::vector<uint32_t>& out)
{
    const size_t n = list.size();
    if (n < 4) return;
    if (reverse) std::reverse(list.begin(), list.end());
    auto append = [&out](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        if (!quad_indices_degenerate(a, b, c, d)) out.insert(out.end(), {a, b, c, d});
    };
    if (halving && n != 4) {
        const size_t h = n / 2;
        std::vector<uint32_t> first(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(h) + 1);
        std::vector<uint32_t> second;
        second.reserve(n - h + 1);
        second.push_back(list[0]);
        second.insert(second.end(), list.begin() + static_cast<std::ptrdiff_t>(h), list.end());
        // Each half goes through the whole operation again (a half of three
        // entries is closed into a triangle there), with the same reverse flag.
        for (std::vector<uint32_t>* half : {&first, &second}) {
            std::vector<uint32_t>& l = *half;
            bool r = reverse;
            if (l.size() == 3) {
                l.push_back(l[0]);
                r = !r;
            }
            add_ladder(std::move(l), r, false, out);
        }
        return;
    }
    if (halving) {
        append(list[0], list[1], list[2], list[3]);
        return;
    }
    for (size_t i = 0; i < n / 2; ++i) append(list[i], list[i + 1], list[n - i - 2], list[n - i - 1]);
}

} // namespace

void cMesh::add_polygon_as_quads(const std::vector<uint32_t>& list, bool reverse, bool halving,
                                 std::vector<uint32_t>* target)
{
    std::vector<uint32_t>& out = target ? *target : quads;
    std::vector<uint32_t> l = list;  // a copy: the list may be a view of the target
    if (l.size() == 3) {
        l.push_back(l[0]);
        if (!halving) reverse = !reverse;
    }
    // At most |L| / 2 + 1 faces (two ladders of a halved list), reserved
    // before the first one, so a failure leaves the target as it was.
    reserve_indices(out, 2 * l.size() + 4);
    vbo_current = 0;
    add_ladder(std::move(l), reverse, halving, out);
}

// ---- ear tests ------------------------------------------------------------------

bool cMesh::is_convex_quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) const
{
    const size_t n = vertices.size();
    if (a >= n || b >= n || c >= n || d >= n) return false;
    const cVec3 &pa = vertices[a].position, &pb = vertices[b].position, &pc = vertices[c].position,
                &pd = vertices[d].position;
    for (uint32_t k : {a, b, c, d}) {
        const cVec3 tip = vertices[k].position + vertices[k].normal;
        if (point_in_triangle(tip, pa, pb, pc) || point_in_triangle(tip, pa, pc, pd)) return false;
    }
    return true;
}

bool cMesh::is_quad_ear(uint32_t a, uint32_t b, uint32_t c, uint32_t d, const std::vector<uint32_t>& ring) const
{
    if (!is_convex_quad(a, b, c, d)) return false;
    const cVec3 &pa = vertices[a].position, &pb = vertices[b].position, &pc = vertices[c].position,
                &pd = vertices[d].position;
    for (uint32_t k : ring) {
        if (k == a || k == b || k == c || k == d || k >= vertices.size()) continue;
        const cVec3& p = vertices[k].position;
        if (point_in_triangle(p, pa, pb, pc) || point_in_triangle(p, pa, pc, pd)) return false;
    }
    return no_corner_inside_others(pa, pb, pc, pd);
}

// ---- the ear clipper ----------------------------------------------------------------

cEar_clipper::cEar_clipper(cMesh& mesh, const std::vector<uint32_t>& ring, bool best_ear)
    : mesh_(mesh), best_ear_(best_ear), index_(ring)
{
    const size_t n = ring.size();
    next_.resize(n);
    prev_.resize(n);
    alive_.assign(n, 1);
    for (size_t i = 0; i < n; ++i) {
        next_[i] = static_cast<uint32_t>(i + 1 == n ? 0 : i + 1);
        prev_[i] = static_cast<uint32_t>(i == 0 ? n - 1 : i - 1);
    }
    alive_count_ = n;
    quads_.resize(n);
    triangles_.resize(n);
    quad_unknown_.assign_all(n, true);
    triangle_unknown_.assign_all(n, true);
    quad_pass_.assign_all(n, false);
    triangle_pass_.assign_all(n, false);
    watch_head_.assign(n, k_none);
    build_tree();
}

uint32_t cEar_clipper::step(uint32_t e, int k) const
{
    for (int i = 0; i < k; ++i) e = next_[e];
    return e;
}

uint32_t cEar_clipper::back(uint32_t e, int k) const
{
    for (int i = 0; i < k; ++i) e = prev_[e];
    return e;
}

std::vector<uint32_t> cEar_clipper::remaining() const
{
    std::vector<uint32_t> out;
    out.reserve(alive_count_);
    uint32_t e = head_;
    for (size_t i = 0; i < alive_count_; ++i, e = next_[e]) out.push_back(index_[e]);
    return out;
}

// ---- where the triangle test can succeed ---------------------------------------------
//
// The "no other entry inside" tests must give exactly what point_in_triangle
// gives for every entry, so entries may only be skipped where that float
// computation certainly refuses them. For a triangle (a, b, c) whose corners
// differ it computes, in float, w = p - a, d02 = eb.w, d12 = ec.w,
// N_s = d11 d02 - d01 d12, N_t = d00 d12 - d01 d02, s = N_s / den,
// t = N_t / den, and accepts when s >= 0, t >= 0 and s + t < 1. Everything
// but w, d02 and d12 is fixed per triangle, so N_s and N_t are linear
// functions of the exact p - a (v_s . (p - a) and v_t . (p - a), with v_s and
// v_t built from the fixed floats) plus a rounding error bounded by
// q (|d11| B_b + |d01| B_c) (and the mirror image), where B_b = sum |eb_i| |w_i|
// and q covers the rounding of w, the two dot products and the products and
// difference of N (q = g + gamma2 (1 + g), g = u + gamma3 (1 + u), u = 2^-24).
// Over a box of points these become intervals; a box is skipped when the
// intervals prove s < 0, or t < 0, or s + t >= 1 for all of it. Each of the
// three is kept as coefficients per axis (cTriangle_region's along, error
// and base), summed in double over the box's midpoint and half size. The
// double rounding of those sums, of w's midpoint relative to a, and of the
// midpoint and half size themselves (exact unless the bounds' exponents are
// far apart, and then below 2^-52 of the half size) stays far below the
// 1e-12 |v| per unit |w_i| and the 1e-9 of q added to the error terms. The region
// left is a slab prism around the triangle, widened in proportion to the
// distance from a: thin even for the long thin triangles of densely sampled
// rings. Triangles with equal corners use on_segment, whose dot product test
// keeps the point inside the ball on each segment as its diameter; those
// balls, slightly grown, bound what it can accept. Non-finite or tiny
// (|d| < 1e-30, where underflow spoils the relative bounds) triangles have
// no bound.
cTriangle_region::cTriangle_region(const cVec3& pa, const cVec3& pb, const cVec3& pc)
{
    if (!finite(pa) || !finite(pb) || !finite(pc)) return;
    const bool ab = pa == pb, bc = pb == pc, ca = pc == pa;
    if (ab || bc || ca) {
        mode_ = balls;
        const cVec3* ends[3][2] = {{&pa, &pb}, {&pb, &pc}, {&pc, &pa}};
        for (auto& e : ends) add_ball(*e[0], *e[1]);
        return;
    }
    // The fixed terms exactly as the test computes them.
    const cVec3 eb = pb - pa, ec = pc - pa;
    const float d00 = vec3_dot(eb, eb), d01 = vec3_dot(eb, ec), d11 = vec3_dot(ec, ec);
    float den = d00 * d11 - d01 * d01;
    if (den == 0.0f) den = k_tiny_divisor;
    if (!std::isfinite(d00) || !std::isfinite(d01) || !std::isfinite(d11) || !std::isfinite(den)) return;
    if (d00 < 1e-30f || d11 < 1e-30f) return;
    constexpr double u = 0x1p-24;
    constexpr double gamma2 = 2 * u / (1 - 2 * u), gamma3 = 3 * u / (1 - 3 * u);
    constexpr double g = u + gamma3 * (1 + u);
    constexpr double q = (g + gamma2 * (1 + g)) * (1 + 1e-9);
    const double eb_d[3] = {eb.x, eb.y, eb.z}, ec_d[3] = {ec.x, ec.y, ec.z};
    a_[0] = pa.x;
    a_[1] = pa.y;
    a_[2] = pa.z;
    const double qd00 = q * std::fabs(d00), qd01 = q * std::fabs(d01), qd11 = q * std::fabs(d11);
    // Underflow adds absolute errors of a few 2^-149 to each step.
    const double abs_slack = 0x1p-140 * (1.0 + std::fabs(d00) + std::fabs(d01) + std::fabs(d11));
    const double sign = den > 0.0f ? 1.0 : -1.0, abs_den = std::fabs(static_cast<double>(den));
    // Per axis: the numerators' coefficients v_s, v_t and v_u = v_s + v_t,
    // and their error bounds per unit |w_i|: E_s = q |d11| |eb_i| +
    // q |d01| |ec_i|, E_t the mirror image, E_u = E_s + E_t; each with
    // 1e-12 |v| more for the double rounding of the sums below.
    for (int k = 0; k < 3; ++k) {
        const double vs = static_cast<double>(d11) * eb_d[k] - static_cast<double>(d01) * ec_d[k];
        const double vt = static_cast<double>(d00) * ec_d[k] - static_cast<double>(d01) * eb_d[k];
        const double vu = vs + vt;
        const double es = qd11 * std::fabs(eb_d[k]) + qd01 * std::fabs(ec_d[k]) + 1e-12 * std::fabs(vs);
        const double et = qd00 * std::fabs(ec_d[k]) + qd01 * std::fabs(eb_d[k]) + 1e-12 * std::fabs(vt);
        const double eu = es + et + 1e-12 * std::fabs(vu);
        // s >= 0 and t >= 0 keep the side sign * N >= 0; s + t < 1 keeps
        // sign * (N_s + N_t) below |den|.
        const double along[3] = {sign * vs, sign * vt, -sign * vu}, error[3] = {es, et, eu};
        for (int c = 0; c < 3; ++c) {
            for (int lane = 0; lane < 2; ++lane) {
                along_[c][k][lane] = along[c];
                error_[c][k][lane] = error[c];
                wide_[c][k][lane] = std::fabs(along[c]) + error[c];
            }
        }
    }
    // s (t) is certainly below zero where N / den < -2^-149; a passing point
    // has fl(s + t) >= (1 - u)^2 (N_s + N_t) / den.
    const double tiny = 0x1p-149 * abs_den;
    constexpr double sum_limit = 1 / ((1 - u) * (1 - u)) * (1 + 1e-12);
    const double base[3] = {abs_slack + tiny, abs_slack + tiny, 2 * abs_slack + abs_den * sum_limit};
    for (int c = 0; c < 3; ++c) base_[c][0] = base_[c][1] = base[c];
    mode_ = functional;
}

void cTriangle_region::add_ball(const cVec3& p, const cVec3& r)
{
    const double c[3] = {(double{p.x} + r.x) / 2, (double{p.y} + r.y) / 2, (double{p.z} + r.z) / 2};
    const double dx = double{p.x} - r.x, dy = double{p.y} - r.y, dz = double{p.z} - r.z;
    for (int k = 0; k < 3; ++k) centre_[ball_count_][k] = c[k];
    radius_[ball_count_] = std::sqrt(dx * dx + dy * dy + dz * dz) / 2 * (1 + 1e-5) + 1e-18;
    ++ball_count_;
}

uint32_t cTriangle_region::open_boxes(const cBox_rows& boxes, int count) const
{
    const uint32_t every = (1u << count) - 1;
    if (mode_ == scan_all) return every;
    uint32_t open = 0;
    if (mode_ == balls) {
        for (int j = 0; j < count; ++j)
            for (int i = 0; i < ball_count_; ++i) {
                double d2 = 0;
                for (int k = 0; k < 3; ++k) {
                    const double c = centre_[i][k], lo = boxes.lo[k][j], hi = boxes.hi[k][j];
                    const double d = c < lo ? lo - c : (c > hi ? c - hi : 0.0);
                    d2 += d * d;
                }
                if (d2 <= radius_[i] * radius_[i]) {
                    open |= 1u << j;
                    break;
                }
            }
        return open;
    }
    // Each condition at its largest over the box (see the class); a box
    // is ruled out where one of them is below zero.
    auto one = [&](int j) {
        double v[3] = {base_[0][0], base_[1][0], base_[2][0]};
        for (int k = 0; k < 3; ++k) {
            const double m = boxes.centre[k][j] - a_[k], am = std::fabs(m), h = boxes.half[k][j];
            for (int c = 0; c < 3; ++c) v[c] += along_[c][k][0] * m + error_[c][k][0] * am + wide_[c][k][0] * h;
        }
        return !(v[0] < 0) && !(v[1] < 0) && !(v[2] < 0);
    };
    if (count == 1) return one(0) ? 1u : 0u;
    int j = 0;
#if defined(__SSE2__)
    // Two boxes at a time.
    const __m128d zero = _mm_setzero_pd(), sign_bit = _mm_set1_pd(-0.0);
    for (; j + 2 <= count; j += 2) {
        __m128d v[3] = {_mm_load_pd(base_[0]), _mm_load_pd(base_[1]), _mm_load_pd(base_[2])};
        for (int k = 0; k < 3; ++k) {
            const __m128d m = _mm_sub_pd(_mm_loadu_pd(boxes.centre[k] + j), _mm_set1_pd(a_[k]));
            const __m128d am = _mm_andnot_pd(sign_bit, m), h = _mm_loadu_pd(boxes.half[k] + j);
            for (int c = 0; c < 3; ++c) {
                const __m128d t =
                    _mm_add_pd(_mm_mul_pd(_mm_load_pd(along_[c][k]), m), _mm_mul_pd(_mm_load_pd(error_[c][k]), am));
                v[c] = _mm_add_pd(v[c], _mm_add_pd(t, _mm_mul_pd(_mm_load_pd(wide_[c][k]), h)));
            }
        }
        const __m128d out = _mm_or_pd(_mm_or_pd(_mm_cmplt_pd(v[0], zero), _mm_cmplt_pd(v[1], zero)),
                                      _mm_cmplt_pd(v[2], zero));
        open |= static_cast<uint32_t>(~_mm_movemask_pd(out) & 3) << j;
    }
#endif
    for (; j < count; ++j)
        if (one(j)) open |= 1u << j;
    return open;
}

namespace {

// The exact midpoint and half size of float bounds: the sum and the
// difference of two floats whose exponents are close are exact in double,
// and where they are far apart the rounding is below 2^-52 of the half size.
void box_centre_half(float lo, float hi, double& centre, double& half)
{
    centre = (double{lo} + double{hi}) / 2;
    half = (double{hi} - double{lo}) / 2;
}

} // namespace

bool cTriangle_region::may_hold(const float lo[3], const float hi[3]) const
{
    double centre[3], half[3];
    for (int k = 0; k < 3; ++k) box_centre_half(lo[k], hi[k], centre[k], half[k]);
    const cBox_rows box{{&lo[0], &lo[1], &lo[2]},
                        {&hi[0], &hi[1], &hi[2]},
                        {&centre[0], &centre[1], &centre[2]},
                        {&half[0], &half[1], &half[2]}};
    return open_boxes(box, 1) != 0;
}

void cEar_clipper::build_tree()
{
    use_tree_ = false;
    const size_t n = index_.size();
    // Small rings are scanned whole: no tree pays for itself there.
    if (n < 32) return;
    for (size_t e = 0; e < n; ++e)
        if (!finite(position(static_cast<uint32_t>(e)))) return;
    leaves_ = 1;
    leaf_depth_ = 0;
    while (leaves_ * k_block < n) {
        leaves_ *= 2;
        ++leaf_depth_;
    }
    xs_.resize(leaves_ * k_block);
    ys_.resize(leaves_ * k_block);
    zs_.resize(leaves_ * k_block);
    slot_entry_.resize(leaves_ * k_block);
    for (int k = 0; k < 3; ++k) {
        box_lo_[k].assign(2 * leaves_, 0.0f);
        box_hi_[k].assign(2 * leaves_, 0.0f);
        box_centre_[k].assign(2 * leaves_, 0.0);
        box_half_[k].assign(2 * leaves_, 0.0);
    }
    box_alive_.assign(2 * leaves_, 0);
    for (size_t leaf = 0; leaf < leaves_; ++leaf) refresh_leaf(leaf);
    for (size_t i = leaves_; i-- > 1;) merge_children(i);
    use_tree_ = true;
}

void cEar_clipper::refresh_leaf(size_t leaf)
{
    const size_t node = leaves_ + leaf;
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    uint32_t alive = 0;
    const size_t first = leaf * k_block, last = std::min(first + k_block, index_.size());
    for (size_t e = first; e < last; ++e) {
        if (!alive_[e]) continue;
        const cVec3& p = position(static_cast<uint32_t>(e));
        const float c[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k) {
            lo[k] = alive ? std::min(lo[k], c[k]) : c[k];
            hi[k] = alive ? std::max(hi[k], c[k]) : c[k];
        }
        const size_t slot = first + alive;
        xs_[slot] = p.x;
        ys_[slot] = p.y;
        zs_[slot] = p.z;
        slot_entry_[slot] = static_cast<uint32_t>(e);
        ++alive;
    }
    const float none = std::numeric_limits<float>::quiet_NaN();
    for (size_t slot = first + alive; slot < first + k_block; ++slot) {
        xs_[slot] = ys_[slot] = zs_[slot] = none;
        slot_entry_[slot] = k_none;
    }
    set_box(node, lo, hi, alive);
}

void cEar_clipper::set_box(size_t node, const float lo[3], const float hi[3], uint32_t alive)
{
    for (int k = 0; k < 3; ++k) {
        box_lo_[k][node] = lo[k];
        box_hi_[k][node] = hi[k];
        box_centre_half(lo[k], hi[k], box_centre_[k][node], box_half_[k][node]);
    }
    box_alive_[node] = alive;
}

void cEar_clipper::merge_children(size_t i)
{
    const size_t l = 2 * i, r = 2 * i + 1;
    float lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        if (!box_alive_[l]) {
            lo[k] = box_lo_[k][r];
            hi[k] = box_hi_[k][r];
        } else if (!box_alive_[r]) {
            lo[k] = box_lo_[k][l];
            hi[k] = box_hi_[k][l];
        } else {
            lo[k] = std::min(box_lo_[k][l], box_lo_[k][r]);
            hi[k] = std::max(box_hi_[k][l], box_hi_[k][r]);
        }
    }
    set_box(i, lo, hi, box_alive_[l] + box_alive_[r]);
}

void cEar_clipper::tree_remove(uint32_t e)
{
    if (!use_tree_) return;
    const size_t leaf = e / k_block, first = leaf * k_block, node = leaves_ + leaf;
    // The entry's slot goes, the later ones move down, and the leaf's box
    // is worked out again from those left.
    const size_t count = box_alive_[node];
    size_t slot = first;
    while (slot_entry_[slot] != e) ++slot;
    for (; slot + 1 < first + count; ++slot) {
        xs_[slot] = xs_[slot + 1];
        ys_[slot] = ys_[slot + 1];
        zs_[slot] = zs_[slot + 1];
        slot_entry_[slot] = slot_entry_[slot + 1];
    }
    xs_[slot] = ys_[slot] = zs_[slot] = std::numeric_limits<float>::quiet_NaN();
    slot_entry_[slot] = k_none;
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (size_t i = first; i + 1 < first + count; ++i) {
        const float c[3] = {xs_[i], ys_[i], zs_[i]};
        for (int k = 0; k < 3; ++k) {
            lo[k] = i > first ? std::min(lo[k], c[k]) : c[k];
            hi[k] = i > first ? std::max(hi[k], c[k]) : c[k];
        }
    }
    set_box(node, lo, hi, static_cast<uint32_t>(count - 1));
    // Above it, the boxes change only up to the first that stays the same.
    bool changed = true;
    for (size_t i = node / 2; i >= 1; i /= 2) {
        if (!changed) {
            --box_alive_[i];
            continue;
        }
        const float old_lo[3] = {box_lo_[0][i], box_lo_[1][i], box_lo_[2][i]};
        const float old_hi[3] = {box_hi_[0][i], box_hi_[1][i], box_hi_[2][i]};
        merge_children(i);
        changed = !box_alive_[i];
        for (int k = 0; k < 3; ++k)
            if (box_lo_[k][i] != old_lo[k] || box_hi_[k][i] != old_hi[k]) changed = true;
    }
}

cTriangle_region::cBox_rows cEar_clipper::box_rows(size_t first_node) const
{
    return {{&box_lo_[0][first_node], &box_lo_[1][first_node], &box_lo_[2][first_node]},
            {&box_hi_[0][first_node], &box_hi_[1][first_node], &box_hi_[2][first_node]},
            {&box_centre_[0][first_node], &box_centre_[1][first_node], &box_centre_[2][first_node]},
            {&box_half_[0][first_node], &box_half_[1][first_node], &box_half_[2][first_node]}};
}

template <typename Make_regions, typename Test, typename Block_mask>
uint32_t cEar_clipper::find_entry(int count, Make_regions&& make_regions, const uint32_t* near, int near_count,
                                  Test&& test, Block_mask&& block_mask) const
{
    auto scan_all = [&]() {
        uint32_t e = head_;
        for (size_t i = 0; i < alive_count_; ++i, e = next_[e])
            if (test(e)) return e;
        return k_none;
    };
    if (!use_tree_) return scan_all();
    const unsigned every_region = (1u << count) - 1;
    // The leaf's points that may pass, all at once, for each region of the
    // given bits in turn, then the full test in entry order on those alone.
    auto scan_leaf = [&](size_t leaf, unsigned in_regions) -> uint32_t {
        const size_t first = leaf * k_block, left = box_alive_[leaves_ + leaf];
        for (int f = 0; f < count; ++f) {
            if (!(in_regions >> f & 1u)) continue;
            uint64_t bits = block_mask(&xs_[first], &ys_[first], &zs_[first], left, f);
            if (left < 64) bits &= (uint64_t{1} << left) - 1;
            for (; bits != 0; bits &= bits - 1) {
                const uint32_t e = slot_entry_[first + static_cast<size_t>(std::countr_zero(bits))];
                if (test(e)) return e;
            }
        }
        return k_none;
    };
    // Any entry found inside will do (a window's result does not depend on
    // which one blocks it), and one is most often close by along the ring:
    // the leaves of the given entries first (whose boxes hold a corner, so
    // that no region rules them out), then their neighbours, then the
    // whole tree without those leaves.
    size_t tried[3 * 4];
    int tried_count = 0;
    auto was_tried = [&](size_t leaf) {
        for (int i = 0; i < tried_count; ++i)
            if (tried[i] == leaf) return true;
        return false;
    };
    near_count = std::min(near_count, 4);
    for (int h = 0; h < near_count; ++h) {
        const size_t leaf = near[h] / k_block;
        if (was_tried(leaf)) continue;
        tried[tried_count++] = leaf;
        const uint32_t found = scan_leaf(leaf, every_region);
        if (found != k_none) return found;
    }
    const cTriangle_region* const* regions = make_regions();
    for (int f = 0; f < count; ++f)
        if (regions[f]->unbounded()) return scan_all();
    // Which of `width` consecutive nodes from `first` hold entries and are
    // not ruled out, per region (bit j of open[f] for node first + j).
    uint32_t open[2] = {0, 0};
    auto test_nodes = [&](size_t first, int width) {
        uint32_t alive = 0;
        for (int j = 0; j < width; ++j) alive |= static_cast<uint32_t>(box_alive_[first + j] != 0) << j;
        uint32_t any = 0;
        for (int f = 0; f < count; ++f) {
            open[f] = alive ? regions[f]->open_boxes(box_rows(first), width) & alive : 0;
            any |= open[f];
        }
        return any;
    };
    auto regions_of = [&](int j) {
        unsigned r = 0;
        for (int f = 0; f < count; ++f) r |= ((open[f] >> j) & 1u) << f;
        return r;
    };
    const size_t used_leaves = (index_.size() + k_block - 1) / k_block;
    for (int h = 0; h < near_count; ++h) {
        const size_t leaf = near[h] / k_block;
        const size_t around[2] = {leaf == 0 ? used_leaves - 1 : leaf - 1, leaf + 1 == used_leaves ? 0 : leaf + 1};
        for (size_t l : around) {
            if (was_tried(l)) continue;
            tried[tried_count++] = l;
            if (!test_nodes(leaves_ + l, 1)) continue;
            const uint32_t found = scan_leaf(l, regions_of(0));
            if (found != k_none) return found;
        }
    }
    // Depth first, three levels at a time: an open node's descendants
    // 8i to 8i + 7 are tested together (fewer levels above the leaves:
    // 4i to 4i + 3, or its children). Each step pushes at most 8 nodes for
    // every 3 of the at most 62 levels.
    struct cOpen {
        uint32_t node;
        unsigned regions;
    };
    cOpen stack[256];
    int top = 0;
    if (test_nodes(1, 1)) stack[top++] = {1, regions_of(0)};
    while (top > 0) {
        const cOpen item = stack[--top];
        const size_t i = item.node;
        if (i >= leaves_) {
            if (was_tried(i - leaves_)) continue;
            const uint32_t found = scan_leaf(i - leaves_, item.regions);
            if (found != k_none) return found;
            continue;
        }
        const int depth = std::bit_width(i) - 1, down = std::min(3, leaf_depth_ - depth);
        const size_t first = i << down;
        const int width = 1 << down;
        if (!test_nodes(first, width)) continue;
        // Pushed last to first, so that they are visited in entry order.
        for (int j = width; j-- > 0;) {
            const unsigned r = regions_of(j);
            if (r) stack[top++] = {static_cast<uint32_t>(first + static_cast<size_t>(j)), r};
        }
    }
    return k_none;
}

void cEar_clipper::watch(uint32_t blocker, uint32_t code)
{
    watch_pool_.push_back({code, watch_head_[blocker]});
    watch_head_[blocker] = static_cast<uint32_t>(watch_pool_.size() - 1);
}

void cEar_clipper::set_quad(uint32_t e, const cWindow& w)
{
    cWindow& old = quads_[e];
    if (old.state == window_pass) {
        quad_pass_.clear(e);
        if (best_ear_ && old.score < k_largest_float) quad_best_.erase({old.score, e});
    }
    old = w;
    if (w.state == window_unknown)
        quad_unknown_.set(e);
    else
        quad_unknown_.clear(e);
    if (w.state == window_pass) {
        quad_pass_.set(e);
        // Only a score strictly below the largest float is ever kept as best
        // (NaN never is); such windows are taken as the first passing one.
        if (best_ear_ && w.score < k_largest_float) quad_best_.insert({w.score, e});
    }
}

void cEar_clipper::set_triangle(uint32_t e, const cWindow& w)
{
    cWindow& old = triangles_[e];
    if (old.state == window_pass) triangle_pass_.clear(e);
    old = w;
    if (w.state == window_unknown)
        triangle_unknown_.set(e);
    else
        triangle_unknown_.clear(e);
    if (w.state == window_pass) triangle_pass_.set(e);
}

void cEar_clipper::evaluate_quad(uint32_t e)
{
    cWindow w;
    const uint32_t a = index_[e], b = index_[step(e, 1)], c = index_[step(e, 2)], d = index_[step(e, 3)];
    const cVec3 &pa = mesh_.vertices[a].position, &pb = mesh_.vertices[b].position, &pc = mesh_.vertices[c].position,
                &pd = mesh_.vertices[d].position;
    // Convex (cMesh::is_convex_quad) and no corner inside the other three,
    // with the two triangles' terms worked out once.
    const cPrepared_triangle abc(pa, pb, pc), acd(pa, pc, pd);
    bool fails = false;
    for (uint32_t k : {a, b, c, d}) {
        const cVec3 tip = mesh_.vertices[k].position + mesh_.vertices[k].normal;
        if (abc.holds(tip) || acd.holds(tip)) {
            fails = true;
            break;
        }
    }
    if (fails || point_in_triangle(pa, pb, pc, pd) || acd.holds(pb) || point_in_triangle(pc, pa, pb, pd) ||
        abc.holds(pd)) {
        w.state = window_fail;
        set_quad(e, w);
        return;
    }
    // The two triangles' bounds, worked out only when the search needs them.
    std::optional<cTriangle_region> first, second;
    const cTriangle_region* regions[2] = {nullptr, nullptr};
    const uint32_t corners[4] = {e, step(e, 1), step(e, 2), step(e, 3)};
    const uint32_t blocker = find_entry(
        2,
        [&] {
            first.emplace(pa, pb, pc);
            second.emplace(pa, pc, pd);
            regions[0] = &*first;
            regions[1] = &*second;
            return regions;
        },
        corners, 4,
        [&](uint32_t k) {
            const uint32_t v = index_[k];
            if (v == a || v == b || v == c || v == d) return false;
            const cVec3& p = mesh_.vertices[v].position;
            return abc.holds(p) || acd.holds(p);
        },
        [&](const float* x, const float* y, const float* z, size_t n, int f) {
            return (f == 0 ? abc : acd).block_mask(x, y, z, n);
        });
    if (blocker != k_none) {
        w.state = window_blocked;
        w.blocker = blocker;
        set_quad(e, w);
        watch(blocker, e * 2);
        return;
    }
    w.state = window_pass;
    w.score = mesh_.quad_shape_score(static_cast<int32_t>(a), static_cast<int32_t>(b), static_cast<int32_t>(c),
                                     static_cast<int32_t>(d));
    set_quad(e, w);
}

void cEar_clipper::evaluate_triangle(uint32_t e)
{
    cWindow w;
    const uint32_t a = index_[e], b = index_[step(e, 1)], c = index_[step(e, 2)];
    const cMesh_vertex &va = mesh_.vertices[a], &vb = mesh_.vertices[b], &vc = mesh_.vertices[c];
    // No corner's position + normal inside the triangle.
    const cPrepared_triangle abc(va.position, vb.position, vc.position);
    if (abc.holds(va.position + va.normal) || abc.holds(vb.position + vb.normal) ||
        abc.holds(vc.position + vc.normal)) {
        w.state = window_fail;
        set_triangle(e, w);
        return;
    }
    std::optional<cTriangle_region> region;
    const cTriangle_region* regions[1] = {nullptr};
    const uint32_t corners[3] = {e, step(e, 1), step(e, 2)};
    const uint32_t blocker = find_entry(
        1,
        [&] {
            region.emplace(va.position, vb.position, vc.position);
            regions[0] = &*region;
            return regions;
        },
        corners, 3,
        [&](uint32_t k) {
            const uint32_t v = index_[k];
            if (v == a || v == b || v == c) return false;
            return abc.holds(mesh_.vertices[v].position);
        },
        [&](const float* x, const float* y, const float* z, size_t n, int) { return abc.block_mask(x, y, z, n); });
    if (blocker != k_none) {
        w.state = window_blocked;
        w.blocker = blocker;
        set_triangle(e, w);
        watch(blocker, e * 2 + 1);
        return;
    }
    w.state = window_pass;
    set_triangle(e, w);
}

void cEar_clipper::append_face(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    reserve_indices(mesh_.quads, 4);
    mesh_.quads.insert(mesh_.quads.end(), {a, b, c, d});
    mesh_.vbo_current = 0;
}

void cEar_clipper::remove_after(uint32_t s, int count)
{
    std::vector<uint32_t>& stale = stale_;  // windows to test again
    stale.clear();
    for (int i = 0; i < count; ++i) {
        const uint32_t r = next_[s];
        alive_[r] = 0;
        next_[prev_[r]] = next_[r];
        prev_[next_[r]] = prev_[r];
        if (head_ == r) head_ = next_[r];
        --alive_count_;
        tree_remove(r);
        set_quad(r, cWindow{});
        set_triangle(r, cWindow{});
        quad_unknown_.clear(r);
        triangle_unknown_.clear(r);
        for (uint32_t w = watch_head_[r]; w != k_none; w = watch_pool_[w].second) {
            const uint32_t code = watch_pool_[w].first, start = code / 2;
            const cWindow& win = code & 1 ? triangles_[start] : quads_[start];
            if (alive_[start] && win.state == window_blocked && win.blocker == r) stale.push_back(code);
        }
        watch_head_[r] = k_none;
    }
    // The windows that now hold other entries: those starting up to three
    // (quads) or two (triangles) places before the cut.
    stale.push_back(back(s, 2) * 2);
    stale.push_back(back(s, 1) * 2);
    stale.push_back(s * 2);
    stale.push_back(back(s, 1) * 2 + 1);
    stale.push_back(s * 2 + 1);
    for (uint32_t code : stale) {
        const uint32_t start = code / 2;
        if (!alive_[start]) continue;
        if (code & 1)
            set_triangle(start, cWindow{});
        else
            set_quad(start, cWindow{});
    }
}

bool cEar_clipper::clip()
{
    if (alive_count_ < 3) return false;
    if (alive_count_ >= 4) {
        // The passing start with the lowest number, once every waiting start
        // below it has been tested; the best ear needs every result.
        for (;;) {
            const uint32_t waiting = quad_unknown_.first();
            if (waiting == k_none) break;
            if (!best_ear_ && quad_pass_.first() < waiting) break;
            evaluate_quad(waiting);
        }
        uint32_t s = k_none;
        if (best_ear_ && !quad_best_.empty())
            s = quad_best_.begin()->second;
        else
            s = quad_pass_.first();
        if (s != k_none) {
            const uint32_t b = step(s, 1), c = step(s, 2), d = step(s, 3);
            append_face(index_[s], index_[b], index_[c], index_[d]);
            remove_after(s, 2);
            return true;
        }
    }
    for (;;) {
        const uint32_t waiting = triangle_unknown_.first();
        if (waiting == k_none) break;
        if (triangle_pass_.first() < waiting) break;
        evaluate_triangle(waiting);
    }
    const uint32_t s = triangle_pass_.first();
    if (s == k_none) return false;
    const uint32_t b = step(s, 1), c = step(s, 2);
    append_face(index_[s], index_[b], index_[c], index_[c]);
    remove_after(s, 1);
    return true;
}

void cEar_clipper::cEntry_bits::assign_all(size_t n, bool value)
{
    words_.assign((n + 63) / 64, 0);
    summary_.assign((words_.size() + 63) / 64, 0);
    low_ = 0;
    if (!value) return;
    for (size_t e = 0; e < n; ++e) set(static_cast<uint32_t>(e));
}

void cEar_clipper::cEntry_bits::set(uint32_t e)
{
    words_[e / 64] |= uint64_t{1} << (e % 64);
    summary_[e / 4096] |= uint64_t{1} << (e / 64 % 64);
    low_ = std::min(low_, static_cast<size_t>(e / 4096));
}

void cEar_clipper::cEntry_bits::clear(uint32_t e)
{
    uint64_t& w = words_[e / 64];
    w &= ~(uint64_t{1} << (e % 64));
    if (w == 0) summary_[e / 4096] &= ~(uint64_t{1} << (e / 64 % 64));
}

uint32_t cEar_clipper::cEntry_bits::first()
{
    for (size_t i = low_; i < summary_.size(); ++i) {
        if (summary_[i] == 0) continue;
        low_ = i;
        const size_t word = i * 64 + static_cast<size_t>(std::countr_zero(summary_[i]));
        return static_cast<uint32_t>(word * 64 + static_cast<size_t>(std::countr_zero(words_[word])));
    }
    low_ = summary_.size();
    return k_none;
}

// ---- filling ----------------------------------------------------------------------

bool cMesh::clip_ear_quad(std::vector<uint32_t>& ring, bool best_ear)
{
    if (ring.size() < 3 || !indices_valid(*this, ring)) return false;
    cEar_clipper clipper(*this, ring, best_ear);
    if (!clipper.clip()) return false;
    ring = clipper.remaining();
    return true;
}

void cMesh::fill_polygon_loop(const std::vector<uint32_t>& ring, bool reverse, bool keep_normals, bool best_ear)
{
    // A ring naming a vertex that does not exist cannot be filled.
    if (!indices_valid(*this, ring)) return;
    std::vector<uint32_t> work = ring;
    if (reverse) std::reverse(work.begin(), work.end());
    // The normals are saved in every case, so that running out of memory
    // halfway leaves the mesh as it was.
    std::vector<cVec3> saved;
    saved.reserve(work.size());
    for (uint32_t i : work) saved.push_back(vertices[i].normal);
    auto restore_normals = [&] {
        for (size_t k = work.size(); k-- > 0;) vertices[work[k]].normal = saved[k];
    };
    const size_t faces_before = quads.size();
    try {
        // At most n - 2 faces: each removes at least one entry, and the last needs three.
        if (work.size() >= 3) reserve_indices(quads, 4 * (work.size() - 2));
        cEar_clipper clipper(*this, work, best_ear);
        set_outline_normals(work);
        while (clipper.clip()) {
        }
    } catch (...) {
        quads.resize(faces_before);
        restore_normals();
        vbo_current = 0;
        throw;
    }
    if (keep_normals) restore_normals();
    vbo_current = 0;
}

// ---- outline normals ------------------------------------------------------------------

void cMesh::set_outline_normals(const std::vector<uint32_t>& ring)
{
    const size_t n = ring.size();
    if (n == 0 || !indices_valid(*this, ring)) return;
    auto p = [&](size_t i) -> const cVec3& { return vertices[ring[i]].position; };
    auto nrm = [&](size_t i) -> cVec3& { return vertices[ring[i]].normal; };
    auto after = [n](size_t i) { return i + 1 == n ? 0 : i + 1; };
    auto before = [n](size_t i) { return i == 0 ? n - 1 : i - 1; };
    // The bisector pointing away from both neighbours.
    for (size_t i = 0; i < n; ++i)
        nrm(i) = vec3_unit(vec3_unit(p(i) - p(after(i))) + vec3_unit(p(i) - p(before(i))));
    // Reflex corners: the bisector of a corner bent the other way points into
    // the ring; it is turned to agree with its neighbours' current normals.
    for (size_t i = 0; i < n; ++i) {
        cVec3 m;
        vec3_midpoint(m, p(before(i)), p(after(i)));
        const cVec3 d = vec3_unit(p(i) - m);
        const cVec3 sum = nrm(before(i)) + nrm(after(i));
        const cVec3 mean{sum.x / 2.0f, sum.y / 2.0f, sum.z / 2.0f};
        if (d.dot(mean) < -0.1f) nrm(i) = -nrm(i);
    }
    if (outline_normals_point_inward(ring))
        for (size_t i = 0; i < n; ++i) nrm(i) = -nrm(i);
}

bool cMesh::outline_normals_point_inward(const std::vector<uint32_t>& ring) const
{
    if (ring.empty() || vertices.empty() || !indices_valid(*this, ring)) return false;
    cBox_bounds box;
    box.set_point(vertices[ring[0]].position);
    for (uint32_t i : ring) box.add_point(vertices[i].position);
    const cVec3 size = box.size();
    const cVec3 q = box.min - size * 0.1f;
    // The ring vertex nearest a point just outside the box's low corner is
    // extreme: its normal must point out of the ring, towards that point.
    float best = k_largest_float;
    uint32_t v = k_none;
    for (uint32_t i : ring) {
        const float dist = vec3_distance(q, vertices[i].position);
        if (dist <= best) {
            best = dist;
            v = i;
        }
    }
    if (v == k_none) return false;
    return vertices[v].normal.dot(vec3_unit(q - vertices[v].position)) < -0.5f;
}

// ---- corner cutting ---------------------------------------------------------------

bool cMesh::smooth_outline(float amount, int passes)
{
    if (vertices.size() < 3) return true;
    const float t = amount / 2.0f;
    // The passes work on a copy: a refused pass leaves the mesh as it was.
    std::vector<cMesh_vertex> ring;
    try {
        ring = vertices;
        for (int pass = 0; pass < passes; ++pass) {
            const size_t n = ring.size();
            check_mesh_vertices(2 * n);
            std::vector<cMesh_vertex> cut;
            cut.reserve(2 * n);
            for (size_t j = 0; j < n; ++j) {
                // v_j towards its neighbour before, then towards the one after.
                cut.push_back(ring[j]);
                cut.back().lerp_toward(ring[j == 0 ? n - 1 : j - 1], t);
                cut.push_back(ring[j]);
                cut.back().lerp_toward(ring[j + 1 == n ? 0 : j + 1], t);
            }
            ring.swap(cut);
        }
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        post_vertex_memory_error();
        return false;
    }
    vertices.swap(ring);
    quads.clear();
    vbo_current = 0;
    return true;
}

// ---- outline crossings ------------------------------------------------------------------

namespace {

// The first i at which x - cx changes sign the given way from the vertex
// before (wrapping); 0 when it never does.
int32_t first_crossing(const cMesh& mesh, bool rising)
{
    const size_t n = mesh.vertices.size();
    const float cx = mesh.bounds(true).centre().x;
    for (size_t i = 0; i < n; ++i) {
        const float now = mesh.vertices[i].position.x - cx;
        const float was = mesh.vertices[i == 0 ? n - 1 : i - 1].position.x - cx;
        if (rising ? (now > 0.0f && was < 0.0f) : (now < 0.0f && was > 0.0f)) return static_cast<int32_t>(i);
    }
    return 0;
}

int32_t vertex_before(const cMesh& mesh, int32_t i)
{
    return i == 0 ? static_cast<int32_t>(mesh.vertices.size()) - 1 : i - 1;
}

} // namespace

int32_t cMesh::outline_crossing_rising() const { return vertices.empty() ? -1 : first_crossing(*this, true); }

int32_t cMesh::outline_crossing_falling() const { return vertices.empty() ? -1 : first_crossing(*this, false); }

int32_t cMesh::outline_crossing_low() const
{
    if (vertices.empty()) return -1;
    const int32_t r = first_crossing(*this, true), f = first_crossing(*this, false);
    return vertices[static_cast<size_t>(f)].position.y < vertices[static_cast<size_t>(r)].position.y ? f : r;
}

int32_t cMesh::outline_crossing_high() const
{
    if (vertices.empty()) return -1;
    const int32_t r = first_crossing(*this, true), f = first_crossing(*this, false);
    return vertices[static_cast<size_t>(r)].position.y > vertices[static_cast<size_t>(f)].position.y ? r : f;
}

int32_t cMesh::outline_before_crossing_low() const
{
    return vertices.empty() ? -2 : vertex_before(*this, outline_crossing_low());
}

int32_t cMesh::outline_before_crossing_high() const
{
    return vertices.empty() ? -2 : vertex_before(*this, outline_crossing_high());
}

bool cMesh::outline_order_reversed() const
{
    if (vertices.size() < 3) return true;
    cCoord_frame frame;
    frame.set_from_points(bounds(true).centre(), {0.001f, 0.001f, 1.0f}, vertices[1].position);
    return frame.to_local(vertices[0].position).x > frame.to_local(vertices[2].position).x;
}
