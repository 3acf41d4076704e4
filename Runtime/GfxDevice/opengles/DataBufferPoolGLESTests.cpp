// GL buffer objects and their pool: storage and mapping rules, reuse limits, the frame fences on
// Mesa and the four-frame rule of a driver without sync objects, pruning of idle buffers.
#include "Runtime/GfxDevice/opengles/DataBufferPoolGLES.h"

#include "Runtime/GfxDevice/opengles/TestSupport/MesaGfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/RecordedCallLayerGLES.h"
#include "Runtime/TestSupport/ConsoleCapture.h"

#include <gtest/gtest.h>

namespace DataBufferPoolGLESTests
{

namespace
{
using Arguments = std::vector<int64_t>;

// Runs the process-wide pool against a Mesa context while the driver records the GL calls, so a
// test can check both the buffer's state and the calls that led to it.
class DataBufferGLESMesaTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Mesa.Start());
        m_Mesa.Record();
    }
    DataBufferPoolGLES& Pool() { return DataBufferPoolGLES::Get(); }
    ScriptedGLDriver& Driver() { return *m_Mesa.driver; }
    MesaGfxDeviceGLES m_Mesa;
};

TEST_F(DataBufferGLESMesaTest, AWholeUploadWithoutStorageIsOneBufferData)
{
    DataBufferGLES* buffer = Pool().Acquire(256, 1, false);
    Pool().AdvanceFrame();
    const uint8_t bytes[256] = {1, 2, 3};
    Driver().ClearCalls();
    buffer->Upload(0, 256, bytes);
    EXPECT_EQ(Driver().CountCalls("glBufferData"), 1u);
    EXPECT_EQ(Driver().CountCalls("glBufferSubData"), 0u);
    // The upload went in with the allocation, which stamps the created frame only; the partial
    // upload further down takes the glBufferSubData path and stamps the written frame.
    EXPECT_EQ(buffer->GetWrittenFrame(), 0u);
    EXPECT_EQ(buffer->GetCreatedFrame(), Pool().GetCurrentFrame());
    buffer->Upload(16, 16, bytes);
    EXPECT_EQ(Driver().CountCalls("glBufferSubData"), 1u);
    EXPECT_EQ(buffer->GetWrittenFrame(), Pool().GetCurrentFrame());
    buffer->Release();
}

TEST_F(DataBufferGLESMesaTest, AnInvalidUsageIsReportedAndMadeDynamic)
{
    ConsoleCapture console;
    // The zeroFill argument makes the storage in the constructor, so the glBufferData call with
    // the fallback hint is there to inspect.
    DataBufferGLES* buffer = Pool().Acquire(64, 11, true);
    EXPECT_NE(console.GetText().find("ERROR: Invalid DataBufferGLES usage: 11"), std::string::npos);
    EXPECT_EQ(buffer->GetUsageHint(), static_cast<GLenum>(GL_DYNAMIC_DRAW));
    EXPECT_EQ(Driver().GetFirstArguments("glBufferData").at(3), GL_DYNAMIC_DRAW);
    // Deleted directly, because Release would park a buffer of invalid usage in the pending list
    // until the next AdvanceFrame.
    VORUN_DELETE(buffer, kMemGfxDevice);
}

TEST_F(DataBufferGLESMesaTest, AReadOnlyMappingLeavesTheWrittenFrameAndIndexUpdatesUseTheCopyTarget)
{
    ASSERT_TRUE(GetGraphicsCaps().gles.hasCopyBuffer);
    ASSERT_FALSE(GetGraphicsCaps().gles.maliBufferWorkaround);
    DataBufferGLES* buffer = Pool().Acquire(128, 4, false);
    Driver().ClearCalls();
    buffer->Reserve(128);
    EXPECT_EQ(Driver().GetFirstArguments("glBindBuffer").at(0), GL_COPY_WRITE_BUFFER);
    // Steps the frame so that a stamp made by Unmap is the new frame's number and not one left
    // from before.
    Pool().AdvanceFrame();
    ASSERT_NE(buffer->Map(0, 128, GL_MAP_READ_BIT), nullptr);
    buffer->Unmap();
    EXPECT_EQ(buffer->GetWrittenFrame(), 0u);
    ASSERT_NE(buffer->Map(0, 128, GL_MAP_WRITE_BIT), nullptr);
    buffer->Unmap();
    EXPECT_EQ(buffer->GetWrittenFrame(), Pool().GetCurrentFrame());
    buffer->Release();
}

