/*
 * Checks how the Metal device makes and updates buffers, transforms, depth and raster states,
 * textures and samplers. Results are read where they land: in buffer storage, in texture bytes, in
 * the calls recorded by the render encoder, or in captured log and console text. Each test calls
 * Create before using the device, and settings that describe the system are changed ahead of that
 * call. Tests that count calls or messages take their baseline or start their capture just before
 * the step they measure.
 */
#include "Runtime/GfxDevice/metal/GfxDeviceMetalTestFixture.h"
#include "Runtime/GfxDevice/metal/MetalFrameIndices.h"
#include "Runtime/Graphics/Formats/TextureFormat.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <cstring>

namespace
{
// Fields that are not passed stay zero. The id is what FindComputeBuffer looks up and what appears
// in a compute buffer's label.
GfxBufferDesc BufferDesc(uint64_t size, int32_t target, int32_t dynamic = 0, int32_t id = 0)
{
    GfxBufferDesc desc{};
    desc.size = size;
    desc.target = target;
    desc.dynamicUsage = dynamic;
    desc.bufferID = id;
    return desc;
}
} // namespace

// A zero size is raised to one byte instead of being refused, and each of the two requests prints
// its own message.
TEST_F(MetalDevice, BuffersOfZeroSizeGetOneByteAndComputeBuffersACounter)
{
    Create();
    ConsoleCapture console;
    auto* vertex = static_cast<BufferMetal*>(device->CreateBuffer(BufferDesc(0, kGfxBufferTargetVertex), nullptr, 0));
    auto* compute = static_cast<BufferMetal*>(device->CreateBuffer(BufferDesc(0, 0x10, 0, 7), nullptr, 0));
    EXPECT_EQ(console.GetText(), "Metal: buffer with 0 size was requested\nMetal: buffer with 0 size was requested\n");
    EXPECT_EQ(vertex->Storage().size, 1u);
    // The 4-byte counter plus the single byte that the zero size was raised to.
    EXPECT_EQ(compute->Storage().size, 5u);
    EXPECT_EQ(compute->Storage().buffer->label(), "Compute_7");
    EXPECT_EQ(device->FindComputeBuffer(7), compute);
    device->DeleteBuffer(compute);
    // Deleting a buffer must also remove its id from the lookup, or the device would hand out a
    // dangling pointer.
    EXPECT_EQ(device->FindComputeBuffer(7), nullptr);
    device->DeleteBuffer(vertex);
}

// Offsets passed to GetComputeBufferData count from the start of the data, so callers never see
// the counter in front of it.
TEST_F(MetalDevice, ComputeBufferDataStaysBehindItsCounterAndReadsClampToTheData)
{
    Create();
    const int32_t values[4] = {10, 20, 30, 40};
    GfxBuffer* buffer = device->CreateBuffer(BufferDesc(16, 0x10, 0, 3), values, 0);
    int32_t read[4] = {};
    device->GetComputeBufferData(buffer, read, sizeof(read), 0);
    EXPECT_EQ(std::memcmp(read, values, sizeof(read)), 0);
    int32_t tail[4] = {-1, -1, -1, -1};
    // Offset 8 of 16 leaves two of the four integers: tail[0] and tail[1] become 30 and 40, and
    // the last two keep -1.
    device->GetComputeBufferData(buffer, tail, sizeof(tail), 8); // only 8 bytes remain
    EXPECT_EQ(tail[0], 30);
    EXPECT_EQ(tail[2], -1);
    int32_t past[1] = {-1};
    device->GetComputeBufferData(buffer, past, sizeof(past), 64); // past the data: nothing
    EXPECT_EQ(past[0], -1);
    device->SetComputeBufferCounterValue(buffer, 9);
    const MetalScratchAllocation& storage = static_cast<BufferMetal*>(buffer)->Storage();
    int32_t counter = 0;
    // The counter is the first 4 bytes of the storage. The storage's own offset is added because
    // the allocation need not begin where contents points.
    std::memcpy(&counter, storage.contents + storage.offset, 4);
    EXPECT_EQ(counter, 9);
    device->DeleteBuffer(buffer);
}

