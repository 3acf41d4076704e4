/*
 * Builds a cube map on top of a 2D texture by forcing square images and a count of six. Pixels
 * reach the device either directly, through UploadTexture and UploadCubemapData, or through a
 * command that FillUploadCommand fills in for an upload done elsewhere. Crunched data holds the
 * six faces in one container, so both routes size it differently from plain data, which stores one
 * image per face. Both routes also force the wrap modes to clamp. The CPU pixels are shared and
 * reference counted, so code here unshares them before changing or uploading them.
 */
#include "Runtime/Graphics/Texture/Cubemap.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Texture/TextureDataBlock.h"
#include "Runtime/Graphics/Texture/TextureDecrunch.h"
#include "Runtime/Image/BuildMipMaps.h"
#include "Runtime/Serialize/Transfer/PPtrArrayTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(Cubemap, Texture2D, "Core", Cubemap::kClassID, kClassFlagsNone)

namespace
{
// Clearing the lowest set bit leaves zero only for a power of two: 8 & 7 is 0, but 12 & 11 is 8.
// Zero and negative values are refused first, as zero would pass the bit test.
bool IsCubemapPowerOfTwo(int32_t value) { return value > 0 && (value & (value - 1)) == 0; }
} // namespace

// Bit 2 of uploadFlags marks crunched data, which is unpacked into a temporary buffer first. A
// false return means that unpacking failed and the device was not called. The caller keeps
// ownership of data in either case.
bool UploadCubemapData(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t faceSize, int32_t width,
                       int32_t height, int32_t mipCount, int32_t deviceFormat, uint32_t uploadFlags, GfxDevice& device)
{
    uint8_t* decrunched = nullptr;
    if ((uploadFlags & 4u) != 0)
    {
        uint32_t size = uint32_t(std::max(dataSize, 0));
        TextureFormat format = TextureFormat(-1);
        decrunched =
            DecrunchTextureData(data, size, format, mipCount, width, height, Cubemap::kFaceCount, kMemTempAlloc);
        if (decrunched == nullptr)
            return false;
        data = decrunched;
        dataSize = int32_t(size);
        // The size is now that of the unpacked pixels of six faces, no longer that of the
        // container.
        faceSize = dataSize / Cubemap::kFaceCount;
        // The upload now reads the temporary buffer, which is freed right after the device call;
        // flags 5 go out as 4.
        uploadFlags &= ~1u;
    }
    TextureUploadDesc upload;
    upload.data = data;
    upload.dataSize = dataSize;
    upload.width = width;
    upload.height = width;
    upload.depth = 1;
    upload.format = deviceFormat;
    upload.mipCount = mipCount;
    upload.uploadFlags = uploadFlags;
    // The device derives the face size from the data size.
    static_cast<void>(faceSize);
    device.UploadTextureCube(texture, upload);
    if (decrunched != nullptr)
        VORUN_FREE(kMemTempAlloc, decrunched);
    return true;
}

Cubemap::Cubemap(MemLabelId label, ObjectCreationMode mode) : Texture2D(label, mode), m_SourceTextures(label)
{
    // One slot per face exists from the start, each naming no texture.
    m_SourceTextures.resize_initialized(kFaceCount, kInstanceIDNone);
}

Cubemap::~Cubemap() = default;

// The requested image count is ignored and six is passed on. A mipCount of -1 leaves the choice of
// mips to the flags.
bool Cubemap::InitTexture(int32_t width, int32_t height, TextureFormat format, uint32_t flags, int32_t imageCount,
                          int32_t mipCount, intptr_t nativeTexture)
{
    static_cast<void>(imageCount);
    const bool mips = mipCount > 1 || (mipCount == -1 && (flags & kTexture2DInitMipMaps) != 0);
    const int32_t npot = GetGraphicsCaps().npotTextureSupport;
    // Sizes that are not powers of two need support level 2 with mips, but any nonzero level
    // without. At level 1 a 100x100 cube map is accepted without mips and refused with them.
    if ((!IsCubemapPowerOfTwo(width) || !IsCubemapPowerOfTwo(height)) && (mips ? npot != 2 : npot == 0))
    {
        ErrorStringObject("NPOT Cubemaps are not supported", GetInstanceID());
        return false;
    }
    if (height != width)
    {
        ErrorStringObject("Cubemap faces must be square", GetInstanceID());
        return false;
    }
    return Texture2D::InitTexture(width, width, format, flags, kFaceCount, mipCount, nativeTexture);
}

