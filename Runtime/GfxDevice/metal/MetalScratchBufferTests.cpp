/*
 * Checks the scratch allocator by driving the global frame counters by hand: moving the current
 * frame forces buffer swaps, and raising the completed frame makes older entries reusable. The
 * fixture starts each test at frame 1 and owns the list that receives an allocator's last entry if
 * it is still in use at destruction. Expectations compare buffer identity, labels and free counts,
 * so they depend on the exact order in which buffers are created.
 */
#include "Runtime/GfxDevice/metal/MetalFrameIndices.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

#include <gtest/gtest.h>

namespace
{
class MetalScratch : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ResetMetalSystemConfiguration();
        ResetMetalFrameIndices();
        IncrementMetalCurrentFrame();
        device = MTLCreateSystemDefaultDevice();
    }
    void TearDown() override
    {
        // The allocators are locals of the test bodies and are gone by now, so their last entries
        // are already in the list, which holds raw pointers and would not free them itself.
        SetMetalCompletedFrame(1 << 20);
        ReleaseRetiredScratchEntries(retired, true);
    }

    MetalRef<MTLDevice> device;
    MetalRetiredScratchList retired;
};
} // namespace

TEST_F(MetalScratch, AllocationsBumpAlignedOffsetsAndLabelBuffers)
{
    MetalScratchBuffer scratch(device.get(), &retired, 0, 4194304, 16, 4);
    MetalScratchAllocation first, second;
    ASSERT_NE(scratch.Allocate(100, &first, 16), nullptr);
    ASSERT_NE(scratch.Allocate(50, &second, 16), nullptr);
    EXPECT_EQ(first.offset, 0u);
    // The first allocation ends at 100, which rounds up to 112 for an alignment of 16.
    EXPECT_EQ(second.offset, 112u);
    EXPECT_EQ(first.buffer, second.buffer);
    EXPECT_EQ(first.buffer->label(), "ScratchBuffer0_0");
    EXPECT_EQ(first.buffer->length(), 4194304u);

    MetalScratchAllocation large;
    // 5000000 bytes cannot fit in the 4194304 buffer, so a second one is made within the same
    // frame.
    ASSERT_NE(scratch.Allocate(5000000, &large, 16), nullptr);
    EXPECT_EQ(large.buffer->length(), 8388608u);
    EXPECT_EQ(large.buffer->label(), "ScratchBuffer0_1");
}

TEST_F(MetalScratch, ANewFrameNeverReusesTheLastFramesBufferAndOldEntriesWaitForTheGpu)
{
    MetalScratchBuffer scratch(device.get(), &retired, 0, 1024, 16, 4);
    MetalScratchAllocation frame1, frame2, frame3;
    scratch.Allocate(16, &frame1, 16);
    IncrementMetalCurrentFrame();
    scratch.Allocate(16, &frame2, 16);
    EXPECT_NE(frame1.buffer, frame2.buffer); // room was left, but frame 1 may still be read
    SetMetalCompletedFrame(2);               // frame 1 is done
    IncrementMetalCurrentFrame();
    // BeginFrame is never called here, so the expected free count stays 0 and the safe front entry
    // is taken at once.
    scratch.Allocate(16, &frame3, 16);
    EXPECT_EQ(frame3.buffer, frame1.buffer);
}

TEST_F(MetalScratch, AFullFreeListRecyclesItsOldestEntryEvenWhenUnsafe)
{
    MetalScratchBuffer scratch(device.get(), &retired, 0, 1024, 16, 4);
    MetalScratchAllocation allocation;
    for (int32_t frame = 0; frame < 16; ++frame)
    {
        scratch.Allocate(16, &allocation, 16);
        IncrementMetalCurrentFrame();
    }
    // The next switch retires the current entry, which fills the free list to 16, none safe.
    ASSERT_EQ(scratch.FreeCount(), 15u);
    const MetalScratchEntry* oldest = scratch.FreeList().front();
    const std::string oldLabel = oldest->buffer->label();
    // Buffers 0 to 15 exist by now, so the replacement gets serial 16; the entry object is kept
    // and only its platform buffer changes.
    scratch.Allocate(16, &allocation, 16);
    EXPECT_EQ(scratch.Current(), oldest);
    EXPECT_EQ(oldLabel, "ScratchBuffer0_0");
    EXPECT_EQ(allocation.buffer->label(), "ScratchBuffer0_16"); // a new platform buffer
    EXPECT_EQ(scratch.FreeCount(), 15u);
}

TEST_F(MetalScratch, TheTrimCheckReleasesAThirdOfTheSafeEntriesAboveTheKeptOnes)
{
    MetalScratchBuffer scratch(device.get(), &retired, 0, 1024, 16, 4);
    MetalScratchAllocation allocation;
    // One switch a frame: three times the average, 3 free buffers, are expected.
    for (int32_t frame = 0; frame < 8; ++frame)
    {
        scratch.BeginFrame();
        scratch.Allocate(16, &allocation, 16);
        IncrementMetalCurrentFrame();
    }
    ASSERT_EQ(scratch.FreeCount(), 7u);
    // The entries become safe only now; had they been safe during the loop above, some would have
    // been reused and the list would not have reached 7.
    SetMetalCompletedFrame(1 << 20);
    const MetalScratchEntry* third = scratch.FreeList()[2];
    // The sixtieth frame start runs the trim check.
    for (int32_t frame = 8; frame < 60; ++frame)
    {
        EXPECT_EQ(scratch.FreeCount(), 7u);
        scratch.BeginFrame();
        IncrementMetalCurrentFrame();
    }
    EXPECT_EQ(scratch.ExpectedFree(), 3);
    // All 7 are safe: (7 - 1) / 3 = 2 of the oldest go, leaving more than the 4 kept.
    EXPECT_EQ(scratch.FreeCount(), 5u);
    EXPECT_EQ(scratch.FreeList().front(), third);
}

TEST_F(MetalScratch, EntriesStillInUseAtDestructionAreDrainedEveryTenthFrame)
{
    {
        MetalScratchBuffer scratch(device.get(), &retired, 1, 1024, 1, 1);
        // The completed frame has not passed this entry's frame, so the destructor moves it to the
        // list rather than freeing it.
        scratch.Allocate(16, nullptr, 1);
    }
    ASSERT_EQ(retired.size(), 1u);
    SetMetalCompletedFrame(5);
    ResetMetalFrameIndices();
    for (int32_t i = 0; i < 9; ++i)
        IncrementMetalCurrentFrame();
    SetMetalCompletedFrame(5);
    ReleaseRetiredScratchEntries(retired, false); // frame 9
    EXPECT_EQ(retired.size(), 1u);
    IncrementMetalCurrentFrame();
    ReleaseRetiredScratchEntries(retired, false); // frame 10, the entry of frame 1 is safe
    EXPECT_EQ(retired.size(), 0u);
}
