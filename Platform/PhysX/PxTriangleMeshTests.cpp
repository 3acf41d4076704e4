/*
 * Cooks triangle meshes into a byte stream and creates them again from it, so the counts, indices
 * and positions compared here are those that survived the round trip. One test covers cleaning,
 * one welding, winding and index width, and one the refusals, where the result must be null and
 * the error list must hold exactly one invalid-parameter code. The fixture's physics object counts
 * live meshes, so the first test releases its own before it expects zero.
 */
#include "Platform/PhysX/PxTriangleMesh.h"

#include "Platform/PhysX/PxIO.h"
#include "Platform/PhysX/PxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace physx::test
{
namespace
{
class PxTriangleMeshTest : public KitTest
{
  protected:
    // Null means either that cooking refused the description or that no mesh could be made from
    // the stream. The caller releases the mesh it gets. The flags must not include
    // e16_BIT_INDICES, since the indices passed here are 32-bit.
    PxTriangleMesh* cook(const std::vector<PxVec3>& points, const std::vector<uint32_t>& triangles, uint32_t flags = 0,
                         uint32_t preprocess = 0, float weld = 0.0f)
    {
        PxCookingParams params{PxTolerancesScale()};
        params.meshPreprocessParams = preprocess;
        params.meshWeldTolerance = weld;
        PxCooking cooking(params);
        PxTriangleMeshDesc desc;
        desc.points = PxBoundedData{points.data(), sizeof(PxVec3), static_cast<uint32_t>(points.size())};
        // The stride is one whole triangle, 12 bytes, and the count is in triangles: 45 indices
        // give 15. The division drops an incomplete last triple.
        desc.triangles =
            PxBoundedData{triangles.data(), 3 * sizeof(uint32_t), static_cast<uint32_t>(triangles.size() / 3)};
        desc.flags = flags;
        ByteStream stream;
        if (!cooking.cookTriangleMesh(desc, stream))
            return nullptr;
        return physics->createTriangleMesh(stream);
    }
    ByteStream cookedCube()
    {
        PxCooking cooking{PxCookingParams{PxTolerancesScale()}};
        PxTriangleMeshDesc desc;
        desc.points = PxBoundedData{kCube.data(), sizeof(PxVec3), 8};
        desc.triangles = PxBoundedData{kCubeTriangles.data(), 3 * sizeof(uint32_t), 12};
        ByteStream stream;
        EXPECT_TRUE(cooking.cookTriangleMesh(desc, stream));
        return stream;
    }
};

TEST_F(PxTriangleMeshTest, CleaningMergesCopiesDropsDegenerateAndRepeatedTrianglesAndKeepsTheRemap)
{
    std::vector<PxVec3> points = kCube;
    points.push_back(kCube[3]);        // an exact copy of corner 3, used by triangle 1
    points.push_back(PxVec3{5, 5, 5}); // used by nothing once cleaned
    std::vector<uint32_t> triangles = kCubeTriangles;
    triangles[5] = 8;
    // The insert lands after two triangles, so the cube's triangles 2 to 11 become 3 to 12 and the
    // two appended ones are 13 and 14, 15 in all.
    triangles.insert(triangles.begin() + 6, {0, 0, 1}); // degenerate: triangle 2
    triangles.insert(triangles.end(), {2, 1, 0});       // triangle 0 again, rotated: triangle 13
    triangles.insert(triangles.end(), {0, 1, 9});       // kept: triangle 14
    PxTriangleMesh* mesh = cook(points, triangles);
    ASSERT_NE(mesh, nullptr);
    // Ten points go in: eight corners, the copy at 8 and the far point at 9. Of the 15 triangles,
    // the degenerate one and the repeat go, which leaves 13.
    EXPECT_EQ(mesh->getNbVertices(), 9u) << "the copy merged, the far point kept by triangle 14";
    ASSERT_EQ(mesh->getNbTriangles(), 13u);
    // The remap leads from a cooked triangle to its index in the input. Input 2 is dropped, so
    // cooked 2 is input 3; input 13 is dropped too, so cooked 12, the last, is input 14.
    EXPECT_EQ(mesh->getTrianglesRemap()[0], 0u);
    EXPECT_EQ(mesh->getTrianglesRemap()[2], 3u) << "the degenerate triangle 2 is skipped";
    EXPECT_EQ(mesh->getTrianglesRemap()[12], 14u) << "the repeat is skipped";
    EXPECT_EQ(physics->getNbTriangleMeshes(), 1u);

    PxTriangleMesh* raw = cook(points, triangles, 0, PxMeshPreprocessingFlag::eDISABLE_CLEAN_MESH);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->getNbTriangles(), 15u) << "nothing dropped without cleaning";
    raw->release();
    mesh->release();
    EXPECT_EQ(physics->getNbTriangleMeshes(), 0u);
}

TEST_F(PxTriangleMeshTest, WeldingMergesNearVerticesAndFlippingReversesTheWinding)
{
    // Points 1 and 3 lie 0.001 apart and belong to different triangles, so merging them leaves
    // both triangles with three distinct corners.
    std::vector<PxVec3> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1.001f, 0, 0}, {1, 1, 0}};
    const std::vector<uint32_t> triangles = {0, 1, 2, 3, 4, 2};
    struct Case
    {
        uint32_t preprocess;
        float tolerance;
        uint32_t vertices;
    };
    // Without the weld flag the tolerance has no effect and 5 vertices stay. With it, 0.01 spans
    // the 0.001 gap and leaves 4, while 0.0001 is too small and leaves 5.
    for (const Case& c : {Case{0, 0.01f, 5}, Case{PxMeshPreprocessingFlag::eWELD_VERTICES, 0.01f, 4},
                          Case{PxMeshPreprocessingFlag::eWELD_VERTICES, 0.0001f, 5}})
    {
        PxTriangleMesh* mesh = cook(points, triangles, 0, c.preprocess, c.tolerance);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->getNbVertices(), c.vertices) << c.preprocess << " " << c.tolerance;
        mesh->release();
    }
    // Points far past the weld grid's range still weld by their distance.
    const std::vector<PxVec3> far = {{3e38f, 0, 0}, {-3e38f, 1, 0}, {0, -3e38f, 1}, {3e38f, 0, 0}};
    // Points 0 and 3 are equal, so four become three. A float ends near 3.4e38, so the difference
    // between 3e38 and -3e38 is already infinite in float.
    PxTriangleMesh* welded = cook(far, {0, 1, 2, 3, 2, 1}, 0, PxMeshPreprocessingFlag::eWELD_VERTICES, 0.01f);
    ASSERT_NE(welded, nullptr);
    EXPECT_EQ(welded->getNbVertices(), 3u);
    welded->release();

    PxTriangleMesh* plain = cook(points, triangles);
    PxTriangleMesh* flipped = cook(points, triangles, PxMeshFlag::eFLIPNORMALS);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(flipped, nullptr);
    // Borrowed from the plain mesh, which has to stay alive until the 16-bit comparison below has
    // read it.
    const uint32_t* a = plain->getTriangles();
    const uint32_t* b = flipped->getTriangles();
    for (uint32_t t = 0; t < plain->getNbTriangles(); ++t)
    {
        const PxVec3* va = plain->getVertices();
        const PxVec3* vb = flipped->getVertices();
        // Flipping keeps the first corner and swaps the other two, so (0, 1, 2) becomes (0, 2, 1).
        // Comparing positions instead of indices lets the two meshes number their vertices
        // differently.
        EXPECT_EQ(std::memcmp(&va[a[3 * t]], &vb[b[3 * t]], sizeof(PxVec3)), 0);
        EXPECT_EQ(std::memcmp(&va[a[3 * t + 1]], &vb[b[3 * t + 2]], sizeof(PxVec3)), 0);
        EXPECT_EQ(std::memcmp(&va[a[3 * t + 2]], &vb[b[3 * t + 1]], sizeof(PxVec3)), 0);
    }
    // Sixteen-bit indices read the same mesh.
    const std::vector<uint16_t> shortTriangles(triangles.begin(), triangles.end());
    PxCooking cooking{PxCookingParams{PxTolerancesScale()}};
    PxTriangleMeshDesc desc;
    desc.points = PxBoundedData{points.data(), sizeof(PxVec3), 5};
    // The stride shrinks with the index type to 6 bytes a triangle, and the flag has to change
    // with it.
    desc.triangles = PxBoundedData{shortTriangles.data(), 3 * sizeof(uint16_t), 2};
    desc.flags = PxMeshFlag::e16_BIT_INDICES;
    ByteStream stream;
    ASSERT_TRUE(cooking.cookTriangleMesh(desc, stream));
    PxTriangleMesh* fromShort = physics->createTriangleMesh(stream);
    ASSERT_NE(fromShort, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(fromShort->getTriangles(), fromShort->getTriangles() + 6),
              std::vector<uint32_t>(a, a + 6));
    fromShort->release();
    plain->release();
    flipped->release();
}

