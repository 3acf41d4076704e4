/*
 * Checks mesh draw records against a recording graphics device: sub-mesh clamping, buffer
 * selection, stream replacement and the lifetime of held data. Each test makes a mesh, creates its
 * GPU buffers, fills a record with Init, queries it and releases it. Init does not release old
 * contents, so a record is released before it is filled again.
 */
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"

#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class MeshRenderingDataTest : public MeshTest
{
  protected:
    // Built after the MeshTest base and destroyed before ~MeshTest runs, so the fixture's meshes
    // are cleaned up after this member is gone.
    ScopedMainRecordingDevice m_Device;
};

TEST_F(MeshRenderingDataTest, RangesClampToTheLastSubMeshAndNameTheMeshBuffers)
{
    Mesh& mesh = MakeMesh(6, {0, 1, 2});
    mesh.SetSubMeshCount(3, false);
    const uint32_t second[] = {1, 2, 3};
    const uint32_t quad[] = {2, 3, 4, 5};
    mesh.SetIndices(second, 3, 1, kPrimitiveTriangles, kSetIndices32Bit, 0);
    mesh.SetIndices(quad, 4, 2, kPrimitiveQuads, kSetIndices32Bit, 0);
    mesh.CreateGpuBuffers();

    MeshRenderingData record;
    MeshRenderingData::Init(record, mesh, nullptr, 42, nullptr, nullptr);
    MeshDrawBuffers buffers;
    DrawBuffersRange range;
    // Sub-mesh 2 is the last, so 7 and 0xFFFFFFFF must give the same range as 2. Its quad of 4
    // indices is drawn as two triangles, hence 6 indices starting at the triangle-list offset.
    for (const uint32_t asked : {7u, 2u, 0xFFFFFFFFu})
    {
        ASSERT_TRUE(MeshRenderingData::GetDrawBuffersAndRange(record, 1, asked, buffers, range, false));
        EXPECT_EQ(range.topology, kPrimitiveTriangles);
        EXPECT_EQ(range.indexCount, 6u);
        EXPECT_EQ(range.firstIndexByte, mesh.GetSubMesh(2).triangleListFirstByte);
    }
    EXPECT_EQ(buffers.indexBuffer, mesh.GetGpuData().indexBuffer);
    EXPECT_EQ(buffers.streams[0].buffer, mesh.GetGpuData().streams[0].buffer);
    ASSERT_TRUE(MeshRenderingData::GetDrawBuffersAndRange(record, 1, 1, buffers, range, false));
    EXPECT_EQ(range.firstIndexByte, mesh.GetSubMesh(1).firstByte);

    // The record keeps what it took while the mesh changes.
    const SharedMeshData* held = record.sharedMeshData;
    // The record still holds a reference, so the mesh must move to new shared data instead of
    // writing into the block the record reads.
    const Vector3f moved[6] = {};
    mesh.SetVertices(moved, 6);
    EXPECT_NE(&mesh.GetSharedMeshData(), held);
    EXPECT_EQ(record.sharedMeshData->vertexData.GetVertexCount(), 6u);
    MeshRenderingData::Release(record);
    EXPECT_EQ(record.sharedMeshData, nullptr);
}

TEST_F(MeshRenderingDataTest, AnExtraStreamReplacesStreamZero)
{
    Mesh& mesh = MakeMesh(3, {0, 1, 2});
    mesh.CreateGpuBuffers();
    GfxBufferDesc desc{};
    // Three vertices of 12 bytes each.
    desc.size = 36;
    desc.target = kGfxBufferTargetVertex;
    GfxBuffer* skinned = m_Device->CreateBuffer(desc, nullptr, 0);
    MeshRenderingData record;
    MeshRenderingData::Init(record, mesh, nullptr, 1, skinned, nullptr);
    MeshDrawBuffers buffers;
    ASSERT_TRUE(MeshRenderingData::GetMeshBuffers(record, 1, buffers, false, false));
    EXPECT_EQ(buffers.streams[0].buffer, skinned);
    // No stride was set in the descriptor; the 12 comes from the mesh's own stream 0.
    EXPECT_EQ(buffers.streams[0].stride, 12u);
    MeshRenderingData::Release(record);

    Mesh& empty = MakeMesh();
    MeshRenderingData::Init(record, empty, nullptr, 1, nullptr, nullptr);
    // A mesh without vertices fails and also clears `buffers`, which still held the stream from
    // the query above.
    EXPECT_FALSE(MeshRenderingData::GetMeshBuffers(record, 1, buffers, false, false));
    EXPECT_EQ(buffers.streamCount, 0);
    MeshRenderingData::Release(record);
    // Release only forgets the extra stream's pointer, so the test deletes the buffer itself.
    m_Device->DeleteBuffer(skinned);
}
} // namespace