TEST_F(DataBufferGLESMesaTest, FreeBuffersServeRequestsWithinHalfAgainTheirSize)
{
    DataBufferGLES* small = Pool().Acquire(10, 8, false);
    EXPECT_EQ(small->GetSize(), 64);
    // RecordUse was not called, so the buffer is not in flight and goes straight to its free list,
    // ready for the next Acquire.
    small->Release();
    // Half again 40 is only 60, so the 64-byte buffer qualifies through minBufferSize and not
    // through the ratio.
    EXPECT_EQ(Pool().Acquire(40, 8, false), small);
    small->Release();
    DataBufferGLES* larger = Pool().Acquire(100, 8, false);
    EXPECT_NE(larger, small);
    larger->Release();
    // 100 bytes is more than 50 * 1.5.
    DataBufferGLES* half = Pool().Acquire(50, 8, false);
    EXPECT_EQ(half, small);
    half->Release();
    // Shader-written buffers only take their exact size.
    DataBufferGLES* exact = Pool().Acquire(96, 9, false);
    exact->Release();
    // The 96-byte buffer would be within half again 90, but for usage 9 the limit is the 90 bytes
    // asked for, so a new buffer is made.
    DataBufferGLES* other = Pool().Acquire(90, 9, false);
    EXPECT_NE(other, exact);
    other->Release();
    DataBufferGLES* same = Pool().Acquire(96, 9, false);
    EXPECT_EQ(same, exact);
    same->Release();
}

TEST_F(DataBufferGLESMesaTest, ABufferUsedThisFrameWaitsForItsFence)
{
    DataBufferGLES* buffer = Pool().Acquire(512, 2, false);
    buffer->Reserve(512);
    buffer->RecordUse();
    buffer->Release();
    EXPECT_EQ(Pool().GetPendingCount(), 1u);
    DataBufferGLES* other = Pool().Acquire(512, 2, false);
    EXPECT_NE(other, buffer);
    other->Release();
    // This call makes the fence for the frame the buffer was used in but polls before making it,
    // so the buffer stays pending until the next call at least.
    Pool().AdvanceFrame();
    EXPECT_EQ(Pool().GetFenceCount(), 1u);
    EXPECT_TRUE(buffer->IsInFlight());
    // Once the GPU finished the frame, its fence has signalled by the next frame's end.
    m_Mesa.device->FinishRendering();
    Pool().AdvanceFrame();
    EXPECT_FALSE(buffer->IsInFlight());
    EXPECT_EQ(Pool().GetPendingCount(), 0u);
    // Both buffers of that size are free now.
    EXPECT_EQ(Pool().GetFreeCount(2), 2u);
}

// Drives the pool over a recorded call layer loaded at the ES 2.0 level, where AdvanceFrame takes
// the branch that counts frames and makes no fences.
class DataBufferPoolWithoutSyncTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        CleanupGraphicsCaps();
        GetGraphicsCaps().gles.minBufferSize = 64;
        m.Load(kGLContextLevelES20);
        m.layer.SetCurrentContext(1);
        m.layer.ResetState(1, kGLDefaultObjectHandle, kGLDefaultObjectHandle);
        gCallLayerGLES = &m.layer;
    }
    void TearDown() override
    {
        // The tests' pools are locals and are destroyed before this runs, so their buffers still
        // delete their names through the layer.
        gCallLayerGLES = nullptr;
        CleanupGraphicsCaps();
    }
    RecordedCallLayerGLES m;
};

TEST_F(DataBufferPoolWithoutSyncTest, TheGPUIsTakenToFinishEachFrameFourFramesLater)
{
    DataBufferPoolGLES pool;
    DataBufferGLES* buffer = pool.Acquire(256, 0, false);
    buffer->Reserve(256);
    buffer->RecordUse();
    buffer->Release();
    // The buffer was used in frame 4 while the completed frame was 0. Three steps bring the latter
    // to 3, which is still below 4; the fourth reaches it and frees the buffer.
    for (int frame = 0; frame < 3; ++frame)
    {
        pool.AdvanceFrame();
        EXPECT_EQ(pool.GetPendingCount(), 1u) << frame;
    }
    pool.AdvanceFrame();
    EXPECT_EQ(pool.GetPendingCount(), 0u);
    EXPECT_EQ(pool.GetFreeCount(0), 1u);
    EXPECT_EQ(m.driver.CountCalls("glFenceSync"), 0u);
}

TEST_F(DataBufferPoolWithoutSyncTest, ALargeIdleBufferIsPrunedAtTheFirstTenthFrameNineFramesOn)
{
    DataBufferPoolGLES pool;
    DataBufferGLES* buffer = pool.Acquire(1000000, 0, false);
    buffer->Reserve(1000000);
    buffer->RecordUse();
    const uint32_t usedFrame = pool.GetCurrentFrame();
    buffer->Release();
    uint32_t deletedAt = 0;
    // The bound of 40 ends the loop if the buffer is not pruned, and deletedAt then stays 0 and
    // fails the check.
    while (pool.GetCurrentFrame() < 40 && deletedAt == 0)
    {
        pool.AdvanceFrame();
        if (pool.GetFreeCount(0) == 0 && pool.GetPendingCount() == 0)
            deletedAt = pool.GetCurrentFrame();
    }
    EXPECT_EQ(usedFrame, 4u);
    // The size weight is capped at 50. At frame 10 the buffer has been idle for 6 frames, and 56
    // is below the limit of 59; at frame 20 it is 16 + 50 = 66, so it goes.
    EXPECT_EQ(deletedAt, 20u);
    EXPECT_EQ(m.driver.CountCalls("glDeleteBuffers"), 1u);
}
} // namespace

} // namespace DataBufferPoolGLESTests
