// Vector lanes for vertex normals (normal_lanes.h).
//
// Each lane repeats the scalar steps exactly: a float square root equals
// the double root rounded to float (cVec3::length), a zero length divides
// by 1 (which leaves the vector as it is, as normalize does) and the
// products and sums keep the scalar order. The eight-float functions are
// built for AVX2 without FMA, so no multiply and add fuse into one rounding;
// they are chosen at run time, and the four-float (SSE2) forms serve every
// other x86-64 processor. Rows of four floats are turned into columns and
// back with shuffles, which move bits without changing them.
#include "mesh/normal_lanes.h"

#include <algorithm>
#include <atomic>

#if defined(__x86_64__) && defined(__SSE2__)
#include <immintrin.h>
#define OVRA_NORMAL_LANES 1
#endif

namespace {

std::atomic<bool> g_wide_lanes_allowed{true};

#if defined(OVRA_NORMAL_LANES)

// ---- four lanes (SSE2) ------------------------------------------------------

// Rows (x, y, z, w) of four lanes as columns.
inline void columns4(__m128 r0, __m128 r1, __m128 r2, __m128 r3, __m128& x, __m128& y, __m128& z, __m128& w)
{
    const __m128 t0 = _mm_unpacklo_ps(r0, r1), t1 = _mm_unpacklo_ps(r2, r3);
    const __m128 t2 = _mm_unpackhi_ps(r0, r1), t3 = _mm_unpackhi_ps(r2, r3);
    x = _mm_movelh_ps(t0, t1);
    y = _mm_movehl_ps(t1, t0);
    z = _mm_movelh_ps(t2, t3);
    w = _mm_movehl_ps(t3, t2);
}

// Columns back to rows (x, y, z, w).
inline void rows4(__m128 x, __m128 y, __m128 z, __m128 w, __m128& r0, __m128& r1, __m128& r2, __m128& r3)
{
    const __m128 t0 = _mm_unpacklo_ps(x, y), t1 = _mm_unpackhi_ps(x, y);
    const __m128 t2 = _mm_unpacklo_ps(z, w), t3 = _mm_unpackhi_ps(z, w);
    r0 = _mm_movelh_ps(t0, t2);
    r1 = _mm_movehl_ps(t2, t0);
    r2 = _mm_movelh_ps(t1, t3);
    r3 = _mm_movehl_ps(t3, t1);
}

// (x, y, z) / length, a zero length dividing by 1.
inline void unit4(__m128& x, __m128& y, __m128& z)
{
    const __m128 len = _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z)));
    const __m128 none = _mm_cmpeq_ps(len, _mm_setzero_ps());
    const __m128 d = _mm_or_ps(_mm_and_ps(none, _mm_set1_ps(1.0f)), _mm_andnot_ps(none, len));
    x = _mm_div_ps(x, d);
    y = _mm_div_ps(y, d);
    z = _mm_div_ps(z, d);
}

// The cross products of four faces' diagonals, as columns; at[i][k] is the
// float offset of face i's corner k's position from p.
void four_crosses(const float* p, const uint32_t (*at)[4], float* x, float* y, float* z)
{
    __m128 a[4], b[4];
    for (int i = 0; i < 4; ++i) {
        a[i] = _mm_sub_ps(_mm_loadu_ps(p + at[i][2]), _mm_loadu_ps(p + at[i][0]));
        b[i] = _mm_sub_ps(_mm_loadu_ps(p + at[i][3]), _mm_loadu_ps(p + at[i][1]));
    }
    __m128 ax, ay, az, aw, bx, by, bz, bw;
    columns4(a[0], a[1], a[2], a[3], ax, ay, az, aw);
    columns4(b[0], b[1], b[2], b[3], bx, by, bz, bw);
    _mm_store_ps(x, _mm_sub_ps(_mm_mul_ps(ay, bz), _mm_mul_ps(az, by)));
    _mm_store_ps(y, _mm_sub_ps(_mm_mul_ps(az, bx), _mm_mul_ps(ax, bz)));
    _mm_store_ps(z, _mm_sub_ps(_mm_mul_ps(ax, by), _mm_mul_ps(ay, bx)));
}

