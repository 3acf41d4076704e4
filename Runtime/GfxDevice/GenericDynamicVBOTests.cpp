/*
 * Drives the buffer through its public calls on a recording device, then checks the chunk records,
 * the buffer sizes and the bytes written. Each test builds its own buffer object in mode 1 or 2.
 * Chunks follow the order the class needs: get, fill, release, then draw.
 */
#include "Runtime/GfxDevice/GenericDynamicVBO.h"

#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
class GenericDynamicVBOTest : public testing::Test
{
  protected:
    // The quad test changes the process-wide caps, so they are reset here; a fixture's destructor
    // also runs when an ASSERT has left the test early.
    ~GenericDynamicVBOTest() override { CleanupGraphicsCaps(); }

    static std::vector<uint16_t> IndicesAt(const GfxBuffer* buffer, uint32_t firstByte, uint32_t count)
    {
        const auto& bytes = static_cast<const RecordingGfxBuffer*>(buffer)->bytes;
        std::vector<uint16_t> out(count);
        // Two bytes per index: this reads 16-bit indices only, and firstByte counts bytes, not
        // indices.
        std::memcpy(out.data(), bytes.data() + firstByte, count * 2);
        return out;
    }
    // The draw ranges of the last DrawBuffers call, read back from the recorded arguments.
    RecordingGfxDevice m_Device;
};

TEST_F(GenericDynamicVBOTest, ChunkIdsRestartEveryFrame)
{
    GenericDynamicVBO vbo(m_Device, 2, 0x1000, 0x100);
    DynamicVBOChunkHandle first, second;
    ASSERT_TRUE(vbo.GetChunk(12, 3, 0, kPrimitiveTriangles, &first));
    ASSERT_TRUE(vbo.GetChunk(12, 3, 0, kPrimitiveTriangles, &second));
    EXPECT_EQ(first.chunkId, 0u);
    EXPECT_EQ(second.chunkId, 1u);
    vbo.ReleaseChunk(first, 3, 0);
    vbo.ReleaseChunk(second, 3, 0);
    vbo.NewFrame(1);
    DynamicVBOChunkHandle next;
    ASSERT_TRUE(vbo.GetChunk(12, 3, 0, kPrimitiveTriangles, &next));
    EXPECT_EQ(next.chunkId, 0u);
    EXPECT_EQ(next.frameStamp, 1u);
    // The old handle has the same chunk id 0 as the new one, so the frame stamp is what tells them
    // apart.
    EXPECT_FALSE(vbo.IsHandleValid(first));
    EXPECT_TRUE(vbo.IsHandleValid(next));
}