void Cubemap::UploadTexture()
{
    if (GetGPUWidth() != GetGPUHeight() || m_TexData == nullptr || m_TexData->imageCount != kFaceCount)
    {
        ErrorStringObject("GetGPUWidth() != GetGPUHeight() || GetImageCount() != 6", GetInstanceID());
        // Six faces are read from the data; fewer would be read past its end.
        if (m_TexData == nullptr || m_TexData->imageCount != kFaceCount)
            return;
    }
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    UnshareTextureData();
    // This extra reference keeps the pixels alive for the upload, even if the object drops its own
    // at the end. Both ways out give it back: the failure branch directly, the success path
    // through the device.
    m_TexData->AddRef();
    TextureFormat format = m_TexData->format;
    if (format == TextureFormat(-1))
        format = kTexFormatARGB32;
    const bool crunched = IsCrunchedTextureFormat(format);
    const uint32_t flags = crunched ? 5u : 1u;
    const int32_t faceSize = int32_t(m_TexData->imageSize);
    // A crunched image size already counts the whole container. Plain data is multiplied: 8x8
    // ARGB32 without mips has 256 bytes a face, 1536 in total.
    const int32_t dataSize = crunched ? faceSize : faceSize * kFaceCount;
    if (!UploadCubemapData(GetDeviceTextureID(), m_TexData->data.data(), dataSize, faceSize, GetGPUWidth(),
                           GetGPUHeight(), m_TexData->mipCount, GetBlockTextureDeviceFormat(format, m_ColorSpace),
                           flags, device))
    {
        ErrorStringObject("Decrunching failed.", GetInstanceID());
        ReleaseSharedGfxData(m_TexData);
        return;
    }
    device.ReleaseSharedTextureData(m_TexData);
    RegisterTextureID(GetDeviceTextureID());
    // Must come before ApplySamplerSettings, which would otherwise apply the old wrap modes.
    m_TextureSettings.m_WrapU = m_TextureSettings.m_WrapV = m_TextureSettings.m_WrapW = 1;
    ApplySamplerSettings();
    m_IsUploaded = true;
    device.SetTextureName(GetDeviceTextureID(), GetName());
    // Pixels that scripts may not read are dropped once the upload has been issued.
    if (!m_IsReadable)
        ReleaseTextureData();
}

void Cubemap::FillUploadCommand(AsyncUploadCommand& command, int32_t fillArgument)
{
    Texture::FillUploadCommand(command, fillArgument);
    command.format = m_TextureFormat == TextureFormat(-1) ? kTexFormatARGB32 : m_TextureFormat;
    // A negative size is raised to zero first, since the cast to unsigned would turn it into a
    // huge one.
    const uint64_t imageSize = uint64_t(std::max(m_CompleteImageSize, 0));
    command.faceDataSize = imageSize;
    // A crunched image is one container of all six faces; the decrunching sets the face size.
    command.imageSize =
        IsCrunchedTextureFormat(command.format) ? imageSize : imageSize * uint64_t(std::max(m_ImageCount, 0));
    command.imageCount = 1;
    m_TextureSettings.m_WrapU = m_TextureSettings.m_WrapV = m_TextureSettings.m_WrapW = 1;
    // The base call ran before the wrap modes changed, so the packed sampler is corrected by hand.
    // Bits 25 to 30 hold three two-bit fields, and each is set to 1, the same value as the members
    // above.
    constexpr uint32_t kWrapBits = 0x3Fu << 25;
    constexpr uint32_t kClampAll = (1u << 25) | (1u << 27) | (1u << 29);
    command.packedSampler = (command.packedSampler & ~kWrapBits) | kClampAll;
    m_IsUploaded = true;
}

// Rewrites the smaller mips of the six faces in the CPU pixels and starts no upload itself.
// Without mips it returns silently; compressed formats and missing faces are reported and leave
// the pixels unchanged.
void Cubemap::RebuildMipMap()
{
    if (!HasMipMap())
        return;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    if (m_TexData == nullptr || m_TexData->imageCount != kFaceCount)
    {
        ErrorStringObject("Cubemap must have 6 faces", GetInstanceID());
        return;
    }
    // The mips are written in place, so the data must be unshared before the loop.
    UnshareTextureData();
    for (int32_t face = 0; face < kFaceCount; ++face)
        BuildMipMaps(m_TexData->GetImageData(face), m_TexData->width, m_TexData->width, 1, m_TexData->format);
}

template <typename TransferFunction> void TransferCubemapLayout(Cubemap& cubemap, TransferFunction& transfer)
{
    PPtrArrayTransfer(transfer, "m_SourceTextures", cubemap.m_SourceTextures, 0, "PPtr<Texture2D>");
}

IMPLEMENT_TRANSFER_FIELDS(Cubemap, Texture2D, TransferCubemapLayout)
