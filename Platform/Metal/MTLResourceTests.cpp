/*
 * Exercises textures, buffers, blits and render passes by reading their memory directly after the
 * calls. The fixture gives each test a fresh device and queue with the error count at zero, and
 * its teardown compares the final count with expectedErrors, so an unplanned validation error
 * fails a test even if its own checks pass. Tests that provoke errors on purpose set that number
 * themselves. No command buffer is committed: the checks rely on clears, resolves and blits taking
 * effect while they are encoded.
 */
#include "Platform/Metal/MTLBlitCommandEncoder.h"
#include "Platform/Metal/MTLDevice.h"
#include "Platform/Metal/MTLRenderCommandEncoder.h"
#include "Platform/Metal/MetalFrameworkBundle.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <numeric>
#include <vector>

namespace
{
class MetalResources : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Configuration and error count are process-wide, so both are reset before the device is
        // made; otherwise one test's leftovers would reach the next.
        ResetMetalSystemConfiguration();
        MetalResetValidationErrors();
        device = MTLCreateSystemDefaultDevice();
        queue = device->newCommandQueue();
    }
    // Prints the last message on a mismatch, which usually points to the call that failed.
    void TearDown() override { EXPECT_EQ(MetalValidationErrorCount(), expectedErrors) << MetalLastValidationError(); }

    MetalRef<MTLTexture> MakeTexture(MTLPixelFormat format, uint64_t width, uint64_t height, uint64_t samples = 1,
                                     bool mipmapped = false)
    {
        MetalRef<MTLTextureDescriptor> descriptor =
            MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(format, width, height, mipmapped);
        // The descriptor starts out as a plain 2D texture; more than one sample needs both the
        // multisample type and the count.
        if (samples > 1)
        {
            descriptor->setTextureType(MTLTextureType2DMultisample);
            descriptor->setSampleCount(samples);
        }
        return device->newTextureWithDescriptor(descriptor.get());
    }

    MetalRef<MTLDevice> device;
    MetalRef<MTLCommandQueue> queue;
    int32_t expectedErrors = 0;
};
} // namespace

TEST_F(MetalResources, TextureRegionsRoundTripAndViewsShareMemory)
{
    MetalRef<MTLTexture> texture = MakeTexture(MTLPixelFormatRGBA8Unorm, 4, 4, 1, true);
    ASSERT_TRUE(texture);
    // A 4x4 texture halves to 2x2 and then 1x1, which makes three levels.
    EXPECT_EQ(texture->mipmapLevelCount(), 3u);
    std::array<uint8_t, 8> pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    texture->replaceRegion(MTLRegionMake2D(1, 2, 2, 1), 0, pixels.data(), 8);
    std::array<uint8_t, 64> level0{};
    texture->getBytes(level0.data(), 16, MTLRegionMake2D(0, 0, 4, 4), 0);
    // Rows are 16 bytes (four texels of 4 bytes), so x 1, y 2 starts at 2 * 16 + 4. The two texels
    // written cover offsets 4 to 11 of that row, hence 8 in the last byte.
    EXPECT_EQ(level0[2 * 16 + 4], 1);
    EXPECT_EQ(level0[2 * 16 + 11], 8);
    EXPECT_EQ(level0[0], 0);

    MetalRef<MTLTexture> view = texture->newTextureViewWithPixelFormat(MTLPixelFormatBGRA8Unorm);
    ASSERT_TRUE(view);
    // Four equal bytes read the same in RGBA and BGRA order, so the comparison tests shared memory
    // alone.
    std::array<uint8_t, 4> written = {9, 9, 9, 9};
    view->replaceRegion(MTLRegionMake2D(0, 0, 1, 1), 0, written.data(), 4);
    std::array<uint8_t, 4> read{};
    texture->getBytes(read.data(), 4, MTLRegionMake2D(0, 0, 1, 1), 0);
    EXPECT_EQ(read, written);

    // A view of the second level sees that level as its first.
    MetalRef<MTLTexture> levelView =
        texture->newTextureViewWithPixelFormat(MTLPixelFormatRGBA8Unorm, MTLTextureType2D, {1, 2}, {0, 1});
    ASSERT_TRUE(levelView);
    // Level 1 of the 4-wide texture is 2 wide. The write goes to the view's level 0 and is read
    // back from the parent's level 1.
    EXPECT_EQ(levelView->width(), 2u);
    levelView->replaceRegion(MTLRegionMake2D(1, 1, 1, 1), 0, written.data(), 4);
    texture->getBytes(read.data(), 4, MTLRegionMake2D(1, 1, 1, 1), 1);
    EXPECT_EQ(read, written);
}

