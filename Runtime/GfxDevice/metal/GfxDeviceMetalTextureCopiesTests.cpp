/*
 * Runs texture copies through the Metal device and checks them from two sides: the calls recorded
 * on the frame's encoders and the bytes that arrive in the destination. The fixture uploads
 * textures filled with one byte value, so reading a single byte tells whether a level or slice was
 * written. Tests first ask TextureCopyPair how a copy would be made, then make it and compare the
 * recorded blits or draws with that answer. Recorded calls pile up in the frame's command buffer
 * during a test, so the expected copy counts are running totals. The last test covers debug labels
 * and the plug-in update callback instead.
 */
#include "Platform/Metal/MTLBlitCommandEncoder.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetalTestFixture.h"
#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"
#include "Runtime/GfxDevice/metal/MetalRenderSurface.h"
#include "Runtime/GfxDevice/metal/MetalTextureCopyPair.h"
#include "Runtime/GfxDevice/metal/MetalTextureRecords.h"
#include "Runtime/Graphics/Formats/TextureFormat.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Tests choose their texture ids by hand from 1 to 8, the range TearDown deletes; an id outside it
// would stay registered after the test.
class MetalTextureCopies : public MetalDevice
{
  protected:
    void SetUp() override
    {
        MetalDevice::SetUp();
        Create();
    }

    // A texture of `format` whose every byte is `fill`.
    void Upload(int32_t id, int32_t format, int32_t size, int32_t mips, uint8_t fill, int32_t slices = 1,
                bool cube = false)
    {
        // An upper bound rather than the exact size: four bytes a pixel, doubled for the mip
        // chain, times six for cube faces. A size of 8 with one slice gives 8 * 8 * 4 * 2 * 6 =
        // 3072 bytes. With every byte equal, it does not matter at which offset the device starts
        // a face, slice or level.
        std::vector<uint8_t>& data = m_Data.emplace_back(size_t(size) * size * 4 * 2 * 6 * slices, fill);
        TextureUploadDesc upload;
        upload.data = data.data();
        upload.dataSize = static_cast<int32_t>(data.size());
        upload.width = upload.height = size;
        upload.format = GraphicsFormatOf(static_cast<TextureFormat>(format));
        upload.mipCount = mips;
        upload.depth = slices;
        if (cube)
            device->UploadTextureCube(TextureID(id), upload);
        else if (slices > 1)
            device->UploadTexture2DArray(TextureID(id), upload);
        else
            device->UploadTexture2D(TextureID(id), upload);
        // A fatal assertion leaves only this helper, so the calling test still goes on after a
        // failed upload.
        ASSERT_NE(GetNativeTextureForId(TextureID(id)), nullptr);
    }

    // A zero RGBA32 texture in sRGB colour space (another Metal format than plain RGBA32).
    void UploadZeroSrgb(int32_t id, int32_t size)
    {
        const std::vector<uint8_t>& zeros = m_Data.emplace_back(size_t(size) * size * 4, 0);
        TextureUploadDesc upload = FlatRGBAUpload(zeros, size);
        // The sRGB flag reaches the device through the graphics format, from which the upload
        // derives it.
        upload.format = GraphicsFormatOf(kTexFormatRGBA32, 1);
        upload.colorSpace = 1;
        device->UploadTexture2D(TextureID(id), upload);
    }

    // Reads texel (0, 0) of the given level and slice, which needs an existing texture under the
    // id.
    static uint8_t FirstByte(int32_t id, uint64_t level = 0, uint64_t slice = 0)
    {
        return GetNativeTextureForId(TextureID(id))->SampleImage(level, slice, 0, 0)[0];
    }

    // The render encoders of the frame, in order.
    std::vector<const MTLRenderCommandEncoder*> RenderEncoders() const
    {
        // The cast drops blit and compute encoders. The pointers are borrowed from the command
        // buffer and hold no reference.
        std::vector<const MTLRenderCommandEncoder*> encoders;
        for (const MetalRef<MTLCommandEncoder>& encoder : device->GetEncoderState().frameCommandBuffer->Encoders())
            if (const auto* render = dynamic_cast<const MTLRenderCommandEncoder*>(encoder.get()))
                encoders.push_back(render);
        return encoders;
    }

    // Gathers the blit copies of the current frame command buffer, encoder by encoder in recording
    // order. The results point into the encoders' own records.
    std::vector<const MetalRecordedCall*> Copies() const
    {
        std::vector<const MetalRecordedCall*> copies;
        MTLCommandBuffer* commandBuffer = device->GetEncoderState().frameCommandBuffer.get();
        for (const MetalRef<MTLCommandEncoder>& encoder : commandBuffer->Encoders())
            for (const MetalRecordedCall& call : encoder->RecordedCalls())
                if (call.selector.rfind("copyFromTexture:", 0) == 0)
                    copies.push_back(&call);
        return copies;
    }

