/*
 * Tests the draw helpers on a recording device, reading results back from its built-in parameter
 * block, the batcher's pending properties and the vertex bytes of recorded quads. The lightmap
 * test takes one state through several nodes, so its steps depend on their order. The quad tests
 * clear the recorded draws after making the camera, so the counts cover only the helper's own
 * call.
 */
#include "Runtime/Camera/RenderLoops/RenderLoopDrawHelpers.h"

#include "Runtime/Camera/CameraRendering/CameraRenderingTestFixture.h"
#include "Runtime/Camera/RenderLoops/RenderLoopBuiltins.h"
#include "Runtime/Camera/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/GfxDevice/BuiltinParamValues.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Commits the sheet's pending entries before searching it, so reading changes the sheet. A missing
// vector comes back as four times -9, which equals none of the values expected here, so a write
// that did not happen fails the comparison.
Vector4f PendingVector(DynamicPropertySheet& sheet, const char* name)
{
    sheet.CommitPending();
    FastPropertyName id;
    id.index = FastPropertyName::kBuiltinVectorTag | BuiltinVectorIndex(name);
    const int32_t index = sheet.FindVector(id);
    return index >= 0 ? sheet.GetVector(index) : Vector4f(-9, -9, -9, -9);
}

TEST(RenderLoopDrawHelpers, WorldTransformSignFollowsTheMirrorFlag)
{
    ScopedMainRecordingDevice device;
    BuiltinParamValues& block = device->GetBuiltinParamValuesForWrite();
    const int32_t index = BuiltinVectorIndex("vorun_WorldTransformParams");
    ASSERT_GE(index, 0);
    // Cleared after the block was fetched for writing, so the 1 read below can only come from the
    // helper.
    block.changed = 0;
    SetWorldTransformSign(device.Get(), true);
    EXPECT_EQ(block.vectors[index].w, -1.0f);
    EXPECT_EQ(block.changed, 1);
    SetWorldTransformSign(device.Get(), false);
    EXPECT_EQ(block.vectors[index].w, 1.0f);
}

TEST(RenderLoopDrawHelpers, LightmapScaleOffsetsAreWrittenOnlyWhenTheyChange)
{
    ScopedMainRecordingDevice device;
    RenderNodeQueue queue{MemLabelId(kMemTempAlloc)};
    RenderNode& lightmapped = queue.AddNode();
    lightmapped.lightmapIndex = 0;
    // A reserved index, so the node counts as lightmapped through index 0 alone. Its realtime
    // scale-offset is still expected in the block, because both vectors are written together.
    lightmapped.realtimeLightmapIndex = 0xFFFF;
    lightmapped.lightmapScaleOffset = Vector4f(0.5f, 0.25f, 0.125f, 0.0625f);
    lightmapped.realtimeLightmapScaleOffset = Vector4f(2, 3, 4, 5);
    RenderNode& staticBatched = queue.AddNode();
    // A full copy first, so the sub-mesh count is the one thing that sets this node apart from the
    // lightmapped one.
    staticBatched = lightmapped;
    staticBatched.staticBatchSubMeshCount = 2;
    RenderNode& unlit = queue.AddNode();
    // The lowest reserved index, which tests the edge of the comparison: 0xFFFD would still name a
    // lightmap.
    unlit.lightmapIndex = 0xFFFE;
    unlit.realtimeLightmapIndex = 0xFFFF;

    RenderNodeBatcher batcher(nullptr, queue, true, false);
    BuiltinParamValues& block = batcher.GetDeviceBlock();
    const int32_t st = BuiltinVectorIndex("vorun_LightmapST");
    const int32_t dynamicST = BuiltinVectorIndex("vorun_DynamicLightmapST");
    EXPECT_EQ(st, 0x41);
    EXPECT_EQ(dynamicST, 0x42);
    LightmapScaleOffsetState state;
    state.Init(&batcher, &block, nullptr);
    EXPECT_TRUE(state.defaultsCurrent);
    EXPECT_EQ(block.vectors[st], Vector4f(1, 1, 0, 0));
    EXPECT_EQ(block.vectors[dynamicST], Vector4f(1, 1, 0, 0));

    // Defaults current: nothing is written.
    state.Apply(unlit);
    // Init wrote its defaults to the block only, so the sheet is still empty if Apply added
    // nothing.
    EXPECT_TRUE(batcher.GetPendingProperties().IsEmpty());

    state.Apply(queue.GetNode(0));
    EXPECT_FALSE(state.defaultsCurrent);
    EXPECT_EQ(block.vectors[st], lightmapped.lightmapScaleOffset);
    EXPECT_EQ(block.vectors[dynamicST], lightmapped.realtimeLightmapScaleOffset);
    EXPECT_EQ(PendingVector(batcher.GetPendingProperties(), "vorun_LightmapST"), lightmapped.lightmapScaleOffset);

    // A statically batched node keeps its scale-offsets in its combined mesh: the defaults go out.
    batcher.GetPendingProperties().Clear(true);
    // The lightmapped node before left defaultsCurrent false, which is why this node causes a
    // write while the unlit one above did not.
    state.Apply(queue.GetNode(1));
    EXPECT_TRUE(state.defaultsCurrent);
    EXPECT_EQ(block.vectors[st], Vector4f(1, 1, 0, 0));
    EXPECT_EQ(PendingVector(batcher.GetPendingProperties(), "vorun_DynamicLightmapST"), Vector4f(1, 1, 0, 0));
}

