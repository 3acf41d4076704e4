/*
 * Plain loops over column-major storage, where element (row, col) sits at m_Data[col * 4 + row].
 * The array forms call the single product on one index after another, so a count of zero or less
 * leaves out untouched.
 */
#pragma once

#include "Runtime/Math/Matrix4x4.h"

// Portable forms of the 4x4 kernels. Each reads all of its inputs before writing, so out
// may alias an input.

inline void CopyMatrixScalar(const Matrix4x4f* src, Matrix4x4f* dst) { *dst = *src; }

inline void TransposeMatrix4x4Scalar(const Matrix4x4f* src, Matrix4x4f* dst)
{
    Matrix4x4f tmp;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            tmp.m_Data[row * 4 + col] = src->m_Data[col * 4 + row];
    *dst = tmp;
}

inline void MultiplyMatrices4x4Scalar(const Matrix4x4f* lhs, const Matrix4x4f* rhs, Matrix4x4f* out)
{
    const float* a = lhs->m_Data;
    const float* b = rhs->m_Data;
    // Writing straight to out would overwrite a column that later rows or columns still read when
    // out is lhs or rhs.
    Matrix4x4f tmp;
    for (int col = 0; col < 4; ++col)
    {
        const float* bc = b + col * 4;
        for (int row = 0; row < 4; ++row)
            tmp.m_Data[col * 4 + row] = a[row] * bc[0] + a[4 + row] * bc[1] + a[8 + row] * bc[2] + a[12 + row] * bc[3];
    }
    *out = tmp;
}

inline void MultiplyMatrixArray4x4Scalar(const Matrix4x4f* lhs, const Matrix4x4f* rhs, Matrix4x4f* out, int count)
{
    for (int i = 0; i < count; ++i)
        MultiplyMatrices4x4Scalar(lhs + i, rhs + i, out + i);
}

inline void MultiplyMatrixArrayWithBase4x4Scalar(const Matrix4x4f* base, const Matrix4x4f* lhs, const Matrix4x4f* rhs,
                                                 Matrix4x4f* out, int count)
{
    // base is read again on every pass, so it must not be an element of out.
    for (int i = 0; i < count; ++i)
    {
        Matrix4x4f tmp;
        MultiplyMatrices4x4Scalar(base, lhs + i, &tmp);
        MultiplyMatrices4x4Scalar(&tmp, rhs + i, out + i);
    }
}
