/*
 * Checks the chunk records, first by calling Record directly and then through the base class's
 * GetChunk and ReleaseChunk, on a scratch buffer made from the system's default device. The frame
 * indices are process-wide, so the fixture resets them before each test.
 */
#include "Runtime/GfxDevice/metal/MetalDynamicVBO.h"

#include "Runtime/GfxDevice/metal/MetalFrameIndices.h"

#include <gtest/gtest.h>

namespace
{
class MetalDynamicVBOTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ResetMetalSystemConfiguration();
        ResetMetalFrameIndices();
        IncrementMetalCurrentFrame();
        device = MTLCreateSystemDefaultDevice();
        scratch = std::make_unique<MetalScratchBuffer>(device.get(), &retired, 0, 4194304, 16, 4);
        vbo = std::make_unique<MetalDynamicVBO>(*scratch);
    }
    void TearDown() override
    {
        // The buffer holds a reference to the scratch buffer, which was given the address of the
        // retired list, so they are torn down in that order.
        vbo.reset();
        scratch.reset();
        // Puts the completed frame far beyond frame 1, which the tests record in, before the
        // retired entries are released.
        SetMetalCompletedFrame(1 << 20);
        ReleaseRetiredScratchEntries(retired, true);
    }

    MetalRef<MTLDevice> device;
    MetalRetiredScratchList retired;
    std::unique_ptr<MetalScratchBuffer> scratch;
    std::unique_ptr<MetalDynamicVBO> vbo;
};

TEST_F(MetalDynamicVBOTest, RecordsGrowToTheHandleAndLiveInTheirStampsArray)
{
    DynamicVBOChunkHandle handle;
    handle.chunkId = 70;
    handle.frameStamp = 1;
    EXPECT_EQ(vbo->Record(handle, false), nullptr);
    MetalDynamicVBOChunk* record = vbo->Record(handle, true);
    ASSERT_NE(record, nullptr);
    // Index 70 needs 71 records; those below it are blank fillers.
    EXPECT_EQ(vbo->GetRecords(1).size(), 71u);
    EXPECT_EQ(vbo->GetRecords(0).size(), 0u);
    EXPECT_EQ(vbo->GetRecords(1)[3].topology, -1); // blank
    // Top bit set and low bit 0: the record must land in array 2, not in array 0.
    handle.frameStamp = 0x80000002u;
    ASSERT_NE(vbo->Record(handle, true), nullptr);
    EXPECT_EQ(vbo->GetRecords(2).size(), 71u);

    // A new frame of parity 0 empties its array and the device-thread one.
    vbo->NewFrame(2);
    EXPECT_EQ(vbo->GetRecords(1).size(), 71u);
    EXPECT_EQ(vbo->GetRecords(2).size(), 0u);
    // Parity 1 at last clears the record stamped 1, which outlived frame 2.
    vbo->NewFrame(3);
    EXPECT_EQ(vbo->GetRecords(1).size(), 0u);
}

TEST_F(MetalDynamicVBOTest, ChunksAreAlignedToTheirVertexStrideAndKeepTheirOffsets)
{
    DynamicVBOChunkHandle first;
    ASSERT_TRUE(vbo->GetChunk(12, 3, 0, kPrimitiveTriangles, &first));
    DynamicVBOChunkHandle second;
    ASSERT_TRUE(vbo->GetChunk(12, 5, 6, kPrimitiveTriangles, &second));
    // Commits 4 of the 5 vertices reserved, so the count below is 4 while the indices still start
    // at least 5 * 12 = 60 bytes after the vertices.
    vbo->ReleaseChunk(second, 4, 6);
    const MetalDynamicVBOChunk* record = vbo->Record(second, false);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->vertexAllocation.offset % 12, 0u);
    EXPECT_EQ(record->vertexOffset, record->vertexAllocation.offset);
    EXPECT_EQ(record->indexOffset, record->indexAllocation.offset);
    EXPECT_GE(record->indexOffset, record->vertexOffset + 5 * 12);
    EXPECT_EQ(record->hasIndices, 1);
    EXPECT_EQ(record->vertexCount, 4u);
    EXPECT_EQ(record->indexCount, 6u);
    EXPECT_EQ(record->vertexAllocation.buffer.get(), record->indexAllocation.buffer.get());
    EXPECT_EQ(second.vbPtr, record->vertexAllocation.contents + record->vertexOffset);
    EXPECT_EQ(vbo->Record(first, false)->hasIndices, 0);
}
} // namespace
