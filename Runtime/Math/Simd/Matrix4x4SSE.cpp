#include "Runtime/Math/Matrix4x4Variants.h"

#if VORUN_MATH_HAS_SSE

#include <cstring>
#include <emmintrin.h>

namespace
{
#define VORUN_SHUFFLE(a, b, i0, i1, i2, i3) _mm_shuffle_ps((a), (b), _MM_SHUFFLE(i3, i2, i1, i0))

// One-source lane permutation. pshufd does not overwrite its source, which saves a register
// copy per use in SSE2 code.
#define VORUN_PERMUTE(v, i0, i1, i2, i3)                                                                               \
    _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(v), _MM_SHUFFLE(i3, i2, i1, i0)))

// (y, z, x, w)
inline __m128 RotateXYZ(__m128 v) { return VORUN_PERMUTE(v, 1, 2, 0, 3); }

inline void Store3(float* dst, __m128 v)
{
    _mm_storel_pi(reinterpret_cast<__m64*>(dst), v);
    _mm_store_ss(dst + 2, _mm_movehl_ps(v, v));
}

// Four packed points per step, staying in the interleaved layout: the three input registers
// hold (x0 y0 z0 x1) (y1 z1 x2 y2) (z2 x3 y3 z3) and each output register is a sum of three
// products with matrix columns rotated to match its lanes.
template <bool kIsPoint> int TransformPacked4(const float* e, const float* src, float* dst, int count)
{
    const __m128 c0 = _mm_loadu_ps(e + 0);
    const __m128 c1 = _mm_loadu_ps(e + 4);
    const __m128 c2 = _mm_loadu_ps(e + 8);
    const __m128 c3 = kIsPoint ? _mm_loadu_ps(e + 12) : _mm_setzero_ps();
    // Lanes (r0 r1 r2 r0), (r1 r2 r0 r1), (r2 r0 r1 r2) of each column.
    const __m128 a0 = VORUN_PERMUTE(c0, 0, 1, 2, 0), a1 = VORUN_PERMUTE(c0, 1, 2, 0, 1),
                 a2 = VORUN_PERMUTE(c0, 2, 0, 1, 2);
    const __m128 b0 = VORUN_PERMUTE(c1, 0, 1, 2, 0), b1 = VORUN_PERMUTE(c1, 1, 2, 0, 1),
                 b2 = VORUN_PERMUTE(c1, 2, 0, 1, 2);
    const __m128 d0 = VORUN_PERMUTE(c2, 0, 1, 2, 0), d1 = VORUN_PERMUTE(c2, 1, 2, 0, 1),
                 d2 = VORUN_PERMUTE(c2, 2, 0, 1, 2);
    const __m128 t0 = VORUN_PERMUTE(c3, 0, 1, 2, 0), t1 = VORUN_PERMUTE(c3, 1, 2, 0, 1),
                 t2 = VORUN_PERMUTE(c3, 2, 0, 1, 2);

    int done = 0;
    for (; done + 4 <= count; done += 4, src += 12, dst += 12)
    {
        const __m128 v0 = _mm_loadu_ps(src);
        const __m128 v1 = _mm_loadu_ps(src + 4);
        const __m128 v2 = _mm_loadu_ps(src + 8);

        // (x0 x0 x0 x1), (y0 y0 y0 y1), (z0 z0 z0 z1)
        const __m128 y01 = VORUN_SHUFFLE(v0, v1, 1, 1, 0, 0);
        const __m128 z01 = VORUN_SHUFFLE(v0, v1, 2, 2, 1, 1);
        __m128 o0 = _mm_mul_ps(a0, VORUN_PERMUTE(v0, 0, 0, 0, 3));
        o0 = _mm_add_ps(o0, _mm_mul_ps(b0, VORUN_PERMUTE(y01, 0, 0, 0, 2)));
        o0 = _mm_add_ps(o0, _mm_mul_ps(d0, VORUN_PERMUTE(z01, 0, 0, 0, 2)));
        o0 = _mm_add_ps(o0, t0);

        // (x1 x1 x2 x2), (y1 y1 y2 y2), (z1 z1 z2 z2)
        __m128 o1 = _mm_mul_ps(a1, VORUN_SHUFFLE(v0, v1, 3, 3, 2, 2));
        o1 = _mm_add_ps(o1, _mm_mul_ps(b1, VORUN_PERMUTE(v1, 0, 0, 3, 3)));
        o1 = _mm_add_ps(o1, _mm_mul_ps(d1, VORUN_SHUFFLE(v1, v2, 1, 1, 0, 0)));
        o1 = _mm_add_ps(o1, t1);

        // (x2 x3 x3 x3), (y2 y3 y3 y3), (z2 z3 z3 z3)
        const __m128 x23 = VORUN_SHUFFLE(v1, v2, 2, 2, 1, 1);
        const __m128 y23 = VORUN_SHUFFLE(v1, v2, 3, 3, 2, 2);
        __m128 o2 = _mm_mul_ps(a2, VORUN_PERMUTE(x23, 0, 2, 2, 2));
        o2 = _mm_add_ps(o2, _mm_mul_ps(b2, VORUN_PERMUTE(y23, 0, 2, 2, 2)));
        o2 = _mm_add_ps(o2, _mm_mul_ps(d2, VORUN_PERMUTE(v2, 0, 3, 3, 3)));
        o2 = _mm_add_ps(o2, t2);

        _mm_storeu_ps(dst, o0);
        _mm_storeu_ps(dst + 4, o1);
        _mm_storeu_ps(dst + 8, o2);
    }
    return done;
}