// The float offsets of a face's corner positions (11 floats a vertex),
// corners at or above n (the bound, n - 1, below 2^32) at vertex 0; bit 0
// of the mask is set when all four were below n.
inline __m128i corner_offsets4(__m128i q, __m128i bound_flipped, int& all_below)
{
    const __m128i flip = _mm_set1_epi32(static_cast<int>(0x80000000u));
    const __m128i above = _mm_cmpgt_epi32(_mm_xor_si128(q, flip), bound_flipped);  // unsigned q > n - 1
    all_below = _mm_movemask_epi8(above) == 0;
    q = _mm_andnot_si128(above, q);
    const __m128i q3 = _mm_add_epi32(q, _mm_slli_epi32(q, 1));     // 3 q
    return _mm_add_epi32(q3, _mm_slli_epi32(q, 3));               // 11 q
}

void face_block4(const cMesh_vertex* v, size_t n, const uint32_t* quads, size_t first, size_t count,
                 cFace_normal_block& block)
{
    const float* p = &v[0].position.x;
    const uint32_t bound = static_cast<uint32_t>(std::min<size_t>(n - 1, 0xFFFFFFFFu));
    const __m128i bound_flipped = _mm_set1_epi32(static_cast<int>(bound ^ 0x80000000u));
    alignas(16) float x[k_normal_block], y[k_normal_block], z[k_normal_block];
    uint64_t usable = 0;
    for (size_t group = 0; group < count; group += 4) {
        // Faces past count read a copy with vertex 0 at every corner.
        const size_t in_group = std::min<size_t>(4, count - group);
        alignas(16) uint32_t tail[4][4];
        const uint32_t* q = quads + 4 * (first + group);
        if (in_group < 4) {
            for (size_t i = 0; i < 4 * 4; ++i) tail[i / 4][i % 4] = i < 4 * in_group ? q[i] : 0u;
            q = &tail[0][0];
        }
        alignas(16) uint32_t at[4][4];
        for (size_t i = 0; i < 4; ++i) {
            int all_below;
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 4 * i));
            _mm_store_si128(reinterpret_cast<__m128i*>(at[i]), corner_offsets4(c, bound_flipped, all_below));
            if (all_below && i < in_group) usable |= uint64_t{1} << (group + i);
        }
        four_crosses(p, at, &x[group], &y[group], &z[group]);
    }
    block.usable = usable;
    // The two scalings in separate sweeps: each step's chain of square root
    // and divisions is short and independent of the next, so the processor
    // overlaps the steps instead of waiting out every chain.
    for (size_t group = 0; group < count; group += 4) {
        __m128 vx = _mm_load_ps(&x[group]), vy = _mm_load_ps(&y[group]), vz = _mm_load_ps(&z[group]);
        unit4(vx, vy, vz);
        _mm_store_ps(&x[group], vx);
        _mm_store_ps(&y[group], vy);
        _mm_store_ps(&z[group], vz);
    }
    for (size_t group = 0; group < count; group += 4) {
        __m128 vx = _mm_load_ps(&x[group]), vy = _mm_load_ps(&y[group]), vz = _mm_load_ps(&z[group]);
        unit4(vx, vy, vz);
        __m128 r[4];
        rows4(vx, vy, vz, _mm_setzero_ps(), r[0], r[1], r[2], r[3]);
        for (int i = 0; i < 4; ++i) _mm_store_ps(block.row[group + static_cast<size_t>(i)], r[i]);
    }
}

