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
#include "mesh/float_lanes.h"

#include <algorithm>
#include <bit>
#include <atomic>

#if defined(__x86_64__) && defined(__SSE2__)
#include <immintrin.h>
#define OVRA_NORMAL_LANES 1
#endif

namespace {

std::atomic<bool> g_wide_lanes_allowed{true};

// The corners of a group of W faces starting at q, `left` faces being left
// in the block: q itself, or for a short last group a copy in `tail` whose
// faces past the block have vertex 0 at every corner. in_group: the faces
// of the block in the group.
template <size_t W>
inline const uint32_t* group_corners(const uint32_t* q, size_t left, uint32_t (&tail)[W][4], size_t& in_group)
{
    in_group = std::min(W, left);
    if (in_group == W) return q;
    for (size_t i = 0; i < 4 * W; ++i) tail[i / 4][i % 4] = i < 4 * in_group ? q[i] : 0u;
    return &tail[0][0];
}


// The adds of add_face_block, each corner's sum written by add(p, row).
template <typename Add>
inline __attribute__((always_inline)) uint64_t add_block_rows(cMesh_vertex* v, const uint32_t* q, const cFace_normal_block& block, uint32_t from,
                               uint32_t span, Add add)
{
    uint64_t outside = 0;
    for (uint64_t left = block.usable; left != 0; left &= left - 1) {
        const int i = std::countr_zero(left);
        const uint32_t* c = q + 4 * i;
        const uint32_t c0 = c[0], c1 = c[1], c2 = c[2], c3 = c[3];
        const float* row = block.row[i];
        if (c0 - from < span && c1 - from < span && c2 - from < span && c3 - from < span) {
            add(&v[c0].normal.x, row);
            add(&v[c1].normal.x, row);
            add(&v[c2].normal.x, row);
            add(&v[c3].normal.x, row);
            continue;
        }
        outside |= uint64_t{1} << i;
        for (const uint32_t k : {c0, c1, c2, c3})
            if (k - from < span) add(&v[k].normal.x, row);
    }
    return outside;
}

#if defined(OVRA_NORMAL_LANES)

// ---- four lanes (SSE2) ------------------------------------------------------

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

// Four-float lanes for the shared steps.
struct cLanes4 {
    using V = __m128;
    using Bound = __m128i;
    static constexpr size_t k_width = 4;
    // n - 1 with its top bit flipped, for unsigned comparisons.
    static Bound bound(size_t n)
    {
        const uint32_t last = static_cast<uint32_t>(std::min<size_t>(n - 1, 0xFFFFFFFFu));
        return _mm_set1_epi32(static_cast<int>(last ^ 0x80000000u));
    }
    // The corner offsets of four faces into at; bit i set when face i (of
    // the in_group first) has every corner below n.
    static uint64_t corner_offsets(const uint32_t* q, Bound bound, size_t in_group, uint32_t (*at)[4])
    {
        uint64_t usable = 0;
        for (size_t i = 0; i < 4; ++i) {
            int all_below;
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 4 * i));
            _mm_store_si128(reinterpret_cast<__m128i*>(at[i]), corner_offsets4(c, bound, all_below));
            if (all_below && i < in_group) usable |= uint64_t{1} << i;
        }
        return usable;
    }
    // Corner k's row (its position and one float more) of face i.
    static V corner_row(const float* p, const uint32_t (*at)[4], size_t i, size_t k) { return _mm_loadu_ps(p + at[i][k]); }
    static V sub(V a, V b) { return _mm_sub_ps(a, b); }
    static V mul(V a, V b) { return _mm_mul_ps(a, b); }
    static void transpose(const V r[4], V& x, V& y, V& z, V& w) { columns4(r[0], r[1], r[2], r[3], x, y, z, w); }
    static V load(const float* p) { return _mm_load_ps(p); }
    static void store(float* p, V v) { _mm_store_ps(p, v); }
    static void unit(V& x, V& y, V& z) { unit4(x, y, z); }
    static void store_rows(V x, V y, V z, float (*row)[4])
    {
        V r[4];
        columns4(x, y, z, _mm_setzero_ps(), r[0], r[1], r[2], r[3]);
        for (size_t i = 0; i < 4; ++i) _mm_store_ps(row[i], r[i]);
    }
    static void gather(float* const p[4], V& x, V& y, V& z, V& w)
    {
        columns4(_mm_loadu_ps(p[0]), _mm_loadu_ps(p[1]), _mm_loadu_ps(p[2]), _mm_loadu_ps(p[3]), x, y, z, w);
    }
    static void scatter(float* const p[4], V x, V y, V z, V w)
    {
        V r[4];
        columns4(x, y, z, w, r[0], r[1], r[2], r[3]);
        for (size_t i = 0; i < 4; ++i) _mm_storeu_ps(p[i], r[i]);
    }
    // To length -1 as cVec3::set_length(-1) does; a zero length keeps the sum.
    static void scale(V& x, V& y, V& z)
    {
        const V len = _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z)));
        const V none = _mm_cmpeq_ps(len, _mm_setzero_ps());
        const V k = _mm_div_ps(_mm_set1_ps(-1.0f), _mm_or_ps(_mm_and_ps(none, _mm_set1_ps(1.0f)), _mm_andnot_ps(none, len)));
        x = _mm_or_ps(_mm_and_ps(none, x), _mm_andnot_ps(none, _mm_mul_ps(x, k)));
        y = _mm_or_ps(_mm_and_ps(none, y), _mm_andnot_ps(none, _mm_mul_ps(y, k)));
        z = _mm_or_ps(_mm_and_ps(none, z), _mm_andnot_ps(none, _mm_mul_ps(z, k)));
    }
};