TEST_F(MetalDevice, ACounterIsCopiedIntoAnotherBuffersDataAtTheOffset)
{
    Create();
    const int32_t values[4] = {1, 2, 3, 4};
    GfxBuffer* counted = device->CreateBuffer(BufferDesc(16, 0x20, 0, 5), values, 0);
    GfxBuffer* counts = device->CreateBuffer(BufferDesc(16, kGfxBufferTargetStructured, 0, 6), nullptr, 0);
    device->SetComputeBufferCounterValue(counted, 42);
    device->CopyComputeBufferCount(counted, counts, 8);
    // The copy is done by the GPU, so the destination is marked as having a write on the way. The
    // CPU read that follows must still return the finished value.
    EXPECT_TRUE(static_cast<BufferMetal*>(counts)->gpuWritePending);
    int32_t read[4] = {-1, -1, -1, -1};
    device->GetComputeBufferData(counts, read, sizeof(read), 0);
    // Byte offset 8 is integer 2, so the count lands there and integer 0 keeps the zero of a
    // buffer made without data.
    EXPECT_EQ(read[0], 0);
    EXPECT_EQ(read[2], 42);
    // The source's own data is not where its counter is.
    device->GetComputeBufferData(counted, read, sizeof(read), 0);
    EXPECT_EQ(std::memcmp(read, values, sizeof(read)), 0);
    device->DeleteBuffer(counted);
    device->DeleteBuffer(counts);
}

// A range has to lie wholly inside the buffer; one that runs over the end is refused, not
// shortened as a read is.
TEST_F(MetalDevice, WritesOutsideABufferAreRefused)
{
    Create();
    GfxBuffer* buffer = device->CreateBuffer(BufferDesc(16, kGfxBufferTargetVertex), nullptr, 0);
    GfxBuffer* compute = device->CreateBuffer(BufferDesc(16, 0x4, 0, 4), nullptr, 0);
    LogCapture log;
    // 8 + 16 = 24 is past the 16 bytes of the buffer.
    EXPECT_EQ(device->BeginBufferWrite(buffer, 8, 16), nullptr);
    const uint8_t bytes[32] = {};
    device->SetComputeBufferData(compute, bytes, sizeof(bytes), 0);
    // One message from the direct call and one from SetComputeBufferData, whose 32 bytes do not
    // fit into 16 either.
    EXPECT_EQ(log.CountMessage("Illegal offset/size in BeginBufferWrite()"), 2u);
    // 8 + 8 = 16 ends exactly at the buffer's end and is allowed.
    EXPECT_NE(device->BeginBufferWrite(buffer, 8, 8), nullptr);
    device->EndBufferWrite(buffer, 8);
    device->DeleteBuffer(buffer);
    device->DeleteBuffer(compute);
}

// Uploads are counted per kind of buffer data: vertex and index buffers apart, other buffers not.
TEST_F(MetalDevice, BufferUploadsAreCountedAsVertexOrIndexData)
{
    Create();
    const uint8_t bytes[24] = {};
    // Kept as a copy, so it holds the old numbers while the device goes on counting.
    const GfxFrameStats before = device->GetFrameStats();
    GfxBuffer* vertex = device->CreateBuffer(BufferDesc(24, kGfxBufferTargetVertex), bytes, 0);
    GfxBuffer* index = device->CreateBuffer(BufferDesc(12, kGfxBufferTargetIndex), bytes, 0);
    GfxBuffer* compute = device->CreateBuffer(BufferDesc(16, 0x4, 0, 4), bytes, 0);
    // UpdateBuffer is given no size: it uploads the buffer's own 12 bytes, although the array
    // holds 24.
    device->UpdateBuffer(index, bytes, 0);
    const GfxFrameStats& stats = device->GetFrameStats();
    EXPECT_EQ(stats.vertexBufferUploads.count - before.vertexBufferUploads.count, 1);
    EXPECT_EQ(stats.vertexBufferUploads.bytes - before.vertexBufferUploads.bytes, 24u);
    // Creation with data and the update both count: two uploads of 12 bytes, 24 in all.
    EXPECT_EQ(stats.indexBufferUploads.count - before.indexBufferUploads.count, 2);
    EXPECT_EQ(stats.indexBufferUploads.bytes - before.indexBufferUploads.bytes, 24u);
    // One vertex and two index uploads; the compute buffer's data is missing from the total.
    EXPECT_EQ(stats.GetBufferUploadCount() - before.GetBufferUploadCount(), 3);
    device->DeleteBuffer(vertex);
    device->DeleteBuffer(index);
    device->DeleteBuffer(compute);
}

