#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Simd/MatrixKernelsSSE.h"

// The portable and SIMD forms behind Matrix4x4f's strided transforms and the affine inverse;
// they give the same results to single-precision rounding. Callers use the public entry points,
// which pick the SIMD form where the host has it.

void TransformPointsStridedScalar(const Matrix4x4f& m, const Vector3f* in, int inStride, Vector3f* out, int outStride,
                                  int count);
void TransformDirectionsStridedScalar(const Matrix4x4f& m, const Vector3f* in, int inStride, Vector3f* out,
                                      int outStride, int count);
bool InvertMatrix4x4AffineScalar(const Matrix4x4f& in, Matrix4x4f& out);

// The affine inverse's determinant from its six products: m00 m11 m22, m10 m21 m02, m20 m01 m12,
// then the negated m20 m11 m02, m10 m01 m22, m00 m21 m12. The positive and the negative ones are
// summed apart, in this order, which limits cancellation; both forms use it, so they agree on
// which matrices are singular.
float SumAffineDeterminantTerms(const float terms[6]);

#if VORUN_MATH_HAS_SSE
void TransformPointsStridedSSE(const Matrix4x4f& m, const Vector3f* in, int inStride, Vector3f* out, int outStride,
                               int count);
void TransformDirectionsStridedSSE(const Matrix4x4f& m, const Vector3f* in, int inStride, Vector3f* out, int outStride,
                                   int count);
bool InvertMatrix4x4AffineSSE(const Matrix4x4f& in, Matrix4x4f& out);
#endif
