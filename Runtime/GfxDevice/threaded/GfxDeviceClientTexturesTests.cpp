/*
 * Checks that the client's texture calls reach the real device with the right arguments and bytes,
 * recorded or direct. Recording devices take the place of the real one and copy the data during
 * the call, because stream memory is reused later. Tests typically create the client, send calls,
 * measure the stream with Written(), then use Drain() to get at the device and Resume() to hand it
 * back. The order matters: before the handover the render thread may still be filling the recorded
 * vectors.
 */
#include "Runtime/GfxDevice/threaded/GfxDeviceClientTestFixture.h"

#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
// Keeps what each texture upload brought to the real device.
class TextureRecordingDevice : public RecordingGfxDevice
{
  public:
    // The pointer is kept for comparison, to tell lent memory from a copy, and is not followed
    // later. The contents are in bytes, copied while the block was still valid.
    struct Upload
    {
        int32_t texture;
        const uint8_t* data;
        std::vector<uint8_t> bytes;
        int32_t depth;
    };

    // These three leave just the common "Upload" record made by Keep(). Cube and volume uploads
    // add a record under their own name, so a test can see which operation ran.
    void UploadTexture2D(TextureID texture, const TextureUploadDesc& upload) override { Keep(texture, upload); }
    void UploadTexture2DArray(TextureID texture, const TextureUploadDesc& upload) override { Keep(texture, upload); }
    void UploadTextureCubeArray(TextureID texture, const TextureUploadDesc& upload) override { Keep(texture, upload); }
    void UploadTextureCube(TextureID texture, const TextureUploadDesc& upload) override
    {
        Record("UploadTextureCube", std::tie(texture.m_ID));
        Keep(texture, upload);
    }
    void UploadTexture3D(TextureID texture, const TextureUploadDesc& upload) override
    {
        Record("UploadTexture3D", std::tie(texture.m_ID));
        Keep(texture, upload);
    }
    // The answer of 4 by 8 differs from the client's own 1 by 1 default, so a test can tell that
    // it came from here.
    SparseTextureInfo CreateSparseTexture(TextureID, int32_t, int32_t, int32_t, int32_t) override
    {
        ++sparseCreations;
        return SparseTextureInfo{4, 8};
    }
    // The base records the arguments as text, and this override adds the bytes.
    void UploadSparseTextureTile(TextureID texture, int32_t tileX, int32_t tileY, int32_t mip, const uint8_t* source,
                                 int32_t dataSize, int32_t value) override
    {
        RecordingGfxDevice::UploadSparseTextureTile(texture, tileX, tileY, mip, source, dataSize, value);
        // A null source gives length 0, and adding 0 to a null pointer is allowed in C++, so the
        // tile is kept with empty bytes.
        const size_t kept = source != nullptr && dataSize > 0 ? static_cast<size_t>(dataSize) : 0;
        tiles.push_back(Tile{source, std::vector<uint8_t>(source, source + kept)});
    }
    // Records the bare ids, so the arguments read "6,7" without the "tex" prefix seen in the
    // base's records.
    void CopyTexture(TextureID source, TextureID destination) override
    {
        Record("CopyTexture", std::tie(source.m_ID, destination.m_ID));
    }

    struct Tile
    {
        const uint8_t* data;
        std::vector<uint8_t> bytes;
    };

    // Filled on whichever thread runs the operation, without a lock, so they may be read once that
    // work is known to be finished.
    std::vector<Upload> uploads;
    std::vector<Tile> tiles;
    int32_t sparseCreations = 0;

  private:
    // Copies dataSize bytes from the block, so it needs a real pointer and a length that is not
    // negative.
    void Keep(TextureID texture, const TextureUploadDesc& upload)
    {
        Record("Upload", std::tie(texture.m_ID));
        uploads.push_back(Upload{texture.m_ID, upload.data,
                                 std::vector<uint8_t>(upload.data, upload.data + upload.dataSize), upload.depth});
    }
};