template <bool kIsPoint>
void TransformStridedSSE(const Matrix4x4f& m, const Vector3f* in, int inStride, Vector3f* out, int outStride, int count)
{
    const unsigned char* src = reinterpret_cast<const unsigned char*>(in);
    unsigned char* dst = reinterpret_cast<unsigned char*>(out);
    int done = 0;
    if (inStride == 12 && outStride == 12)
    {
        done = TransformPacked4<kIsPoint>(m.m_Data, reinterpret_cast<const float*>(src), reinterpret_cast<float*>(dst),
                                          count);
        src += done * 12;
        dst += done * 12;
    }
    const __m128 c0 = _mm_loadu_ps(m.m_Data + 0);
    const __m128 c1 = _mm_loadu_ps(m.m_Data + 4);
    const __m128 c2 = _mm_loadu_ps(m.m_Data + 8);
    const __m128 c3 = kIsPoint ? _mm_loadu_ps(m.m_Data + 12) : _mm_setzero_ps();
    for (int i = done; i < count; ++i, src += inStride, dst += outStride)
    {
        const float* p = reinterpret_cast<const float*>(src);
        __m128 r = _mm_mul_ps(c0, _mm_load1_ps(p + 0));
        r = _mm_add_ps(r, _mm_mul_ps(c1, _mm_load1_ps(p + 1)));
        r = _mm_add_ps(r, _mm_mul_ps(c2, _mm_load1_ps(p + 2)));
        Store3(reinterpret_cast<float*>(dst), _mm_add_ps(r, c3));
    }
}
} // namespace

void TransformPointsStridedSSE(const Matrix4x4f& m, const Vector3f* in, int inStride, Vector3f* out, int outStride,
                               int count)
{
    TransformStridedSSE<true>(m, in, inStride, out, outStride, count);
}

void TransformDirectionsStridedSSE(const Matrix4x4f& m, const Vector3f* in, int inStride, Vector3f* out, int outStride,
                                   int count)
{
    TransformStridedSSE<false>(m, in, inStride, out, outStride, count);
}