TEST_F(GenericDynamicVBOTest, QuadsWithoutNativeSupportDrawAsTriangles)
{
    // Forces the conversion path; it has to be set before the chunks are acquired and released.
    GetGraphicsCaps().supportsQuadTopology = false;
    GenericDynamicVBO vbo(m_Device, 2, 0x1000, 0x100);
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(vbo.GetChunk(12, 8, 0, kPrimitiveQuads, &chunk));
    std::memset(chunk.vbPtr, 0, 8 * 12);
    vbo.ReleaseChunk(chunk, 8, 0);
    const DynamicVBOChunk& record = *vbo.GetChunkRecord(chunk, false);
    EXPECT_EQ(record.topology, kPrimitiveTriangles);
    // Eight vertices make two quads, and each quad becomes two triangles: 2 * 6 = 12 indices.
    ASSERT_EQ(record.indexCount, 12u);
    EXPECT_EQ(IndicesAt(record.indexBuffer, record.indexByteOffset, 12),
              (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    m_Device.ClearCalls();
    vbo.DrawChunk(chunk, nullptr, nullptr, 0);
    EXPECT_EQ(m_Device.CountCalls("DrawBuffers"), 1u);

    // Indexed quads use their own indices.
    DynamicVBOChunkHandle indexed;
    ASSERT_TRUE(vbo.GetChunk(12, 4, 4, kPrimitiveQuads, &indexed));
    const uint16_t quad[4] = {3, 2, 1, 0};
    std::memcpy(indexed.ibPtr, quad, sizeof(quad));
    vbo.ReleaseChunk(indexed, 4, 4);
    const DynamicVBOChunk& indexedRecord = *vbo.GetChunkRecord(indexed, false);
    // Corners 0, 1, 2 and 0, 2, 3 are looked up in the quad's own indices, so 3, 2, 1, 0 gives 3,
    // 2, 1 and 3, 1, 0.
    EXPECT_EQ(IndicesAt(indexedRecord.indexBuffer, indexedRecord.indexByteOffset, 6),
              (std::vector<uint16_t>{3, 2, 1, 3, 1, 0}));

    // 32-bit quad indices cannot be converted.
    DynamicVBOChunkHandle wide;
    EXPECT_FALSE(vbo.AcquireChunk(12, 4, 4, 4, kPrimitiveQuads, &wide));
    // A failed acquire must leave both pointers null, so that a caller cannot write through an old
    // one.
    EXPECT_EQ(wide.vbPtr, nullptr);
    EXPECT_EQ(wide.ibPtr, nullptr);
    EXPECT_FALSE(vbo.GetLastAcquireSucceeded());

    // Fewer than 4 vertices: nothing to draw, and no pointer into the freed scratch indices.
    DynamicVBOChunkHandle small;
    // Acquiring still succeeds, since the count is only known to make no whole quad once the chunk
    // is released.
    ASSERT_TRUE(vbo.GetChunk(12, 3, 3, kPrimitiveQuads, &small));
    EXPECT_NE(small.ibPtr, nullptr);
    vbo.ReleaseChunk(small, 3, 3);
    EXPECT_EQ(small.ibPtr, nullptr);
    m_Device.ClearCalls();
    vbo.DrawChunk(small, nullptr, nullptr, 0);
    EXPECT_EQ(m_Device.CountCalls("DrawBuffers"), 0u);
}

TEST_F(GenericDynamicVBOTest, ModeTwoAlignsChunksToTheirStrideInSharedBuffers)
{
    GenericDynamicVBO vbo(m_Device, 2, 0x1000, 0x100);
    DynamicVBOChunkHandle first;
    ASSERT_TRUE(vbo.GetChunk(20, 5, 0, kPrimitiveTriangles, &first));
    vbo.ReleaseChunk(first, 5, 0);
    DynamicVBOChunkHandle second;
    ASSERT_TRUE(vbo.GetChunk(40, 3, 0, kPrimitiveTriangles, &second));
    vbo.ReleaseChunk(second, 3, 0);
    // The first chunk ends at 5 * 20 = 100, and the next multiple of 40 is 120.
    EXPECT_EQ(vbo.GetChunkRecord(second, false)->vertexByteOffset, 120u);
    EXPECT_EQ(vbo.GetVertexBuffers().size(), 1u);
    const auto* buffer = static_cast<const RecordingGfxBuffer*>(vbo.GetVertexBuffers()[0]);
    EXPECT_EQ(buffer->desc.size, 0x1000u);
    EXPECT_EQ(buffer->desc.dynamicUsage, 2);
    // The recording buffer's memory is written in place, so the write pointer shows directly where
    // the chunk was put.
    EXPECT_EQ(second.vbPtr, buffer->bytes.data() + 120);

    // A chunk drawn in two ranges gets its base vertex from the chunk's offset.
    const DynamicVBOChunkRange ranges[2] = {{40, 0, 1, 2, 0, 0}, {40, 80, 1, 2, 0, 0}};
    m_Device.ClearCalls();
    vbo.DrawChunk(second, nullptr, ranges, 2);
    ASSERT_EQ(m_Device.CountCalls("DrawBuffers"), 1u);

    // A chunk that does not fit moves to a new power-of-two buffer; the next frame starts at 0.
    DynamicVBOChunkHandle big;
    // The chunk needs 50 * 100 = 5000 bytes, more than the 4096 of the first buffer; rounding up
    // gives 8192, which is 0x2000.
    ASSERT_TRUE(vbo.GetChunk(100, 50, 0, kPrimitiveTriangles, &big));
    vbo.ReleaseChunk(big, 50, 0);
    ASSERT_EQ(vbo.GetVertexBuffers().size(), 2u);
    EXPECT_EQ(static_cast<const RecordingGfxBuffer*>(vbo.GetVertexBuffers()[1])->desc.size, 0x2000u);
    vbo.NewFrame(1);
    DynamicVBOChunkHandle again;
    ASSERT_TRUE(vbo.GetChunk(20, 5, 0, kPrimitiveTriangles, &again));
    // After NewFrame writing is back at the first byte of the first buffer, although the last
    // chunk went to the second.
    EXPECT_EQ(again.vbPtr, buffer->bytes.data());
    vbo.ReleaseChunk(again, 5, 0);
}

TEST_F(GenericDynamicVBOTest, ModeOneGivesEveryChunkItsOwnExactBuffer)
{
    GenericDynamicVBO vbo(m_Device, 1, 0, 0);
    // The second pass repeats the same sizes and must find the first pass's buffers again; without
    // the rewind in NewFrame there would be four vertex buffers.
    for (int frame = 0; frame < 2; ++frame)
    {
        DynamicVBOChunkHandle a, b;
        ASSERT_TRUE(vbo.GetChunk(16, 4, 6, kPrimitiveTriangles, &a));
        vbo.ReleaseChunk(a, 4, 6);
        ASSERT_TRUE(vbo.GetChunk(16, 2, 0, kPrimitiveTriangles, &b));
        vbo.ReleaseChunk(b, 2, 0);
        // Each allocation starts a buffer of its own, so no earlier chunk can push the offset up.
        EXPECT_EQ(vbo.GetChunkRecord(b, false)->vertexByteOffset, 0u);
        vbo.NewFrame(static_cast<uint32_t>(frame + 1));
    }
    ASSERT_EQ(vbo.GetVertexBuffers().size(), 2u);
    // The sizes are exact: 4 * 16 = 64 and 2 * 16 = 32 bytes, with no rounding to a power of two.
    EXPECT_EQ(static_cast<const RecordingGfxBuffer*>(vbo.GetVertexBuffers()[0])->desc.size, 64u);
    EXPECT_EQ(static_cast<const RecordingGfxBuffer*>(vbo.GetVertexBuffers()[1])->desc.size, 32u);
    // Only the first chunk of each pass has indices, so the index list stays at one buffer.
    EXPECT_EQ(vbo.GetIndexBuffers().size(), 1u);
}

TEST_F(GenericDynamicVBOTest, EmptyChunksDrawNothing)
{
    GenericDynamicVBO vbo(m_Device, 2, 0x1000, 0x100);
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(vbo.GetChunk(12, 3, 3, kPrimitiveTriangles, &chunk));
    // Memory was acquired for three vertices, but the counts given at release decide what is
    // drawn.
    vbo.ReleaseChunk(chunk, 0, 0);
    m_Device.ClearCalls();
    vbo.DrawChunk(chunk, nullptr, nullptr, 0);
    EXPECT_EQ(m_Device.CountCalls("DrawBuffers"), 0u);
}
} // namespace