    void TearDown() override
    {
        // Ids that a test did not use are deleted as well. This comes before the base TearDown
        // because it still needs the device.
        for (int32_t id = 1; id <= 8; ++id)
            device->DeleteTexture(TextureID(id));
        MetalDevice::TearDown();
    }

    // Keeps the bytes of each upload until the fixture goes. When the outer vector grows it moves
    // the inner ones, so data pointers handed out earlier stay valid.
    std::vector<std::vector<uint8_t>> m_Data;
};

// Two textures of one format need no conversion, so each of the four levels (8, 4, 2 and 1 pixels)
// becomes one blit.
TEST_F(MetalTextureCopies, EqualFormatsBlitEveryLevelAndMissingIdsCopyNothing)
{
    Upload(1, kTexFormatRGBA32, 8, 4, 0x21);
    Upload(2, kTexFormatRGBA32, 8, 4, 0x00);
    TextureCopyPair pair;
    pair.Resolve(TextureID(1), TextureID(2), false, true);
    ASSERT_TRUE(pair.valid);
    EXPECT_TRUE(pair.blitCompatible);
    EXPECT_EQ(pair.destination.get(), GetNativeTextureForId(TextureID(2)));
    EXPECT_EQ(pair.mipCount, 4);

    // Puts render work in front of the copy, which gives the pass check below its meaning: a Metal
    // command buffer has one open encoder at a time, and a blit needs its own.
    device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    device->CopyTexture(TextureID(1), TextureID(2));
    EXPECT_FALSE(device->IsPassOpen());
    EXPECT_EQ(FirstByte(2, 0), 0x21);
    EXPECT_EQ(FirstByte(2, 3), 0x21);
    EXPECT_EQ(Copies().size(), 4u);

    // Id 7 was not uploaded. It is tried here as destination and below as source, and the total
    // stays at four copies.
    pair.Resolve(TextureID(1), TextureID(7), false, true);
    EXPECT_FALSE(pair.valid);
    device->CopyTexture(TextureID(7), TextureID(2));
    EXPECT_EQ(Copies().size(), 4u);
}

// Plain and sRGB RGBA32 are different Metal formats, so the whole copy becomes a draw, while the
// region copy goes through a view and stays a blit.
TEST_F(MetalTextureCopies, ADestinationACopyDrawCanWriteIsKeptAndARegionCopyUsesAView)
{
    Upload(1, kTexFormatRGBA32, 8, 1, 0x40);
    UploadZeroSrgb(2, 8);
    MTLTexture* destination = GetNativeTextureForId(TextureID(2));
    // Were the formats equal, the copy would be a plain blit and the rest of the test would prove
    // nothing.
    ASSERT_NE(destination->pixelFormat(), GetNativeTextureForId(TextureID(1))->pixelFormat());

    TextureCopyPair pair;
    pair.Resolve(TextureID(1), TextureID(2), false, true);
    ASSERT_TRUE(pair.valid);
    EXPECT_FALSE(pair.blitCompatible);
    EXPECT_EQ(pair.destination.get(), destination);
    // A converting copy draws the source into the destination with the blit program; no blit is made.
    device->EnsureCommandBuffer();
    // Encoders already in the frame are counted first, so that just the increase is put down to
    // the copy.
    const size_t before = RenderEncoders().size();
    device->CopyTexture(TextureID(1), TextureID(2));
    EXPECT_TRUE(Copies().empty());
    const std::vector<const MTLRenderCommandEncoder*> draws = RenderEncoders();
    ASSERT_EQ(draws.size(), before + 1);
    const MTLRenderCommandEncoder& draw = *draws.back();
    EXPECT_EQ(draw.PassDescriptor().colorAttachments[0].texture.get(), destination);
    // The draw covers the whole destination, so its old contents need not be loaded.
    EXPECT_EQ(draw.PassDescriptor().colorAttachments[0].loadAction, MTLLoadActionDontCare);
    EXPECT_EQ(draw.DrawCount(), 1);
    EXPECT_EQ(draw.LastCall("setFragmentTexture:atIndex:")->objects[0], GetNativeTextureForId(TextureID(1)));
    // A Metal encoder starts with a viewport over its full attachment, which is what a
    // whole-texture draw wants.
    EXPECT_EQ(draw.CountCalls("setViewport:"), 0);

    device->CopyTextureRegion(TextureID(1), 0, 0, RectInt(2, 2, 4, 4), TextureID(2), 0, 0, 0, 0);
    const std::vector<const MetalRecordedCall*> copies = Copies();
    ASSERT_EQ(copies.size(), 1u);
    // Into a view of the destination (released after the copy), which shares its memory.
    EXPECT_NE(copies[0]->objects[1], destination);
    // Two slice and level pairs come first, then source x and y, width and height, and destination
    // x and y: the 4 x 4 square at (2, 2) lands at (0, 0).
    EXPECT_EQ(copies[0]->arguments, (std::vector<int64_t>{0, 0, 0, 0, 2, 2, 4, 4, 0, 0}));
    EXPECT_EQ(FirstByte(2), 0x40);
    // Pixel (5, 5) lies outside the written square of 0 to 3 and must keep its zero.
    uint8_t outside[4] = {};
    destination->getBytes(outside, 4, MTLRegionMake2D(5, 5, 1, 1), 0);
    EXPECT_EQ(outside[0], 0);
}

