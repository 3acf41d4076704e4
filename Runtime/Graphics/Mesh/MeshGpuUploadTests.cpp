/*
 * Checks what reaches the device when a mesh is uploaded, by reading the descriptors and bytes
 * that a recording device keeps for its buffers. The tests cover plain and dynamic uploads,
 * rejected bounds, triangle-list forms, skin buffers and channel conversion. Bone bounds and index
 * validation are tested on the same fixture though they need no upload. Some tests change the
 * global graphics caps and put them back at the end, since later tests read the same caps.
 */
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawBuffers.h"
#include "Runtime/Graphics/Mesh/MeshTestSupport.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
class MeshGpuUploadTest : public MeshTest
{
  protected:
    // The cast holds because the buffers come from the fixture's recording device, which creates
    // this type.
    static const RecordingGfxBuffer& Recorded(const GfxBuffer* buffer)
    {
        return *static_cast<const RecordingGfxBuffer*>(buffer);
    }
    // `firstByte` is in bytes and `count` in indices. Index must match the mesh's index size, 2
    // bytes in these tests, or neighbouring indices would be read as one.
    template <typename Index>
    static std::vector<Index> IndicesOf(const GfxBuffer* buffer, uint32_t firstByte, uint32_t count)
    {
        std::vector<Index> out(count);
        std::memcpy(out.data(), Recorded(buffer).bytes.data() + firstByte, count * sizeof(Index));
        return out;
    }

    ScopedMainRecordingDevice m_Device;
};