TEST_F(MetalResources, InvalidCallsAreRefusedAsValidationErrors)
{
    MetalRef<MTLTexture> texture = MakeTexture(MTLPixelFormatRGBA8Unorm, 4, 4);
    std::array<uint8_t, 64> bytes{};
    texture->replaceRegion(MTLRegionMake2D(3, 0, 2, 1), 0, bytes.data(), 8); // past the right edge
    // Set after the first bad call, so that the read below fails for this reason and the write
    // above for its own.
    texture->SetFramebufferOnly(true);
    texture->getBytes(bytes.data(), 16, MTLRegionMake2D(0, 0, 4, 4), 0);
    EXPECT_FALSE(MakeTexture(MTLPixelFormatRGBA8Unorm, 4, 4, 8)); // 8 samples are not supported
    // R8 texels take 1 byte and RGBA8 texels 4, so such a view could not share the memory texel
    // for texel.
    EXPECT_FALSE(texture->newTextureViewWithPixelFormat(MTLPixelFormatR8Unorm));
    // One error each for the region past the edge, the framebuffer-only read, the unsupported
    // sample count and the view format.
    expectedErrors = 4;
    EXPECT_EQ(MetalValidationErrorCount(), 4);
}

// Follows one pass from its opening clear, through an edit of individual samples, to the resolve
// at its end.
TEST_F(MetalResources, ClearLoadActionsFillEverySampleAndResolvesAverage)
{
    MetalRef<MTLTexture> multisample = MakeTexture(MTLPixelFormatRGBA8Unorm, 2, 2, 4);
    MetalRef<MTLTexture> resolve = MakeTexture(MTLPixelFormatRGBA8Unorm, 2, 2);
    MetalRef<MTLTexture> depth = MakeTexture(MTLPixelFormatDepth32Float, 2, 2);
    MetalRef<MTLRenderPassDescriptor> pass = MTLRenderPassDescriptor::renderPassDescriptor();
    pass->colorAttachments[0].setTexture(multisample.get());
    pass->colorAttachments[0].setLoadAction(MTLLoadActionClear);
    pass->colorAttachments[0].setClearColor(MTLClearColorMake(1.0, 0.0, 0.0, 1.0));
    pass->colorAttachments[0].setStoreAction(MTLStoreActionMultisampleResolve);
    pass->colorAttachments[0].setResolveTexture(resolve.get());
    pass->depthAttachment.setTexture(depth.get());
    pass->depthAttachment.setLoadAction(MTLLoadActionClear);
    pass->depthAttachment.setClearDepth(0.25);

    MetalRef<MTLCommandBuffer> commandBuffer = queue->commandBuffer();
    MetalRef<MTLRenderCommandEncoder> encoder = commandBuffer->renderCommandEncoderWithDescriptor(pass.get());
    // Checked before any draw, since opening the encoder is what performs the clear. Byte 0 is the
    // red of the first texel.
    for (uint64_t sample = 0; sample < 4; ++sample)
        EXPECT_EQ(multisample->SampleImage(0, 0, 0, sample)[0], 255);
    float depthValue = 0;
    // Offset 12 is the fourth and last 4-byte texel of the 2x2 level, so this also shows that the
    // clear reached the end.
    std::memcpy(&depthValue, depth->SampleImage(0, 0, 0, 0) + 12, 4);
    EXPECT_EQ(depthValue, 0.25f);
    // Two of four samples of the first texel turn black: the resolve gives half red.
    for (uint64_t sample = 0; sample < 2; ++sample)
        std::fill_n(multisample->SampleImage(0, 0, 0, sample), 3, 0);
    MetalRef<NSError> error;
    MetalRef<MTLLibrary> library =
        device->newLibraryWithSource("vertex float4 v(uint i [[vertex_id]]) {}", nullptr, error);
    MetalRef<MTLRenderPipelineDescriptor> pipeline = MetalNew<MTLRenderPipelineDescriptor>();
    pipeline->vertexFunction = library->newFunctionWithName("v");
    // Matches the four samples of the colour attachment.
    pipeline->sampleCount = 4;
    // A draw without a pipeline state would report an error and leave the draw count at 0.
    encoder->setRenderPipelineState(device->newRenderPipelineStateWithDescriptor(pipeline.get(), error).get());
    encoder->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 3);
    encoder->endEncoding();
    EXPECT_EQ(encoder->DrawCount(), 1);
    std::array<uint8_t, 16> resolved{};
    resolve->getBytes(resolved.data(), 8, MTLRegionMake2D(0, 0, 2, 2), 0);
    // Red samples of 0, 0, 255 and 255 average to 127.5, stored as 128. Alpha stays 255 because
    // just the first three bytes of each sample were zeroed, and index 4 is the red of the
    // untouched second texel.
    EXPECT_EQ(resolved[0], 128);
    EXPECT_EQ(resolved[3], 255);
    EXPECT_EQ(resolved[4], 255);
    // The resolve is an effect of ending the pass and adds no later entry to the log.
    EXPECT_EQ(encoder->RecordedCalls().back().selector, "endEncoding");
}

