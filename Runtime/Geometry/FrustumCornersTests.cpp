/*
 * Checks frustum corners, frustum slices and light pyramids against points worked out by hand.
 * Projections are inverted first, because the corner function takes a matrix that leads out of
 * clip space; with no view matrix involved, the results are in view space. The order of the
 * expected points is part of what is tested, since slicing pairs corner i with corner i + 4.
 */
#include "Runtime/Geometry/FrustumCorners.h"

#include "Runtime/Geometry/GeometryTestHelpers.h"
#include "Runtime/Math/Matrix4x4.h"

TEST(FrustumCorners, InverseOrthographicProjectionGivesItsBox)
{
    Matrix4x4f projection, clipToView;
    projection.SetOrtho(-2, 2, -1, 1, 1, 10);
    ASSERT_TRUE(InvertMatrix4x4General(projection, clipToView));
    // The camera looks down -z: near at z = -1, far at z = -10.
    const Vector3f expected[8] = {{-2, -1, -1},  {2, -1, -1},  {2, 1, -1},  {-2, 1, -1},
                                  {-2, -1, -10}, {2, -1, -10}, {2, 1, -10}, {-2, 1, -10}};
    Vector3f corners[8];
    GetFrustumCornersFromClipMatrix(clipToView, corners);
    for (int i = 0; i < 8; ++i)
        EXPECT_VECTOR_NEAR(corners[i], expected[i], 1e-5f) << "corner " << i;
}

TEST(FrustumCorners, InversePerspectiveProjectionWidensWithDistance)
{
    Matrix4x4f projection, clipToView;
    // A 90 degree field of view gives a half height equal to the distance, and the aspect of 2
    // doubles it for the half width: 2 by 1 at distance 1, 6 by 3 at distance 3.
    projection.SetPerspective(90, 2, 1, 3);
    ASSERT_TRUE(InvertMatrix4x4General(projection, clipToView));
    const Vector3f expected[8] = {{-2, -1, -1}, {2, -1, -1}, {2, 1, -1}, {-2, 1, -1},
                                  {-6, -3, -3}, {6, -3, -3}, {6, 3, -3}, {-6, 3, -3}};
    Vector3f corners[8];
    GetFrustumCornersFromClipMatrix(clipToView, corners);
    for (int i = 0; i < 8; ++i)
        EXPECT_VECTOR_NEAR(corners[i], expected[i], 1e-4f) << "corner " << i;
}

TEST(FrustumCorners, CornersWithoutWComeOutAtTheOrigin)
{
    // w = (z + 1) / 2: zero on the near face, 1 on the far face.
    Matrix4x4f m = Matrix4x4f::identity;
    m.Get(3, 2) = 0.5f;
    m.Get(3, 3) = 0.5f;
    Vector3f corners[8];
    GetFrustumCornersFromClipMatrix(m, corners);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(corners[i], Vector3f::zero) << i;
    EXPECT_VECTOR_NEAR(corners[4], Vector3f(-1, -1, 1), 1e-6f);
    EXPECT_VECTOR_NEAR(corners[6], Vector3f(1, 1, 1), 1e-6f);

    // |w| = 5e-8 is still too close to 0; 2e-7 is not.
    m.Get(3, 3) = 0.5f + 5e-8f;
    GetFrustumCornersFromClipMatrix(m, corners);
    EXPECT_EQ(corners[0], Vector3f::zero);
    // Floats just above 0.5 are about 6e-8 apart, so the two stored sums leave w near 6e-8 and
    // 1.8e-7 on the near face, one on either side of the 1e-7 limit.
    m.Get(3, 3) = 0.5f + 2e-7f;
    GetFrustumCornersFromClipMatrix(m, corners);
    EXPECT_NE(corners[0], Vector3f::zero);
}

TEST(FrustumCorners, SliceInterpolatesAlongTheEdges)
{
    const Vector3f corners[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                 {-5, -5, -9}, {5, -5, -9}, {5, 5, -9}, {-5, 5, -9}};
    Vector3f slice[8];
    SliceFrustumCorners(corners, 0.0f, 1.0f, slice);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(slice[i], corners[i]) << i;

    // Edge 0 runs from (-1, -1, -1) to (-5, -5, -9): a quarter of the way is (-2, -2, -3), half is
    // (-3, -3, -5).
    SliceFrustumCorners(corners, 0.25f, 0.5f, slice);
    EXPECT_VECTOR_NEAR(slice[0], Vector3f(-2, -2, -3), 1e-6f);
    EXPECT_VECTOR_NEAR(slice[2], Vector3f(2, 2, -3), 1e-6f);
    EXPECT_VECTOR_NEAR(slice[4], Vector3f(-3, -3, -5), 1e-6f);
    EXPECT_VECTOR_NEAR(slice[7], Vector3f(-3, 3, -5), 1e-6f);

    Vector3f inPlace[8];
    for (int i = 0; i < 8; ++i)
        inPlace[i] = corners[i];
    // One array for input and output: writing a near corner must not change the far corner
    // computed from the same edge.
    SliceFrustumCorners(inPlace, 0.25f, 0.5f, inPlace);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(inPlace[i], slice[i]) << i;
}

TEST(FrustumCorners, PyramidPointsFollowTheLightsAxes)
{
    Vector3f points[5];
    GetPyramidPoints(Matrix4x4f::identity, 2.0f, 1.0f, points);
    const Vector3f expected[5] = {{0, 0, 0}, {-2, -2, 2}, {2, -2, 2}, {2, 2, 2}, {-2, 2, 2}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(points[i], expected[i]) << i;

    // Looking down -x from (1, 2, 3): x axis -> -z, y axis -> y, z axis -> -x. Half size 4 / 2 = 2.
    const float data[16] = {0, 0, -1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1, 2, 3, 1};
    // The base centre is (1 - 4, 2, 3) = (-3, 2, 3); taking off x = (0, 0, -2) and y = (0, 2, 0)
    // gives the first base corner (-3, 0, 5).
    GetPyramidPoints(Matrix4x4f(data), 4.0f, 2.0f, points);
    const Vector3f turned[5] = {{1, 2, 3}, {-3, 0, 5}, {-3, 0, 1}, {-3, 4, 1}, {-3, 4, 5}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(points[i], turned[i]) << i;
}