class GfxDeviceClientTexturesTest : public GfxDeviceClientTest
{
  protected:
    // Installs the creator after the base's set-up, so it is the one in force when a test calls
    // Create().
    void SetUp() override
    {
        GfxDeviceClientTest::SetUp();
        SetRealGfxDeviceCreator(kGfxRendererMetal, &CreateRecordingDevice<TextureRecordingDevice>);
    }
    // The cast is unchecked and relies on the creator installed in SetUp().
    TextureRecordingDevice& Recorded() { return static_cast<TextureRecordingDevice&>(Real()); }
};

// Makes bytes whose position can be recognised. The term i * 13 repeats every 256 bytes, and i /
// 4096 shifts it by one per 4096 bytes: byte 0 is 0 and byte 4096 is 1. Neighbouring 4096-byte
// pieces that were swapped or sent twice would therefore show.
std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 13 + i / 4096);
    return bytes;
}

// Borrows the vector's memory, so the vector must outlive any upload that lends it. The 4 by 4
// size is fixed and unrelated to the length, which the client takes from dataSize alone. Flag
// value 1 lends the data, 0 copies it.
TextureUploadDesc UploadOf(const std::vector<uint8_t>& bytes, uint32_t flags)
{
    TextureUploadDesc upload;
    upload.data = bytes.data();
    upload.dataSize = static_cast<int32_t>(bytes.size());
    upload.width = 4;
    upload.height = 4;
    upload.uploadFlags = flags;
    return upload;
}

// Tests both sides of the inline limit: a block of exactly 4194304 bytes and one a single byte
// longer.
TEST_F(GfxDeviceClientTexturesTest, UploadsGoInlineUpToHalfTheRingAndStreamBeyondIt)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    ASSERT_EQ(device.GetCurrentStream()->GetLargestInlineBlock(), 4194304u);
    const std::vector<uint8_t> inlined = Pattern(4194304);
    const std::vector<uint8_t> streamed = Pattern(4194305);
    const uint32_t before = Written();
    device.UploadTexture2D(TextureID(1), UploadOf(inlined, 0));
    // The command id takes 4 bytes and the record ten fields of 4. The exact sum shows that an
    // inline block brings no padding and no chunk headers here.
    EXPECT_EQ(Written(), before + 4 + 40 + 4194304);
    device.UploadTexture2D(TextureID(2), UploadOf(streamed, 0));
    Drain();
    ASSERT_EQ(Recorded().uploads.size(), 2u);
    EXPECT_EQ(Recorded().uploads[0].bytes, inlined);
    EXPECT_EQ(Recorded().uploads[1].texture, 2);
    EXPECT_EQ(Recorded().uploads[1].bytes, streamed);
    // A copied upload must not reach the device as the caller's own pointer.
    EXPECT_NE(Recorded().uploads[1].data, streamed.data());
    Resume();
}

// Covers lent data, which costs its address alone, and array uploads, whose block must hold all
// elements.
TEST_F(GfxDeviceClientTexturesTest, LentDataCostsOnlyItsAddressAndArraysSendEveryElement)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    // At 10 MiB this is above the inline limit, so a copy would have to be streamed.
    const std::vector<uint8_t> lent = Pattern(10 << 20);
    const uint32_t before = Written();
    device.UploadTexture2D(TextureID(3), UploadOf(lent, 1));
    // The id, the record, at most 4 bytes to reach 8-alignment, the address.
    EXPECT_LE(Written(), before + 4 + 40 + 4 + 8);
    // The cost is thus between 52 and 56 bytes, against 10485760 for the data itself.
    EXPECT_GE(Written(), before + 4 + 40 + 8);

    // Three elements of 4 by 4 pixels at 4 bytes, 192 bytes together. Sending a single element
    // would deliver 64.
    const std::vector<uint8_t> slices = Pattern(3 * 64);
    TextureUploadDesc array = UploadOf(slices, 0);
    array.depth = 3;
    device.UploadTexture2DArray(TextureID(4), array);
    const std::vector<uint8_t> cubes = Pattern(2 * 6 * 16);
    TextureUploadDesc cubeArray = UploadOf(cubes, 0);
    cubeArray.depth = 2;
    device.UploadTextureCubeArray(TextureID(5), cubeArray);
    Drain();
    ASSERT_EQ(Recorded().uploads.size(), 3u);
    // The same address proves that the data was lent and not copied.
    EXPECT_EQ(Recorded().uploads[0].data, lent.data());
    EXPECT_EQ(Recorded().uploads[1].bytes, slices);
    EXPECT_EQ(Recorded().uploads[1].depth, 3);
    EXPECT_EQ(Recorded().uploads[2].bytes, cubes);
    Resume();
}