// A dynamic buffer moves to other storage on a new write, so bytes the GPU may still be reading
// are not overwritten.
TEST_F(MetalDevice, DynamicBuffersSwitchStorageWhileTheGpuMayReadThem)
{
    Create();
    auto* buffer =
        static_cast<BufferMetal*>(device->CreateBuffer(BufferDesc(8, kGfxBufferTargetVertex, 1), nullptr, 0));
    uint8_t* first = static_cast<uint8_t*>(device->BeginBufferWrite(buffer, 0, 8));
    std::memset(first, 0xAA, 8);
    device->EndBufferWrite(buffer, 8);
    // Writes only the second half, so the first four bytes of the new storage must come from the
    // old one.
    uint8_t* second = static_cast<uint8_t*>(device->BeginBufferWrite(buffer, 4, 4));
    EXPECT_TRUE(buffer->Switched());
    // The returned pointer is already advanced by the offset of 4; stepping back gives the start
    // of the storage for the comparison.
    EXPECT_NE(second - 4, first);
    EXPECT_EQ(second[-4], 0xAA); // the new storage starts with the old bytes
    device->EndBufferWrite(buffer, 4);
    // A static buffer is written in place.
    GfxBuffer* fixed = device->CreateBuffer(BufferDesc(8, kGfxBufferTargetIndex), nullptr, 0);
    void* a = device->BeginBufferWrite(fixed, 0, 8);
    device->EndBufferWrite(fixed, 8);
    // The same address after a finished write shows that no other storage was taken.
    EXPECT_EQ(device->BeginBufferWrite(fixed, 0, 8), a);
    device->EndBufferWrite(fixed, 8);
    device->DeleteBuffer(buffer);
    device->DeleteBuffer(fixed);
}

// The Metal device's own transform operations keep the stereo block of the mono view current.
TEST_F(MetalDevice, TransformOperationsKeepTheMonoStereoBlockCurrent)
{
    Create();
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    Matrix4x4f projection = Matrix4x4f::identity;
    // Makes the projection differ from the identity, so a block left at the identity would be
    // noticed.
    projection[0] = 2.0f;
    device->SetProjectionMatrix(projection);
    device->SetViewMatrix(view);
    // Both are references, so the checks after the later changes see the current values without
    // fetching them again.
    const StereoConstantBlock& block = device->GetStereoState().blocks[0];
    const BuiltinParamValues& builtins = device->GetBuiltinParamValues();
    EXPECT_EQ(block.view[0], view);
    EXPECT_EQ(block.invView[0], builtins.matrices[kShaderMatInvView]);
    // Compared with the device's projection, not with the matrix passed in, because the device
    // adapts that matrix for Metal.
    EXPECT_EQ(block.projection[0], device->GetDeviceProjectionMatrix());
    EXPECT_EQ(block.viewProjection[0], builtins.matrices[kShaderMatViewProj]);

    // Flipping changes the device projection without a new call to SetProjectionMatrix, and the
    // block has to follow.
    device->SetInvertProjectionMatrix(true);
    EXPECT_EQ(block.projection[0], device->GetDeviceProjectionMatrix());
    EXPECT_EQ(block.viewProjection[0], builtins.matrices[kShaderMatViewProj]);
    // Writing the matrix directly bypasses SetViewMatrix, so the product is brought up to date by
    // the explicit call. With an identity view, view times projection is the device projection
    // itself.
    device->GetBuiltinParamValuesForWrite().matrices[kShaderMatView] = Matrix4x4f::identity;
    device->UpdateViewProjectionMatrix();
    EXPECT_EQ(block.viewProjection[0], device->GetDeviceProjectionMatrix());
}

