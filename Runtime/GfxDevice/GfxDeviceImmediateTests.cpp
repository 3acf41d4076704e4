/*
 * Drives immediate-mode batches through a recording device and checks what reaches its dynamic
 * buffer. Emit sends vertices whose x is their index, and VertexX reads it back from the recorded
 * bytes, so a test can tell which vertex landed where in a chunk. Drawn and released chunks are
 * checked separately, because a chunk can be given back without a draw. The fixture marks a vertex
 * shader active before each test, as otherwise ImmediateEnd refuses to draw.
 */
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class GfxDeviceImmediateTest : public testing::Test
{
  protected:
    void SetUp() override { device.SetShaderActive(kShaderVertex, true); }

    void Emit(int32_t topology, int count)
    {
        device.ImmediateBegin(topology, 1);
        for (int i = 0; i < count; ++i)
            device.ImmediateVertex(static_cast<float>(i), 0.0f, 0.0f);
        device.ImmediateEnd();
    }
    // Position is the first member of the vertex, so x is the first float at each stride; memcpy
    // reads it from the byte array without alignment concerns.
    static float VertexX(const RecordingDynamicVBO::DrawnChunk& chunk, int index)
    {
        float x;
        std::memcpy(&x, chunk.vertexBytes.data() + index * sizeof(ImmediateVertexData), sizeof(x));
        return x;
    }

    RecordingGfxDevice device;
};

TEST_F(GfxDeviceImmediateTest, ALongStripContinuesInTheNextChunkWithoutAGap)
{
    Emit(kPrimitiveTriangleStrip, 1000);
    const auto& drawn = device.GetRecordingDynamicVBO().drawn;
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].vertexCount, 768u);
    EXPECT_EQ(drawn[0].vertexStride, 88u);
    // 1000 - 768 = 232 new vertices follow the two repeated ones, 766 and 767.
    EXPECT_EQ(drawn[1].vertexCount, 2u + 232u);
    EXPECT_EQ(VertexX(drawn[1], 0), 766.0f);
    EXPECT_EQ(VertexX(drawn[1], 1), 767.0f);
    EXPECT_EQ(VertexX(drawn[1], 2), 768.0f);
}

TEST_F(GfxDeviceImmediateTest, TrianglesFillOneChunkBeforeTheNextStarts)
{
    // The 768th vertex draws the chunk and opens another, which ImmediateEnd releases empty.
    Emit(kPrimitiveTriangles, 768);
    EXPECT_EQ(device.GetRecordingDynamicVBO().drawn.size(), 1u);
    device.GetRecordingDynamicVBO().drawn.clear();
    Emit(kPrimitiveTriangles, 769);
    const auto& drawn = device.GetRecordingDynamicVBO().drawn;
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].vertexCount, 768u);
    // A full chunk is released and a new one opened at once; the 769th vertex alone makes no
    // triangle: its chunk is released, not drawn. Two releases for each run.
    EXPECT_EQ(device.GetRecordingDynamicVBO().releasedCount, 4u);
}

TEST_F(GfxDeviceImmediateTest, LineStripsAreNotContinued)
{
    Emit(kPrimitiveLineStrip, 770);
    const auto& drawn = device.GetRecordingDynamicVBO().drawn;
    ASSERT_EQ(drawn.size(), 2u);
    // The second chunk holds just vertices 768 and 769, with no copy of 767 in front.
    EXPECT_EQ(drawn[1].vertexCount, 2u);
    EXPECT_EQ(VertexX(drawn[1], 0), 768.0f);
}

TEST_F(GfxDeviceImmediateTest, TooFewVerticesDrawNothingButReleaseTheChunk)
{
    Emit(kPrimitiveTriangles, 2);
    EXPECT_EQ(device.GetRecordingDynamicVBO().drawnCount, 0u);
    EXPECT_EQ(device.GetRecordingDynamicVBO().releasedCount, 1u);
}

TEST_F(GfxDeviceImmediateTest, ASecondBeginKeepsTheFirstBatch)
{
    device.ImmediateBegin(kPrimitiveLines, 1);
    device.ImmediateVertex(1, 0, 0);
    // Ignored, so the two vertices make one line; as triangles they would have drawn nothing.
    device.ImmediateBegin(kPrimitiveTriangles, 1);
    device.ImmediateVertex(2, 0, 0);
    device.ImmediateEnd();
    const auto& drawn = device.GetRecordingDynamicVBO().drawn;
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].topology, kPrimitiveLines);
    EXPECT_EQ(drawn[0].vertexCount, 2u);
}

TEST_F(GfxDeviceImmediateTest, AttributesPersistAndUnknownUnitsAreIgnored)
{
    device.ImmediateBegin(kPrimitiveTriangles, 0xFF);
    // Attributes come after ImmediateBegin, which resets them.
    device.ImmediateColor(0.5f, 0.25f, 0.0f, 1.0f);
    device.ImmediateNormal(0.0f, 1.0f, 0.0f);
    device.ImmediateTexCoordAll(3.0f, 3.0f, 3.0f);
    device.ImmediateTexCoord(5, 9.0f, 9.0f, 9.0f);
    device.ImmediateTexCoord(2, 1.0f, 2.0f, 3.0f);
    for (int i = 0; i < 3; ++i)
        device.ImmediateVertex(0, 0, 0);
    device.ImmediateEnd();
    const auto& chunk = device.GetRecordingDynamicVBO().drawn.at(0);
    ImmediateVertexData vertex;
    // Reads the third vertex, at byte 176, to show that attributes set once reach later vertices
    // too.
    std::memcpy(&vertex, chunk.vertexBytes.data() + 2 * sizeof(vertex), sizeof(vertex));
    EXPECT_EQ(vertex.color[1], 0.25f);
    EXPECT_EQ(vertex.normal[1], 1.0f);
    EXPECT_EQ(vertex.texCoords[0][0], 3.0f);
    EXPECT_EQ(vertex.texCoords[2][2], 3.0f);
    EXPECT_EQ(vertex.texCoords[3][0], 3.0f);
}

TEST_F(GfxDeviceImmediateTest, DrawingWithoutAShaderIsRefused)
{
    device.SetShaderActive(kShaderVertex, false);
    LogCapture log;
    Emit(kPrimitiveTriangles, 3);
    EXPECT_TRUE(log.Contains("GL.End requires material.SetPass before!"));
    EXPECT_EQ(device.GetRecordingDynamicVBO().drawnCount, 0u);
    // ImmediateEnd still gives the chunk back when it refuses the draw.
    EXPECT_EQ(device.GetRecordingDynamicVBO().releasedCount, 1u);
}

TEST_F(GfxDeviceImmediateTest, AFailedChunkMakesTheVerticesDoNothing)
{
    // With the write pointer left null, ImmediateVertex and ImmediateEnd return early, so the one
    // release counted below comes from the acquire and not from ImmediateEnd.
    device.GetRecordingDynamicVBO().SetRefuseChunks(true);
    Emit(kPrimitiveTriangles, 3);
    // The failed acquire commits its chunk empty; nothing is drawn.
    EXPECT_EQ(device.GetRecordingDynamicVBO().releasedCount, 1u);
    EXPECT_EQ(device.GetRecordingDynamicVBO().drawnCount, 0u);
    EXPECT_EQ(device.GetImmediateModeState().writePointer, nullptr);
}
} // namespace
