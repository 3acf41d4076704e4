/*
 * Drives the layer through whole drawable lifetimes: taken, presented through a command buffer or
 * directly, or released unpresented. After each step the tests compare the drawables still out
 * with the presents counted, since each return frees a slot but only a present counts and reaches
 * the observer.
 */
#include "Platform/QuartzCore/CAMetalLayer.h"

#include <gtest/gtest.h>

#include <vector>

TEST(CAMetalLayer, DrawablesComeBackWhenPresentedAndPresentsAreCounted)
{
    ResetMetalSystemConfiguration();
    MetalRef<MTLDevice> device = MTLCreateSystemDefaultDevice();
    MetalRef<CAMetalLayer> layer = MetalNew<CAMetalLayer>();
    EXPECT_FALSE(layer->nextDrawable()); // no device yet
    layer->setDevice(device.get());
    layer->setDrawableSize({8, 4});

    // Holding all three references keeps every slot taken, so the fourth request below must answer
    // nil.
    MetalRef<CAMetalDrawable> drawables[3];
    for (MetalRef<CAMetalDrawable>& drawable : drawables)
        drawable = layer->nextDrawable();
    EXPECT_FALSE(layer->nextDrawable());
    EXPECT_EQ(drawables[0]->texture()->width(), 8u);
    EXPECT_EQ(drawables[0]->texture()->pixelFormat(), MTLPixelFormatBGRA8Unorm);
    EXPECT_TRUE(drawables[0]->texture()->isFramebufferOnly());

    MetalRef<MTLCommandQueue> queue = device->newCommandQueue();
    MetalRef<MTLCommandBuffer> commandBuffer = queue->commandBuffer();
    commandBuffer->presentDrawable(drawables[0].get());
    commandBuffer->commit();
    // The present happens through the command buffer, so the counts are read only after the wait.
    commandBuffer->waitUntilCompleted();
    EXPECT_EQ(layer->PresentCount(), 1);
    EXPECT_EQ(layer->LastPresentedTexture().get(), drawables[0]->texture());

    drawables[1] = nullptr;              // released unpresented: back to the layer, not counted
    EXPECT_EQ(layer->DrawablesOut(), 1); // one presented, one released, one still out
    EXPECT_EQ(layer->PresentCount(), 1);

    // The switch is read when a texture is made, so it shows only on the next drawable. The one
    // replaced here was presented already, and destroying it does not free a second slot.
    layer->setFramebufferOnly(false);
    drawables[0] = layer->nextDrawable();
    ASSERT_TRUE(drawables[0]);
    EXPECT_FALSE(drawables[0]->texture()->isFramebufferOnly());
    // The completion thread drops its reference to the command buffer after the wait returns.
    MetalCompletionThread::WaitIdle();
}

TEST(CAMetalLayer, WithheldDrawablesAnswerNilAndTheObserverSeesEachPresent)
{
    ResetMetalSystemConfiguration();
    MetalRef<MTLDevice> device = MTLCreateSystemDefaultDevice();
    MetalRef<CAMetalLayer> layer = MetalNew<CAMetalLayer>();
    layer->setDevice(device.get());
    layer->setDrawableSize({4, 2});
    std::vector<MTLTexture*> seen;
    // The direct present below calls the observer on this thread before it returns, so the vector
    // needs no lock.
    layer->SetPresentObserver([&](MTLTexture* presented) { seen.push_back(presented); });

    layer->SetWithholdDrawables(true);
    EXPECT_FALSE(layer->nextDrawable());
    // A refused request must not take a slot, or withholding would use up the three.
    EXPECT_EQ(layer->DrawablesOut(), 0);
    layer->SetWithholdDrawables(false);
    MetalRef<CAMetalDrawable> drawable = layer->nextDrawable();
    ASSERT_TRUE(drawable);
    MetalRef<CAMetalDrawable> unpresented = layer->nextDrawable();
    unpresented = nullptr; // back to the layer: not a present, the observer is not told
    drawable->present();
    ASSERT_EQ(seen.size(), 1u);
    // The raw pointer can be compared because the drawable still holds its texture.
    EXPECT_EQ(seen[0], drawable->texture());
    EXPECT_EQ(layer->PresentCount(), 1);
}
