#pragma once
// Four-float vector lanes (SSE2) shared by the vertex passes that run four
// vertices at a time: rows of four floats turned into columns and back, a
// row's first three floats with another's fourth, a lane select, and the
// length and unit vector of cVec3. Each lane takes the IEEE steps of the
// scalar form (no fused multiply-add, a correctly rounded square root, true
// divisions), so the floats are the scalar form's, bit for bit.
#if defined(__SSE2__)
#include <emmintrin.h>

// Rows (x, y, z, w) of four lanes as columns, and (being a transpose)
// columns back to rows. Shuffles move bits without changing them.
inline void columns4(__m128 r0, __m128 r1, __m128 r2, __m128 r3, __m128& x, __m128& y, __m128& z, __m128& w)
{
    const __m128 t0 = _mm_unpacklo_ps(r0, r1), t1 = _mm_unpacklo_ps(r2, r3);
    const __m128 t2 = _mm_unpackhi_ps(r0, r1), t3 = _mm_unpackhi_ps(r2, r3);
    x = _mm_movelh_ps(t0, t1);
    y = _mm_movehl_ps(t1, t0);
    z = _mm_movelh_ps(t2, t3);
    w = _mm_movehl_ps(t3, t2);
}

// The first three floats of xyz with the fourth of w, moved as bits (an
// add over the fourth would quiet a signalling not-a-number there, as the
// default colour beside a normal reads, and turn -0 into +0).
inline __m128 xyz_with_w(__m128 xyz, __m128 w)
{
    const __m128 z_w = _mm_shuffle_ps(xyz, w, _MM_SHUFFLE(3, 3, 2, 2));  // z, z, w, w
    return _mm_shuffle_ps(xyz, z_w, _MM_SHUFFLE(2, 0, 1, 0));
}

// Per lane: a where the mask is set, b elsewhere.
inline __m128 select4(__m128 mask, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }

// sqrt((x² + y²) + z²): the float root equals the double root rounded to
// float, as cVec3::length computes it.
inline __m128 length4(__m128 x, __m128 y, __m128 z)
{
    return _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z)));
}

// (x, y, z) / length, a zero length dividing by 1 (which leaves the vector
// as it is, as normalize does).
inline void unit4(__m128& x, __m128& y, __m128& z)
{
    const __m128 len = length4(x, y, z);
    const __m128 none = _mm_cmpeq_ps(len, _mm_setzero_ps());
    const __m128 d = select4(none, _mm_set1_ps(1.0f), len);
    x = _mm_div_ps(x, d);
    y = _mm_div_ps(y, d);
    z = _mm_div_ps(z, d);
}

#endif
