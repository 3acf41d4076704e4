/*
 * Checks the packed vectors both as raw bits and as round trips. Exact byte and word comparisons
 * pin the stored format, which a round trip alone would not notice changing, while tolerances on
 * the unpacked values allow for quantisation. The last test covers the size checks on hand-filled
 * vectors.
 */
#include "Runtime/Graphics/Mesh/VertexData/PackedBitVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
TEST(PackedBitVector, FloatsQuantiseBetweenStartAndRange)
{
    const float same[3] = {2.5f, 2.5f, 2.5f};
    PackedFloatVector flat;
    // One item per chunk and a stride of 4 bytes describe a plain float array.
    PackFloats(flat, same, 1, 4, 3, 8, false);
    EXPECT_EQ(flat.m_BitSize, 0);
    EXPECT_TRUE(flat.m_Data.empty());
    EXPECT_EQ(flat.m_Start, 2.5f);
    float out[3] = {};
    UnpackFloats(flat, out, 1, 4);
    EXPECT_EQ(out[2], 2.5f);

    const float ramp[3] = {0, 0.5f, 1};
    PackedFloatVector vector;
    PackFloats(vector, ramp, 1, 4, 3, 2, false);
    ASSERT_EQ(vector.m_Data.size(), 1u);
    // The codes 0, 2 and 3 sit two bits apart, giving 0x38.
    EXPECT_EQ(vector.m_Data[0], 0 | (2 << 2) | (3 << 4));
    UnpackFloats(vector, out, 1, 4);
    // Two bits offer only 0, 1/3, 2/3 and 1, so 0.5 returns as 2/3.
    EXPECT_FLOAT_EQ(out[1], 2.0f / 3.0f);
    EXPECT_EQ(out[2], 1.0f);
    // Chunks: the second item of every chunk of two, from item 1 on.
    float second[1] = {};
    // Starting at item 2 skips 4 bits, and the explicit count of 1 keeps the write inside second.
    UnpackFloats(vector, second, 1, 4, 2, 1);
    EXPECT_EQ(second[0], 1.0f);
}

TEST(PackedBitVector, NotANumberAndInfiniteValuesPackWithoutOverflow)
{
    const float values[4] = {0.0f, NAN, 1.0f, 0.5f};
    PackedFloatVector vector;
    // The NaN is left out of the range, which stays 1 and so adds no bits to the 8 asked for.
    PackFloats(vector, values, 1, 4, 4, 8, true);
    float back[4];
    UnpackFloats(vector, back, 1, 4, 0, 4);
    EXPECT_EQ(back[1], 0.0f) << "a NaN stores the start";
    EXPECT_NEAR(back[3], 0.5f, 1.0f / 255.0f);
    const float wide[2] = {-INFINITY, 1.0f};
    PackFloats(vector, wide, 1, 4, 2, 8, true);
    EXPECT_EQ(vector.m_BitSize, 8) << "an infinite range adds no bits";
}

TEST(PackedBitVector, IntsUseTheSignificantBitsOfTheLargest)
{
    const uint32_t values[3] = {5, 0, 3};
    PackedIntVector vector;
    PackInts(vector, values, 3);
    EXPECT_EQ(vector.m_BitSize, 3);
    ASSERT_EQ(vector.m_Data.size(), 2u);
    // 5 fills bits 0-2, 0 fills bits 3-5 and the low two bits of 3 land in bits 6-7: 0x05 + 0xC0.
    // The top bit of 3 is the 0 that opens the next byte.
    EXPECT_EQ(vector.m_Data[0], 0xC5);
    EXPECT_EQ(vector.m_Data[1], 0x00);
    uint16_t out[3] = {};
    UnpackInts(vector, out);
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(out[2], 3);

    const uint32_t wide[2] = {0xFFFFFFFFu, 1};
    PackInts(vector, wide, 2);
    EXPECT_EQ(vector.m_BitSize, 32);
    uint32_t back[2] = {};
    UnpackInts(vector, back);
    EXPECT_EQ(back[0], 0xFFFFFFFFu);
    EXPECT_EQ(back[1], 1u);
}

TEST(PackedBitVector, RotationsKeepTheLargestComponentImplied)
{
    const Quaternionf identity(0, 0, 0, 1);
    PackedQuatVector vector;
    PackRotations(vector, &identity, 1);
    // Joined byte by byte, so the expected word does not depend on the machine's byte order.
    const uint32_t word =
        vector.m_Data[0] | vector.m_Data[1] << 8 | vector.m_Data[2] << 16 | uint32_t(vector.m_Data[3]) << 24;
    EXPECT_EQ(word & 7, 3u);
    // With w left out, x is the component that gets 9 bits: 0.5 * 511 = 255.5, cut to 255. The
    // 10-bit ones give 511.
    EXPECT_EQ((word >> 3) & 0x1FF, 255u);
    EXPECT_EQ((word >> 12) & 0x3FF, 511u);
    EXPECT_EQ((word >> 22) & 0x3FF, 511u);
    Quaternionf out;
    UnpackRotations(vector, &out);
    EXPECT_NEAR(out.x, -0.002, 0.0005);
    EXPECT_NEAR(out.y, -0.001, 0.0005);
    EXPECT_NEAR(out.w, 1.0, 1e-5);

    // The squares sum to 0.95, so this scale makes the quaternion unit length, which rebuilding
    // the dropped component relies on.
    const float scale = 1.0f / std::sqrt(0.95f);
    const Quaternionf negative(0.1f * scale, -0.9f * scale, 0.3f * scale, 0.2f * scale);
    PackRotations(vector, &negative, 1);
    // Index 1 for y, plus 4 because it is negative.
    EXPECT_EQ(vector.m_Data[0] & 7, 1 | 4);
    UnpackRotations(vector, &out);
    EXPECT_NEAR(out.y, -0.9f * scale, 0.005f);
    EXPECT_NEAR(out.z, 0.3f * scale, 0.005f);
}

TEST(PackedBitVector, ConsistencyNeedsTheBitsOfEveryItem)
{
    PackedIntVector ints;
    ints.m_NumItems = 3;
    ints.m_BitSize = 8;
    ints.m_Data.resize_initialized(2, 0);
    EXPECT_FALSE(ints.IsConsistent());
    ints.m_Data.resize_initialized(3, 0);
    EXPECT_TRUE(ints.IsConsistent());
    ints.m_BitSize = 33;
    EXPECT_FALSE(ints.IsConsistent());
    PackedFloatVector floats;
    // There are no items, so the data size passes and only the bit limit can fail.
    floats.m_BitSize = 25;
    EXPECT_FALSE(floats.IsConsistent());
}
} // namespace