// Cube and volume uploads share one record layout, so a mixed-up command id would still deliver
// the right bytes. The recorded names catch that.
TEST_F(GfxDeviceClientTexturesTest, CubeAndVolumeUploadsReachTheirOwnOperations)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    const std::vector<uint8_t> faces = Pattern(6 * 16);
    device.UploadTextureCube(TextureID(11), UploadOf(faces, 0));
    const std::vector<uint8_t> volume = Pattern(4 * 64);
    TextureUploadDesc slices = UploadOf(volume, 0);
    slices.depth = 4;
    device.UploadTexture3D(TextureID(12), slices);
    Drain();
    // The at() call throws when nothing was recorded, so a missing call fails the test instead of
    // reading past the end.
    EXPECT_EQ(Real().GetCallsNamed("UploadTextureCube").at(0).arguments, "11");
    EXPECT_EQ(Real().GetCallsNamed("UploadTexture3D").at(0).arguments, "12");
    ASSERT_EQ(Recorded().uploads.size(), 2u);
    EXPECT_EQ(Recorded().uploads[0].bytes, faces);
    EXPECT_EQ(Recorded().uploads[1].bytes, volume);
    EXPECT_EQ(Recorded().uploads[1].depth, 4);
    Resume();
}

// Shows both rules side by side: uploads and copies are still recorded while the main thread owns
// the device, whereas deletion and sparse creation go straight to it.
TEST_F(GfxDeviceClientTexturesTest, UploadsAndCopiesStayOnTheStreamWhileTheMainThreadOwnsTheDevice)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    // From here until Resume() the main thread owns the real device.
    Drain();
    const std::vector<uint8_t> bytes = Pattern(64);
    const uint32_t before = Written();
    device.UploadTexture2D(TextureID(6), UploadOf(bytes, 0));
    device.CopyTexture(TextureID(6), TextureID(7));
    // Growth of the stream is all that is checked at this point, since the recorded calls cannot
    // be read yet.
    EXPECT_GT(Written(), before);
    // The render thread runs them meanwhile: the real device is read once it is handed back.
    Resume();
    Drain();
    EXPECT_EQ(Recorded().uploads.size(), 1u);
    EXPECT_EQ(Real().GetCallsNamed("CopyTexture").at(0).arguments, "6,7");
    // With nothing left on the stream, these go straight to the real device.
    const uint32_t streamed = Written();
    device.DeleteTexture(TextureID(8));
    EXPECT_EQ(Real().GetCallsNamed("DeleteTexture").at(0).arguments, "tex8");
    // The 4 is the recording device's answer; the client's default would be 1.
    EXPECT_EQ(device.CreateSparseTexture(TextureID(9), 64, 64, 1, 1).tileWidth, 4);
    EXPECT_EQ(Written(), streamed);
    Resume();
}

// Needs no Drain(): the creation itself returns after the render thread has answered, so the
// counter is already final.
TEST_F(GfxDeviceClientTexturesTest, SparseCreationWaitsForTheRenderThreadsAnswer)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    const SparseTextureInfo info = device.CreateSparseTexture(TextureID(10), 128, 128, 1, 4);
    EXPECT_EQ(info.tileWidth, 4);
    EXPECT_EQ(info.tileHeight, 8);
    EXPECT_EQ(Recorded().sparseCreations, 1);
}