TEST_F(MetalResources, AStoreActionLeftUnknownMustBeChosenBeforeTheEnd)
{
    MetalRef<MTLTexture> color = MakeTexture(MTLPixelFormatBGRA8Unorm, 2, 2);
    MetalRef<MTLRenderPassDescriptor> pass = MTLRenderPassDescriptor::renderPassDescriptor();
    pass->colorAttachments[0].setTexture(color.get());
    pass->colorAttachments[0].setStoreAction(MTLStoreActionUnknown);
    MetalRef<MTLCommandBuffer> commandBuffer = queue->commandBuffer();
    MetalRef<MTLRenderCommandEncoder> chosen = commandBuffer->renderCommandEncoderWithDescriptor(pass.get());
    // Replaces the unknown action in this encoder's own copy of the pass.
    chosen->setColorStoreAction(MTLStoreActionStore, 0);
    chosen->endEncoding();
    EXPECT_EQ(MetalValidationErrorCount(), 0);
    // Opened from the same descriptor, which still says unknown because the first encoder changed
    // its own copy. Ending it without a choice gives the single expected error.
    MetalRef<MTLRenderCommandEncoder> forgotten = commandBuffer->renderCommandEncoderWithDescriptor(pass.get());
    forgotten->endEncoding();
    expectedErrors = 1;
}

TEST_F(MetalResources, BlitsMoveBytes)
{
    MetalRef<MTLBuffer> source = device->newBufferWithLength(16, 0);
    MetalRef<MTLBuffer> destination = device->newBufferWithLength(16, 0);
    // Fills the source with 1 to 16, so a byte's value is its offset plus one and shows where it
    // came from.
    std::iota(static_cast<uint8_t*>(source->contents()), static_cast<uint8_t*>(source->contents()) + 16, 1);
    MetalRef<MTLTexture> texture = MakeTexture(MTLPixelFormatRGBA8Unorm, 2, 2, 1, true);
    MetalRef<MTLTexture> copy = MakeTexture(MTLPixelFormatRGBA8Unorm, 2, 2);

    MetalRef<MTLCommandBuffer> commandBuffer = queue->commandBuffer();
    MetalRef<MTLBlitCommandEncoder> blit = commandBuffer->blitCommandEncoder();
    // Source offsets 4 to 11 hold 5 to 12, which land at destination offsets 0 to 7.
    blit->copyFromBuffer(source.get(), 4, destination.get(), 0, 8);
    // With 8 bytes per row, the four texels begin with the bytes 1, 5, 9 and 13.
    blit->copyFromBuffer(source.get(), 0, 8, 16, {2, 2, 1}, texture.get(), 0, 0, {0, 0, 0});
    // Has to follow the upload, as the smaller level is computed from level 0 as it stands at this
    // call.
    blit->generateMipmapsForTexture(texture.get());
    // Takes the texel at x 1, y 1, whose first byte is 13, and puts it at the origin of the copy.
    blit->copyFromTexture(texture.get(), 0, 0, {1, 1, 0}, {1, 1, 1}, copy.get(), 0, 0, {0, 0, 0});
    blit->fillBuffer(destination.get(), {12, 4}, 0xAB);
    blit->endEncoding();

    const uint8_t* bytes = static_cast<uint8_t*>(destination->contents());
    EXPECT_EQ(bytes[0], 5);
    EXPECT_EQ(bytes[7], 12);
    // Offset 8 lies between the copied bytes 0 to 7 and the filled bytes 12 to 15, so it shows
    // that neither ran over.
    EXPECT_EQ(bytes[8], 0);
    EXPECT_EQ(bytes[15], 0xAB);
    std::array<uint8_t, 4> mip{};
    texture->getBytes(mip.data(), 4, MTLRegionMake2D(0, 0, 1, 1), 1);
    EXPECT_EQ(mip[0], 7); // (1 + 5 + 9 + 13) / 4
    std::array<uint8_t, 4> copied{};
    copy->getBytes(copied.data(), 4, MTLRegionMake2D(0, 0, 1, 1), 0);
    EXPECT_EQ(copied[0], 13);
}

