/*
 * Manages a texture whose pixels live in one CPU block and are uploaded to the graphics device
 * from there. A new block is allocated and filled first, mip levels are then built inside it, and
 * the upload comes last, because it frees the block unless the texture is readable. After that,
 * the pixels can only come back from persistent storage. A flag records whether a device texture
 * exists, so that it is deleted once and only while there is a device.
 */
#include "Runtime/Graphics/DataBlockTexture.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/TextureDataBlock.h"
#include "Runtime/Image/BuildMipMaps.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
// Block sizes must stay below this limit, so the largest is 2147483647 bytes, which still fits the
// 32-bit size that UploadBlock passes on.
constexpr int64_t kMaxBlockBytes = int64_t(1) << 31;
} // namespace

DataBlockTexture::~DataBlockTexture()
{
    FreeTextureDataBlock(m_Data);
    DeleteDeviceTexture();
}

void DataBlockTexture::DeleteDeviceTexture()
{
    // The flag is cleared even when there is no device, so a second call does nothing. The
    // destructor relies on this after CleanupOnMainThread has already deleted the texture.
    if (m_IsUploaded && IsGfxDevice())
        GetGfxDevice().DeleteTexture(GetDeviceTextureID());
    m_IsUploaded = false;
}

void DataBlockTexture::CleanupOnMainThread()
{
    DeleteDeviceTexture();
    Texture::CleanupOnMainThread();
}

void DataBlockTexture::OnCreatedOrLoaded(int32_t mode)
{
    // In modes 0 and 4 a texture without a block has nothing to upload yet. Other modes go on
    // regardless.
    if ((mode == 0 || mode == 4) && m_Data == nullptr)
        return;
    if (!AwaitAsyncUpload())
        UploadDataBlock();
}

void DataBlockTexture::Reset()
{
    Texture::Reset();
    m_TextureSettings.Reset();
}

// Once an upload has released the block of a non-readable texture, only persistent storage can
// make it reloadable.
bool DataBlockTexture::IsReloadable() const { return m_Data != nullptr || CanReloadFromPersistentStorage(); }

void DataBlockTexture::UnloadFromGfxDevice(bool forceUnloadAll)
{
    if (m_KeepOnDevice && !forceUnloadAll)
        return;
    DeleteDeviceTexture();
}

void DataBlockTexture::UploadToGfxDevice()
{
    if (m_KeepOnDevice)
        return;
    // Persistent storage is tried first; the block in memory is uploaded only if that fails.
    if (!ReloadFromPersistentStorage(m_Data, m_IsReadable))
        UploadDataBlock();
}

void DataBlockTexture::RebuildAndUpload(bool rebuildMips)
{
    // Mip levels have to be rebuilt before the upload, which may free the block they are written
    // to.
    if (rebuildMips)
        RebuildMipMaps();
    UploadDataBlock();
}

bool DataBlockTexture::CheckTextureFormat(const char* className, TextureFormat format) const
{
    if (IsValidTextureFormat(format))
        return true;
    ErrorStringObject(FormatString("Invalid texture format (%i) for %s", int32_t(format), className).c_str(),
                      GetInstanceID());
    return false;
}

bool DataBlockTexture::CheckInRange(const char* className, const char* sizeName, int32_t value, int32_t maxValue) const
{
    // Both ends are inclusive: with a maximum of 2048, the values 1 and 2048 pass while 0 and 2049
    // are reported.
    if (value >= 1 && value <= maxValue)
        return true;
    ErrorStringObject(
        FormatString("%s has out of range %s (got %i max supported %i)", className, sizeName, value, maxValue).c_str(),
        GetInstanceID());
    return false;
}

bool DataBlockTexture::CheckArrayInit(const char* className, bool supported, int32_t width, int32_t height,
                                      TextureFormat format, const char* countName, int32_t count,
                                      int32_t maxCount) const
{
    if (!supported)
    {
        ErrorStringObject(FormatString("%s is not supported on this platform/GPU", className).c_str(), GetInstanceID());
        return false;
    }
    const int32_t maxSize = GetGraphicsCaps().maxTextureSize;
    // The checks stop at the first failure, so a bad call logs one error rather than several.
    return CheckTextureFormat(className, format) && CheckInRange(className, "width", width, maxSize) &&
           CheckInRange(className, "height", height, maxSize) && CheckInRange(className, countName, count, maxCount);
}