// Runs the same three tile uploads in three boot modes and compares the results. The tiles are a
// small one, one a byte above the inline limit, and one without data.
TEST_F(GfxDeviceClientTexturesTest, SparseTilesGiveTheSameCallsAndBytesOnEveryPath)
{
    const std::vector<uint8_t> tile = Pattern(4 * 8 * 4);
    const std::vector<uint8_t> streamed = Pattern(4194305);
    std::vector<std::vector<RecordingGfxDevice::Call>> calls;
    std::vector<std::vector<std::vector<uint8_t>>> bytes;
    for (const char* mode : {"force-gfx-mt", "force-gfx-st", "force-gfx-direct"})
    {
        SCOPED_TRACE(mode);
        // Cleared so that the mode of the previous round does not stay set beside the new one.
        GetBootConfigData().Clear();
        GetBootConfigData().Set(mode, "");
        GfxDevice* device = CreateGfxDevice(4);
        ASSERT_NE(device, nullptr);
        // Null when the created device is not a threaded client; it is then the recording device
        // itself and can be read without a handover.
        auto* threaded = dynamic_cast<GfxDeviceClient*>(device);
        device->UploadSparseTextureTile(TextureID(10), 1, 2, 3, tile.data(), static_cast<int32_t>(tile.size()), 7);
        device->UploadSparseTextureTile(TextureID(10), 0, 1, 0, streamed.data(), static_cast<int32_t>(streamed.size()),
                                        0);
        device->UploadSparseTextureTile(TextureID(10), 0, 0, 0, nullptr, 0, 5);
        if (threaded != nullptr)
            threaded->AcquireThreadOwnership();
        auto& real = static_cast<TextureRecordingDevice&>(threaded != nullptr ? *threaded->GetRealDevice() : *device);
        // Calls and bytes are copied out because the device is destroyed at the end of the round.
        calls.push_back(real.GetCallsNamed("UploadSparseTextureTile"));
        bytes.emplace_back();
        for (const TextureRecordingDevice::Tile& kept : real.tiles)
            bytes.back().push_back(kept.bytes);
        ASSERT_EQ(real.tiles.size(), 3u);
        // The stream copies the tiles: the render thread never reads the caller's memory.
        if (threaded != nullptr && threaded->IsSerializing())
        {
            EXPECT_NE(real.tiles[0].data, tile.data());
        }
        // A missing tile must arrive as null in every mode, not as a pointer to an empty block.
        EXPECT_EQ(real.tiles[2].data, nullptr);
        if (threaded != nullptr)
            threaded->ReleaseThreadOwnership();
        DestroyGfxDevice();
    }
    ASSERT_EQ(calls.size(), 3u);
    // The small tile is 4 * 8 * 4 = 128 bytes. Addresses are recorded as "ptr" or "null", which
    // lets the texts be compared between modes.
    EXPECT_EQ(calls[0].at(0).arguments, "tex10,1,2,3,ptr,128,7");
    EXPECT_EQ(calls[0].at(2).arguments, "tex10,0,0,0,null,0,5");
    EXPECT_EQ(bytes[0].at(0), tile);
    EXPECT_EQ(bytes[0].at(1), streamed);
    // The first mode was checked against literal values above and serves as the reference for the
    // other two.
    for (size_t path = 1; path < calls.size(); ++path)
    {
        EXPECT_EQ(calls[path], calls[0]);
        EXPECT_EQ(bytes[path], bytes[0]);
    }
}

// The caller claims 4096 bytes but passes no pointer, so the client has to send 0 in their place.
TEST_F(GfxDeviceClientTexturesTest, SparseTileWithoutDataSendsSizeZeroAndNoBlock)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    const uint32_t before = Written();
    device.UploadSparseTextureTile(TextureID(10), 2, 3, 1, nullptr, 4096, 9);
    // The id takes 4 bytes and the record six fields of 4, and nothing follows.
    EXPECT_EQ(Written(), before + 4 + 24);
    Drain();
    EXPECT_EQ(Real().GetCallsNamed("UploadSparseTextureTile").at(0).arguments, "tex10,2,3,1,null,0,9");
    Resume();
}
} // namespace