TEST_F(MetalResources, BufferTextureCopiesThatRunPastTheBufferCopyNothing)
{
    // Two rows of 8 bytes with a 16-byte stride need 24 bytes from the offset.
    MetalRef<MTLBuffer> buffer = device->newBufferWithLength(24, 0);
    std::memset(buffer->contents(), 0x5A, 24);
    MetalRef<MTLTexture> texture = MakeTexture(MTLPixelFormatRGBA8Unorm, 2, 2);
    MetalRef<MTLCommandBuffer> commandBuffer = queue->commandBuffer();
    MetalRef<MTLBlitCommandEncoder> blit = commandBuffer->blitCommandEncoder();
    // Offset 4 plus the needed 24 bytes ends at 28, past the 24-byte buffer. The last row counts
    // just its 8 bytes, not a full stride, so the need is 16 + 8.
    blit->copyFromBuffer(buffer.get(), 4, 16, 32, {2, 2, 1}, texture.get(), 0, 0, {0, 0, 0});
    // The reverse direction has the same bounds and must be refused as well.
    blit->copyFromTexture(texture.get(), 0, 0, {0, 0, 0}, {2, 2, 1}, buffer.get(), 4, 16, 32);
    EXPECT_EQ(MetalValidationErrorCount(), 2);
    std::array<uint8_t, 16> pixels{};
    texture->getBytes(pixels.data(), 8, MTLRegionMake2D(0, 0, 2, 2), 0);
    // Still all zero, so the refused upload did not copy even the first row, which would have
    // fitted.
    EXPECT_EQ(pixels, (std::array<uint8_t, 16>{}));
    // The texture holds zeros, so a partial copy back would have overwritten this byte.
    EXPECT_EQ(static_cast<uint8_t*>(buffer->contents())[4], 0x5A);
    // The region that fits copies whole.
    blit->copyFromBuffer(buffer.get(), 0, 16, 32, {2, 2, 1}, texture.get(), 0, 0, {0, 0, 0});
    blit->endEncoding();
    texture->getBytes(pixels.data(), 8, MTLRegionMake2D(0, 0, 2, 2), 0);
    // The last byte of the second row comes from buffer offset 16 + 7 = 23, the final byte of the
    // buffer.
    EXPECT_EQ(pixels[15], 0x5A);
    EXPECT_EQ(MetalValidationErrorCount(), 2);
    expectedErrors = 2;
}

