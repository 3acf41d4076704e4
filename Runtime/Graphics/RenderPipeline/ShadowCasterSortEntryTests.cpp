/*
 * Checks the depth quantisation and the bit layout of the sort key against hand-computed values,
 * using a matrix that halves z so that the expected depths are easy to derive.
 */
#include "Runtime/Graphics/RenderPipeline/ShadowCasterSortEntry.h"

#include <gtest/gtest.h>

namespace
{
// z' = 0.5 z (w = 1): depth is half the caster's z.
Matrix4x4f HalfDepth()
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    matrix.Get(2, 2) = 0.5f;
    return matrix;
}

ShadowCasterSortKeyParts Parts(uint16_t depth)
{
    // 0x12345 is wider than the 15 bits the key keeps, so the masking shows: 0x2345 is left.
    return ShadowCasterSortKeyParts{false, 0, depth, 2, 0x12345, false, 77, false};
}

TEST(ShadowCasterSortEntryTest, DepthIsQuantisedClampedAndNeverNegative)
{
    const struct
    {
        float z;
        uint16_t bits;
    } cases[] = {{0.0f, 0}, {1.0f, 8191}, {2.0f, 16383}, {5.0f, 16383}, {-1.0f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ShadowCasterDepthBits(Vector3f(3.0f, 4.0f, c.z), HalfDepth()), c.bits) << c.z;
    Matrix4x4f degenerate = HalfDepth();
    // With z and w both 0 the division gives not-a-number, which must still come out as 0.
    degenerate.Get(3, 3) = 0.0f;
    EXPECT_EQ(ShadowCasterDepthBits(Vector3f(0.0f, 0.0f, 0.0f), degenerate), 0);
}

TEST(ShadowCasterSortEntryTest, CastersOfOneMeshAndPassDifferOnlyInTheirDepthBits)
{
    const uint64_t near = MakeShadowCasterSortKey(Parts(ShadowCasterDepthBits(Vector3f(0, 0, 0.5f), HalfDepth())));
    const uint64_t far = MakeShadowCasterSortKey(Parts(ShadowCasterDepthBits(Vector3f(0, 0, 1.5f), HalfDepth())));
    EXPECT_NE(near, far);
    EXPECT_EQ(near & ~uint64_t(0xFFFF), far & ~uint64_t(0xFFFF));
    EXPECT_LT(near, far);
    EXPECT_EQ((near >> 16) & 0xFF, 2u);
    EXPECT_EQ((near >> 24) & 0x7FFF, 0x2345u);
    EXPECT_EQ((near >> 40) & 0x7FFFFF, 77u);
}

TEST(ShadowCasterSortEntryTest, StaticBatchesSortByTheirFirstSubMeshAndTheFlagsTakeTheirBits)
{
    // Once staticBatched is set, the depth of 1000 must not reach the key and sub-mesh 2 must read
    // as 0.
    ShadowCasterSortKeyParts parts = Parts(1000);
    parts.staticBatched = true;
    parts.staticBatchFirstSubMesh = 9;
    parts.oddNegativeScale = true;
    parts.twoSided = true;
    const uint64_t key = MakeShadowCasterSortKey(parts);
    EXPECT_EQ(key & 0xFFFF, 9u);
    EXPECT_EQ((key >> 16) & 0xFF, 0u);
    EXPECT_EQ((key >> 39) & 1, 1u);
    EXPECT_EQ(key >> 63, 1u);
}
} // namespace