// Depth runs reversed on this device, so comparisons and biases reach the encoder with the
// opposite sense to the one the caller asked for.
TEST_F(MetalDevice, StatesReverseDepthAndBecomeEncoderSettings)
{
    Create();
    device->Clear(3, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    GfxDepthState depthDesc{1, 2}; // write, less
    DeviceDepthState* depth = device->CreateDepthState(depthDesc);
    // Equal descriptions share one state object, so callers may compare states by pointer.
    EXPECT_EQ(device->CreateDepthState(depthDesc), depth);
    GfxRasterState rasterDesc{2, 1, 0.5f, 1, {}};
    device->SetGlobalDepthBias(2.0f, 0.0f);
    device->SetRasterState(device->CreateRasterState(rasterDesc));
    device->SetDepthState(depth);
    device->SetUserBackfaceMode(true);
    device->ApplyDepthStencilAndRasterState();
    MTLRenderCommandEncoder* encoder = device->GetEncoderState().renderEncoder.get();
    const MetalRecordedCall* state = encoder->LastCall("setDepthStencilState:");
    ASSERT_NE(state, nullptr);
    const auto* depthStencil = static_cast<const MTLDepthStencilState*>(state->objects[0]);
    // Less becomes greater under reversed depth, while the write flag is passed on unchanged.
    EXPECT_EQ(depthStencil->depthCompareFunction, MTLCompareFunctionGreater);
    EXPECT_TRUE(depthStencil->depthWriteEnabled);
    EXPECT_EQ(depthStencil->label, "DepthState");
    // The raster state's bias of 1 and the global bias of 2 add up to 3, and reversed depth turns
    // the sign.
    EXPECT_EQ(encoder->LastCall("setDepthBias:slopeScale:clamp:")->arguments[0], -3);
    // Back culling with the user backface flag culls front faces.
    EXPECT_EQ(encoder->LastCall("setCullMode:")->arguments[0], MTLCullModeFront);
    EXPECT_EQ(encoder->CountCalls("setDepthClipMode:"), 0); // not on this system
    // The same depth state twice marks nothing; a new stencil reference does.
    device->SetDepthState(depth);
    // Applying the states cleared the mark, and setting the same pointer again must not bring it
    // back, or each draw would resend the state.
    EXPECT_FALSE(device->IsDepthStencilDirty());
    device->SetStencilState(nullptr, 5);
    EXPECT_TRUE(device->IsDepthStencilDirty());
}

// Metal's validation rejects a state that writes depth in a pass without a depth attachment, so
// the requested state must not reach the encoder.
TEST_F(MetalDevice, APassWithoutDepthGetsNoDepthStencilStateAndNoDepthWrites)
{
    Create();
    RenderSurfaceBase* color = MakeColorSurface(4, 1);
    device->SetRenderTargets(Targets(color, nullptr));
    device->EnsurePassOpen();
    device->SetDepthState(device->CreateDepthState(GfxDepthState{1, 4}));
    device->ApplyDepthStencilAndRasterState();
    EXPECT_EQ(device->GetEncoderState().renderEncoder->CountCalls("setDepthStencilState:"), 0);
    EXPECT_EQ(device->GetMetalDevice()->DepthStencilStatesMade(), 1);
    Destroy(color);
}

TEST_F(MetalDevice, TexturesAreMadeFromDataWithTheirLevelLimits)
{
    Create();
    // The top level takes 256 * 256 / 2 = 32768 bytes at 4 bits a pixel. Twice that leaves room
    // for the smaller levels, which together need less than another top level.
    std::vector<uint8_t> pvrtc(256 * 256 / 2 * 2, 0x11);
    TextureUploadDesc upload;
    upload.data = pvrtc.data();
    upload.dataSize = static_cast<int32_t>(pvrtc.size());
    upload.width = upload.height = 256;
    upload.format = GraphicsFormatOf(kTexFormatPVRTC_RGB4);
    // 256 down to 1 is nine levels; with the three smallest gone, 256, 128, 64, 32, 16 and 8
    // remain.
    upload.mipCount = 9;
    device->UploadTexture2D(TextureID(1), upload);
    MTLTexture* texture = GetNativeTextureForId(TextureID(1));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->mipmapLevelCount(), 6u); // the 4 x 4, 2 x 2 and 1 x 1 levels are dropped

    // Each face takes 4 * 4 * 4 = 64 bytes and is filled with its number plus one, so no face is
    // zero and a swapped one shows.
    std::vector<uint8_t> cube(6 * 4 * 4 * 4);
    for (size_t face = 0; face < 6; ++face)
        std::fill_n(cube.begin() + static_cast<std::ptrdiff_t>(face * 64), 64, static_cast<uint8_t>(face + 1));
    TextureUploadDesc cubeUpload;
    cubeUpload.data = cube.data();
    cubeUpload.dataSize = static_cast<int32_t>(cube.size());
    cubeUpload.width = cubeUpload.height = 4;
    cubeUpload.format = GraphicsFormatOf(kTexFormatRGBA32);
    device->UploadTextureCube(TextureID(2), cubeUpload);
    MTLTexture* cubeTexture = GetNativeTextureForId(TextureID(2));
    ASSERT_NE(cubeTexture, nullptr);
    EXPECT_EQ(cubeTexture->textureType(), MTLTextureTypeCube);
    uint8_t texel[4] = {};
    cubeTexture->getBytes(texel, 16, 0, MTLRegionMake2D(0, 0, 1, 1), 0, 5);
    // Slice 5 is the last face, whose bytes are 5 + 1 = 6.
    EXPECT_EQ(texel[0], 6);

    // A width of 0 makes nothing; re-uploading keeps the record and its sampler settings.
    TextureUploadDesc empty;
    device->UploadTexture2D(TextureID(3), empty);
    EXPECT_EQ(GetNativeTextureForId(TextureID(3)), nullptr);
    device->SetTextureParams(TextureID(2), GfxTextureSamplingParams{2, 1, 0, 0, 0, 0, 0.0f, false, 0, 0});
    // The upload carries no sampler settings, so the filter checked next can only come from the
    // SetTextureParams call before it.
    device->UploadTextureCube(TextureID(2), cubeUpload);
    EXPECT_EQ(GetMetalTextureRecord(TextureID(2))->samplerKey.filter, 1);
    device->DeleteTexture(TextureID(1));
    device->DeleteTexture(TextureID(2));
    // Deleting removes the whole record, not only the native texture.
    EXPECT_EQ(GetMetalTextureRecord(TextureID(1)), nullptr);
}

