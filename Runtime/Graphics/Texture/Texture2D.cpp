/*
 * Holds a 2D texture's layout and CPU pixels and puts them on the device under one or two texture
 * ids. The pixels sit in m_TexData, a reference-counted block that other holders may share, so
 * writers take a private copy first. InitTexture sets the layout and allocates the block, callers
 * fill it, and UploadTexture, directly or through Apply, sends it. Textures whose pixels lie in a
 * stream file go through FillUploadCommand and AwaitAsyncUpload instead and keep no CPU block.
 * When the device can not take the stored size, a scaled image goes under the instance id and
 * usually another under m_SecondTextureID, which GetTextureID then returns.
 */
#include "Runtime/Graphics/Texture/Texture2D.h"

#include "Runtime/Graphics/Formats/GfxPixelFormat.h"
#include "Runtime/Graphics/Texture/LowerResBlitTexture.h"
#include "Runtime/Graphics/Texture/TextureDecrunch.h"

#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/CubemapArray.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Image/BuildMipMaps.h"
#include "Runtime/Image/ImageOps.h"
#include "Runtime/Image/ImagePadding.h"
#include "Runtime/Image/ScaleImage.h"
#include "Runtime/Image/TextureDecompression.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <climits>

IMPLEMENT_OBJECT_CLASS(Texture2D, Texture, "Core", Texture2D::kClassID, kClassFlagsNone)

void RegisterTextureClasses(TypeRegistry& registry)
{
    REGISTER_CLASS(Texture);
    REGISTER_CLASS(Texture2D);
    REGISTER_CLASS(Cubemap);
    REGISTER_CLASS(CubemapArray);
    REGISTER_CLASS(Texture2DArray);
    REGISTER_CLASS(Texture3D);
    REGISTER_CLASS(LowerResBlitTexture);
}

namespace
{
// A power of two comes back unchanged: 64 stays 64, 65 gives 128. Zero and negative values give 1.
int32_t NextPowerOfTwo(int32_t value)
{
    int32_t result = 1;
    while (result < value)
        result <<= 1;
    return result;
}

// Zero needs its own test, because 0 & -1 is 0 and would pass as a power of two.
bool IsTexture2DPowerOfTwo(int32_t value) { return value > 0 && (value & (value - 1)) == 0; }

// The formats for which InitTexture asks the device whether it can sample them; the others are
// accepted without that question.
bool IsUploadableHalfOrFloatFormat(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatRHalf:
    case kTexFormatRGHalf:
    case kTexFormatRGBAHalf:
    case kTexFormatRFloat:
    case kTexFormatRGFloat:
    case kTexFormatRGBAFloat:
    case kTexFormatYUY2:
    case kTexFormatRGB9e5Float: return true;
    default: return false;
    }
}

// Bytes of one image with `mipCount` levels.
int64_t ImageChainSize(int32_t width, int32_t height, TextureFormat format, int32_t mipCount)
{
    return mipCount > 1 ? CalculateMipMapsSize(width, height, format, mipCount)
                        : CalculateImageSize(width, height, format);
}

int32_t FullChain(int32_t width, int32_t height)
{
    return CalculateMipMapCount3D(uint32_t(width), uint32_t(height), 1);
}

// Lightmap format 6 keeps only the GPU-size image on the device.
constexpr int32_t kLightmapFormatScaledOnly = 6;

// The bits needed for n - 1: log2(n) rounded up.
int32_t BitsFor(int32_t n)
{
    // Values of 1 or less need no bits. 256 gives 255, which is 8 bits; 257 gives 256, which is 9.
    uint32_t value = n > 1 ? uint32_t(n - 1) : 0u;
    int32_t bits = 0;
    for (; value != 0; value >>= 1)
        ++bits;
    return bits;
}

// The source mip nearest above a width x height target.
int32_t BestSourceMip(const SharedTextureData& source, int32_t width, int32_t height)
{
    // The side that shrinks more decides. A 1024x512 source for a 256x256 target gives 10 - 8 = 2
    // and 9 - 8 = 1, so level 2. A target larger than the source gives negative differences, and
    // the 0 keeps the top level.
    const int32_t level =
        std::max({BitsFor(source.width) - BitsFor(width), BitsFor(source.height) - BitsFor(height), 0});
    // A source with a short chain answers with its last level.
    return std::min(std::max(source.mipCount, 1) - 1, level);
}