class FullScreenQuadTest : public CameraRenderingTest
{
};

TEST_F(FullScreenQuadTest, OneQuadCarriesTheCornerRaysAsNormals)
{
    Camera& camera = MakeCamera();
    RecordingDynamicVBO& vbo = m_Device->GetRecordingDynamicVBO();
    vbo.drawn.clear();
    // x runs from 0.25 to 0.25 + 0.5 = 0.75 and y from 0 to 1, so a mix-up of the axes, or of size
    // and far edge, would show in the positions.
    const Rectf rect(0.25f, 0.0f, 0.5f, 1.0f);
    DrawFullScreenQuadWithRays(m_Device.Get(), camera, 0x3, rect, 10.0f);
    ASSERT_EQ(vbo.drawn.size(), 1u);
    const RecordingDynamicVBO::DrawnChunk& chunk = vbo.drawn[0];
    ASSERT_EQ(chunk.vertexCount, 4u);
    // The loop below steps through the raw bytes by this size, so a different stride would make it
    // read across vertices.
    ASSERT_EQ(chunk.vertexStride, sizeof(ImmediateVertexData));
    const Vector3f viewport[4] = {
        {0.25f, 0.0f, 10.0f}, {0.25f, 1.0f, 10.0f}, {0.75f, 1.0f, 10.0f}, {0.75f, 0.0f, 10.0f}};
    for (uint32_t i = 0; i < 4; ++i)
    {
        ImmediateVertexData vertex;
        std::memcpy(&vertex, chunk.vertexBytes.data() + i * sizeof(vertex), sizeof(vertex));
        // Positions are compared exactly, as 0.25 + 0.5 has no rounding error in binary; the rays
        // get a float tolerance.
        EXPECT_EQ(vertex.position[0], viewport[i].x) << i;
        EXPECT_EQ(vertex.position[1], viewport[i].y) << i;
        EXPECT_EQ(vertex.position[2], 0.0f) << i;
        const Vector3f ray = camera.ViewportToCameraPoint(viewport[i]);
        EXPECT_FLOAT_EQ(vertex.normal[0], ray.x) << i;
        EXPECT_FLOAT_EQ(vertex.normal[1], ray.y) << i;
        EXPECT_FLOAT_EQ(vertex.normal[2], ray.z) << i;
    }
}
TEST_F(FullScreenQuadTest, SinglePassStereoDrawsOneQuadPerEyeAndRestoresTheEyeMask)
{
    Camera& camera = MakeCamera();
    RecordingDynamicVBO& vbo = m_Device->GetRecordingDynamicVBO();
    vbo.drawn.clear();
    m_Device->SetSinglePassStereo(1);
    // Both eyes. The helper sets 1 and then 2 while drawing, so finding 3 afterwards shows that
    // the mask was put back.
    m_Device->SetStereoEyeMask(3);
    const Rectf rect(0.0f, 0.0f, 1.0f, 1.0f);
    DrawFullScreenQuadWithRays(m_Device.Get(), camera, 0x3, rect, 5.0f);
    EXPECT_EQ(m_Device->GetStereoEyeMask(), 3);
    ASSERT_EQ(vbo.drawn.size(), 2u);
    Vector3f corners[4];
    // Corners of eye 1 are compared with the second quad, which also fixes the order of the eyes.
    camera.CalculateFrustumCorners(rect, 5.0f, 1, corners);
    ImmediateVertexData vertex;
    // Skips two vertices to reach the third, the corner at (1, 1), which pairs with corners[2].
    std::memcpy(&vertex, vbo.drawn[1].vertexBytes.data() + 2 * sizeof(vertex), sizeof(vertex));
    EXPECT_FLOAT_EQ(vertex.normal[0], corners[2].x);
    EXPECT_FLOAT_EQ(vertex.normal[2], corners[2].z);
    m_Device->SetSinglePassStereo(0);
}
} // namespace
