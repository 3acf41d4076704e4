/*
 * Runs the same checks on each kernel set: the scalar one, the SSE one where it is compiled in,
 * and the public entry points. Products are compared with NaiveProduct within a tolerance, while
 * copies, transposes and in-place repeats must match exactly. The array tests also look one
 * element past the count to catch a kernel that writes too far.
 */
#include "Runtime/Math/MatrixKernels.h"

#include "Runtime/Math/MathTestUtilities.h"

#include <gtest/gtest.h>

#include <vector>

using namespace MathTest;

namespace
{
struct MatrixKernelSet
{
    const char* name;
    void (*copy)(const Matrix4x4f*, Matrix4x4f*);
    void (*transpose)(const Matrix4x4f*, Matrix4x4f*);
    void (*multiply)(const Matrix4x4f*, const Matrix4x4f*, Matrix4x4f*);
    void (*multiplyArray)(const Matrix4x4f*, const Matrix4x4f*, Matrix4x4f*, int);
    void (*multiplyArrayWithBase)(const Matrix4x4f*, const Matrix4x4f*, const Matrix4x4f*, Matrix4x4f*, int);
};

// Every TEST_P below runs once per row, so a new implementation is covered by adding a row with
// all five functions.
const MatrixKernelSet kKernelSets[] = {
    {"Scalar", &CopyMatrixScalar, &TransposeMatrix4x4Scalar, &MultiplyMatrices4x4Scalar, &MultiplyMatrixArray4x4Scalar,
     &MultiplyMatrixArrayWithBase4x4Scalar},
#if VORUN_MATH_HAS_SSE
    {"SSE", &CopyMatrixSSE, &TransposeMatrix4x4SSE, &MultiplyMatrices4x4SSE, &MultiplyMatrixArray4x4SSE,
     &MultiplyMatrixArrayWithBase4x4SSE},
#endif
    {"Default", &CopyMatrix, &TransposeMatrix4x4, &MultiplyMatrices4x4, &MultiplyMatrixArray4x4,
     &MultiplyMatrixArrayWithBase4x4},
};

class MatrixKernels : public testing::TestWithParam<MatrixKernelSet>
{
};
} // namespace

TEST_P(MatrixKernels, MultiplyMatchesTheDefinitionAlsoInPlace)
{
    const MatrixKernelSet& k = GetParam();
    // Seeds go up in twos because each pass uses seed and seed + 1, giving the pairs 0/1, 2/3, 4/5
    // and 6/7.
    for (uint32_t seed = 0; seed < 8; seed += 2)
    {
        const Matrix4x4f a = RandomMatrix(seed);
        const Matrix4x4f b = RandomMatrix(seed + 1);
        const Matrix4x4f expected = NaiveProduct(a, b);
        Matrix4x4f out;
        k.multiply(&a, &b, &out);
        ExpectMatrixNear(expected, out, 1e-5f);

        Matrix4x4f lhs = a;
        k.multiply(&lhs, &b, &lhs);
        // Exact equality holds because aliasing changes where the result goes, not the arithmetic.
        EXPECT_EQ(lhs, out);
        Matrix4x4f rhs = b;
        k.multiply(&a, &rhs, &rhs);
        EXPECT_EQ(rhs, out);
        // With both inputs and the output in one matrix, the result is a squared, which out does
        // not hold, so it is checked against the naive product.
        Matrix4x4f both = a;
        k.multiply(&both, &both, &both);
        ExpectMatrixNear(NaiveProduct(a, a), both, 1e-5f);
    }
    Matrix4x4f identityProduct;
    const Matrix4x4f m = RandomMatrix(99);
    // Each element becomes itself times one plus zeros, so no rounding is allowed for.
    k.multiply(&m, &Matrix4x4f::identity, &identityProduct);
    EXPECT_EQ(identityProduct, m);
}

TEST_P(MatrixKernels, CopyAndTranspose)
{
    const MatrixKernelSet& k = GetParam();
    const Matrix4x4f m = RandomMatrix(10);
    Matrix4x4f copy;
    k.copy(&m, &copy);
    EXPECT_EQ(copy, m);

    Matrix4x4f transposed;
    k.transpose(&m, &transposed);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(transposed.Get(row, col), m.Get(col, row));
    // copy still equals m here, so transposing it in place must reproduce the separate result.
    k.transpose(&copy, &copy);
    EXPECT_EQ(copy, transposed);
}

TEST_P(MatrixKernels, ArrayProducts)
{
    const MatrixKernelSet& k = GetParam();
    // An odd count leaves a remainder for any kernel that takes matrices in pairs or fours.
    constexpr int kCount = 5;
    std::vector<Matrix4x4f> lhs, rhs;
    for (int i = 0; i < kCount; ++i)
    {
        lhs.push_back(RandomMatrix(100 + i));
        rhs.push_back(RandomMatrix(200 + i));
    }
    const Matrix4x4f base = RandomMatrix(300);

    // The extra identity at the end is a guard that must survive the call.
    std::vector<Matrix4x4f> out(kCount + 1, Matrix4x4f::identity);
    k.multiplyArray(lhs.data(), rhs.data(), out.data(), kCount);
    for (int i = 0; i < kCount; ++i)
        ExpectMatrixNear(NaiveProduct(lhs[i], rhs[i]), out[i], 1e-5f);
    EXPECT_EQ(out[kCount], Matrix4x4f::identity);

    // Skin matrices are built in place: out is lhs.
    std::vector<Matrix4x4f> inPlace = lhs;
    // lhs itself stays unchanged for the expected values. The tolerance is wider than for a single
    // product because two roundings chain.
    k.multiplyArrayWithBase(&base, inPlace.data(), rhs.data(), inPlace.data(), kCount);
    for (int i = 0; i < kCount; ++i)
        ExpectMatrixNear(NaiveProduct(NaiveProduct(base, lhs[i]), rhs[i]), inPlace[i], 1e-4f);

    std::vector<Matrix4x4f> single(2, Matrix4x4f::identity);
    k.multiplyArrayWithBase(&base, lhs.data(), rhs.data(), single.data(), 1);
    ExpectMatrixNear(NaiveProduct(NaiveProduct(base, lhs[0]), rhs[0]), single[0], 1e-4f);
    EXPECT_EQ(single[1], Matrix4x4f::identity);
}

// The row's name becomes the test suffix, so names must be unique and use only characters that
// GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(AllPaths, MatrixKernels, testing::ValuesIn(kKernelSets),
                         [](const testing::TestParamInfo<MatrixKernelSet>& info)
                         { return std::string(info.param.name); });