bool DataBlockTexture::ReplaceBlock(int64_t dataSize, int64_t spareBytes, uint8_t fill, int32_t width, int32_t height,
                                    TextureFormat format, int32_t mipCount, const char* tooLargeMessage)
{
    if (dataSize >= kMaxBlockBytes)
    {
        ErrorStringObject(tooLargeMessage, GetInstanceID());
        return false;
    }
    // The spare bytes are allocated and filled but left out of m_DataSize, so uploads do not count
    // them.
    const int64_t allocated = dataSize + spareBytes;
    uint8_t* block = AllocateTextureDataBlock(allocated);
    if (block == nullptr)
        return false;
    std::memset(block, fill, size_t(allocated));
    // The old block and device texture are released only now that the new block exists. A size
    // that is too large or a failed allocation therefore leaves the texture as it was.
    FreeTextureDataBlock(m_Data);
    DeleteDeviceTexture();
    m_Data = block;
    m_DataSize = dataSize;
    m_Width = width;
    m_Format = format;
    SetMipCount(mipCount);
    // The height only feeds the texel size and is not stored here. The lower bound of 1 avoids a
    // division by zero.
    SetTexelSize(1.0f / float(std::max(width, 1)), 1.0f / float(std::max(height, 1)));
    return true;
}

void DataBlockTexture::RebuildBlockMipMaps(const char* compressedMessage, int32_t height, int32_t depth,
                                           int32_t imageCount, int64_t imageSize)
{
    if (m_MipCount == 1 || m_Data == nullptr)
        return;
    if (IsCompressedTextureFormat(m_Format))
    {
        ErrorStringObject(compressedMessage, GetInstanceID());
        return;
    }
    // Images lie back to back, imageSize bytes apart, and each gets its own mip chain. With an
    // imageSize of 1000, image 2 starts at byte 2000.
    for (int32_t image = 0; image < imageCount; ++image)
        BuildMipMaps(m_Data + image * imageSize, m_Width, height, depth, m_Format);
}

void DataBlockTexture::FillBlockUploadCommand(AsyncUploadCommand& command, int32_t fillArgument, int64_t imageSize)
{
    FillSlicedUploadCommand(command, fillArgument, m_Format, imageSize, GetImageCount());
    // Set when the command is filled, not when the upload finishes, so a later delete includes
    // this texture.
    m_IsUploaded = true;
}

// The member pointer selects the device call for the kind of texture. Returns true only if the CPU
// block was released; false means either that nothing was uploaded or that a readable texture kept
// its block.
bool DataBlockTexture::UploadBlock(void (GfxDevice::*upload)(TextureID, const TextureUploadDesc&), int32_t height,
                                   int32_t depth, bool useColorSpace)
{
    if (!IsGfxDevice() || m_Data == nullptr)
        return false;
    const int32_t colorSpace = useColorSpace ? m_ColorSpace : 0;
    TextureUploadDesc desc;
    desc.data = m_Data;
    desc.dataSize = int32_t(m_DataSize);
    desc.width = m_Width;
    desc.height = height;
    desc.depth = depth;
    desc.format = GetBlockTextureDeviceFormat(m_Format, colorSpace);
    desc.mipCount = m_MipCount;
    // The format above follows the texture's own colour space, while this field is set only if the
    // active colour space is 1.
    desc.colorSpace = GetActiveColorSpace() == 1 ? colorSpace : 0;
    (GetGfxDevice().*upload)(GetDeviceTextureID(), desc);
    RegisterUploadedBlockTexture(*this);
    m_IsUploaded = true;
    if (m_IsReadable)
        return false;
    FreeTextureDataBlock(m_Data);
    m_DataSize = 0;
    return true;
}