// Four normals (rows at p[i], their fourth float the colour) to length -1.
void scale_four(float* const p[4])
{
    __m128 x, y, z, w;
    columns4(_mm_loadu_ps(p[0]), _mm_loadu_ps(p[1]), _mm_loadu_ps(p[2]), _mm_loadu_ps(p[3]), x, y, z, w);
    const __m128 len = _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z)));
    const __m128 none = _mm_cmpeq_ps(len, _mm_setzero_ps());
    const __m128 k = _mm_div_ps(_mm_set1_ps(-1.0f), _mm_or_ps(_mm_and_ps(none, _mm_set1_ps(1.0f)), _mm_andnot_ps(none, len)));
    x = _mm_or_ps(_mm_and_ps(none, x), _mm_andnot_ps(none, _mm_mul_ps(x, k)));
    y = _mm_or_ps(_mm_and_ps(none, y), _mm_andnot_ps(none, _mm_mul_ps(y, k)));
    z = _mm_or_ps(_mm_and_ps(none, z), _mm_andnot_ps(none, _mm_mul_ps(z, k)));
    __m128 r[4];
    rows4(x, y, z, w, r[0], r[1], r[2], r[3]);
    for (int i = 0; i < 4; ++i) _mm_storeu_ps(p[i], r[i]);
}

template <typename Row_of>
void scale4(size_t count, Row_of row_of)
{
    for (size_t j = 0; j < count; j += 4) {
        float* p[4];
        for (size_t i = 0; i < 4; ++i) p[i] = row_of(std::min(j + i, count - 1));  // repeats: the same result twice
        scale_four(p);
    }
}

// ---- eight lanes (AVX2, no FMA) ---------------------------------------------

#define OVRA_WIDE __attribute__((target("avx2")))

// Rows i and i + 4 in the two halves of each register.
OVRA_WIDE inline __m256 pair_row(const float* low, const float* high)
{
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(low)), _mm_loadu_ps(high), 1);
}

OVRA_WIDE inline void columns8(__m256 r0, __m256 r1, __m256 r2, __m256 r3, __m256& x, __m256& y, __m256& z, __m256& w)
{
    const __m256 t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpacklo_ps(r2, r3);
    const __m256 t2 = _mm256_unpackhi_ps(r0, r1), t3 = _mm256_unpackhi_ps(r2, r3);
    x = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
    y = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
    z = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
    w = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2));
}

OVRA_WIDE inline void rows8(__m256 x, __m256 y, __m256 z, __m256 w, __m256 r[4])
{
    const __m256 t0 = _mm256_unpacklo_ps(x, y), t1 = _mm256_unpackhi_ps(x, y);
    const __m256 t2 = _mm256_unpacklo_ps(z, w), t3 = _mm256_unpackhi_ps(z, w);
    r[0] = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0));
    r[1] = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
    r[2] = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0));
    r[3] = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));
}

OVRA_WIDE inline void unit8(__m256& x, __m256& y, __m256& z)
{
    const __m256 len =
        _mm256_sqrt_ps(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(x, x), _mm256_mul_ps(y, y)), _mm256_mul_ps(z, z)));
    const __m256 none = _mm256_cmp_ps(len, _mm256_setzero_ps(), _CMP_EQ_OQ);
    const __m256 d = _mm256_blendv_ps(len, _mm256_set1_ps(1.0f), none);
    x = _mm256_div_ps(x, d);
    y = _mm256_div_ps(y, d);
    z = _mm256_div_ps(z, d);
}