// Needs no device or error count, so it runs outside the fixture.
TEST(MetalFrameworkBundle, KnowsTheNineteenDescriptorClasses)
{
    EXPECT_FALSE(MetalFrameworkBundle::bundleWithPath("/System/Library/Frameworks/Other.framework"));
    MetalRef<MetalFrameworkBundle> bundle =
        MetalFrameworkBundle::bundleWithPath("/System/Library/Frameworks/Metal.framework");
    ASSERT_TRUE(bundle);
    const char* names[] = {"MTLDepthStencilDescriptor",
                           "MTLStencilDescriptor",
                           "MTLRenderPipelineDescriptor",
                           "MTLComputePipelineDescriptor",
                           "MTLRenderPipelineColorAttachmentDescriptor",
                           "MTLRenderPassDescriptor",
                           "MTLRenderPassAttachmentDescriptor",
                           "MTLRenderPassColorAttachmentDescriptor",
                           "MTLRenderPassDepthAttachmentDescriptor",
                           "MTLRenderPassStencilAttachmentDescriptor",
                           "MTLSamplerDescriptor",
                           "MTLVertexDescriptor",
                           "MTLVertexAttributeDescriptor",
                           "MTLVertexBufferLayoutDescriptor",
                           "MTLTextureDescriptor",
                           "MTLCompileOptions",
                           "MTLStageInputOutputDescriptor",
                           "MTLBufferLayoutDescriptor",
                           "MTLAttributeDescriptor"};
    for (const char* name : names)
        EXPECT_NE(bundle->classNamed(name), nullptr) << name;
    // Repeated lookups give the same pointer, so class pointers can be compared for identity.
    EXPECT_EQ(bundle->classNamed("MTLTextureDescriptor"), bundle->classNamed("MTLTextureDescriptor"));
    // A name outside the known set gives null instead of a placeholder class.
    EXPECT_EQ(bundle->classNamed("NSObject"), nullptr);
    EXPECT_TRUE(bundle->classNamed("MTLSamplerDescriptor")->New());
}

// Runs the same extreme values through the integer log and through an 8-bit clear, which bring
// them into range in different ways.
TEST_F(MetalResources, RecordedFloatArgumentsAndClearColoursAreDefinedForEveryValue)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    struct Case
    {
        double value;
        int64_t recorded;
        uint8_t unorm;
    };
    // The log truncates toward zero and saturates: 2.75 gives 2, -2.75 gives -2, and 1e30 exceeds
    // the int64_t maximum of about 9.2e18. The clear limits the value to 0..1 first, so 2.75 gives
    // 255, and 0.5 becomes 127.5, stored as 128. NaN gives 0 in both.
    const Case cases[] = {
        {kNaN, 0, 0},     {kInfinity, kMax, 255}, {-kInfinity, kMin, 0}, {1e30, kMax, 255},
        {-1e30, kMin, 0}, {2.75, 2, 255},         {-2.75, -2, 0},        {0.5, 0, 128},
    };
    // One texel is enough, because each case clears it again before it is read.
    MetalRef<MTLTexture> color = MakeTexture(MTLPixelFormatRGBA8Unorm, 1, 1);
    MetalRef<MTLCommandBuffer> commandBuffer = queue->commandBuffer();
    for (const Case& c : cases)
    {
        MetalRef<MTLRenderPassDescriptor> pass = MTLRenderPassDescriptor::renderPassDescriptor();
        pass->colorAttachments[0].setTexture(color.get());
        pass->colorAttachments[0].setLoadAction(MTLLoadActionClear);
        pass->colorAttachments[0].setClearColor(MTLClearColorMake(c.value, c.value, c.value, c.value));
        MetalRef<MTLRenderCommandEncoder> encoder = commandBuffer->renderCommandEncoderWithDescriptor(pass.get());
        // The clear has already run when the encoder is returned, so the texel can be read before
        // the pass ends.
        EXPECT_EQ(color->SampleImage(0, 0, 0, 0)[0], c.unorm) << c.value;
        encoder->setViewport({c.value, c.value, c.value, c.value, c.value, c.value});
        const float single = static_cast<float>(c.value);
        encoder->setDepthBias(single, single, single);
        // Divided by 1000 because the encoder records this scale in thousandths; the product
        // returns close to the case value and truncates to the same integer.
        encoder->setTessellationFactorScale(single / 1000.0f);
        // Metal allows one open encoder per command buffer, so each pass is closed before the next
        // case opens its own.
        encoder->endEncoding();
        const std::vector<int64_t> six(6, c.recorded);
        const std::vector<int64_t> three(3, c.recorded);
        EXPECT_EQ(encoder->LastCall("setViewport:")->arguments, six) << c.value;
        EXPECT_EQ(encoder->LastCall("setDepthBias:slopeScale:clamp:")->arguments, three) << c.value;
        EXPECT_EQ(encoder->LastCall("setTessellationFactorScale:")->arguments, std::vector<int64_t>{c.recorded})
            << c.value;
    }
}