// The shared steps for four-float lanes.
namespace narrow_steps {
#define OVRA_STEP inline __attribute__((always_inline))
#include "mesh/normal_lane_steps.inc"
#undef OVRA_STEP
} // namespace narrow_steps

void face_block4(const cMesh_vertex* v, size_t n, const uint32_t* quads, size_t first, size_t count,
                 uint32_t safe_vertex, cFace_normal_block& block)
{
    narrow_steps::face_block<cLanes4>(v, n, quads, first, count, safe_vertex, block);
}

// ---- eight lanes (AVX2, no FMA) ---------------------------------------------

#define OVRA_WIDE __attribute__((target("avx2")))

// Rows i and i + 4 in the two halves of each register.
OVRA_WIDE inline __m256 pair_row(const float* low, const float* high)
{
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(low)), _mm_loadu_ps(high), 1);
}

// Rows of eight lanes as columns, and back (a transpose in each half).
OVRA_WIDE inline void columns8(__m256 r0, __m256 r1, __m256 r2, __m256 r3, __m256& x, __m256& y, __m256& z, __m256& w)
{
    const __m256 t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpacklo_ps(r2, r3);
    const __m256 t2 = _mm256_unpackhi_ps(r0, r1), t3 = _mm256_unpackhi_ps(r2, r3);
    x = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
    y = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
    z = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
    w = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2));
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