bool InvertMatrix4x4AffineSSE(const Matrix4x4f& in, Matrix4x4f& out)
{
    // The last row is not read: its lanes are cleared.
    const __m128 xyzMask = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    const float* e = in.m_Data;
    const __m128 c0 = _mm_and_ps(_mm_loadu_ps(e + 0), xyzMask);
    const __m128 c1 = _mm_and_ps(_mm_loadu_ps(e + 4), xyzMask);
    const __m128 c2 = _mm_and_ps(_mm_loadu_ps(e + 8), xyzMask);
    const __m128 c0r = RotateXYZ(c0);
    const __m128 c1r = RotateXYZ(c1);
    const __m128 c2r = RotateXYZ(c2);

    // Cross products of the columns are the rows of the adjugate; kept in (z, x, y) lane order.
    const __m128 x12 = _mm_sub_ps(_mm_mul_ps(c1, c2r), _mm_mul_ps(c1r, c2));
    const __m128 x20 = _mm_sub_ps(_mm_mul_ps(c2, c0r), _mm_mul_ps(c2r, c0));
    const __m128 x01 = _mm_sub_ps(_mm_mul_ps(c0, c1r), _mm_mul_ps(c0r, c1));

    // The six products of the determinant: lane i of c0 c1r c2rr is c0[i] c1[i+1] c2[i+2], lane i
    // of c0 c1rr c2r is c0[i] c1[i+2] c2[i+1] (indices mod 3), summed by sign as the portable form.
    const __m128 c1rr = RotateXYZ(c1r);
    const __m128 c2rr = RotateXYZ(c2r);
    alignas(16) float positiveLanes[4];
    alignas(16) float negativeLanes[4];
    _mm_store_ps(positiveLanes, _mm_mul_ps(_mm_mul_ps(c0, c1r), c2rr));
    _mm_store_ps(negativeLanes, _mm_mul_ps(_mm_mul_ps(c0, c1rr), c2r));
    const float terms[6] = {positiveLanes[0],  positiveLanes[1],  positiveLanes[2],
                            -negativeLanes[2], -negativeLanes[1], -negativeLanes[0]};
    const float det = SumAffineDeterminantTerms(terms);

    if (!(static_cast<double>(det) * static_cast<double>(det) >= 1e-25))
    {
        const __m128 z = _mm_setzero_ps();
        _mm_storeu_ps(out.m_Data + 0, z);
        _mm_storeu_ps(out.m_Data + 4, z);
        _mm_storeu_ps(out.m_Data + 8, z);
        _mm_storeu_ps(out.m_Data + 12, z);
        return false;
    }

    const __m128 invDet = _mm_set1_ps(1.0f / det);
    const __m128 r0 = _mm_mul_ps(x12, invDet);
    const __m128 r1 = _mm_mul_ps(x20, invDet);
    const __m128 r2 = _mm_mul_ps(x01, invDet);
    // 3x3 transpose out of the (z, x, y) order; the fourth lanes stay 0.
    const __m128 lo = _mm_unpacklo_ps(r0, r1);
    const __m128 hi = _mm_unpackhi_ps(r0, r1);
    const __m128 col0 = VORUN_SHUFFLE(lo, r2, 2, 3, 1, 3);
    const __m128 col1 = VORUN_SHUFFLE(hi, r2, 0, 1, 2, 3);
    const __m128 col2 = VORUN_SHUFFLE(lo, r2, 0, 1, 0, 3);

    const __m128 translation = _mm_loadu_ps(e + 12);
    __m128 t = _mm_mul_ps(col0, VORUN_PERMUTE(translation, 0, 0, 0, 0));
    t = _mm_add_ps(t, _mm_mul_ps(col1, VORUN_PERMUTE(translation, 1, 1, 1, 1)));
    t = _mm_add_ps(t, _mm_mul_ps(col2, VORUN_PERMUTE(translation, 2, 2, 2, 2)));
    t = _mm_sub_ps(_mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f), t);

    _mm_storeu_ps(out.m_Data + 0, col0);
    _mm_storeu_ps(out.m_Data + 4, col1);
    _mm_storeu_ps(out.m_Data + 8, col2);
    _mm_storeu_ps(out.m_Data + 12, t);
    return true;
}

#endif
