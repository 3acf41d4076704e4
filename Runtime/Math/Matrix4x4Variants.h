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

#if VORUN_MATH_HAS_SSE
void TransformPointsStridedSSE(const Matrix4x4f& m, const Vector3f* in, int inStride, Vector3f* out, int outStride,
                               int count);
void TransformDirectionsStridedSSE(const Matrix4x4f& m, const Vector3f* in, int inStride, Vector3f* out, int outStride,
                                   int count);
bool InvertMatrix4x4AffineSSE(const Matrix4x4f& in, Matrix4x4f& out);
#endif