// The pixels of one image into the destination: crunched data decrunched first, compressed mips
// decoded (RGBAHalf for BC6H where it can be sampled), then blitted; a copy repeats the last
// column and row over the destination beyond the source.
bool ExtractTextureData(const SharedTextureData& data, const ImageReference& destination, int32_t blitMode,
                        bool pickBestMip, int32_t image)
{
    // From here on everything reads through source, since decrunching replaces format, sizes and
    // data together. The decrunched block is local, so nothing may point into it after the return.
    const SharedTextureData* source = &data;
    SharedTextureData decrunched(kMemTempAlloc);
    if (IsCrunchedTextureFormat(data.format))
    {
        if (!DecrunchTextureData(decrunched, data))
            return false;
        source = &decrunched;
    }
    if (image < 0 || image >= source->imageCount)
        return false;
    const int32_t mip = pickBestMip ? BestSourceMip(*source, destination.width, destination.height) : 0;
    ImageReference level;
    dynamic_array<uint8_t> storage(kMemTempAlloc);
    if (!IsCompressedTextureFormat(source->format))
    {
        if (!source->GetImage(image, mip, level))
            return false;
    }
    else
    {
        // Block formats decode in whole 4x4 blocks, so the buffer is rounded up: a 10x6 mip
        // decodes into 12x8. The ImageReference made below keeps 10x6 as its size and uses the
        // padded width only for the row pitch, 12 * 4 = 48 bytes in RGBA32, so the blit never sees
        // the padding.
        const int32_t width = std::max(source->width >> mip, 1);
        const int32_t height = std::max(source->height >> mip, 1);
        const int32_t paddedWidth = (width + 3) / 4 * 4;
        const int32_t paddedHeight = (height + 3) / 4 * 4;
        constexpr uint32_t kGraphicsFormatRGBAHalf = 48;
        const TextureFormat format = source->format == kTexFormatBC6H &&
                                             GetGraphicsCaps().IsFormatSupportedForSampling(kGraphicsFormatRGBAHalf, 0)
                                         ? kTexFormatRGBAHalf
                                         : kTexFormatRGBA32;
        const int32_t pixelBytes = format == kTexFormatRGBAHalf ? 8 : 4;
        storage.resize_initialized(size_t(paddedWidth) * size_t(paddedHeight) * size_t(pixelBytes), 0);
        // Images lie one after the other, each with its full mip chain: skip the earlier images,
        // then the levels before this mip.
        const int64_t offset =
            image * source->imageSize + CalculateMipMapsSize(source->width, source->height, source->format, mip);
        const int64_t available = int64_t(source->data.size()) - offset;
        // A block shorter than its layout claims is refused before the decoder gets a pointer past
        // its end.
        if (available <= 0 ||
            !DecompressNativeTextureFormat(source->format, format, width, height, source->data.data() + offset,
                                           size_t(available), paddedWidth, paddedHeight, storage.data()))
            return false;
        level = ImageReference(width, height, paddedWidth * pixelBytes, format, storage.data());
    }
    ImageOps::Blit(level, destination, blitMode);
    // A copy does not stretch the source, so only this mode can leave part of the destination
    // unwritten.
    if (blitMode == kImageBlitCopy)
        PadImageEdges(destination, std::min(level.width, destination.width),
                      std::min(level.height, destination.height));
    return true;
}

// One mip of a GPU-size image: with the same format, the nearest source mip resampled; otherwise
// extracted from the best mip. Block-compressed destinations are not written here.
void ScaleIntoMip(const SharedTextureData& source, SharedTextureData& destination, int32_t image, int32_t mip,
                  bool sameFormat, int32_t blitMode)
{
    ImageReference target;
    // A mip that can not be addressed is skipped without an error and keeps what the destination
    // held, which is zeros for the images UploadTexture makes.
    if (!destination.GetImage(image, mip, target))
        return;
    if (sameFormat && !IsCompressedTextureFormat(destination.format))
    {
        ImageReference level;
        if (source.GetImage(image, BestSourceMip(source, target.width, target.height), level))
            ScaleImage(level, target, false);
        return;
    }
    ExtractTextureData(source, target, blitMode, true, image);
}
} // namespace

// Needs the CPU block. UploadTexture drops it for textures that are not readable, so after their
// upload this logs an error and returns false.
bool Texture2D::ExtractImage(const ImageReference& destination, int32_t blitMode, bool pickBestMip, int32_t image) const
{
    if (m_TexData == nullptr)
    {
        ErrorStringObject("Texture is not accessible.", GetInstanceID());
        return false;
    }
    return ExtractTextureData(*m_TexData, destination, blitMode, pickBestMip, image);
}