// The engine hands the upload slots graphics formats; each becomes the texture format and the
// sRGB flag of its row.
TEST_F(MetalDevice, UploadSlotsReadTheirFormatAsAGraphicsFormat)
{
    Create();
    // 128 bytes, more than the largest case needs: 2 * 2 * 2 texels of 8 bytes are 64.
    std::vector<uint8_t> pixels(4 * 4 * 8, 0x3C);
    // The two RGBA32 rows differ only in colour space, so the sRGB flag alone must change the
    // Metal format.
    const struct
    {
        TextureFormat format;
        int32_t colorSpace;
        int32_t depth;
        MTLPixelFormat expected;
    } cases[] = {
        {kTexFormatRGBA32, 0, 1, MTLPixelFormatRGBA8Unorm},
        {kTexFormatRGBA32, 1, 1, MTLPixelFormatRGBA8Unorm_sRGB},
        {kTexFormatRGBAHalf, 0, 2, MTLPixelFormatRGBA16Float},
    };
    int32_t id = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(id);
        TextureUploadDesc upload;
        upload.data = pixels.data();
        upload.dataSize = static_cast<int32_t>(pixels.size());
        upload.width = upload.height = 2;
        upload.depth = c.depth;
        upload.format = GraphicsFormatOf(c.format, c.colorSpace);
        // A depth above one sends the case through the 3D upload, so both entry points are
        // covered.
        if (c.depth > 1)
            device->UploadTexture3D(TextureID(id), upload);
        else
            device->UploadTexture2D(TextureID(id), upload);
        MTLTexture* texture = GetNativeTextureForId(TextureID(id));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->pixelFormat(), c.expected);
        device->DeleteTexture(TextureID(id));
        ++id;
    }
    // A number past the graphics formats makes nothing and says so.
    ConsoleCapture console;
    // The helper gives a valid upload, and only its format is then spoiled, so the failure can
    // have no other cause.
    TextureUploadDesc bad = FlatRGBAUpload(pixels, 2);
    // The count is one past the last valid format, the smallest number that has to be refused.
    bad.format = static_cast<int32_t>(kGfxPixelFormatCount);
    device->UploadTexture2D(TextureID(9), bad);
    EXPECT_EQ(GetNativeTextureForId(TextureID(9)), nullptr);
    EXPECT_NE(console.GetText().find("Metal: texture format is not supported by this device"), std::string::npos);
}

