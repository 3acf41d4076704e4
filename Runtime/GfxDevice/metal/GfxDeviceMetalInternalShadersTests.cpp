/*
 * Checks the quad clear and the blit by reading back the calls, descriptors and pixels recorded by
 * the Metal objects behind the device. The clear test works on the fixture's open encoder,
 * comparing pipelines before, during and after the clear. The blit tests make their own textures
 * and look up the newest render encoder afterwards, because Blit ends the one it used. Texture
 * view support is switched through the shared graphics caps, so its value matters to the order of
 * steps in the last test.
 */
#include "Runtime/GfxDevice/metal/GfxDeviceMetalDrawTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class MetalInternalShaders : public MetalDrawing
{
  protected:
    // A single slice stays a plain 2D texture, which Blit can sample directly at slice 0, level 0.
    // More slices make it a 2D array, which forces the texture view path.
    MetalRef<MTLTexture> MakeTexture(uint64_t width, uint64_t height, uint64_t slices = 1)
    {
        MetalRef<MTLTextureDescriptor> descriptor =
            MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatRGBA8Unorm, width, height, false);
        if (slices > 1)
        {
            descriptor->setTextureType(MTLTextureType2DArray);
            descriptor->setArrayLength(slices);
        }
        return device->GetMetalDevice()->newTextureWithDescriptor(descriptor.get());
    }

    // Walks from the newest encoder backwards and skips other encoder kinds. Gives null when the
    // command buffer has no render encoder, hence the ASSERT_NE in callers.
    MTLRenderCommandEncoder* LastRenderEncoder()
    {
        const auto& encoders = device->GetEncoderState().frameCommandBuffer->Encoders();
        for (auto it = encoders.rbegin(); it != encoders.rend(); ++it)
            if (auto* render = dynamic_cast<MTLRenderCommandEncoder*>(it->get()))
                return render;
        return nullptr;
    }
};