// Eight-float lanes for the shared steps: register row i holds rows i and
// i + 4.
struct cLanes8 {
    using V = __m256;
    using Bound = __m256i;
    static constexpr size_t k_width = 8;
    OVRA_WIDE static Bound bound(size_t n) { return _mm256_set1_epi32(static_cast<int>(std::min<size_t>(n - 1, 0xFFFFFFFFu))); }
    // Two faces a register: corners below n where min(q, n - 1) is q.
    OVRA_WIDE static uint64_t corner_offsets(const uint32_t* q, Bound bound, size_t in_group, uint32_t (*at)[4])
    {
        const __m256i eleven = _mm256_set1_epi32(11);
        unsigned below = 0;
        for (int j = 0; j < 4; ++j) {
            __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 8 * j));
            const __m256i in = _mm256_cmpeq_epi32(_mm256_min_epu32(c, bound), c);
            c = _mm256_and_si256(c, in);
            _mm256_store_si256(reinterpret_cast<__m256i*>(at[2 * j]), _mm256_mullo_epi32(c, eleven));
            below |= static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(in))) << (8 * j);
        }
        uint64_t usable = 0;
        for (size_t i = 0; i < in_group; ++i)
            if (((below >> (4 * i)) & 0xFu) == 0xFu) usable |= uint64_t{1} << i;
        return usable;
    }
    // Corner k's rows of faces i and i + 4.
    OVRA_WIDE static V corner_row(const float* p, const uint32_t (*at)[4], size_t i, size_t k)
    {
        return pair_row(p + at[i][k], p + at[i + 4][k]);
    }
    OVRA_WIDE static V sub(V a, V b) { return _mm256_sub_ps(a, b); }
    OVRA_WIDE static V mul(V a, V b) { return _mm256_mul_ps(a, b); }
    OVRA_WIDE static void transpose(const V r[4], V& x, V& y, V& z, V& w) { columns8(r[0], r[1], r[2], r[3], x, y, z, w); }
    OVRA_WIDE static V load(const float* p) { return _mm256_load_ps(p); }
    OVRA_WIDE static void store(float* p, V v) { _mm256_store_ps(p, v); }
    OVRA_WIDE static void unit(V& x, V& y, V& z) { unit8(x, y, z); }
    OVRA_WIDE static void store_rows(V x, V y, V z, float (*row)[4])
    {
        V r[4];
        columns8(x, y, z, _mm256_setzero_ps(), r[0], r[1], r[2], r[3]);
        for (size_t i = 0; i < 4; ++i) {
            _mm_store_ps(row[i], _mm256_castps256_ps128(r[i]));
            _mm_store_ps(row[i + 4], _mm256_extractf128_ps(r[i], 1));
        }
    }
    OVRA_WIDE static void gather(float* const p[8], V& x, V& y, V& z, V& w)
    {
        columns8(pair_row(p[0], p[4]), pair_row(p[1], p[5]), pair_row(p[2], p[6]), pair_row(p[3], p[7]), x, y, z, w);
    }
    OVRA_WIDE static void scatter(float* const p[8], V x, V y, V z, V w)
    {
        V r[4];
        columns8(x, y, z, w, r[0], r[1], r[2], r[3]);
        for (size_t i = 0; i < 4; ++i) {
            _mm_storeu_ps(p[i], _mm256_castps256_ps128(r[i]));
            _mm_storeu_ps(p[i + 4], _mm256_extractf128_ps(r[i], 1));
        }
    }
    OVRA_WIDE static void scale(V& x, V& y, V& z)
    {
        const V len =
            _mm256_sqrt_ps(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(x, x), _mm256_mul_ps(y, y)), _mm256_mul_ps(z, z)));
        const V none = _mm256_cmp_ps(len, _mm256_setzero_ps(), _CMP_EQ_OQ);
        const V k = _mm256_div_ps(_mm256_set1_ps(-1.0f), _mm256_blendv_ps(len, _mm256_set1_ps(1.0f), none));
        x = _mm256_blendv_ps(_mm256_mul_ps(x, k), x, none);
        y = _mm256_blendv_ps(_mm256_mul_ps(y, k), y, none);
        z = _mm256_blendv_ps(_mm256_mul_ps(z, k), z, none);
    }
};

// The shared steps for eight-float lanes.
namespace wide_steps {
#define OVRA_STEP inline __attribute__((always_inline)) OVRA_WIDE
#include "mesh/normal_lane_steps.inc"
#undef OVRA_STEP
} // namespace wide_steps

OVRA_WIDE void face_block8(const cMesh_vertex* v, size_t n, const uint32_t* quads, size_t first, size_t count,
                           uint32_t safe_vertex, cFace_normal_block& block)
{
    wide_steps::face_block<cLanes8>(v, n, quads, first, count, safe_vertex, block);
}

OVRA_WIDE void scale_range8(cMesh_vertex* v, size_t first, size_t count)
{
    wide_steps::scale_rows<cLanes8>(count, [=](size_t j) { return &v[first + j].normal.x; });
}

// Eight numbers a step: the lowest of all, and the highest of those below n
// (the others masked to 0).
OVRA_WIDE void number_bounds8(const uint32_t* q, size_t count, uint32_t n, uint32_t& low, uint32_t& high)
{
    const __m256i last = _mm256_set1_epi32(static_cast<int>(n - 1));
    __m256i lows = _mm256_set1_epi32(-1), highs = _mm256_setzero_si256();
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + i));
        lows = _mm256_min_epu32(lows, c);
        highs = _mm256_max_epu32(highs, _mm256_and_si256(c, _mm256_cmpeq_epi32(_mm256_min_epu32(c, last), c)));
    }
    alignas(32) uint32_t l[8], h[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(l), lows);
    _mm256_store_si256(reinterpret_cast<__m256i*>(h), highs);
    for (; i < count; ++i) {
        l[0] = std::min(l[0], q[i]);
        if (q[i] < n) h[0] = std::max(h[0], q[i]);
    }
    low = *std::min_element(l, l + 8);
    high = *std::max_element(h, h + 8);
}