// The cross products of eight faces' diagonals, as columns: register row i
// holds faces i and i + 4.
OVRA_WIDE void eight_crosses(const float* p, const uint32_t (*at)[4], float* x, float* y, float* z)
{
    __m256 a[4], b[4];
    for (int i = 0; i < 4; ++i) {
        const uint32_t* lo = at[i];
        const uint32_t* hi = at[i + 4];
        a[i] = _mm256_sub_ps(pair_row(p + lo[2], p + hi[2]), pair_row(p + lo[0], p + hi[0]));
        b[i] = _mm256_sub_ps(pair_row(p + lo[3], p + hi[3]), pair_row(p + lo[1], p + hi[1]));
    }
    __m256 ax, ay, az, aw, bx, by, bz, bw;
    columns8(a[0], a[1], a[2], a[3], ax, ay, az, aw);
    columns8(b[0], b[1], b[2], b[3], bx, by, bz, bw);
    _mm256_store_ps(x, _mm256_sub_ps(_mm256_mul_ps(ay, bz), _mm256_mul_ps(az, by)));
    _mm256_store_ps(y, _mm256_sub_ps(_mm256_mul_ps(az, bx), _mm256_mul_ps(ax, bz)));
    _mm256_store_ps(z, _mm256_sub_ps(_mm256_mul_ps(ax, by), _mm256_mul_ps(ay, bx)));
}

OVRA_WIDE void face_block8(const cMesh_vertex* v, size_t n, const uint32_t* quads, size_t first, size_t count,
                           cFace_normal_block& block)
{
    const float* p = &v[0].position.x;
    const __m256i bound = _mm256_set1_epi32(static_cast<int>(std::min<size_t>(n - 1, 0xFFFFFFFFu)));
    const __m256i eleven = _mm256_set1_epi32(11);
    alignas(32) float x[k_normal_block], y[k_normal_block], z[k_normal_block];
    uint64_t usable = 0;
    for (size_t group = 0; group < count; group += 8) {
        const size_t in_group = std::min<size_t>(8, count - group);
        alignas(32) uint32_t tail[8][4];
        const uint32_t* q = quads + 4 * (first + group);
        if (in_group < 8) {
            for (size_t i = 0; i < 4 * 8; ++i) tail[i / 4][i % 4] = i < 4 * in_group ? q[i] : 0u;
            q = &tail[0][0];
        }
        // Two faces a register: corners below n where min(q, n - 1) is q.
        alignas(32) uint32_t at[8][4];
        unsigned below = 0;
        for (int j = 0; j < 4; ++j) {
            __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 8 * j));
            const __m256i in = _mm256_cmpeq_epi32(_mm256_min_epu32(c, bound), c);
            c = _mm256_and_si256(c, in);
            _mm256_store_si256(reinterpret_cast<__m256i*>(at[2 * j]), _mm256_mullo_epi32(c, eleven));
            below |= static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(in))) << (8 * j);
        }
        for (size_t i = 0; i < in_group; ++i)
            if (((below >> (4 * i)) & 0xFu) == 0xFu) usable |= uint64_t{1} << (group + i);
        eight_crosses(p, at, &x[group], &y[group], &z[group]);
    }
    block.usable = usable;
    for (size_t group = 0; group < count; group += 8) {
        __m256 vx = _mm256_load_ps(&x[group]), vy = _mm256_load_ps(&y[group]), vz = _mm256_load_ps(&z[group]);
        unit8(vx, vy, vz);
        _mm256_store_ps(&x[group], vx);
        _mm256_store_ps(&y[group], vy);
        _mm256_store_ps(&z[group], vz);
    }
    for (size_t group = 0; group < count; group += 8) {
        __m256 vx = _mm256_load_ps(&x[group]), vy = _mm256_load_ps(&y[group]), vz = _mm256_load_ps(&z[group]);
        unit8(vx, vy, vz);
        __m256 r[4];
        rows8(vx, vy, vz, _mm256_setzero_ps(), r);
        for (size_t i = 0; i < 4; ++i) {
            _mm_store_ps(block.row[group + i], _mm256_castps256_ps128(r[i]));
            _mm_store_ps(block.row[group + i + 4], _mm256_extractf128_ps(r[i], 1));
        }
    }
}

