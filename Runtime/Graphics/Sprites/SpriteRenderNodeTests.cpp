/*
 * Draws a single sprite node through DrawSpriteRenderNode on a recording device and checks the
 * bytes, stride and indices that reach the dynamic vertex buffer. The fixture builds a quad and a
 * queue whose one node points at m_Node, so a test edits m_Node and then draws node 0. The tests
 * cover flips, colour conversion, a vertex layout without colour and the cases in which no chunk
 * may appear.
 */
#include "Runtime/Graphics/Sprites/SpriteRenderNode.h"

#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Graphics/Sprites/SpriteRenderData.h"
#include "Runtime/Graphics/Texture/TextureTestSupport.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/FastPropertyName.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t kPositionColorUV =
    (1u << kVertexChannelPosition) | (1u << kVertexChannelColor) | (1u << kVertexChannelTexCoord0);

class SpriteRenderNodeTest : public TextureTest
{
  protected:
    SpriteRenderNodeTest() : m_Queue(kMemTempAlloc)
    {
        // A quad from (1, 2) to (3, 4) with uvs (v, v + 0.5).
        SharedMeshData& mesh = m_Data.GetWritableMesh();
        ResizeSpriteMeshVertices(mesh, 4);
        ResizeSpriteMeshIndices(mesh, 6);
        const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
        std::memcpy(mesh.indexBuffer.data(), indices, sizeof(indices));
        const StrideIterator positions = mesh.vertexData.MakeStrideIterator(kVertexChannelPosition);
        const StrideIterator uvs = mesh.vertexData.MakeStrideIterator(kVertexChannelTexCoord0);
        // Bit 0 of v picks x and bit 1 picks y, so v = 0, 1, 2, 3 gives (1, 2), (3, 2), (1, 4),
        // (3, 4). Each write steps by the channel's own stride instead of assuming tightly packed
        // elements.
        for (uint32_t v = 0; v < 4; ++v)
        {
            const Vector3f p{1.0f + float(v & 1) * 2, 2.0f + float(v >> 1) * 2, 0};
            const Vector2f uv{float(v), float(v) + 0.5f};
            std::memcpy(positions.pointer + v * positions.stride, &p, sizeof(p));
            std::memcpy(uvs.pointer + v * uvs.stride, &uv, sizeof(uv));
        }
        m_Node = SpriteRenderNodeData{{1, 1, 1, 1}, 0, &mesh, 0};
        RenderNode& node = m_Queue.AddNode();
        node.rendererData = &m_Node;
        node.customProps = RenderNodeCustomProps{nullptr, 0};
        node.customPropsFlags = 0;
    }
    // The active colour space is global, so it is reset here, where it also happens when an
    // assertion has ended the test early.
    ~SpriteRenderNodeTest() override { SetActiveColorSpace(kUninitializedColorSpace); }

    SpriteRenderData m_Data;
    SpriteRenderNodeData m_Node;
    RenderNodeQueue m_Queue;
};

TEST_F(SpriteRenderNodeTest, FillsAChunkWithFlipsAndTheLinearColour)
{
    SetActiveColorSpace(kLinearColorSpace);
    // In linear space 0.5 becomes about 0.214, and 0.214 * 255 rounds to 55. Alpha is only scaled,
    // so 0.5 gives 128. Green keeps the fixture's 1 and gives 255.
    m_Node.color[0] = 0.5f;
    m_Node.color[2] = 0.0f;
    m_Node.color[3] = 0.5f;
    m_Node.flip = 0x0001;
    DrawSpriteRenderNode(m_Queue, 0, kPositionColorUV, 0);
    const auto& drawn = m_Device->GetRecordingDynamicVBO().drawn;
    ASSERT_EQ(drawn.size(), 1u);
    const auto& chunk = drawn[0];
    EXPECT_EQ(chunk.topology, 0);
    EXPECT_EQ(chunk.vertexStride, 12u + 4u + 8u);
    EXPECT_EQ(chunk.vertexCount, 4u);
    EXPECT_EQ(chunk.indices, (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
    ASSERT_EQ(chunk.vertexBytes.size(), 4u * 24u);
    for (uint32_t v = 0; v < 4; ++v)
    {
        // A vertex holds the position at byte 0, the colour at byte 12 and the uv at byte 16.
        const uint8_t* vertex = chunk.vertexBytes.data() + v * 24;
        float p[3];
        std::memcpy(p, vertex, sizeof(p));
        EXPECT_EQ(p[0], -(1.0f + float(v & 1) * 2)) << "x is mirrored";
        EXPECT_EQ(p[1], 2.0f + float(v >> 1) * 2);
        EXPECT_EQ(vertex[12], 55);
        EXPECT_EQ(vertex[13], 255);
        EXPECT_EQ(vertex[14], 0);
        EXPECT_EQ(vertex[15], 128);
        float uv[2];
        std::memcpy(uv, vertex + 16, sizeof(uv));
        EXPECT_EQ(uv[0], float(v));
        EXPECT_EQ(uv[1], float(v) + 0.5f);
    }
}

TEST_F(SpriteRenderNodeTest, WithoutColourTheVerticesCarryPositionAndUV)
{
    // Bit 8 mirrors y, as bit 0 mirrors x in the test above: vertex 0 at (1, 2) is drawn at (1,
    // -2).
    m_Node.flip = 0x0100;
    m_Node.maskInteraction = 1;
    DrawSpriteRenderNode(m_Queue, 0, (1u << kVertexChannelPosition) | (1u << kVertexChannelTexCoord0), 0);
    const auto& drawn = m_Device->GetRecordingDynamicVBO().drawn;
    ASSERT_EQ(drawn.size(), 1u);
    // Without the four colour bytes a vertex takes 12 + 8 = 20 bytes.
    EXPECT_EQ(drawn[0].vertexStride, 20u);
    float p[3];
    std::memcpy(p, drawn[0].vertexBytes.data(), sizeof(p));
    EXPECT_EQ(p[0], 1.0f);
    EXPECT_EQ(p[1], -2.0f);
    const auto stencil = m_Device->GetCallsNamed("SetStencilState");
    ASSERT_EQ(stencil.size(), 1u);
    EXPECT_EQ(stencil[0].arguments, "ptr,1");
}

TEST_F(SpriteRenderNodeTest, NothingIsDrawnWithoutAChunkOrGeometry)
{
    m_Device->GetRecordingDynamicVBO().SetRefuseChunks(true);
    DrawSpriteRenderNode(m_Queue, 0, kPositionColorUV, 0);
    // Chunks are granted again, so the empty result at the end comes from the missing geometry and
    // not from the refusal.
    m_Device->GetRecordingDynamicVBO().SetRefuseChunks(false);
    EXPECT_TRUE(m_Device->GetRecordingDynamicVBO().drawn.empty());

    m_Data.GetWritableMesh().indexBuffer.clear();
    DrawSpriteRenderNode(m_Queue, 0, kPositionColorUV, 0);
    m_Node.mesh = nullptr;
    DrawSpriteRenderNode(m_Queue, 0, kPositionColorUV, 0);
    EXPECT_TRUE(m_Device->GetRecordingDynamicVBO().drawn.empty());
}

TEST_F(SpriteRenderNodeTest, TheDrawFunctionMarksSpriteNodesAndThePropertyNamesAreRegistered)
{
    EXPECT_TRUE(IsSpriteRenderNodeDrawCallback(&DrawSpriteRenderNode));
    EXPECT_STREQ(GetSpriteRendererColorPropertyName().GetName(), "_RendererColor");
    EXPECT_STREQ(GetSpriteFlipPropertyName().GetName(), "_Flip");
}
} // namespace