TEST_F(MetalDevice, UnsampleableAndConvertedFormatsAreUploadedInTheDataFormat)
{
    // A device without the ASTC feature set gets ASTC decompressed into RGBA8, with a warning.
    GetMetalSystemConfiguration().deviceName = "Some INTEL Iris";
    // Changed before Create, so that the device is made with these capabilities.
    GetMetalSystemConfiguration().featureSets = {0};
    Create();
    // An LDR void-extent block: one constant colour (16-bit channels) for all 16 texels.
    const uint8_t block[16] = {0xFC, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                               0xFF, 0xFF, 0x00, 0x00, 0x80, 0x80, 0xFF, 0xFF};
    TextureUploadDesc upload;
    upload.data = block;
    upload.dataSize = 16;
    upload.width = upload.height = 4;
    upload.format = GraphicsFormatOf(kTexFormatASTC_RGB_4x4);
    upload.mipCount = 1;
    // Opened after Create, so the exact comparison below sees only what the upload prints.
    ConsoleCapture console;
    device->UploadTexture2D(TextureID(1), upload);
    EXPECT_EQ(console.GetText(), "WARNING: ASTC texture format is not supported, decompressing texture\n");
    MTLTexture* texture = GetNativeTextureForId(TextureID(1));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->pixelFormat(), MTLPixelFormatRGBA8Unorm);
    uint8_t texels[16 * 4] = {};
    // A row of four RGBA8 texels is 4 * 4 = 16 bytes.
    texture->getBytes(texels, 16, 0, MTLRegionMake2D(0, 0, 4, 4), 0, 0);
    for (int32_t i = 0; i < 16; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(texels[i * 4 + 0], 255);
        EXPECT_EQ(texels[i * 4 + 1], 0);
        EXPECT_EQ(texels[i * 4 + 2], 128);
        EXPECT_EQ(texels[i * 4 + 3], 255);
    }

    // RGB24 has no Metal format of its own: it is blitted into RGBA8 with an opaque alpha.
    const uint8_t rgb[2 * 3] = {10, 20, 30, 40, 50, 60};
    TextureUploadDesc rgbUpload;
    rgbUpload.data = rgb;
    // Two texels of 3 bytes, packed without row padding.
    rgbUpload.dataSize = 6;
    rgbUpload.width = 2;
    rgbUpload.height = 1;
    rgbUpload.format = GraphicsFormatOf(kTexFormatRGB24);
    rgbUpload.mipCount = 1;
    device->UploadTexture2D(TextureID(2), rgbUpload);
    MTLTexture* rgbTexture = GetNativeTextureForId(TextureID(2));
    ASSERT_NE(rgbTexture, nullptr);
    uint8_t rgba[8] = {};
    rgbTexture->getBytes(rgba, 8, 0, MTLRegionMake2D(0, 0, 2, 1), 0, 0);
    // Each 3-byte texel grows to 4 bytes: 40, 50, 60 moves from byte 3 to byte 4 and gains 255.
    const uint8_t expected[8] = {10, 20, 30, 255, 40, 50, 60, 255};
    EXPECT_EQ(std::memcmp(rgba, expected, 8), 0);
    device->DeleteTexture(TextureID(1));
    device->DeleteTexture(TextureID(2));
}