TEST_F(PxTriangleMeshTest, BadDescriptionsAndStreamsAreReportedWithCodeFour)
{
    const std::vector<PxVec3> nanPoint = {{0, 0, 0}, {1, 0, 0}, {0, std::nanf(""), 0}};
    const std::vector<PxVec3> triangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    struct DescCase
    {
        const char* name;
        const std::vector<PxVec3>* points;
        std::vector<uint32_t> triangles;
    };
    // Three points allow indices 0 to 2, so 3 is the first out of range. The last case has valid
    // indices, but its one triangle uses corner 0 twice and cleaning leaves nothing.
    const DescCase descs[] = {
        {"index out of range", &triangle, {0, 1, 3}},
        {"nan point", &nanPoint, {0, 1, 2}},
        {"no triangles", &triangle, {}},
        {"only degenerate", &triangle, {0, 0, 1}},
    };
    for (const DescCase& c : descs)
    {
        // Cleared for each case, as the list is compared whole: a second report would fail the
        // case just as a missing one would.
        errors.codes.clear();
        EXPECT_EQ(cook(*c.points, c.triangles), nullptr) << c.name;
        EXPECT_EQ(errors.codes, std::vector<PxErrorCode::Enum>{PxErrorCode::eINVALID_PARAMETER}) << c.name;
    }

    const std::vector<uint8_t> good = cookedCube().bytes;
    // Patches a fresh copy each time, so a case differs from the good stream in one 32-bit field
    // only.
    auto patched = [&good](size_t at, uint32_t value)
    {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + at, &value, sizeof(value));
        return bytes;
    };
    const float nan = std::nanf("");
    uint32_t nanBits = 0;
    std::memcpy(&nanBits, &nan, sizeof(nan));
    // The patches rely on this layout: magic at 0, version at 4, vertex count at 8, triangle count
    // at 12, vertices from 16, then the indices, for the cube at 16 + 8 * 12 = 112.
    const size_t indicesAt = 16 + 8 * sizeof(PxVec3);
    struct StreamCase
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The cube's indices run from 0 to 7, so 8 is just out of range, and a count of 100000 claims
    // far more triangles than the 12 stored. Truncation takes a single byte.
    const StreamCase streams[] = {
        {"empty", {}},
        {"magic", patched(0, 0x12345678u)},
        {"version", patched(4, kTriangleMeshStreamVersion + 1)},
        {"no vertices", patched(8, 0)},
        {"too many triangles", patched(12, kMaxTriangleMeshTriangles + 1)},
        {"more triangles than held", patched(12, 100000)},
        {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"index out of range", patched(indicesAt, 8)},
        {"nan vertex", patched(16, nanBits)},
    };
    for (const StreamCase& c : streams)
    {
        ByteStream stream;
        stream.bytes = c.bytes;
        errors.codes.clear();
        EXPECT_EQ(physics->createTriangleMesh(stream), nullptr) << c.name;
        EXPECT_EQ(errors.codes, std::vector<PxErrorCode::Enum>{PxErrorCode::eINVALID_PARAMETER}) << c.name;
    }
    // The unpatched bytes must still load, which ties the refusals above to the patches.
    ByteStream stream;
    stream.bytes = good;
    EXPECT_NE(physics->createTriangleMesh(stream), nullptr) << "freed with the physics object";
}
} // namespace
} // namespace physx::test
