#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/MatrixKernelsScalar.h"
#include "Runtime/Math/Simd/MatrixKernelsSSE.h"

// The 4x4 product and copy every subsystem uses. Each kernel reads all of its inputs
// before writing, so out may be the same matrix as an input.

inline void CopyMatrix(const Matrix4x4f* src, Matrix4x4f* dst)
{
#if VORUN_MATH_HAS_SSE
    CopyMatrixSSE(src, dst);
#else
    CopyMatrixScalar(src, dst);
#endif
}

inline void TransposeMatrix4x4(const Matrix4x4f* src, Matrix4x4f* dst)
{
#if VORUN_MATH_HAS_SSE
    TransposeMatrix4x4SSE(src, dst);
#else
    TransposeMatrix4x4Scalar(src, dst);
#endif
}

inline void MultiplyMatrices4x4(const Matrix4x4f* lhs, const Matrix4x4f* rhs, Matrix4x4f* out)
{
#if VORUN_MATH_HAS_SSE
    MultiplyMatrices4x4SSE(lhs, rhs, out);
#else
    MultiplyMatrices4x4Scalar(lhs, rhs, out);
#endif
}

// count at least 1.
inline void MultiplyMatrixArray4x4(const Matrix4x4f* lhs, const Matrix4x4f* rhs, Matrix4x4f* out, int count)
{
#if VORUN_MATH_HAS_SSE
    MultiplyMatrixArray4x4SSE(lhs, rhs, out, count);
#else
    MultiplyMatrixArray4x4Scalar(lhs, rhs, out, count);
#endif
}

// out[i] = (base x lhs[i]) x rhs[i]; out may be lhs, which is how skin matrices are built in place.
inline void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f* base, const Matrix4x4f* lhs, const Matrix4x4f* rhs,
                                           Matrix4x4f* out, int count)
{
#if VORUN_MATH_HAS_SSE
    MultiplyMatrixArrayWithBase4x4SSE(base, lhs, rhs, out, count);
#else
    MultiplyMatrixArrayWithBase4x4Scalar(base, lhs, rhs, out, count);
#endif
}