OVRA_WIDE void scale_eight(float* const p[8])
{
    __m256 x, y, z, w;
    columns8(pair_row(p[0], p[4]), pair_row(p[1], p[5]), pair_row(p[2], p[6]), pair_row(p[3], p[7]), x, y, z, w);
    const __m256 len =
        _mm256_sqrt_ps(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(x, x), _mm256_mul_ps(y, y)), _mm256_mul_ps(z, z)));
    const __m256 none = _mm256_cmp_ps(len, _mm256_setzero_ps(), _CMP_EQ_OQ);
    const __m256 k = _mm256_div_ps(_mm256_set1_ps(-1.0f), _mm256_blendv_ps(len, _mm256_set1_ps(1.0f), none));
    x = _mm256_blendv_ps(_mm256_mul_ps(x, k), x, none);
    y = _mm256_blendv_ps(_mm256_mul_ps(y, k), y, none);
    z = _mm256_blendv_ps(_mm256_mul_ps(z, k), z, none);
    __m256 r[4];
    rows8(x, y, z, w, r);
    for (int i = 0; i < 4; ++i) {
        _mm_storeu_ps(p[i], _mm256_castps256_ps128(r[i]));
        _mm_storeu_ps(p[i + 4], _mm256_extractf128_ps(r[i], 1));
    }
}

template <typename Row_of>
OVRA_WIDE void scale8(size_t count, Row_of row_of)
{
    for (size_t j = 0; j < count; j += 8) {
        float* p[8];
        for (size_t i = 0; i < 8; ++i) p[i] = row_of(std::min(j + i, count - 1));
        scale_eight(p);
    }
}

OVRA_WIDE void scale_range8(cMesh_vertex* v, size_t first, size_t count)
{
    scale8(count, [=](size_t j) { return &v[first + j].normal.x; });
}

#undef OVRA_WIDE

bool processor_has_wide_lanes()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

#else  // no vector lanes: the scalar steps

bool processor_has_wide_lanes() { return false; }

// The corners of face f, any at or above n replaced by vertex 0 so that
// the loads stay inside the array; true when all four were below n.
inline bool corners_in_range(const uint32_t* quads, size_t f, size_t n, uint32_t out[4])
{
    const uint32_t* q = quads + 4 * f;
    bool usable = true;
    for (int k = 0; k < 4; ++k) {
        const bool below = q[k] < n;
        usable = usable && below;
        out[k] = below ? q[k] : 0u;
    }
    return usable;
}

#endif

} // namespace

bool wide_normal_lanes() { return processor_has_wide_lanes() && g_wide_lanes_allowed.load(std::memory_order_relaxed); }

void allow_wide_normal_lanes(bool allowed) { g_wide_lanes_allowed.store(allowed, std::memory_order_relaxed); }

void unit_face_normal_block(const cMesh_vertex* v, size_t n, const uint32_t* quads, size_t first, size_t count,
                            cFace_normal_block& block)
{
#if defined(OVRA_NORMAL_LANES)
    if (wide_normal_lanes())
        face_block8(v, n, quads, first, count, block);
    else
        face_block4(v, n, quads, first, count, block);
#else
    uint64_t usable = 0;
    for (size_t i = 0; i < count; ++i) {
        uint32_t c[4];
        if (corners_in_range(quads, first + i, n, c)) usable |= uint64_t{1} << i;
        cVec3 f = vec3_cross(v[c[2]].position - v[c[0]].position, v[c[3]].position - v[c[1]].position);
        f.normalize();
        f.normalize();
        block.row[i][0] = f.x;
        block.row[i][1] = f.y;
        block.row[i][2] = f.z;
        block.row[i][3] = 0.0f;
    }
    block.usable = usable;
#endif
}

void scale_normals_in_range(cMesh_vertex* v, size_t first, size_t count)
{
    if (count == 0) return;
#if defined(OVRA_NORMAL_LANES)
    if (wide_normal_lanes())
        scale_range8(v, first, count);
    else
        scale4(count, [=](size_t j) { return &v[first + j].normal.x; });
#else
    for (size_t j = 0; j < count; ++j) v[first + j].normal.set_length(-1.0f);
#endif
}