// The size the device image gets for one side: rounded up to whole blocks, then to a power of two
// where the device demands it. With a block of 4, a side of 6 becomes 8 and 100 stays 100; with
// npotTextureSupport 0 that 100 becomes 128. At level 1 only mipmapped textures, and compressed
// ones where the caps ask for it, are raised. A side of 0 becomes 1 when raised and stays 0
// otherwise.
int32_t GetGPUSize(int32_t size, bool hasMips, TextureFormat format)
{
    const int32_t block = std::max(GetTextureFormatBlockSize(format), 1);
    const int32_t rounded = (size + block - 1) / block * block;
    const GraphicsCaps& caps = GetGraphicsCaps();
    switch (caps.npotTextureSupport)
    {
    case 0: return NextPowerOfTwo(rounded);
    case 1:
        if (hasMips || (IsCompressedTextureFormat(format) && caps.compressedTexturesNeedPowerOfTwo))
            return NextPowerOfTwo(rounded);
        return rounded;
    default: return rounded;
    }
}

// Object::Produce gets the default creation mode; the mode argument reaches only
// OnCreatedOrLoaded. Reset runs before it so that the settings hold their defaults if an upload
// follows.
Texture2D* NewTexture2DObject(int32_t mode, MemLabelId label)
{
    auto* texture = static_cast<Texture2D*>(
        Object::Produce(nullptr, Texture2D::GetClassType(), kInstanceIDNone, label, kCreateObjectDefault));
    texture->Reset();
    texture->OnCreatedOrLoaded(mode);
    return texture;
}

Texture2D::Texture2D(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode)
{
    // The second id is reserved up front, whether or not scaling is ever needed, so
    // FillUploadCommand and UploadTexture can use it at once. Without a device it stays invalid,
    // which CleanupOnMainThread checks for.
    if (IsGfxDevice())
        m_SecondTextureID = GetGfxDevice().CreateTextureID();
}

Texture2D::~Texture2D()
{
    ReleaseTextureData();
    // Forced, because an unforced unload leaves a texture that is no longer readable on the
    // device.
    UnloadFromGfxDevice(true);
}

void Texture2D::CleanupOnMainThread()
{
    // The device images go first: UnloadFromGfxDevice still needs m_SecondTextureID to delete the
    // second one. Only then is the id unregistered, freed and cleared.
    UnloadFromGfxDevice(true);
    UnregisterTextureID(m_SecondTextureID);
    if (m_SecondTextureID.IsValid() && IsGfxDevice())
        GetGfxDevice().FreeTextureID(m_SecondTextureID);
    m_SecondTextureID = TextureID();
    Texture::CleanupOnMainThread();
}

void Texture2D::OnCreatedOrLoaded(int32_t mode)
{
    // With bit 0x20 in mode nothing is uploaded here, neither from the stream nor from memory.
    if ((mode & 0x20) != 0)
        return;
    // A stream path takes precedence. Only when AwaitAsyncUpload returns false are pixels held in
    // memory uploaded.
    if (!AwaitAsyncUpload() && m_TexData != nullptr)
        UploadTexture();
}