TEST_F(MeshGpuUploadTest, UploadFillsTheDescriptorsAndMapsBackTheMeshBytes)
{
    Mesh& mesh = MakeMesh(4, {0, 1, 2, 0, 2, 3});
    // Eight floats make two per vertex. Added to 12 bytes of position they give the stride of 20
    // checked below, all in stream 0.
    mesh.SetUV(0, std::vector<float>(8, 0.5f).data(), 2, 4);
    mesh.SetName("Quad");
    mesh.CreateGpuBuffers();

    const MeshGpuData& gpu = mesh.GetGpuData();
    ASSERT_NE(gpu.streams[0].buffer, nullptr);
    EXPECT_EQ(gpu.streams[1].buffer, nullptr);
    const VertexData& vertices = mesh.GetVertexData();
    const RecordingGfxBuffer& stream = Recorded(gpu.streams[0].buffer);
    EXPECT_EQ(stream.desc.size, 4u * 20u);
    EXPECT_EQ(stream.desc.target, kGfxBufferTargetVertex);
    EXPECT_EQ(stream.desc.dynamicUsage, 0);
    EXPECT_EQ(stream.desc.usageMode, 0);
    EXPECT_EQ(stream.desc.stride, 20);
    EXPECT_EQ(stream.desc.bufferID, 0);
    EXPECT_EQ(gpu.streams[0].stride, 20u);
    EXPECT_EQ(0, std::memcmp(stream.bytes.data(), vertices.GetDataPtr(), stream.bytes.size()));

    const RecordingGfxBuffer& index = Recorded(gpu.indexBuffer);
    EXPECT_EQ(index.desc.size, 12u);
    EXPECT_EQ(index.desc.target, kGfxBufferTargetIndex);
    EXPECT_EQ(index.desc.stride, 2);
    EXPECT_EQ(IndicesOf<uint16_t>(gpu.indexBuffer, 0, 6), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(mesh.GetStateFlags() & (kMeshVertexDataDirty | kMeshIndexDataDirty), 0);
    // Compared by pointer: the manager must return the same format object for the same channels.
    EXPECT_EQ(gpu.vertexFormat, GetMeshVertexFormatManager().GetMeshVertexFormat(vertices.GetChannels()));
}

TEST_F(MeshGpuUploadTest, DynamicMeshesReuseTheirBuffersAndStaticOnesGetNewOnes)
{
    for (const bool dynamic : {true, false})
    {
        SCOPED_TRACE(dynamic);
        Mesh& mesh = MakeMesh(3, {0, 1, 2});
        if (dynamic)
            mesh.MarkDynamic();
        mesh.CreateGpuBuffers();
        const GfxBuffer* vertexBuffer = mesh.GetGpuData().streams[0].buffer;
        // Counted after the first upload, so the difference below covers only the second one.
        const size_t created = m_Device->CountCalls("CreateBuffer");
        const Vector3f moved[3] = {{5, 0, 0}, {6, 0, 0}, {7, 0, 0}};
        mesh.SetVertices(moved, 3);
        mesh.CreateGpuBuffers();
        // Moving vertices leaves the indices clean, so a static mesh creates exactly one new
        // buffer, for its vertices, and a dynamic mesh none.
        EXPECT_EQ(m_Device->CountCalls("CreateBuffer") - created, dynamic ? 0u : 1u);
        if (dynamic)
        {
            EXPECT_EQ(mesh.GetGpuData().streams[0].buffer, vertexBuffer);
        }
        const RecordingGfxBuffer& stream = Recorded(mesh.GetGpuData().streams[0].buffer);
        EXPECT_EQ(stream.desc.dynamicUsage, dynamic ? 1 : 0);
        float x = 0;
        // Position x of the third vertex lies two strides in and was moved to 7, which proves the
        // new bytes arrived in the reused buffer as well as in the new one.
        std::memcpy(&x, stream.bytes.data() + 2 * stream.desc.stride, sizeof(x));
        EXPECT_EQ(x, 7.0f);
    }
}

TEST_F(MeshGpuUploadTest, AbnormalBoundsLogOnceClearTheMeshAndUploadNothing)
{
    // 1e20 is finite, but its square exceeds the float range, so it is rejected just as the NaN
    // is.
    for (const float x : {std::numeric_limits<float>::quiet_NaN(), 1e20f})
    {
        Mesh& mesh = MakeMesh(3, {0, 1, 2});
        mesh.SetBounds(AABB(Vector3f(x, 0, 0), Vector3f(1, 1, 1)));
        m_Device->ClearCalls();
        LogCapture log;
        mesh.CreateGpuBuffers();
        EXPECT_EQ(log.GetCount(), 1u);
        EXPECT_NE(log.GetEntries()[0].message.find("abnormal mesh bounds"), std::string::npos);
        EXPECT_EQ(m_Device->CountCalls("CreateBuffer"), 0u);
        EXPECT_EQ(mesh.GetVertexCount(), 0u);
        EXPECT_EQ(mesh.GetBounds().GetCenter().x, 0.0f);
        EXPECT_EQ(mesh.GetGpuData().indexBuffer, nullptr);
    }
}

TEST_F(MeshGpuUploadTest, StripAndQuadSubMeshesGetTheirTriangleListForms)
{
    Mesh& mesh = MakeMesh(5, {0, 1, 2});
    mesh.SetSubMeshCount(2, false);
    // As a strip this gives 0, 1, 2, then two degenerate triangles around the doubled 2, then 2,
    // 3, 4. The last sits at an odd position, so its first two corners swap to 3, 2, 4.
    const uint32_t strip[] = {0, 1, 2, 2, 3, 4};
    const uint32_t quad[] = {0, 1, 2, 3};
    ASSERT_TRUE(mesh.SetIndices(strip, 6, 0, kPrimitiveTriangleStrip, kSetIndices32Bit, 0));
    ASSERT_TRUE(mesh.SetIndices(quad, 4, 1, kPrimitiveQuads, kSetIndices32Bit, 0));
    mesh.CreateGpuBuffers();

    const GfxBuffer* indexBuffer = mesh.GetGpuData().indexBuffer;
    // The ten original indices fill bytes 0 to 19, so the strip's list starts at byte 20 and the
    // quad's at byte 32, up to 44 in total.
    const SubMesh& stripMesh = mesh.GetSubMesh(0);
    EXPECT_EQ(stripMesh.triangleListIndexCount, 6u);
    EXPECT_EQ(IndicesOf<uint16_t>(indexBuffer, stripMesh.triangleListFirstByte, 6),
              (std::vector<uint16_t>{0, 1, 2, 3, 2, 4}));
    // Without tessellation the quad sub-mesh is drawn from its list, so the range points at the
    // appended indices and not at its own four.
    const DrawBuffersRange quadRange = mesh.GetSubMeshDrawRange(1, false);
    EXPECT_EQ(quadRange.topology, kPrimitiveTriangles);
    EXPECT_EQ(quadRange.indexCount, 6u);
    EXPECT_EQ(IndicesOf<uint16_t>(indexBuffer, quadRange.firstIndexByte, 6), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    // Under tessellation quads stay quads and strips become lists.
    EXPECT_EQ(mesh.GetSubMeshDrawRange(1, true).topology, kPrimitiveQuads);
    EXPECT_EQ(mesh.GetSubMeshDrawRange(0, true).topology, kPrimitiveTriangles);
    EXPECT_EQ(mesh.GetSubMeshDrawRange(0, false).topology, kPrimitiveTriangleStrip);
    // The copy the device read was temporary: flags 0 for the index upload.
    EXPECT_EQ(Recorded(indexBuffer).desc.size, (6u + 4u + 6u + 6u) * 2u);
}

TEST_F(MeshGpuUploadTest, BoneWeightFormsAndSkinBuffers)
{
    Mesh& mesh = MakeMesh(2, {0, 1, 1});
    // Vertex 0 spreads its weight over three bones. Vertex 1 has all of it on its third bone, so
    // its first two weights are both zero.
    const BoneWeights4 skin[2] = {{{0.6f, 0.2f, 0.2f, 0.0f}, {1, 0, 2, 0}}, {{0.0f, 0.0f, 1.0f, 0.0f}, {3, 1, 2, 0}}};
    mesh.SetBoneWeights(skin, 2);
    // There is no three-bone form, so 3 yields null, while 4 returns the stored weights without a
    // conversion.
    EXPECT_EQ(mesh.GetBoneWeights(3), nullptr);
    EXPECT_EQ(mesh.GetBoneWeights(4), mesh.GetSharedMeshData().skin.data());
    const auto* two = static_cast<const BoneWeights2*>(mesh.GetBoneWeights(2));
    ASSERT_NE(two, nullptr);
    // Cut to two bones, 0.6 and 0.2 are scaled to sum to one: 0.6 / 0.8 = 0.75 and 0.2 / 0.8 =
    // 0.25.
    EXPECT_FLOAT_EQ(two[0].weight[0], 0.75f);
    EXPECT_FLOAT_EQ(two[0].weight[1], 0.25f);
    EXPECT_EQ(two[0].boneIndex[0], 1);
    // Weights that sum to zero go whole to the first bone.
    EXPECT_EQ(two[1].weight[0], 1.0f);
    EXPECT_EQ(two[1].weight[1], 0.0f);
    const auto* one = static_cast<const int32_t*>(mesh.GetBoneWeights(1));
    // The one-bone form is a bare index per vertex; vertex 1 keeps its first bone, 3, though that
    // bone's weight is zero.
    EXPECT_EQ(one[1], 3);

    GfxBuffer* buffer = mesh.GetSkinBuffer(2);
    ASSERT_NE(buffer, nullptr);
    // The second request returns the cached buffer and does not create another.
    EXPECT_EQ(mesh.GetSkinBuffer(2), buffer);
    const RecordingGfxBuffer& recorded = Recorded(buffer);
    // Two vertices of 16 bytes: two weights and two bone indices, four bytes each.
    EXPECT_EQ(recorded.desc.size, 32u);
    EXPECT_EQ(recorded.desc.stride, 16);
    EXPECT_EQ(recorded.desc.target, kGfxBufferTargetVertex);
    EXPECT_EQ(0, std::memcmp(recorded.bytes.data(), two, 32));
    const size_t live = m_Device->GetLiveBufferCount();
    mesh.ClearSkinCaches();
    // One buffer fewer is alive, so clearing the caches frees the device buffer along with the
    // converted weights.
    EXPECT_EQ(m_Device->GetLiveBufferCount(), live - 1);
}

TEST_F(MeshGpuUploadTest, ComputeSkinningTakesBufferIdsForSkinnedStreams)
{
    // Both caps are required by DeviceSkinsWithCompute; one alone would leave the stream an
    // ordinary vertex buffer.
    GetGraphicsCaps().shaderCapabilityBits |= GraphicsCaps::kShaderCapabilityCompute;
    GetGraphicsCaps().hasComputeSkinning = true;
    Mesh& mesh = MakeMesh(2, {0, 1, 1});
    const BoneWeights4 skin[2] = {};
    mesh.SetBoneWeights(skin, 2);
    mesh.CreateGpuBuffers();
    // 5 is the compute-skinned vertex target, used here because the stream holds positions.
    EXPECT_EQ(Recorded(mesh.GetGpuData().streams[0].buffer).desc.target, 5);
    EXPECT_NE(Recorded(mesh.GetGpuData().streams[0].buffer).desc.bufferID, 0);
    // With compute skinning the weights go into a structured buffer, where the test above got a
    // vertex buffer.
    EXPECT_EQ(Recorded(mesh.GetSkinBuffer(4)).desc.target, kGfxBufferTargetStructured);
    GetGraphicsCaps().shaderCapabilityBits &= ~GraphicsCaps::kShaderCapabilityCompute;
    GetGraphicsCaps().hasComputeSkinning = false;
}

TEST_F(MeshGpuUploadTest, BoneIndicesAndBoneBounds)
{
    Mesh& mesh = MakeMesh(3, {0, 1, 2});
    Matrix4x4f poses[3];
    for (Matrix4x4f& pose : poses)
        pose.SetIdentity();
    poses[1].SetTranslate(Vector3f(10, 0, 0));
    mesh.SetBindPoses(poses, 3);
    // Vertex 0 follows bone 0, vertex 1 is shared by bones 0 and 1, and vertex 2 follows bone 2.
    const BoneWeights4 skin[3] = {
        {{1, 0, 0, 0}, {0, 0, 0, 0}}, {{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}}, {{1, 0, 0, 0}, {2, 0, 0, 0}}};
    mesh.SetBoneWeights(skin, 3);
    // The highest index used is 2, which fits three bones but not two.
    EXPECT_TRUE(mesh.ValidateBoneIndices(3));
    EXPECT_FALSE(mesh.ValidateBoneIndices(2));
    const dynamic_array<MinMaxAABB>& bounds = mesh.GetCachedBonesBounds();
    ASSERT_EQ(bounds.size(), 3u);
    // Vertex x = index, y = index % 2.
    EXPECT_EQ(bounds[0].m_Min, Vector3f(0, 0, 0));
    EXPECT_EQ(bounds[0].m_Max, Vector3f(1, 1, 0));
    // Bone bounds are in bone space: vertex 1 at (1, 1, 0) goes through bind pose 1, a shift of 10
    // in x, to (11, 1, 0). Bone 0 spans vertices 0 and 1 unshifted.
    EXPECT_EQ(bounds[1].m_Min, Vector3f(11, 1, 0));
    EXPECT_EQ(bounds[2].m_Min, Vector3f(2, 0, 0));

    BoneWeights4 bad[3] = {skin[0], skin[1], skin[2]};
    bad[2].boneIndex[0] = -1;
    mesh.SetBoneWeights(bad, 3);
    // Two rounds show that a failed result is not cached: the second call checks again and logs
    // again.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        LogCapture log;
        EXPECT_TRUE(mesh.GetCachedBonesBounds().empty());
        EXPECT_EQ(log.CountMessage("Bone index is not within the number of bones."), 1u);
    }
    // The index is -1, so no bone count, however large, makes it valid.
    EXPECT_FALSE(mesh.ValidateBoneIndices(100));
}

TEST_F(MeshGpuUploadTest, ChannelsTheDeviceCannotFetchBecomeFloats)
{
    Mesh& mesh = MakeMesh(2, {0, 1, 1});
    // The caps have no bit for four components of this format, so the conversion must turn the
    // channel into three floats.
    mesh.AddChannelWithFormat(kVertexChannelNormal, {kVertexFormatSNorm8, 4});
    const Vector3f normals[2] = {{0, 1, 0}, {1, 0, 0}};
    mesh.SetNormals(normals, 2);
    mesh.ConvertUnsupportedChannelFormats();
    const ChannelInfo& normal = mesh.GetVertexData().GetChannel(kVertexChannelNormal);
    EXPECT_EQ(normal.format, kVertexFormatFloat32);
    EXPECT_EQ(normal.GetDimension(), 3);
    std::vector<float> out(6);
    mesh.ExtractChannelAsFloats(kVertexChannelNormal, out.data(), 3);
    // Three floats per vertex: out[1] is y of the first normal and out[3] is x of the second. The
    // tolerance allows for the rounding to eight bits before the conversion.
    EXPECT_NEAR(out[1], 1.0f, 0.01f);
    EXPECT_NEAR(out[3], 1.0f, 0.01f);

    // A supported dimension keeps its format.
    Mesh& other = MakeMesh(2, {0, 1, 1});
    // 0xF sets bits 0 to 3, which allows one to four components, so the same channel now stays as
    // it is.
    GetGraphicsCaps().vertexFormatDimensionMasks[kVertexFormatSNorm8] = 0xF;
    other.AddChannelWithFormat(kVertexChannelNormal, {kVertexFormatSNorm8, 4});
    other.ConvertUnsupportedChannelFormats();
    EXPECT_EQ(other.GetVertexData().GetChannel(kVertexChannelNormal).format, kVertexFormatSNorm8);
    GetGraphicsCaps().vertexFormatDimensionMasks[kVertexFormatSNorm8] = 0;
}
} // namespace