#undef OVRA_WIDE

// Adds whose colour float is blended back from what was read: one step
// where the four-float form takes two shuffles. The whole 16 bytes are
// stored, so the next face's read of a shared corner takes the sum straight
// from the store (a masked store would make it wait for the cache).
__attribute__((target("avx2"), flatten)) uint64_t add_block_blended(cMesh_vertex* v, const uint32_t* q,
                                                                    const cFace_normal_block& block, uint32_t from,
                                                                    uint32_t span)
{
    auto add = [](float* p, const float* row) __attribute__((target("avx2"))) {
        const __m128 old = _mm_loadu_ps(p);
        _mm_storeu_ps(p, _mm_blend_ps(_mm_add_ps(old, _mm_load_ps(row)), old, 0x8));
    };
    return add_block_rows(v, q, block, from, span, add);
}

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

// The corners of face f, or the safe vertex at every corner when any is at
// or above n; true when all four were below n.
inline bool corners_in_range(const uint32_t* quads, size_t f, size_t n, uint32_t safe_vertex, uint32_t out[4])
{
    const uint32_t* q = quads + 4 * f;
    const bool usable = q[0] < n && q[1] < n && q[2] < n && q[3] < n;
    for (int k = 0; k < 4; ++k) out[k] = usable ? q[k] : safe_vertex;
    return usable;
}

#endif

} // namespace

bool wide_normal_lanes() { return processor_has_wide_lanes() && g_wide_lanes_allowed.load(std::memory_order_relaxed); }

void allow_wide_normal_lanes(bool allowed) { g_wide_lanes_allowed.store(allowed, std::memory_order_relaxed); }

void unit_face_normal_block(const cMesh_vertex* v, size_t n, const uint32_t* quads, size_t first, size_t count,
                            uint32_t safe_vertex, cFace_normal_block& block)
{
#if defined(OVRA_NORMAL_LANES)
    if (wide_normal_lanes())
        face_block8(v, n, quads, first, count, safe_vertex, block);
    else
        face_block4(v, n, quads, first, count, safe_vertex, block);
#else
    uint64_t usable = 0;
    for (size_t i = 0; i < count; ++i) {
        uint32_t c[4];
        if (corners_in_range(quads, first + i, n, safe_vertex, c)) usable |= uint64_t{1} << i;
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

void vertex_number_bounds(const uint32_t* q, size_t count, uint32_t n, uint32_t& low, uint32_t& high)
{
#if defined(OVRA_NORMAL_LANES)
    if (n > 0 && wide_normal_lanes()) {
        number_bounds8(q, count, n, low, high);
        return;
    }
#endif
    low = 0xFFFFFFFFu;
    high = 0;
    for (size_t i = 0; i < count; ++i) {
        low = std::min(low, q[i]);
        if (q[i] < n) high = std::max(high, q[i]);
    }
}

uint64_t add_face_block(cMesh_vertex* v, const uint32_t* q, const cFace_normal_block& block, uint32_t from,
                        uint32_t span)
{
#if defined(OVRA_NORMAL_LANES)
    if (wide_normal_lanes()) return add_block_blended(v, q, block, from, span);
#endif
    return add_block_rows(v, q, block, from, span, add_normal_row);
}

void scale_normals_in_range(cMesh_vertex* v, size_t first, size_t count)
{
    if (count == 0) return;
#if defined(OVRA_NORMAL_LANES)
    if (wide_normal_lanes())
        scale_range8(v, first, count);
    else
        narrow_steps::scale_rows<cLanes4>(count, [=](size_t j) { return &v[first + j].normal.x; });
#else
    for (size_t j = 0; j < count; ++j) v[first + j].normal.set_length(-1.0f);
#endif
}