// Describes the upload of the streamed bytes after skipping mips. The base call must come first,
// since the code below adjusts fileOffset, packedSampler and flags already in the command. It also
// changes the texture itself: texel size, m_HasSecondTexture and m_IsUploaded are set while the
// command is filled.
void Texture2D::FillUploadCommand(AsyncUploadCommand& command, int32_t mipSkip)
{
    Texture::FillUploadCommand(command, mipSkip);
    const TextureFormat format = m_TextureFormat == TextureFormat(-1) ? kTexFormatARGB32 : m_TextureFormat;
    // Crunched data is one container: its levels can only be skipped once it is decrunched.
    const bool crunched = IsCrunchedTextureFormat(format);
    int32_t width = m_Width;
    int32_t height = m_Height;
    int32_t skipped = 0;
    int64_t offset = 0;
    // Moves offset, width and height past the skipped levels. For a 1024x1024 RGBA32 texture with
    // 11 levels, skipping two leaves 256x256 with 9 levels, and offset becomes 4194304 + 1048576 =
    // 5242880 bytes.
    if (!crunched)
        SkipMipLevels(mipSkip, format, m_MipCount, offset, width, height, skipped, 0, GetGraphicsCaps().maxTextureSize);
    const int32_t mipCount = std::max(m_MipCount - skipped, 1);
    const bool hasMips = mipCount > 1;
    command.format = format;
    command.fileOffset += uint64_t(offset);
    command.width = width;
    command.height = height;
    // The low byte of the packed word is the mip count; it is replaced by the number of levels
    // left, and the sampler bits above it stay.
    command.packedSampler = (command.packedSampler & ~0xFFu) | (uint32_t(mipCount) & 0xFF);
    // The size of crunched data does not follow from its dimensions, so the whole stream is taken.
    command.imageSize =
        crunched ? uint64_t(m_StreamData.size) : uint64_t(ImageChainSize(width, height, format, mipCount));
    command.imageCount = m_ImageCount;
    // Skipping may leave a single level, so the bit is decided anew from the remaining count.
    command.flags &= uint8_t(~AsyncUploadCommand::kHasMips);
    if (hasMips)
        command.flags |= AsyncUploadCommand::kHasMips;

    // Crunched data is converted from its decrunched blocks.
    const TextureFormat blockFormat = crunched ? GetDecrunchedTextureFormat(format) : format;
    const int32_t block = std::max(GetTextureFormatBlockSize(blockFormat), 1);
    const bool blockAligned = width % block == 0 && height % block == 0;
    const bool powerOfTwo = IsTexture2DPowerOfTwo(width) && IsTexture2DPowerOfTwo(height);
    // The same choice as in UploadTexture, but made on the size after the mip skip. A 6x6 texture
    // with 4x4 blocks is not aligned and is converted to 8x8, even where other sizes than powers
    // of two are supported.
    const bool needsScaling = !blockAligned || (!powerOfTwo && !IsNPOTSupported());
    const int32_t gpuWidth = GetGPUSize(width, hasMips, blockFormat);
    const int32_t gpuHeight = GetGPUSize(height, hasMips, blockFormat);
    if (needsScaling)
    {
        // The first image keeps the stored blocks, padded; the second is scaled, in plain pixels
        // where the stored format is compressed.
        command.flags |= AsyncUploadCommand::kConvertBeforeUpload;
        const TextureFormat scaledFormat = IsCompressedTextureFormat(blockFormat) ? kTexFormatRGBA32 : blockFormat;
        command.converted[0] = {nullptr,     uint64_t(ImageChainSize(gpuWidth, gpuHeight, blockFormat, mipCount)),
                                gpuWidth,    gpuHeight,
                                blockFormat, m_ImageCount};
        command.converted[1] = {nullptr,      uint64_t(ImageChainSize(gpuWidth, gpuHeight, scaledFormat, mipCount)),
                                gpuWidth,     gpuHeight,
                                scaledFormat, m_ImageCount};
        // In this format the scaled image is the only one on the device, so its size becomes the
        // texture's GPU size and sets the texel size.
        if (m_LightmapFormat == kLightmapFormatScaledOnly)
        {
            m_GPUWidth = gpuWidth;
            m_GPUHeight = gpuHeight;
            SetTexelSize(1.0f / float(gpuWidth), 1.0f / float(gpuHeight));
        }
    }
    else if (m_Width > 0 && m_Height > 0)
        SetTexelSize(1.0f / float(m_Width), 1.0f / float(m_Height));
    if ((gpuWidth != width || gpuHeight != height) && m_LightmapFormat != 6)
    {
        command.flags |= AsyncUploadCommand::kUploadSecondTexture;
        // m_SecondTextureID is read directly, because GetTextureID returns it only once
        // m_HasSecondTexture is set.
        command.secondTextureID = m_SecondTextureID.m_ID;
        m_HasSecondTexture = true;
    }
    // Set already here, so that UnloadFromGfxDevice deletes the device texture.
    m_IsUploaded = true;
}

bool Texture2D::AwaitAsyncUpload()
{
    if (m_StreamData.path.empty())
        return false;
    RegisterTextureID(GetDeviceTextureID());
    if ((m_GPUWidth != m_Width || m_GPUHeight != m_Height) && m_LightmapFormat != 6)
        RegisterTextureID(TextureID(GetTextureID()));
    const bool pending = Texture::AwaitAsyncUpload();
    // The pixels come from the stream file, so a CPU block still held is dropped, whatever the
    // base call returned.
    ReleaseTextureData();
    return pending;
}

void Texture2D::Reset()
{
    Texture::Reset();
    m_TextureSettings.Reset();
}

// Pixel blocks follow an object that lives under the texture cache label; for any other label they
// are counted under kMemTexture.
MemLabelId Texture2D::GetTextureDataLabel() const
{
    return GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture;
}

