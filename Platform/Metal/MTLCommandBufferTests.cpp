/*
 * Tests the command buffer life cycle on a real completion thread, driven through a device and
 * queue that the fixture makes for each test. One test freezes that thread to observe each status
 * and the handler order. The other misuses encoders on purpose and counts the validation errors.
 * Configuration, error count and completion thread are process-wide, so the fixture resets the
 * first two before a test and drains the thread after it.
 */
#include "Platform/Metal/MTLBlitCommandEncoder.h"
#include "Platform/Metal/MTLDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
class MetalCommandBuffers : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The device copies the configuration when it is created, so the reset has to come before
        // it.
        ResetMetalSystemConfiguration();
        MetalResetValidationErrors();
        device = MTLCreateSystemDefaultDevice();
        queue = device->newCommandQueue();
    }
    void TearDown() override
    {
        // Resume comes before the wait, so that buffers a test left held can finish.
        MetalCompletionThread::Resume();
        MetalCompletionThread::WaitIdle();
        // A test that provokes errors has to reset the count itself, or it fails here.
        EXPECT_EQ(MetalValidationErrorCount(), 0) << MetalLastValidationError();
    }

    MetalRef<MTLDevice> device;
    MetalRef<MTLCommandQueue> queue;
};
} // namespace

TEST_F(MetalCommandBuffers, StatusesFollowInOrderAndHandlersRunOnTheCompletionThread)
{
    // Holding before the commits keeps both buffers pending, which makes the status and count
    // checks below independent of thread timing.
    MetalCompletionThread::Hold();
    MetalRef<MTLCommandBuffer> first = queue->commandBuffer();
    MetalRef<MTLCommandBuffer> second = queue->commandBuffer();
    EXPECT_EQ(first->status(), MTLCommandBufferStatusNotEnqueued);
    first->enqueue();
    EXPECT_EQ(first->status(), MTLCommandBufferStatusEnqueued);

    // order++ yields the old value, so the handler that runs first stores 0 and the next stores 1;
    // -1 means not run yet.
    std::atomic<int32_t> order{0};
    std::atomic<int32_t> firstPosition{-1}, secondPosition{-1};
    std::thread::id handlerThread;
    first->addCompletedHandler(
        [&](MTLCommandBuffer* completed)
        {
            handlerThread = std::this_thread::get_id();
            firstPosition = order++;
            EXPECT_EQ(completed->status(), MTLCommandBufferStatusScheduled);
        });
    second->addCompletedHandler([&](MTLCommandBuffer*) { secondPosition = order++; });
    first->commit();
    second->commit();
    EXPECT_EQ(first->status(), MTLCommandBufferStatusCommitted);
    EXPECT_EQ(MetalCompletionThread::PendingCount(), 2);

    // Letting just one buffer through shows that completing the first leaves the second at
    // Committed.
    MetalCompletionThread::ReleaseHeld(1);
    first->waitUntilCompleted();
    EXPECT_EQ(firstPosition.load(), 0);
    EXPECT_EQ(second->status(), MTLCommandBufferStatusCommitted);
    EXPECT_NE(handlerThread, std::this_thread::get_id());

    MetalCompletionThread::Resume();
    second->waitUntilCompleted();
    EXPECT_EQ(secondPosition.load(), 1);
}

TEST_F(MetalCommandBuffers, OneEncoderAtATimeAndNoneAfterCommit)
{
    MetalRef<MTLCommandBuffer> commandBuffer = queue->commandBuffer();
    MetalRef<MTLBlitCommandEncoder> blit = commandBuffer->blitCommandEncoder();
    EXPECT_FALSE(commandBuffer->blitCommandEncoder());
    blit->endEncoding();
    blit->endEncoding();
    MetalRef<MTLRenderPassDescriptor> pass = MetalNew<MTLRenderPassDescriptor>();
    MetalRef<MTLParallelRenderCommandEncoder> parallel =
        commandBuffer->parallelRenderCommandEncoderWithDescriptor(pass.get());
    ASSERT_TRUE(parallel);
    EXPECT_FALSE(commandBuffer->renderCommandEncoderWithDescriptor(pass.get()));
    parallel->endEncoding();
    commandBuffer->commit();
    EXPECT_FALSE(commandBuffer->computeCommandEncoder());
    // The four errors are the second blit encoder, the second endEncoding, the render encoder
    // requested while the parallel one is open, and the compute encoder after commit.
    EXPECT_EQ(MetalValidationErrorCount(), 4);
    EXPECT_EQ(commandBuffer->Encoders().size(), 2u);
    MetalResetValidationErrors();
}
