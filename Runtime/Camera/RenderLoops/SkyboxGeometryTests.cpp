#include "Runtime/Camera/RenderLoops/SkyboxGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
Vector3f PositionOf(const SkyboxCubeVertex& vertex) { return Vector3f(vertex.position); }

TEST(SkyboxGeometryTest, EachCubeFaceIsTwoWhiteTrianglesOnItsSideWithCornerTextureCoordinates)
{
    SkyboxCubeVertex vertices[kSkyboxCubeVertexCount];
    BuildSkyboxCubeVertices(vertices);
    // The axis and sign each face lies on: +Z, -Z, +X, -X, +Y, -Y.
    const int32_t axes[6] = {2, 2, 0, 0, 1, 1};
    const float signs[6] = {1, -1, 1, -1, 1, -1};
    for (int32_t face = 0; face < 6; ++face)
    {
        for (int32_t i = 0; i < kSkyboxCubeFaceVertexCount; ++i)
        {
            const SkyboxCubeVertex& vertex = vertices[face * 6 + i];
            EXPECT_EQ(vertex.position[axes[face]], signs[face]) << "face " << face << " vertex " << i;
            for (uint8_t channel : vertex.color)
                EXPECT_EQ(channel, 255);
        }
        // (TL, TR, BR) and (TL, BR, BL): the first and fourth vertices are TL, the third and
        // fifth BR.
        const SkyboxCubeVertex* f = &vertices[face * 6];
        EXPECT_EQ(PositionOf(f[0]), PositionOf(f[3]));
        EXPECT_EQ(PositionOf(f[2]), PositionOf(f[4]));
        EXPECT_EQ(f[0].uv[0], 0.0f);
        EXPECT_EQ(f[0].uv[1], 1.0f);
        EXPECT_EQ(f[1].uv[0], 1.0f);
        EXPECT_EQ(f[1].uv[1], 1.0f);
        EXPECT_EQ(f[2].uv[0], 1.0f);
        EXPECT_EQ(f[2].uv[1], 0.0f);
        EXPECT_EQ(f[5].uv[0], 0.0f);
        EXPECT_EQ(f[5].uv[1], 0.0f);
    }
    EXPECT_EQ(PositionOf(vertices[0]), Vector3f(-1, 1, 1));
    EXPECT_EQ(PositionOf(vertices[6]), Vector3f(1, 1, -1));
    EXPECT_EQ(PositionOf(vertices[35]), Vector3f(-1, -1, -1));
}

void ExpectOnUnitSphere(const std::vector<Vector3f>& points)
{
    for (const Vector3f& p : points)
        ASSERT_NEAR(Magnitude(p), 1.0f, 1e-5f);
}

TEST(SkyboxGeometryTest, TheSubdividedOctahedronHas512UnitTriangles)
{
    std::vector<Vector3f> triangles;
    SubdivideSkyboxOctahedron(triangles);
    EXPECT_EQ(triangles.size(), 512u * 3);
    ExpectOnUnitSphere(triangles);
    // Every triangle keeps the octahedron's winding seen from the centre.
    const Vector3f first = Cross(triangles[1] - triangles[0], triangles[2] - triangles[0]);
    for (size_t t = 0; t < triangles.size(); t += 3)
    {
        const Vector3f normal = Cross(triangles[t + 1] - triangles[t], triangles[t + 2] - triangles[t]);
        const Vector3f centre = triangles[t] + triangles[t + 1] + triangles[t + 2];
        ASSERT_EQ(Dot(normal, centre) > 0.0f, Dot(first, triangles[0] + triangles[1] + triangles[2]) > 0.0f);
    }
}

TEST(SkyboxGeometryTest, RefinementCutsOnlyTrianglesWithinTheLimitIntoThree)
{
    const Vector3f a = Normalize(Vector3f(1.0f, 0.1f, 0.0f));
    const Vector3f b = Normalize(Vector3f(0.0f, 0.1f, 1.0f));
    const Vector3f c = Normalize(Vector3f(0.5f, 0.3f, 0.5f));
    const Vector3f high = Normalize(Vector3f(0.0f, 1.0f, 0.1f));
    std::vector<Vector3f> triangles = {a, b, c, a, b, high};
    RefineSkyboxSphereNearHorizon(triangles, 0.5f);
    ASSERT_EQ(triangles.size(), 4u * 3);
    ExpectOnUnitSphere(triangles);
    // The flattest edge (a, b) is the base and c the apex: the first new triangle starts at it.
    EXPECT_EQ(triangles[0], c);
    // The triangle reaching above the limit is kept as it was, after the cut ones.
    EXPECT_EQ(triangles[9], a);
    EXPECT_EQ(triangles[10], b);
    EXPECT_EQ(triangles[11], high);
}

TEST(SkyboxGeometryTest, TheSphereHasMoreThan512TrianglesAfterRefinementAndUsesItsPositionsAsCoordinates)
{
    std::vector<SkyboxSphereVertex> vertices;
    BuildSkyboxSphereVertices(vertices);
    EXPECT_EQ(vertices.size() % 3, 0u);
    EXPECT_GT(vertices.size(), 512u * 3);
    for (const SkyboxSphereVertex& vertex : vertices)
    {
        const Vector3f p(vertex.position);
        ASSERT_NEAR(Magnitude(p), 1.0f, 1e-5f);
        ASSERT_EQ(Vector3f(vertex.uvw), p);
        ASSERT_EQ(vertex.color[0] & vertex.color[1] & vertex.color[2] & vertex.color[3], 255);
    }
}
} // namespace
