// The built-in light and reflection volumes the writer makes: closed around the unit sphere.
#include "Tools/DataWriter/SampleSceneMeshes.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
struct Vec
{
    double x, y, z;
};

// GetDouble also reads numbers written as integers, so a row such as [0, 1, 0] is accepted.
Vec At(const rapidjson::Value& vertices, int index)
{
    const rapidjson::Value& v = vertices[rapidjson::SizeType(index)];
    return {v[0].GetDouble(), v[1].GetDouble(), v[2].GetDouble()};
}

struct VolumeShape
{
    int triangles = 0;
    // The nearest and farthest a triangle's plane and a corner lie from the origin.
    double nearestPlane = 1e9;
    double farthestCorner = 0.0;
    // Triangles whose (b - a) x (c - a) points towards the origin.
    int inwardTriangles = 0;
};

// Walks the index list in threes, so it checks the winding as well as the positions. The inward
// count has a meaning only for a volume with the origin strictly inside.
VolumeShape MeasureVolume(const std::string& json)
{
    rapidjson::Document mesh;
    mesh.Parse(json.c_str());
    EXPECT_FALSE(mesh.HasParseError());
    const rapidjson::Value& vertices = mesh["vertices"];
    const rapidjson::Value& indices = mesh["subMeshes"][0]["indices"];
    VolumeShape shape;
    for (rapidjson::SizeType i = 0; i + 2 < indices.Size(); i += 3)
    {
        const Vec a = At(vertices, indices[i].GetInt());
        const Vec b = At(vertices, indices[i + 1].GetInt());
        const Vec c = At(vertices, indices[i + 2].GetInt());
        const Vec u{b.x - a.x, b.y - a.y, b.z - a.z};
        const Vec v{c.x - a.x, c.y - a.y, c.z - a.z};
        Vec n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
        const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        n = {n.x / length, n.y / length, n.z / length};
        // With a unit normal, the dot product with a corner is the plane's signed distance from
        // the origin: positive when the normal points away from it, negative when it points back.
        const double distance = n.x * a.x + n.y * a.y + n.z * a.z;
        shape.inwardTriangles += distance < 0.0 ? 1 : 0;
        shape.nearestPlane = std::fmin(shape.nearestPlane, std::fabs(distance));
        for (const Vec& p : {a, b, c})
            shape.farthestCorner = std::fmax(shape.farthestCorner, std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z));
        ++shape.triangles;
    }
    return shape;
}

TEST(BuiltinVolumeMeshes, TheSpheresEncloseTheUnitSphereWithTheirFacesOutward)
{
    const VolumeShape coarse = MeasureVolume(BuiltinIcosahedronMeshJson());
    EXPECT_EQ(coarse.triangles, 20);
    // A nearest plane at 1 means the faces touch the unit sphere without cutting into it; the
    // tolerance allows for float rounding.
    EXPECT_NEAR(coarse.nearestPlane, 1.0, 1e-4);
    EXPECT_LT(coarse.farthestCorner, 1.3);
    EXPECT_EQ(coarse.inwardTriangles, 0);

    const VolumeShape fine = MeasureVolume(BuiltinIcosphereMeshJson());
    // Each of the two subdivisions makes four triangles of one: 20 * 4 * 4 = 320.
    EXPECT_EQ(fine.triangles, 320);
    EXPECT_NEAR(fine.nearestPlane, 1.0, 1e-4);
    EXPECT_LT(fine.farthestCorner, 1.03) << "the fine sphere hugs the unit sphere";
    EXPECT_EQ(fine.inwardTriangles, 0);
}

// Checked by its extents rather than with MeasureVolume, because the side planes pass through the
// origin, where the distance is 0 and its sign says nothing.
TEST(BuiltinVolumeMeshes, TheSpotPyramidOpensFromTheOriginToAUnitSquareAtZOne)
{
    rapidjson::Document mesh;
    mesh.Parse(BuiltinSpotPyramidMeshJson().c_str());
    ASSERT_FALSE(mesh.HasParseError());
    double minZ = 1e9, maxZ = -1e9, maxSide = 0.0;
    for (const rapidjson::Value& v : mesh["vertices"].GetArray())
    {
        minZ = std::fmin(minZ, v[2].GetDouble());
        maxZ = std::fmax(maxZ, v[2].GetDouble());
        maxSide = std::fmax(maxSide, std::fmax(std::fabs(v[0].GetDouble()), std::fabs(v[1].GetDouble())));
    }
    // The writer gives these coordinates as literal 0 and 1, so they are compared exactly.
    EXPECT_EQ(minZ, 0.0);
    EXPECT_EQ(maxZ, 1.0);
    EXPECT_EQ(maxSide, 1.0);
    // The square base in two triangles and the four sides.
    EXPECT_EQ(mesh["subMeshes"][0]["indices"].Size(), 18u);
}
} // namespace
