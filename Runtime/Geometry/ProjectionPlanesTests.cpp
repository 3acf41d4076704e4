/*
 * Checks the extracted planes against an orthographic box whose faces are known, then compares the
 * plain and robust forms on an ordinary perspective matrix and on one without a usable far plane.
 * The rotation check is tested on single matrix elements.
 */
#include "Runtime/Geometry/ProjectionPlanes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST(ProjectionPlanes, AnOrthographicBoxGivesItsSixFacesInOrder)
{
    Matrix4x4f ortho;
    ortho.SetOrtho(-2.0f, 2.0f, -1.0f, 1.0f, 0.5f, 10.0f);
    Plane planes[6];
    ExtractProjectionPlanes(ortho, planes);
    // Inside is positive; camera space looks down -z.
    const Vector3f normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}};
    // The near plane is -z - 0.5 >= 0, so its distance is negative; a point at z = -3 lies 2.5
    // inside it.
    const float distances[6] = {2.0f, 2.0f, 1.0f, 1.0f, -0.5f, 10.0f};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(planes[i].m_Normal.x, normals[i].x, 1e-5f) << i;
        EXPECT_NEAR(planes[i].m_Normal.y, normals[i].y, 1e-5f) << i;
        EXPECT_NEAR(planes[i].m_Normal.z, normals[i].z, 1e-5f) << i;
        EXPECT_NEAR(planes[i].m_Distance, distances[i], 1e-4f) << i;
    }
}

TEST(ProjectionPlanes, TheRobustFarPlaneSurvivesAnInfiniteFarDistance)
{
    Matrix4x4f perspective;
    perspective.SetPerspective(60.0f, 1.0f, 0.1f, 100.0f);
    Plane plain[6];
    Plane robust[6];
    ExtractProjectionPlanes(perspective, plain);
    ExtractProjectionPlanesRobust(perspective, robust);
    for (int i = 0; i < 6; ++i)
    {
        // With an ordinary far distance the robust form must not change any plane noticeably.
        EXPECT_NEAR(robust[i].m_Normal.z, plain[i].m_Normal.z, 1e-4f) << i;
        EXPECT_NEAR(robust[i].m_Distance, plain[i].m_Distance, 1e-2f) << i;
    }
    // Rows 2 and 3 equal: the far plane has no normal; the robust form gives (0, 1, 0).
    Matrix4x4f infinite = perspective;
    for (int col = 0; col < 4; ++col)
        infinite.Get(2, col) = infinite.Get(3, col);
    ExtractProjectionPlanesRobust(infinite, robust);
    EXPECT_EQ(robust[5].m_Normal, Vector3f(0.0f, 1.0f, 0.0f));
    // The distance is 0 times the inverse length, which would be NaN if that length came back
    // infinite.
    EXPECT_TRUE(std::isfinite(robust[5].m_Distance));
}

TEST(ProjectionPlanes, RotationTermsAreOffDiagonalElementsOfTheUpperBlock)
{
    Matrix4x4f m = Matrix4x4f::identity;
    EXPECT_FALSE(MatrixHasRotationTerms(m));
    // Elements (3, 2) and (2, 3) lie outside the upper 3x3 block, so they must not count; (1, 2)
    // lies inside it.
    m.Get(3, 2) = -1.0f;
    m.Get(2, 3) = 4.0f;
    EXPECT_FALSE(MatrixHasRotationTerms(m));
    m.Get(1, 2) = 0.5f;
    EXPECT_TRUE(MatrixHasRotationTerms(m));
}
} // namespace
