/*
 * Checks when renderer bounds count as missing and how they are carried between spaces. The
 * matrices are built from explicit axes and a translation, so the expected boxes can be worked out
 * by hand.
 */
#include "Runtime/Geometry/RendererBounds.h"

#include "Runtime/Geometry/GeometryTestHelpers.h"

namespace RendererBoundsTests
{

namespace
{
// Each axis argument is where that unit axis ends up, stored as four consecutive values with the
// translation last. {0, 1, 0}, {-1, 0, 0} is thus a quarter turn about z, taking x to y and y to
// -x.
Matrix4x4f MakeAffine(const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis, const Vector3f& translation)
{
    const float data[16] = {xAxis.x, xAxis.y, xAxis.z, 0.0f, yAxis.x,       yAxis.y,       yAxis.z,       0.0f,
                            zAxis.x, zAxis.y, zAxis.z, 0.0f, translation.x, translation.y, translation.z, 1.0f};
    return Matrix4x4f(data);
}
} // namespace

TEST(RendererBounds, NoRendererOrNoBoundsGiveTheZeroBoxAndFalse)
{
    // Starts from nines so that a call leaving out untouched would fail; it is refilled before the
    // second case for the same reason.
    AABB out(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
    EXPECT_FALSE(GetRendererBoundsInLocalSpace(nullptr, out));
    EXPECT_EQ(out.m_Center, Vector3f::zero);
    EXPECT_EQ(out.m_Extent, Vector3f::zero);

    // A centre away from the origin shows that only the extent decides, and that the centre is
    // zeroed too.
    const RendererBoundsSource noBounds = {AABB(Vector3f(1, 2, 3), Vector3f::zero), Matrix4x4f::identity,
                                           Matrix4x4f::identity};
    out = AABB(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
    EXPECT_FALSE(GetRendererBoundsInLocalSpace(&noBounds, out));
    EXPECT_EQ(out.m_Center, Vector3f::zero);
    EXPECT_EQ(out.m_Extent, Vector3f::zero);

    // A flat box still has bounds.
    const RendererBoundsSource flat = {AABB(Vector3f(1, 2, 3), Vector3f(0, 0, 1)), Matrix4x4f::identity,
                                       Matrix4x4f::identity};
    // Only an extent of zero on all three axes means no bounds; one non-zero axis is enough.
    EXPECT_TRUE(GetRendererBoundsInLocalSpace(&flat, out));
    EXPECT_EQ(out.m_Extent, Vector3f(0, 0, 1));
}

TEST(RendererBounds, BoundsAreCarriedFromRendererSpaceIntoTheLocalSpace)
{
    const AABB local(Vector3f(1, 0, 0), Vector3f(1, 2, 3));
    // The renderer sits where its transform is: its bounds come back unchanged.
    const Matrix4x4f placed = MakeAffine({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {4, 5, 6});
    // Inverse of the matrix above: the turn goes back, and (4, 5, 6) turned back is (5, -4, 6),
    // negated for the translation.
    const Matrix4x4f placedInverse = MakeAffine({0, -1, 0}, {1, 0, 0}, {0, 0, 1}, {-5, 4, -6});
    RendererBoundsSource source = {local, placed, placedInverse};
    AABB out;
    EXPECT_TRUE(GetRendererBoundsInLocalSpace(&source, out));
    EXPECT_VECTOR_NEAR(out.m_Center, local.m_Center, 1e-5f);
    EXPECT_VECTOR_NEAR(out.m_Extent, local.m_Extent, 1e-5f);

    // Renderer turned a quarter about z and moved to (10, 0, 0); the transform is at (2, 0, 0)
    // unturned: relative to it the renderer is turned and at (8, 0, 0).
    source.rendererWorldMatrix = MakeAffine({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {10, 0, 0});
    source.worldToLocalMatrix = MakeAffine({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-2, 0, 0});
    EXPECT_TRUE(GetRendererBoundsInLocalSpace(&source, out));
    // The turn takes centre (1, 0, 0) to (0, 1, 0), and the offset of 8 gives (8, 1, 0). It also
    // swaps the x and y extents, so (1, 2, 3) becomes (2, 1, 3).
    EXPECT_VECTOR_NEAR(out.m_Center, Vector3f(8, 1, 0), 1e-5f);
    EXPECT_VECTOR_NEAR(out.m_Extent, Vector3f(2, 1, 3), 1e-5f);
}

} // namespace RendererBoundsTests
