/*
 * Checks how a Mesh behaves when its geometry is set, shared, queried, cleared and cooked for
 * collision. The tests build meshes with the fixture's MakeMesh, change them through the setters,
 * and then compare stored data, sub-mesh records, log messages or the calls a recording helper
 * saw. Refusals are observed through LogCapture, which counts messages, so a capture has to exist
 * before the call under test. Indices and Triangles copy the temporary arrays into plain vectors
 * that can be compared in one expression. The collision test also replaces the global physics slot
 * and has to empty it before its local recorder goes away.
 */
#include "Runtime/Graphics/Mesh/Mesh.h"

#include "Runtime/Graphics/Mesh/MeshTestSupport.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace
{
std::vector<int32_t> Indices(const Mesh& mesh, uint32_t subMesh)
{
    // The temp-allocated array lives only inside this helper; callers get an ordinary vector that
    // may outlive it.
    dynamic_array<int32_t> out(kMemTempAlloc);
    mesh.GetIndices(out, subMesh, false);
    return std::vector<int32_t>(out.begin(), out.end());
}

std::vector<int32_t> Triangles(const Mesh& mesh, uint32_t subMesh)
{
    dynamic_array<int32_t> out(kMemTempAlloc);
    // Passing true adds the sub-mesh's base vertex to the result: stored indices 0 to 3 with base
    // 1 come back as 1 to 4 in the topology test.
    mesh.GetTriangles(out, subMesh, true);
    return std::vector<int32_t>(out.begin(), out.end());
}

TEST_F(MeshTest, ANewMeshIsEmptyReadableAndDirty)
{
    Mesh& mesh = MakeMesh();
    // Even an empty mesh has one sub-mesh, so sub-mesh 0 can be read without a check.
    EXPECT_EQ(mesh.GetSubMeshCount(), 1u);
    EXPECT_EQ(mesh.GetSubMesh(0).indexCount, 0u);
    EXPECT_EQ(mesh.GetIndexFormat(), 0);
    EXPECT_EQ(mesh.GetVertexCount(), 0u);
    EXPECT_TRUE(mesh.GetCanAccess());
    // Both low state bits start set, so the first use treats the mesh as changed.
    EXPECT_EQ(mesh.GetStateFlags() & 3, 3);
    EXPECT_EQ(mesh.GetBounds().GetExtent(), Vector3f(0, 0, 0));
    EXPECT_EQ(Mesh::GetClassType()->persistentTypeID, 43);
    // A name with no channel gives -1 rather than an index.
    EXPECT_EQ(mesh.FindBlendShapeChannelByName("smile"), -1);
}

TEST_F(MeshTest, AnotherHolderKeepsItsGeometryThroughEveryChange)
{
    Mesh& mesh = MakeMesh(6, {0, 1, 2, 3, 4, 5});
    // This second reference is what forces later changes onto a separate record. It must be
    // balanced by the release at the end of the test.
    SharedMeshData* held = mesh.AcquireSharedMeshData();
    std::vector<uint8_t> bytes(held->vertexData.GetDataPtr(),
                               held->vertexData.GetDataPtr() + held->vertexData.GetDataSize());
    // A reader on another thread sees the same record throughout.
    std::thread reader(
        [held, &bytes]
        {
            for (int i = 0; i < 100; ++i)
                EXPECT_EQ(std::memcmp(held->vertexData.GetDataPtr(), bytes.data(), bytes.size()), 0);
        });
    const Vector3f moved[6] = {};
    // The setter runs while the reader is still comparing bytes, so writing in place would show up
    // as a mismatch there.
    mesh.SetVertices(moved, 6);
    mesh.Clear(false);
    reader.join();
    // The mesh now points at its own record, while the held one still has its 6 vertices and 6
    // indices of 2 bytes, 12 bytes in all.
    EXPECT_NE(&mesh.GetSharedMeshData(), held);
    EXPECT_EQ(held->vertexData.GetVertexCount(), 6u);
    EXPECT_EQ(held->indexBuffer.size(), 12u);
    EXPECT_EQ(mesh.GetVertexCount(), 0u);
    ReleaseSharedMeshData(held);
}

TEST_F(MeshTest, ObjectUsersHearOfChangesBoundsAndTheEnd)
{
    Mesh& mesh = MakeMesh();
    MeshTestUser& first = Make<MeshTestUser>();
    MeshTestUser& second = Make<MeshTestUser>();
    mesh.AddObjectUser(first);
    mesh.AddObjectUser(second);
    // Adding the same user twice must not deliver a notification twice; the exact list compared
    // below would show a repeat.
    mesh.AddObjectUser(first);
    const Vector3f points[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.SetVertices(points, 3);
    // One SetVertices call sends two notifications, the mesh change first and then the bounds
    // change.
    EXPECT_EQ(first.received, (std::vector<std::string>{"OnDidModifyMesh", "OnDidModifyMeshBounds"}));
    first.received.clear();
    mesh.CleanupOnMainThread();
    EXPECT_EQ(first.received, (std::vector<std::string>{"OnDidModifyMeshDelete"}));
    EXPECT_EQ(second.received.back(), "OnDidModifyMeshDelete");
    // Cleanup has detached the users, so a later bounds change reaches nobody and the count stays
    // at one.
    mesh.SetBounds(AABB::zero);
    EXPECT_EQ(first.received.size(), 1u);
}

TEST_F(MeshTest, LoadedMeshesTakeIdsFromTheGenerator)
{
    Mesh& a = MakeMesh();
    Mesh& b = MakeMesh();
    a.OnCreatedOrLoaded(0);
    b.OnCreatedOrLoaded(0);
    EXPECT_NE(a.GetInternalMeshID(), 0u);
    EXPECT_NE(a.GetInternalMeshID(), b.GetInternalMeshID());
    a.CleanupOnMainThread();
    // Cleanup gives the id up and leaves zero, the value the loaded meshes above must not have.
    EXPECT_EQ(a.GetInternalMeshID(), 0u);
}

TEST_F(MeshTest, AnUnreadableMeshDropsItsCopyUnlessSkinnedOrKept)
{
    Mesh& plain = MakeMesh(3, {0, 1, 2});
    plain.SetIsReadable(false);
    plain.OnCreatedOrLoaded(0);
    // Loading an unreadable mesh frees both the vertex bytes and the indices, because neither
    // exception below applies.
    EXPECT_EQ(plain.GetVertexData().GetDataPtr(), nullptr);
    EXPECT_TRUE(plain.GetSharedMeshData().indexBuffer.empty());

    Mesh& skinned = MakeMesh(3, {0, 1, 2});
    const BoneWeights4 weights[3] = {};
    // Skin weights alone are enough to keep the vertex bytes, even if the weights are all zero.
    skinned.SetBoneWeights(weights, 3);
    skinned.SetIsReadable(false);
    skinned.OnCreatedOrLoaded(0);
    EXPECT_NE(skinned.GetVertexData().GetDataPtr(), nullptr);

    Mesh& kept = MakeMesh(3, {0, 1, 2});
    kept.SetIsReadable(false);
    kept.SetKeepIndices(true);
    kept.OnCreatedOrLoaded(0);
    // Keeping indices does not keep vertices: the vertex bytes go, and the 3 indices of 2 bytes
    // stay as 6 bytes.
    EXPECT_EQ(kept.GetVertexData().GetDataPtr(), nullptr);
    EXPECT_EQ(kept.GetSharedMeshData().indexBuffer.size(), 6u);
}

TEST_F(MeshTest, VertexSettersCheckCountsInTheirOrder)
{
    // Index 5 is in use, so the mesh needs at least 6 vertices and a shrink to 2 has to be refused
    // with the old count intact.
    Mesh& mesh = MakeMesh(6, {0, 1, 5});
    LogCapture log;
    const Vector3f two[2] = {};
    mesh.SetVertices(two, 2);
    EXPECT_EQ(log.CountMessage("Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                               "referenced by the triangles array."),
              1u);
    EXPECT_EQ(mesh.GetVertexCount(), 6u);

    const Vector3f five[5] = {};
    mesh.SetNormals(five, 5);
    EXPECT_EQ(log.CountMessage("Mesh.normals is out of bounds. The supplied array needs to be the same size as the "
                               "Mesh.vertices array."),
              1u);
    EXPECT_FALSE(mesh.GetVertexData().HasChannel(kVertexChannelNormal));
    const float uv[5 * 2] = {};
    // The message calls channel index 1 uv2, so the number in the text is one higher than the
    // argument.
    mesh.SetUV(1, uv, 2, 5);
    EXPECT_EQ(log.CountMessage("Mesh.uv2 is out of bounds. The supplied array needs to be the same size as the "
                               "Mesh.vertices array."),
              1u);
    // Channel 8 and a five-component uv add no message of their own, so the log stays at the three
    // errors above.
    mesh.SetUV(8, uv, 2, 6);
    mesh.SetUV(0, uv, 5, 6);
    EXPECT_EQ(log.GetCount(), 3u);

    const Vector3f six[6] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh.SetNormals(six, 6);
    EXPECT_TRUE(mesh.GetVertexData().HasChannel(kVertexChannelNormal));
    // A null pointer with count zero removes the channel instead of failing the size check.
    mesh.SetNormals(nullptr, 0);
    EXPECT_FALSE(mesh.GetVertexData().HasChannel(kVertexChannelNormal));

    // Growing keeps the old positions and gives the new colours white.
    const ColorRGBA32 colours[6] = {};
    mesh.SetColors(colours, 6);
    const Vector3f eight[8] = {{9, 9, 9}};
    // Growing from 6 to 8 vertices is allowed since index 5 stays valid. Vertex 0 keeps its stored
    // colour, and vertices 6 and 7 are the new ones.
    mesh.SetVertices(eight, 8);
    ColorRGBA32 read[8];
    mesh.ExtractColors32(read);
    EXPECT_EQ(read[0].r, 0);
    EXPECT_EQ(read[7].a, 255);
    ColorRGBAf floats[8];
    mesh.ExtractColorsFloat(floats);
    EXPECT_EQ(floats[7].g, 1.0f);
}

TEST_F(MeshTest, SetIndicesChecksThenMovesLaterSubMeshes)
{
    Mesh& mesh = MakeMesh(6, {});
    mesh.SetSubMeshCount(2, false);
    const uint32_t six[6] = {0, 1, 2, 3, 4, 5};
    ASSERT_TRUE(mesh.SetIndices(six, 6, 0, 0, kSetIndices32Bit, 0));
    ASSERT_TRUE(mesh.SetIndices(six, 3, 1, 0, kSetIndices32Bit, 0));
    // Indices arrive as 32-bit values but are stored as 16-bit ones, so the first sub-mesh takes 6
    // * 2 = 12 bytes and the second starts there.
    EXPECT_EQ(mesh.GetSubMesh(1).firstByte, 12u);

    LogCapture log;
    // The calls fail in turn for null data, sub-mesh 2 of 2, 4 indices for triangles, and index 5
    // plus base vertex 1 reaching vertex 6 of 6.
    const struct
    {
        const void* indices;
        uint32_t count, subMesh;
        int32_t topology;
        uint32_t baseVertex;
        const char* message;
    } failures[] = {
        {nullptr, 3, 0, 0, 0, "failed setting triangles. triangles is NULL"},
        {six, 3, 2, 0, 0, "Failed setting triangles. Submesh index is out of bounds."},
        {six, 4, 0, 0, 0, "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."},
        {six, 6, 0, 0, 1,
         "Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: 6, VertexCount: "
         "6"},
    };
    for (const auto& f : failures)
    {
        EXPECT_FALSE(mesh.SetIndices(f.indices, f.count, f.subMesh, f.topology, kSetIndices32Bit, f.baseVertex));
        EXPECT_EQ(log.CountMessage(f.message), 1u) << f.message;
    }
    // Four indices pass with topology 3, since the multiple-of-three rule belongs to triangles.
    EXPECT_TRUE(mesh.SetIndices(six, 4, 0, 3, kSetIndices32Bit, 0));
    ASSERT_TRUE(mesh.SetIndices(six + 3, 3, 0, 0, kSetIndices32Bit, 0));
    // Sub-mesh 0 now holds 3 indices, or 6 bytes, so sub-mesh 1 moves down to byte 6 and must
    // still read back unchanged.
    EXPECT_EQ(mesh.GetSubMesh(1).firstByte, 6u);
    EXPECT_EQ(Indices(mesh, 1), (std::vector<int32_t>{0, 1, 2}));
    // The used vertex range is derived from the indices: 3, 4 and 5 give a first vertex of 3 and a
    // count of 3.
    EXPECT_EQ(mesh.GetSubMesh(0).firstVertex, 3u);
    EXPECT_EQ(mesh.GetSubMesh(0).vertexCount, 3u);
}

TEST_F(MeshTest, SixteenBitIndicesRefuseValuesTheyCannotHold)
{
    std::vector<Vector3f> many(70000, Vector3f(0, 0, 0));
    Mesh& mesh = MakeMesh();
    mesh.SetVertices(many.data(), static_cast<uint32_t>(many.size()));
    LogCapture log;
    // Vertex 65536 exists among the 70000, so only the 16-bit storage, whose largest value is
    // 65535, can refuse it.
    const uint32_t big[3] = {0, 1, 65536};
    EXPECT_FALSE(mesh.SetIndices(big, 3, 0, 0, kSetIndices32Bit, 0));
    EXPECT_EQ(log.GetCount(), 1u);
    EXPECT_EQ(mesh.GetSubMesh(0).indexCount, 0u);
}

TEST_F(MeshTest, TrianglesFromEveryTopology)
{
    Mesh& mesh = MakeMesh(6, {});
    mesh.SetSubMeshCount(4, false);
    const uint32_t quad[5] = {0, 1, 2, 3, 4};
    const uint32_t strip[6] = {0, 1, 2, 2, 3, 4};
    mesh.SetIndices(quad, 4, 0, 2, kSetIndices32Bit, 0);
    // Five indices hold one whole quad and the fifth is left out. Base vertex 1 shifts 0, 1, 2, 3
    // to 1, 2, 3, 4 before the split into two triangles.
    mesh.SetIndices(quad, 5, 1, 2, kSetIndices32Bit, 1);
    mesh.SetIndices(strip, 6, 2, 1, kSetIndices32Bit, 0);
    mesh.SetIndices(quad, 4, 3, 4, kSetIndices32Bit, 0);
    EXPECT_EQ(Triangles(mesh, 0), (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(Triangles(mesh, 1), (std::vector<int32_t>{1, 2, 3, 1, 3, 4}));
    // The windows 1, 2, 2 and 2, 2, 3 repeat a vertex and are dropped. The last window, 2, 3, 4,
    // is at odd position 3, so its first two indices swap to keep the winding.
    EXPECT_EQ(Triangles(mesh, 2), (std::vector<int32_t>{0, 1, 2, 3, 2, 4}));
    LogCapture log;
    EXPECT_TRUE(Triangles(mesh, 3).empty());
    EXPECT_EQ(log.CountMessage("Failed getting triangles. Submesh topology is lines or points."), 1u);
    EXPECT_TRUE(Triangles(mesh, 4).empty());
    EXPECT_EQ(log.CountMessage("Failed getting triangles. Submesh index is out of bounds."), 1u);
    EXPECT_TRUE(Indices(mesh, 4).empty());
    EXPECT_EQ(log.CountMessage("Failed getting indices. Submesh index is out of bounds."), 1u);
    // Quads 2 + 2, strip 2 (degenerate windows count), line strip 3.
    EXPECT_EQ(mesh.GetPrimitiveCount(), 2u + 2u + 4u + 3u);
}

TEST_F(MeshTest, BoundsNormalsAndClear)
{
    Mesh& mesh = MakeMesh();
    mesh.RecalculateBounds();
    EXPECT_EQ(mesh.GetBounds().GetExtent(), Vector3f(0, 0, 0));
    const Vector3f square[4] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    mesh.SetVertices(square, 4);
    // SetVertices refreshes the bounds itself; no RecalculateBounds call is needed after it.
    EXPECT_EQ(mesh.GetBounds().GetCenter(), Vector3f(1, 1, 0));
    mesh.SetSubMeshCount(2, false);
    const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    mesh.SetIndices(triangles, 3, 0, 0, kSetIndices32Bit, 0);
    mesh.SetIndices(triangles, 2, 1, 3, kSetIndices32Bit, 0);
    EXPECT_EQ(mesh.GetSubMesh(0).localAABB.GetCenter(), Vector3f(1, 1, 0));
    LogCapture log;
    mesh.RecalculateNormals();
    // The sub-mesh with topology 3 has no triangles, so it is reported once and the normals still
    // come from the other sub-mesh.
    EXPECT_EQ(log.CountMessage("Failed getting triangles. Submesh topology is lines or points."), 1u);
    Vector3f normals[4];
    mesh.ExtractChannelAsFloats(kVertexChannelNormal, &normals[0].x, 3);
    EXPECT_EQ(normals[1], Vector3f(0, 0, 1));
    // Vertex 3 belongs to no triangle of sub-mesh 0, so its normal stays zero instead of being
    // normalised into garbage.
    EXPECT_EQ(normals[3], Vector3f(0, 0, 0));

    Matrix4x4f pose;
    pose.SetIdentity();
    mesh.SetBindPoses(&pose, 1);
    mesh.Clear(false);
    EXPECT_EQ(mesh.GetSubMeshCount(), 1u);
    // Clear(false) drops the geometry and extra sub-mesh but keeps the bounds and the bind pose.
    EXPECT_EQ(mesh.GetBounds().GetCenter(), Vector3f(1, 1, 0));
    EXPECT_EQ(mesh.GetSharedMeshData().bindPose.size(), 1u);
}

TEST_F(MeshTest, MarkDynamicDirtiesOnce)
{
    Mesh& mesh = MakeMesh();
    MeshTestUser& user = Make<MeshTestUser>();
    mesh.AddObjectUser(user);
    mesh.MarkDynamic();
    mesh.MarkDynamic();
    // The second call finds the flag already set and sends nothing.
    EXPECT_EQ(user.received.size(), 1u);
    EXPECT_NE(mesh.GetStateFlags() & kMeshDynamic, 0);
}

TEST_F(MeshTest, CopyTransformedMovesPointsTurnsNormalsAndKeepsTheIndexFormat)
{
    Mesh& source = MakeMesh(3, {0, 1, 2});
    const Vector3f up[3] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    source.SetNormals(up, 3);
    Matrix4x4f matrix;
    matrix.SetIdentity();
    // The matrix moves x by 5 and doubles y, so a point at (1, 1, 0) lands on (6, 2, 0).
    matrix.Get(0, 3) = 5;
    matrix.Get(1, 1) = 2;
    Mesh& copy = MakeMesh();
    copy.CopyTransformed(source, matrix);
    Vector3f points[3];
    copy.ExtractPositions(points);
    EXPECT_EQ(points[1], Vector3f(6, 2, 0));
    Vector3f normals[3];
    copy.ExtractChannelAsFloats(kVertexChannelNormal, &normals[0].x, 3);
    // The translation must not affect a direction, and the y scale must not leave a length other
    // than 1.
    EXPECT_EQ(normals[0], Vector3f(0, 1, 0));
    EXPECT_EQ(Indices(copy, 0), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(copy.GetIndexFormat(), source.GetIndexFormat());
}

TEST_F(MeshTest, CollisionMeshesComeFromThePhysicsModule)
{
    Mesh& mesh = MakeMesh(3, {0, 1, 2});
    // With no physics module the request gives null, and that result is not remembered: the same
    // request succeeds once a module is set.
    EXPECT_EQ(mesh.GetSharedConvexMesh(), nullptr);
    RecordingPhysics physics;
    SetIPhysics(&physics);
    EXPECT_NE(mesh.GetSharedConvexMesh(), nullptr);
    EXPECT_NE(mesh.GetSharedTriangleMesh(), nullptr);
    mesh.GetSharedTriangleMesh();
    // One convex and one triangle mesh were cooked; the repeated triangle request reused the first
    // result.
    EXPECT_EQ(physics.cooked, 2);
    const Vector3f moved[3] = {};
    mesh.SetVertices(moved, 3);
    EXPECT_EQ(mesh.GetCollisionData().dirty, 1);
    mesh.CleanupOnMainThread();
    EXPECT_EQ(physics.released, 2);
    // The recorder is a local object, so the global slot must be emptied before it is destroyed.
    SetIPhysics(nullptr);
}
} // namespace