TEST_F(MetalDevice, TextureBindingSkipsUnchangedSlotsAndStandsInForMissingTextures)
{
    Create();
    std::vector<uint8_t> pixels(16 * 4, 0x7F);
    TextureUploadDesc upload;
    upload.data = pixels.data();
    upload.dataSize = 64;
    upload.width = upload.height = 4;
    upload.format = GraphicsFormatOf(kTexFormatRGBA32);
    device->UploadTexture2D(TextureID(5), upload);
    device->UploadTexture2D(TextureID(6), upload);
    device->SetTextureParams(TextureID(5), GfxTextureSamplingParams{2, 1, 0, 0, 0, 0, 0.0f, false, 0, 0});
    // Differs from texture 5 only in the value 32, an anisotropy above the 16 that Metal allows.
    device->SetTextureParams(TextureID(6), GfxTextureSamplingParams{2, 1, 0, 0, 0, 32, 0.0f, false, 0, 0});
    // The clear opens the pass, so the encoder is fetched after it; before that there might be
    // none to record calls.
    device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    MTLRenderCommandEncoder* encoder = device->GetEncoderState().renderEncoder.get();

    // The first number is the texture slot and the second the sampler slot, where -1 asks for no
    // sampler.
    GfxTextureBinding bindings[2] = {{0, 0, 0, TextureID(5)}, {1, -1, 0, TextureID(99)}};
    device->SetTextures(kShaderFragment, 2, bindings);
    // Counted after the first binding. Repeating it must leave the number as it is.
    const int32_t calls = static_cast<int32_t>(encoder->RecordedCalls().size());
    const MetalRecordedCall* sampler = encoder->LastCall("setFragmentSamplerState:atIndex:");
    ASSERT_NE(sampler, nullptr);
    EXPECT_EQ(static_cast<const MTLSamplerState*>(sampler->objects[0])->label(), "Sampler_flt1_wrap000");
    // The unknown id binds the 4 x 4 zero texture, without a sampler of its own.
    const MetalRecordedCall* missing = encoder->LastCall("setFragmentTexture:atIndex:");
    EXPECT_EQ(missing->arguments[0], 1);
    EXPECT_EQ(static_cast<const MTLTexture*>(missing->objects[0])->width(), 4u);
    // Texture 5 is 4 wide too, so the width alone would not show that a different texture was
    // bound.
    EXPECT_NE(missing->objects[0], GetNativeTextureForId(TextureID(5)));
    device->SetTextures(kShaderFragment, 2, bindings);
    EXPECT_EQ(static_cast<int32_t>(encoder->RecordedCalls().size()), calls); // nothing changed, nothing sent

    // Texture 6 has the same filter and wraps: another sampler state only for its anisotropy.
    GfxTextureBinding six = {0, 0, 0, TextureID(6)};
    device->SetTextures(kShaderFragment, 1, &six);
    const auto* anisotropic =
        static_cast<const MTLSamplerState*>(encoder->LastCall("setFragmentSamplerState:atIndex:")->objects[0]);
    // The requested 32 is clamped to 16.
    EXPECT_EQ(anisotropic->Descriptor().maxAnisotropy, 16u);
    // The label leaves anisotropy out, so two different sampler states can carry the same one; the
    // descriptor tells them apart.
    EXPECT_EQ(anisotropic->label(), "Sampler_flt1_wrap000");

    // Slots outside 0..63 and 0..15 are refused.
    LogCapture log;
    GfxTextureBinding outside[2] = {{64, 0, 0, TextureID(5)}, {2, 16, 0, TextureID(5)}};
    device->SetTextures(kShaderFragment, 2, outside);
    // One message for texture slot 64 and one for sampler slot 16, each the first number past its
    // range.
    EXPECT_EQ(log.GetCount(), 2u);
    device->DeleteTexture(TextureID(5));
    device->DeleteTexture(TextureID(6));
}