TEST_F(MetalInternalShaders, AClearInsideAnOpenPassDrawsAQuadAndPutsTheStateBack)
{
    Bind();
    const GfxDrawRange range = Range(0, 6);
    // This draw comes first so that a pass is open, which sends Clear to the quad, and so that
    // there is an earlier pipeline to compare with.
    DrawIndexed(&range, 1);
    MTLRenderPipelineState* drawing = Encoder()->CurrentPipelineState();
    const int32_t draws = Encoder()->DrawCount();

    device->Clear(1, ColorRGBAf(0.25f, 0.5f, 0.75f, 1), 1.0f, 0);
    EXPECT_EQ(Encoder()->DrawCount(), draws + 1);
    const MetalRecordedCall* quad =
        Encoder()->LastCall("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:instanceCount:");
    ASSERT_NE(quad, nullptr);
    const std::vector<const MetalRecordedCall*> pipelines = [&]
    {
        std::vector<const MetalRecordedCall*> found;
        for (const MetalRecordedCall& call : Encoder()->RecordedCalls())
            if (call.selector == "setRenderPipelineState:")
                found.push_back(&call);
        return found;
    }();
    // One pipeline for the draw and one for the clear. The assert guards the index 1 used next.
    ASSERT_EQ(pipelines.size(), 2u);
    const auto* clear = static_cast<const MTLRenderPipelineState*>(pipelines[1]->objects[0]);
    EXPECT_EQ(clear->Descriptor().vertexFunction->name(), "mtlClearVertexShader");
    EXPECT_EQ(clear->Descriptor().fragmentFunction->name(), "mtlClearFragmentShader");
    EXPECT_FALSE(clear->Descriptor().colorAttachments[0].blendingEnabled);
    // The shader declares the colour as half4, but the immediate vertices supply floats; Metal
    // converts while fetching the attribute.
    EXPECT_EQ(clear->Descriptor().vertexDescriptor->attributes[3].format, MTLVertexFormatFloat4);

    // The bound programs come back: the next draw uses the earlier pipeline again.
    EXPECT_TRUE(device->IsShaderActive(kShaderVertex));
    DrawIndexed(&range, 1);
    EXPECT_EQ(Encoder()->CurrentPipelineState(), drawing);

    // A depth-only clear writes no colour.
    device->Clear(2, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    // Restoring the state does not set a pipeline on the encoder until the next draw, so the
    // clear's pipeline is still current here. Flags 2 lack the colour bit, which gives target 0 a
    // write mask of 0.
    const MTLRenderPipelineDescriptor& depthOnly = Encoder()->CurrentPipelineState()->Descriptor();
    EXPECT_EQ(depthOnly.vertexFunction->name(), "mtlClearVertexShader");
    EXPECT_EQ(depthOnly.colorAttachments[0].writeMask, 0u);
}

TEST_F(MetalInternalShaders, ALetterboxedBlitClearsToBlackAndDrawsIntoTheFitRectangle)
{
    MetalRef<MTLTexture> source = MakeTexture(100, 50);
    MetalRef<MTLTexture> destination = MakeTexture(200, 200);
    // Filled with white so that the black from the load action can be told apart from old
    // contents. A row is 200 x 4 = 800 bytes.
    std::vector<uint8_t> white(200 * 200 * 4, 255);
    destination->replaceRegion(MTLRegionMake2D(0, 0, 200, 200), 0, white.data(), 800);

    device->Blit(source.get(), 0, 0, destination.get(), 0, 0, true);
    MTLRenderCommandEncoder* encoder = LastRenderEncoder();
    ASSERT_NE(encoder, nullptr);
    EXPECT_TRUE(encoder->IsEnded());
    // The scale is the smaller of 200/100 and 200/50, so 2: the image becomes 200x100, and (200 -
    // 100) / 2 puts it at y = 50.
    EXPECT_EQ(encoder->LastCall("setViewport:")->arguments, (std::vector<int64_t>{0, 50, 200, 100, 0, 1}));
    EXPECT_EQ(encoder->DrawCount(), 1);
    // Slice 0, level 0 of a 2D texture needs no view, so the source itself is bound.
    EXPECT_EQ(encoder->LastCall("setFragmentTexture:atIndex:")->objects[0], source.get());
    EXPECT_EQ(encoder->CurrentPipelineState()->label(), "Final Blit");
    std::vector<uint8_t> pixels(200 * 200 * 4);
    destination->getBytes(pixels.data(), 800, MTLRegionMake2D(0, 0, 200, 200), 0);
    // Every pixel is expected black, inside the fit rectangle too, so this checks the clear; the
    // draw is checked through the recorded calls above.
    for (size_t i = 0; i < pixels.size(); i += 4)
        ASSERT_EQ((std::vector<uint8_t>{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]}),
                  (std::vector<uint8_t>{0, 0, 0, 255}))
            << i;

    // Same aspect: no clear, no viewport; the pipeline of the same format is kept.
    const int32_t pipelines = device->GetMetalDevice()->RenderPipelineStatesMade();
    // A 50x50 source scales to exactly 200x200, so no bars remain even though letterboxing is
    // asked for.
    MetalRef<MTLTexture> square = MakeTexture(50, 50);
    device->Blit(square.get(), 0, 0, destination.get(), 0, 0, true);
    encoder = LastRenderEncoder();
    EXPECT_EQ(encoder->CountCalls("setViewport:"), 0);
    EXPECT_EQ(encoder->PassDescriptor().colorAttachments[0].loadAction, MTLLoadActionDontCare);
    EXPECT_EQ(device->GetMetalDevice()->RenderPipelineStatesMade(), pipelines);
}

TEST_F(MetalInternalShaders, ASliceBlitNeedsTextureViews)
{
    MetalRef<MTLTexture> source = MakeTexture(16, 16, 2);
    MetalRef<MTLTexture> destination = MakeTexture(16, 16);
    GetGraphicsCaps().metal.hasTextureViews = false;
    ConsoleCapture console;
    // Makes sure a command buffer exists before its encoders are counted.
    device->EnsureCommandBuffer();
    const size_t encoders = device->GetEncoderState().frameCommandBuffer->Encoders().size();
    device->Blit(source.get(), 1, 0, destination.get(), 0, 0, false);
    EXPECT_EQ(console.GetText(),
              "Metal: device doesn't support creating texture view with specific slice and level, skipping blit\n");
    // The blit gave up before closing the pass or starting an encoder, so the count has not moved.
    EXPECT_EQ(device->GetEncoderState().frameCommandBuffer->Encoders().size(), encoders);

    GetGraphicsCaps().metal.hasTextureViews = true;
    device->Blit(source.get(), 1, 0, destination.get(), 0, 0, false);
    MTLRenderCommandEncoder* encoder = LastRenderEncoder();
    ASSERT_NE(encoder, nullptr);
    const auto* view = static_cast<const MTLTexture*>(encoder->LastCall("setFragmentTexture:atIndex:")->objects[0]);
    // Slice 1 of the array is bound through a new 2D view, not through the array texture.
    EXPECT_NE(view, source.get());
    EXPECT_EQ(view->textureType(), MTLTextureType2D);
}
} // namespace