namespace
{
// Keeps the bytes of each sub-rectangle upload.
class SubDataRecordingDevice : public RecordingGfxDevice
{
  public:
    void UploadTextureSubData2D(TextureID texture, const uint8_t* source, int32_t mip, const RectInt& rect,
                                int32_t format) override
    {
        Record("UploadTextureSubData2D", std::tie(texture.m_ID, mip, format));
        // Reads width * height * 4 bytes, so this device suits formats of 4 bytes per pixel whose
        // rows are tightly packed.
        regions.emplace_back(source, source + rect.width * rect.height * 4);
    }
    std::vector<std::vector<uint8_t>> regions;
};

// Uses the plain fixture, so the creator is set in the body, before Create() needs it.
TEST_F(GfxDeviceClientTest, SubRectangleUploadsCopyTheirRowsAndRefuseFormatsWithoutAPixelSize)
{
    SetRealGfxDeviceCreator(kGfxRendererMetal, &CreateRecordingDevice<SubDataRecordingDevice>);
    GfxDeviceClient& device = Create("force-gfx-mt");
    std::vector<uint8_t> pixels = Pattern(3 * 2 * 4);
    constexpr int32_t kRGBA32 = 4;
    device.UploadTextureSubData2D(TextureID(9), pixels.data(), 1, RectInt{1, 1, 3, 2}, kRGBA32);
    // The caller may reuse its bytes at once.
    std::fill(pixels.begin(), pixels.end(), uint8_t{0});
    LogCapture log;
    constexpr int32_t kDXT1 = 10;
    // Refused on the calling thread, so the message is in the log before any Drain(), and a single
    // region reaches the device.
    device.UploadTextureSubData2D(TextureID(9), pixels.data(), 0, RectInt{0, 0, 4, 4}, kDXT1);
    EXPECT_TRUE(log.Contains("UploadTextureSubData2D: format 10 has no pixel size; the region is not uploaded"));
    Drain();
    auto& real = static_cast<SubDataRecordingDevice&>(Real());
    ASSERT_EQ(real.regions.size(), 1u);
    // Compared with a fresh pattern, because the original vector was zeroed after the call.
    EXPECT_EQ(real.regions[0], Pattern(3 * 2 * 4));
    EXPECT_EQ(real.GetCallsNamed("UploadTextureSubData2D").at(0).arguments, "9,1,4");
    Resume();
}

// The outside surface lives on the stack, so freeing the proxy must not delete it.
TEST_F(GfxDeviceClientTest, SurfaceProxiesWrapOutsideSurfacesWithoutCommands)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    RenderSurfaceBase outside{};
    outside.width = 320;
    outside.height = 200;
    outside.colorSurface = 1;
    const uint32_t before = Written();
    RenderSurfaceHandle* handle = device.AllocRenderSurfaceProxy();
    ASSERT_NE(handle, nullptr);
    auto* record = static_cast<ClientDeviceRenderSurface*>(handle->object);
    EXPECT_EQ(record->samples, 1);
    EXPECT_EQ(record->dim, 2);
    EXPECT_EQ(record->m_RealSurface, nullptr);
    // Given a value other than 0 so that the reset done by the binding can be seen.
    record->m_UsageMarker = 3;
    device.BindRenderSurfaceProxy(handle, &outside, 17);
    EXPECT_EQ(record->width, 320);
    EXPECT_EQ(record->m_RealSurface, &outside);
    EXPECT_EQ(record->reserved, 17);
    EXPECT_EQ(record->m_UsageMarker, 0);
    device.FreeRenderSurfaceProxy(handle);
    EXPECT_EQ(handle, nullptr);
    // Allocating, binding and freeing together must leave the stream untouched.
    EXPECT_EQ(Written(), before);
}
} // namespace
