/*
 * Copies, transposes and multiplies column-major 4x4 matrices with SSE2. Products are built one
 * output column at a time by MultiplyColumnSSE, which the single, array and three-matrix forms
 * share. Each kernel loads the matrices for a result into registers before storing it, so a result
 * may replace its own input. Without SSE2 the kernels and their macros are absent.
 */
#pragma once

#include "Runtime/Math/Matrix4x4.h"

#if defined(__SSE2__) || defined(_M_X64)
// Where this stays undefined, an #if on it evaluates to 0, so code guarded that way drops out.
#define VORUN_MATH_HAS_SSE 1

#include <emmintrin.h>

// One matrix column per register. Unaligned loads: matrices live in arbitrary containers.

// pshufd instead of shufps: it does not overwrite its source, which saves a register copy per
// splat in SSE2 code.
#define VORUN_SPLAT_LANE(v, lane)                                                                                      \
    _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(v), _MM_SHUFFLE(lane, lane, lane, lane)))

// Computes c0 * v.x + c1 * v.y + c2 * v.z + c3 * v.w. Columns 0 and 2 are summed apart from 1 and
// 3 and joined last, which shortens the dependency chain. This order affects rounding, so code
// that must match bit for bit has to add the same way.
inline __m128 MultiplyColumnSSE(__m128 c0, __m128 c1, __m128 c2, __m128 c3, __m128 v)
{
    __m128 r = _mm_mul_ps(c0, VORUN_SPLAT_LANE(v, 0));
    __m128 s = _mm_mul_ps(c1, VORUN_SPLAT_LANE(v, 1));
    r = _mm_add_ps(r, _mm_mul_ps(c2, VORUN_SPLAT_LANE(v, 2)));
    s = _mm_add_ps(s, _mm_mul_ps(c3, VORUN_SPLAT_LANE(v, 3)));
    return _mm_add_ps(r, s);
}

inline void CopyMatrixSSE(const Matrix4x4f* src, Matrix4x4f* dst)
{
    const float* s = src->m_Data;
    __m128 c0 = _mm_loadu_ps(s + 0);
    __m128 c1 = _mm_loadu_ps(s + 4);
    __m128 c2 = _mm_loadu_ps(s + 8);
    __m128 c3 = _mm_loadu_ps(s + 12);
    float* d = dst->m_Data;
    _mm_storeu_ps(d + 0, c0);
    _mm_storeu_ps(d + 4, c1);
    _mm_storeu_ps(d + 8, c2);
    _mm_storeu_ps(d + 12, c3);
}

inline void TransposeMatrix4x4SSE(const Matrix4x4f* src, Matrix4x4f* dst)
{
    const float* s = src->m_Data;
    __m128 c0 = _mm_loadu_ps(s + 0);
    __m128 c1 = _mm_loadu_ps(s + 4);
    __m128 c2 = _mm_loadu_ps(s + 8);
    __m128 c3 = _mm_loadu_ps(s + 12);
    // The macro rewrites its four arguments in place: the float at s[1] ends up at d[4].
    _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
    float* d = dst->m_Data;
    _mm_storeu_ps(d + 0, c0);
    _mm_storeu_ps(d + 4, c1);
    _mm_storeu_ps(d + 8, c2);
    _mm_storeu_ps(d + 12, c3);
}

// Computes lhs * rhs: each output column is lhs applied to the same column of rhs. All eight
// columns are loaded before the first store, so out may be lhs or rhs.
inline void MultiplyMatrices4x4SSE(const Matrix4x4f* lhs, const Matrix4x4f* rhs, Matrix4x4f* out)
{
    const float* a = lhs->m_Data;
    const float* b = rhs->m_Data;
    __m128 a0 = _mm_loadu_ps(a + 0);
    __m128 a1 = _mm_loadu_ps(a + 4);
    __m128 a2 = _mm_loadu_ps(a + 8);
    __m128 a3 = _mm_loadu_ps(a + 12);
    __m128 b0 = _mm_loadu_ps(b + 0);
    __m128 b1 = _mm_loadu_ps(b + 4);
    __m128 b2 = _mm_loadu_ps(b + 8);
    __m128 b3 = _mm_loadu_ps(b + 12);
    float* o = out->m_Data;
    _mm_storeu_ps(o + 0, MultiplyColumnSSE(a0, a1, a2, a3, b0));
    _mm_storeu_ps(o + 4, MultiplyColumnSSE(a0, a1, a2, a3, b1));
    _mm_storeu_ps(o + 8, MultiplyColumnSSE(a0, a1, a2, a3, b2));
    _mm_storeu_ps(o + 12, MultiplyColumnSSE(a0, a1, a2, a3, b3));
}

// Multiplies pairwise, and a count of zero or less does nothing. out may be the same array as lhs
// or rhs, but not one shifted forward by an element, because out[0] would then overwrite an input
// of the next step.
inline void MultiplyMatrixArray4x4SSE(const Matrix4x4f* lhs, const Matrix4x4f* rhs, Matrix4x4f* out, int count)
{
    for (int i = 0; i < count; ++i)
        MultiplyMatrices4x4SSE(lhs + i, rhs + i, out + i);
}

// Computes base * lhs[i] * rhs[i] for each i. The base is loaded once before the loop, so later
// stores cannot change it.
inline void MultiplyMatrixArrayWithBase4x4SSE(const Matrix4x4f* base, const Matrix4x4f* lhs, const Matrix4x4f* rhs,
                                              Matrix4x4f* out, int count)
{
    const float* m = base->m_Data;
    __m128 m0 = _mm_loadu_ps(m + 0);
    __m128 m1 = _mm_loadu_ps(m + 4);
    __m128 m2 = _mm_loadu_ps(m + 8);
    __m128 m3 = _mm_loadu_ps(m + 12);
    for (int i = 0; i < count; ++i)
    {
        const float* l = lhs[i].m_Data;
        const float* r = rhs[i].m_Data;
        // The product base * lhs[i] stays in registers and is then applied to rhs[i]. Grouping it
        // as base * (lhs[i] * rhs[i]) could round differently.
        __m128 t0 = MultiplyColumnSSE(m0, m1, m2, m3, _mm_loadu_ps(l + 0));
        __m128 t1 = MultiplyColumnSSE(m0, m1, m2, m3, _mm_loadu_ps(l + 4));
        __m128 t2 = MultiplyColumnSSE(m0, m1, m2, m3, _mm_loadu_ps(l + 8));
        __m128 t3 = MultiplyColumnSSE(m0, m1, m2, m3, _mm_loadu_ps(l + 12));
        __m128 r0 = _mm_loadu_ps(r + 0);
        __m128 r1 = _mm_loadu_ps(r + 4);
        __m128 r2 = _mm_loadu_ps(r + 8);
        __m128 r3 = _mm_loadu_ps(r + 12);
        float* o = out[i].m_Data;
        _mm_storeu_ps(o + 0, MultiplyColumnSSE(t0, t1, t2, t3, r0));
        _mm_storeu_ps(o + 4, MultiplyColumnSSE(t0, t1, t2, t3, r1));
        _mm_storeu_ps(o + 8, MultiplyColumnSSE(t0, t1, t2, t3, r2));
        _mm_storeu_ps(o + 12, MultiplyColumnSSE(t0, t1, t2, t3, r3));
    }
}

#endif