// Gives up this texture's reference only; other holders keep the block. The pointer is cleared
// because a null m_TexData is how the other methods know there are no CPU pixels.
void Texture2D::ReleaseTextureData()
{
    ReleaseSharedGfxData(m_TexData);
    m_TexData = nullptr;
}

// Copy on write: must run before any write to the pixels, or another holder of the block would see
// them change. A sole owner keeps its block. Pointers taken into m_TexData before the call may
// afterwards belong to the old block.
void Texture2D::UnshareTextureData()
{
    if (m_TexData == nullptr || m_TexData->refCount.load(std::memory_order_acquire) == 1)
        return;
    // The copy is made before the reference is released, as the old block may not outlive it.
    SharedTextureData* copy = VORUN_NEW(SharedTextureData, m_TexData->label)(m_TexData->label, *m_TexData);
    ReleaseSharedGfxData(m_TexData);
    m_TexData = copy;
}

// With two device images this names the second one; code that means the first must use
// GetInstanceTextureID.
int32_t Texture2D::GetTextureID() const { return m_HasSecondTexture ? m_SecondTextureID.m_ID : GetInstanceTextureID(); }

Vector2f Texture2D::GetTexelSize() const
{
    // With a second image the texel size is that of the stored size, whatever size the device
    // images have.
    if (m_HasSecondTexture && m_Width > 0 && m_Height > 0)
        return Vector2f(1.0f / float(m_Width), 1.0f / float(m_Height));
    return Vector2f(GetTexelSizeX(), GetTexelSizeY());
}

void Texture2D::ApplySamplerSettings()
{
    if (!IsGfxDevice())
        return;
    m_TextureSettings.CheckConsistencyForTextureFormat(m_TextureFormat);
    const int32_t colorSpace = GetActiveColorSpace() == 1 ? m_ColorSpace : 0;
    // The instance id is passed explicitly. With a second image both get the same settings, so
    // they sample alike. The stored colour space counts only while the active one is 1.
    m_TextureSettings.Apply(TextureID(GetInstanceTextureID()), GetDimension(), HasMipMap(), colorSpace,
                            GetShadowSamplingMode(), !m_IsPowerOfTwo);
    if (m_HasSecondTexture)
        m_TextureSettings.Apply(TextureID(GetTextureID()), GetDimension(), HasMipMap(), colorSpace,
                                GetShadowSamplingMode(), !m_IsPowerOfTwo);
}

// Must agree with GetGPUSize. Support 0 takes no such texture, 1 takes those without mips unless
// they are compressed and the caps demand powers of two, and 2 takes all of them.
bool Texture2D::IsNPOTSupported() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.npotTextureSupport == 0)
        return false;
    if (caps.npotTextureSupport == 1 && caps.compressedTexturesNeedPowerOfTwo &&
        IsCompressedTextureFormat(m_TextureFormat))
        return false;
    return HasMipMap() ? caps.npotTextureSupport == 2 : true;
}

// Whether the device image could be made again after an unload: from the CPU pixels, or else from
// the file. A wrapped native texture has neither source.
bool Texture2D::IsReloadable() const
{
    if (m_IsNoLongerReadable || (m_InitFlags & kTexture2DInitExternalNative) != 0)
        return false;
    if (m_TexData != nullptr || m_IsReadable)
        return true;
    return CanReloadFromPersistentStorage();
}