// Two slices of two levels need four draws, each with its own pass, because a pass attachment
// names one slice and one level.
TEST_F(MetalTextureCopies, ConvertingCopiesDrawEachElementAndMip)
{
    GetGraphicsCaps().metal.hasTextureViews = true;
    Upload(1, kTexFormatRGBA32, 8, 2, 0x40, 2);
    // 8 * 8 * 4 bytes, doubled for the two levels and again for the two slices: 1024 bytes.
    const std::vector<uint8_t>& zeros = m_Data.emplace_back(size_t(8) * 8 * 4 * 2 * 2, 0);
    TextureUploadDesc upload = FlatRGBAUpload(zeros, 8);
    upload.format = GraphicsFormatOf(kTexFormatRGBA32, 1);
    upload.colorSpace = 1;
    upload.depth = 2;
    upload.mipCount = 2;
    device->UploadTexture2DArray(TextureID(2), upload);
    MTLTexture* destination = GetNativeTextureForId(TextureID(2));
    ASSERT_NE(destination, nullptr);
    device->EnsureCommandBuffer();
    const size_t before = RenderEncoders().size();
    device->CopyTexture(TextureID(1), TextureID(2));
    const std::vector<const MTLRenderCommandEncoder*> draws = RenderEncoders();
    ASSERT_EQ(draws.size(), before + 4);
    std::vector<std::vector<uint64_t>> targets;
    for (size_t i = before; i < draws.size(); ++i)
    {
        const MTLRenderPassColorAttachmentDescriptor& attachment = draws[i]->PassDescriptor().colorAttachments[0];
        EXPECT_EQ(attachment.texture.get(), destination);
        targets.push_back({attachment.slice, attachment.level});
        EXPECT_EQ(draws[i]->DrawCount(), 1);
        // Slices and levels other than the first are read through a one-level, one-slice view.
        const auto* read =
            static_cast<const MTLTexture*>(draws[i]->LastCall("setFragmentTexture:atIndex:")->objects[0]);
        EXPECT_EQ(read->textureType(), MTLTextureType2D);
        // Levels change fastest, so draws 1 and 3 read level 1, which is 4 wide, and draws 0 and 2
        // read level 0, which is 8 wide.
        EXPECT_EQ(read->width(), i - before == 1 || i - before == 3 ? 4u : 8u);
    }
    EXPECT_EQ(targets, (std::vector<std::vector<uint64_t>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    EXPECT_TRUE(Copies().empty());
}

TEST_F(MetalTextureCopies, BlockFormatsCopyWholeBlocksAndPvrtcOnlyWholeLevels)
{
    // Six levels are asked for but four are made, of 32, 16, 8 and 4 pixels, since two more would
    // be smaller than a block.
    Upload(1, kTexFormatETC2_RGB, 32, 6, 0x5A);
    Upload(2, kTexFormatETC2_RGB, 32, 6, 0x00);
    ASSERT_EQ(MetalFormatBlockWidth(GetNativeTextureForId(TextureID(1))->pixelFormat()), 4u);
    device->CopyTextureElement(TextureID(1), 0, 3, TextureID(2), 0, 3);
    const std::vector<const MetalRecordedCall*> copies = Copies();
    ASSERT_EQ(copies.size(), 1u);
    // Mip 3 is one 4 x 4 block (the levels below a block are not made).
    EXPECT_EQ(copies[0]->arguments, (std::vector<int64_t>{0, 3, 0, 3, 0, 0, 4, 4, 0, 0}));
    EXPECT_EQ(FirstByte(2, 3), 0x5A);
    // The level above is untouched, so the element copy wrote just the level it was given.
    EXPECT_EQ(FirstByte(2, 2), 0x00);

    Upload(3, kTexFormatPVRTC_RGB4, 32, 1, 0x11);
    Upload(4, kTexFormatPVRTC_RGB4, 32, 1, 0x00);
    // Must exist before the refused copy, whose message it catches.
    ConsoleCapture console;
    device->CopyTextureRegion(TextureID(3), 0, 0, RectInt(4, 0, 8, 8), TextureID(4), 0, 0, 0, 0);
    EXPECT_EQ(console.GetText(),
              "Metal: CopyTexture cannot be used with a subregion of a texture that has a PVRTC pixel format\n");
    EXPECT_EQ(Copies().size(), 1u);
    // The same pair is accepted once the whole level is copied, adding one blit to the total.
    device->CopyTexture(TextureID(3), TextureID(4));
    EXPECT_EQ(Copies().size(), 2u);
    EXPECT_EQ(FirstByte(4), 0x11);
}

TEST_F(MetalTextureCopies, CubesCopySixElementsAndFewerDestinationSlicesAreRefused)
{
    Upload(1, kTexFormatRGBA32, 4, 1, 0x33, 1, true);
    Upload(2, kTexFormatRGBA32, 4, 1, 0x00, 1, true);
    device->CopyTexture(TextureID(1), TextureID(2));
    EXPECT_EQ(Copies().size(), 6u);
    // Slice 5 is the last face, so the loop over the faces ran to its end.
    EXPECT_EQ(FirstByte(2, 0, 5), 0x33);

    // Two slices into one, through a view: the view cannot give the second slice.
    Upload(3, kTexFormatRGBA32, 4, 1, 0x44, 2);
    UploadZeroSrgb(4, 4);
    TextureCopyPair pair;
    // The slice count comes from the source, which has two, while the destination has one.
    pair.Resolve(TextureID(3), TextureID(4), true, true);
    EXPECT_EQ(pair.sliceCount, 2);
    EXPECT_FALSE(pair.valid);
    device->CopyTextureRegion(TextureID(3), 0, 0, RectInt(0, 0, 4, 4), TextureID(4), 0, 0, 0, 0);
    EXPECT_EQ(Copies().size(), 6u);
    EXPECT_EQ(FirstByte(4), 0x00);
}
// Outlives a single test, so a test clears it before counting events.
std::vector<int32_t> g_UpdateEvents;
// Must outlive the callback: the device reads texData after event 7 has returned.
std::vector<uint8_t> g_UpdateBytes;
void SupplyBytes(int32_t eventId, void* data)
{
    g_UpdateEvents.push_back(eventId);
    auto* params = static_cast<VorunRenderingExtTextureUpdateParams*>(data);
    if (eventId == 7)
    {
        // The device has filled in the size and bytes per pixel before this call: 4 * 4 * 4 = 64
        // bytes for the texture below.
        g_UpdateBytes.assign(size_t(params->width) * params->height * params->bpp, 0x7E);
        params->texData = g_UpdateBytes.data();
    }
}

TEST_F(MetalTextureCopies, LabelsNameMultisampledAndResolvedTexturesAndPluginUpdatesRunSevenThenEight)
{
    RenderSurfaceBase* target = MakeColorSurface(8, 4, 2, 5);
    device->SetTextureName(TextureID(5), "Target");
    const MetalTextureRecord* record = GetMetalTextureRecord(TextureID(5));
    ASSERT_NE(record->resolveTexture, nullptr);
    EXPECT_EQ(record->texture->label(), "Target MSAA");
    EXPECT_EQ(record->resolveTexture->label(), "Target MSAA resolved");
    // A label is built afresh from the given name, so nothing of "Target" remains in it.
    device->SetRenderSurfaceName(target, "Surface");
    EXPECT_EQ(AsMetal(target)->texture->label(), "Surface MSAA");
    EXPECT_EQ(AsMetal(target)->secondary->label(), "Surface MSAA resolved");
    Destroy(target);

    Upload(1, kTexFormatRGBA32, 4, 1, 0x00);
    VorunRenderingExtTextureUpdateParams params{};
    params.textureID = TextureID(1);
    g_UpdateEvents.clear();
    device->UpdateTextureFromCallback(&SupplyBytes, &params);
    EXPECT_EQ(g_UpdateEvents, (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(params.format, kTexFormatRGBA32);
    EXPECT_EQ(params.width, 4u);
    EXPECT_EQ(params.bpp, 4u);
    EXPECT_EQ(FirstByte(1), 0x7E);
    // No texture under the id: no callback.
    params.textureID = TextureID(8);
    device->UpdateTextureFromCallback(&SupplyBytes, &params);
    EXPECT_EQ(g_UpdateEvents.size(), 2u);
}
} // namespace