void Texture2D::UnloadFromGfxDevice(bool forceUnloadAll)
{
    // A texture that is no longer readable can not be uploaded again by UploadToGfxDevice, so its
    // device image is given up only when forced.
    if ((m_IsNoLongerReadable && !forceUnloadAll) || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    if ((m_InitFlags & kTexture2DInitExternalNative) != 0 && GetInstanceTextureID() != 0)
        device.UnregisterNativeTexture(TextureID(GetInstanceTextureID()));
    if (m_IsUploaded)
    {
        device.DeleteTexture(TextureID(GetInstanceTextureID()));
        m_IsUploaded = false;
    }
    if (m_HasSecondTexture)
    {
        // GetTextureID returns the second id only while m_HasSecondTexture is true, so the flag is
        // cleared after the delete.
        device.DeleteTexture(TextureID(GetTextureID()));
        m_HasSecondTexture = false;
    }
}

void Texture2D::UploadToGfxDevice()
{
    if (m_IsNoLongerReadable)
        return;
    // Returns false when pixels are held or kept in memory; those are then the source of the
    // upload.
    if (!ReloadFromPersistentStorage(m_TexData, m_IsReadable))
        UploadTexture();
}

// Reads m_Width, m_Height and m_TextureFormat, so these must be set first. Where powers of two are
// needed, 100x50 gives a GPU size of 128x64 and texels of 1/128 and 1/64. m_IsPowerOfTwo describes
// the stored size, not the GPU size, since UploadTexture uses it to decide about scaling.
void Texture2D::SetGPUSizeAndTexelSize(bool hasMips)
{
    m_GPUWidth = GetGPUSize(m_Width, hasMips, m_TextureFormat);
    m_GPUHeight = GetGPUSize(m_Height, hasMips, m_TextureFormat);
    SetTexelSize(m_GPUWidth > 0 ? 1.0f / float(m_GPUWidth) : 1.0f, m_GPUHeight > 0 ? 1.0f / float(m_GPUHeight) : 1.0f);
    m_IsPowerOfTwo = IsTexture2DPowerOfTwo(m_Width) && IsTexture2DPowerOfTwo(m_Height);
}

// Lays the texture out anew and drops its old pixels. The checks come before the first change, so
// a false return leaves the texture as it was. It uploads nothing; a wrapped native texture gets
// no CPU block.
bool Texture2D::InitTexture(int32_t width, int32_t height, TextureFormat format, uint32_t flags, int32_t imageCount,
                            int32_t mipCount, intptr_t nativeTexture)
{
    // The casts turn negative sizes into very large ones, so one comparison covers both ends of
    // the range.
    if (uint32_t(width) > uint32_t(kMaxSize) || uint32_t(height) > uint32_t(kMaxSize))
    {
        ErrorStringObject("Texture has out of range width / height", GetInstanceID());
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorStringObject("TextureFormat is invalid!", GetInstanceID());
        return false;
    }
    if (IsUploadableHalfOrFloatFormat(format) &&
        !GetGraphicsCaps().IsFormatSupportedForSampling(uint32_t(GetGfxPixelFormatForTextureFormat(format, 0)), 0))
    {
        ErrorStringObject(FormatString("TextureFormat %d is not supported on this platform", int32_t(format)).c_str(),
                          GetInstanceID());
        return false;
    }
    const bool mips = (flags & kTexture2DInitMipMaps) != 0;
    const int32_t gpuWidth = GetGPUSize(width, mips, format);
    const int32_t gpuHeight = GetGPUSize(height, mips, format);
    const int32_t fullChain = FullChain(gpuWidth, gpuHeight);
    // -1 asks for the default: the full chain with mips, one level without. A count outside the
    // chain becomes 1 and is not clamped to the nearest valid one.
    if (mipCount == -1)
        mipCount = mips ? fullChain : 1;
    if (mipCount < 1 || mipCount > fullChain)
        mipCount = 1;
    int64_t imageSize = 0;
    if (!IsCrunchedTextureFormat(format))
        imageSize =
            mips ? CalculateMipMapsSize(width, height, format, mipCount) : CalculateImageSize(width, height, format);
    // Refuses, without a log entry, totals that do not fit 32 bits with one pixel to spare. Two
    // images of 1073741824 bytes make 2147483648, one more than INT32_MAX.
    if (imageCount < 0 || int64_t(imageCount) * imageSize > INT32_MAX ||
        int64_t(imageCount) * imageSize + GetBytesPerPixelUncompressed(format) > INT32_MAX)
        return false;
    if (nativeTexture != 0 && IsGfxDevice())
    {
        GetGfxDevice().RegisterNativeTexture(TextureID(GetInstanceTextureID()), nativeTexture, 2);
        flags |= kTexture2DInitExternalNative;
    }
    if ((flags & kTexture2DInitKeepDeviceTexture) == 0)
        UnloadFromGfxDevice(false);
    ReleaseTextureData();
    m_InitFlags = flags;
    m_TextureDimension = 2;
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    m_CompleteImageSize = int32_t(imageSize);
    m_ImageCount = imageCount;
    SetMipCount(mipCount);
    // Comes after the size and format assignments, which it reads.
    SetGPUSizeAndTexelSize(mips);
    if ((flags & kTexture2DInitExternalNative) == 0)
    {
        const uint32_t options =
            uint32_t(SharedTextureData::kAllocate) |
            ((flags & kTexture2DInitDontFill) == 0 ? uint32_t(SharedTextureData::kFillWithCD) : 0u);
        const MemLabelId label = GetTextureDataLabel();
        m_TexData =
            VORUN_NEW(SharedTextureData, label)(label, width, height, format, imageSize, imageCount, mipCount, options);
    }
    else
    {
        // The wrapped texture holds whatever sampling state its maker left, which for a new GL
        // texture expects mips it does not have: it samples as black until its settings are set.
        ApplySamplerSettings();
    }
    return true;
}

// Puts another native texture under the instance id. Width, height, format and mip count stay as
// InitTexture set them.
void Texture2D::UpdateExternalTexture(intptr_t nativeTexture)
{
    if (!IsGfxDevice())
        return;
    GetGfxDevice().RegisterNativeTexture(TextureID(GetInstanceTextureID()), nativeTexture, 2);
    m_InitFlags |= kTexture2DInitExternalNative;
    ApplySamplerSettings();
}

// Counts the full chain of the stored size, which can be longer than the chain the texture holds;
// GetMipCount gives the latter.
int32_t Texture2D::CountMipMaps() const { return HasMipMap() ? FullChain(m_Width, m_Height) : 1; }

// Shares the caller's block instead of copying it. A block laid out differently from the current
// one is refused, null drops the pixels, and without a current block any layout is taken. Nothing
// is uploaded.
bool Texture2D::SetTextureData(SharedTextureData* data)
{
    if (data != nullptr && m_TexData != nullptr && !data->EqualLayout(*m_TexData))
        return false;
    // The new reference is taken before the old one is released, so passing the block already held
    // does not destroy it.
    if (data != nullptr)
        data->AddRef();
    ReleaseTextureData();
    m_TexData = data;
    return true;
}

// Gives a writable view of one mip. The block is unshared first, so the view points into this
// texture's own copy; a later InitTexture, SetTextureData or release of the pixels invalidates it.
// Writes reach the device only with the next upload.
bool Texture2D::GetWriteImageReference(ImageReference& out, int32_t image, int32_t mip)
{
    if (m_TexData == nullptr || image < 0 || image >= m_TexData->imageCount || mip < 0 ||
        mip >= std::max(m_TexData->mipCount, 1))
        return false;
    UnshareTextureData();
    IncrementUpdateCount();
    return m_TexData->GetImage(image, mip, out);
}

// Uses up one reference to image: the device gets it at the end, so the caller must hold one for
// this call.
void Texture2D::UploadImage(SharedTextureData& image, TextureID id, uint32_t flags)
{
    GfxDevice& device = GetGfxDevice();
    Texture2DUploadRequest request;
    request.texture = id;
    request.data = image.data.data();
    request.dataSize = image.imageSize * image.imageCount;
    request.width = image.width;
    request.height = image.height;
    request.mipCount = image.mipCount;
    request.format = image.format;
    request.forcedFallbackFormat = m_ForcedFallbackFormat;
    request.uploadFlags = flags;
    request.lightmapFormat = m_LightmapFormat;
    request.sRGB = GetActiveColorSpace() == 1 ? m_ColorSpace : 0;
    request.firstMip = GetMasterTextureLimit();
    request.downscaleFallback = m_DownscaleFallback;
    UploadTexture2DData(request, device);
    RegisterTextureID(id);
    const int32_t colorSpace = GetActiveColorSpace() == 1 ? m_ColorSpace : 0;
    // Size and mips are taken from the image, not the texture: a 100x50 texture may be sent here
    // as a 128x64 image, which is a power of two.
    m_TextureSettings.Apply(id, 2, image.mipCount > 1, colorSpace, GetShadowSamplingMode(),
                            !(IsTexture2DPowerOfTwo(image.width) && IsTexture2DPowerOfTwo(image.height)));
    device.ReleaseSharedTextureData(&image);
}

// Sends the CPU pixels as one or two device images. Whatever branch is taken, first and second
// each carry a reference of their own, which the code after the branches gives back.
void Texture2D::UploadTexture()
{
    if (m_TexData == nullptr)
    {
        if ((m_InitFlags & kTexture2DInitExternalNative) != 0)
            WarningStringObject("You are trying to upload data for texture created with external texture pointer",
                                GetInstanceID());
        else
            ErrorStringObject("No texture data available to upload", GetInstanceID());
        return;
    }
    if (m_Width == 0 || m_Height == 0 || !IsGfxDevice())
        return;
    if (m_TextureDimension == 1)
        m_TextureDimension = 2;
    const int32_t block = std::max(GetTextureFormatBlockSize(m_TextureFormat), 1);
    const bool aligned = m_Width % block == 0 && m_Height % block == 0;
    SharedTextureData* first = m_TexData;
    SharedTextureData* second = m_TexData;
    if (aligned && (m_IsPowerOfTwo || IsNPOTSupported()))
    {
        // Both names stand for m_TexData, so it needs two extra references: the count goes from 1
        // to 3, UploadImage gives back one and the release of second the other.
        first->AddRef();
        second->AddRef();
    }
    else
    {
        // Both device images at GPU size: the second in the texture's own format, scaled from
        // the nearest source mip; the first in a format the blitter writes.
        const int32_t mipCount = HasMipMap() ? FullChain(m_GPUWidth, m_GPUHeight) : 1;
        const MemLabelId label = GetTextureDataLabel();
        auto makeImage = [&](TextureFormat format)
        {
            const int64_t size = CalculateMipMapsSize(m_GPUWidth, m_GPUHeight, format, mipCount);
            SharedTextureData* made = VORUN_NEW(SharedTextureData, label)(
                label, m_GPUWidth, m_GPUHeight, format, size, m_ImageCount, mipCount, SharedTextureData::kAllocate);
            // Zeroed because ScaleIntoMip and the loop below skip mips they can not address.
            std::fill(made->data.begin(), made->data.end(), uint8_t(0));
            return made;
        };
        second = makeImage(m_TextureFormat);
        for (int32_t image = 0; image < m_ImageCount; ++image)
            for (int32_t mip = 0; mip < mipCount; ++mip)
                ScaleIntoMip(*m_TexData, *second, image, mip, true, kImageBlitBilinear);
        if (m_LightmapFormat == kLightmapFormatScaledOnly)
        {
            // Only the scaled image goes to the device; its size is the texture's.
            first = second;
            second = m_TexData;
            // m_TexData takes the role of second here only so that the shared release below
            // balances; it is not uploaded.
            second->AddRef();
            SetTexelSize(1.0f / float(m_GPUWidth), 1.0f / float(m_GPUHeight));
        }
        else
        {
            first = makeImage(IsCompressedTextureFormat(m_TextureFormat) ? kTexFormatRGBA32 : m_TextureFormat);
            for (int32_t image = 0; image < m_ImageCount; ++image)
            {
                for (int32_t mip = 0; mip < mipCount; ++mip)
                {
                    ImageReference destination;
                    if (first->GetImage(image, mip, destination))
                        ExtractTextureData(*m_TexData, destination, kImageBlitBilinear, false, image);
                }
            }
        }
    }
    const uint32_t flags = 1u | (m_IsReadable ? 2u : 0u) | ((m_InitFlags & kTexture2DInitUploadFlag3) != 0 ? 8u : 0u);
    UploadImage(*first, TextureID(GetInstanceTextureID()), flags);
    m_IsUploaded = true;
    if ((m_GPUWidth == m_Width && m_GPUHeight == m_Height) || m_LightmapFormat == kLightmapFormatScaledOnly)
    {
        ReleaseSharedGfxData(second);
    }
    else
    {
        // Must be set before the upload below, because GetTextureID would otherwise return the
        // instance id and the second image would replace the first.
        m_HasSecondTexture = true;
        SetTexelSize(1.0f / float(m_Width), 1.0f / float(m_Height));
        UploadImage(*second, TextureID(GetTextureID()), 1u);
    }
    GetGfxDevice().SetTextureName(TextureID(GetInstanceTextureID()), GetName());
    // From here on the pixels of a texture that is not readable exist only on the device or in its
    // file.
    if (!m_IsReadable)
        ReleaseTextureData();
}

// Overwrites the lower levels of every image from its top level, in memory only. Textures without
// mips are left alone.
void Texture2D::RebuildMipMap()
{
    if ((m_InitFlags & kTexture2DInitMipMaps) == 0 && !HasMipMap())
        return;
    if (m_TexData == nullptr || m_Width <= 0 || m_Height <= 0)
        return;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    // GetImageData must be called after this, since the copy has a new address.
    UnshareTextureData();
    for (int32_t image = 0; image < m_TexData->imageCount; ++image)
        BuildMipMaps(m_TexData->GetImageData(image), m_Width, m_Height, 1, m_TextureFormat);
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    if (makeNoLongerReadable)
        MarkNoLongerReadable();
    // Compressed textures skip the rebuild, which would only log an error, and upload the levels
    // they hold.
    if (!IsCompressedTextureFormat(m_TextureFormat) && updateMipmaps)
        RebuildMipMap();
    UploadTexture();
}
