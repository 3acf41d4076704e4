#include "Runtime/Graphics/Texture/Texture3D.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Texture/TextureDataBlock.h"
#include "Runtime/Image/BuildMipMaps.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_OBJECT_CLASS(Texture3D, Texture, "Core", Texture3D::kClassID, kClassFlagsNone)

namespace
{
constexpr int64_t kMaxBlockBytes = int64_t(1) << 31;

bool IsPowerOfTwo(int32_t value) { return value > 0 && (value & (value - 1)) == 0; }
} // namespace

int64_t CalculateVolumeMipChainSize(int32_t width, int32_t height, int32_t depth, TextureFormat format,
                                    int32_t mipCount)
{
    const int64_t pixel = GetBytesFromTextureFormat(format);
    int64_t size = 0;
    for (int32_t mip = 0; mip < mipCount; ++mip)
        size += pixel * std::max(width >> mip, 1) * std::max(height >> mip, 1) * std::max(depth >> mip, 1);
    return size;
}

Texture3D::Texture3D(MemLabelId label) : DataBlockTexture(label) {}

void Texture3D::FillUploadCommand(AsyncUploadCommand& command, int32_t fillArgument)
{
    FillSlicedUploadCommand(command, fillArgument, m_Format, m_DataSize, m_Depth);
    m_IsUploaded = true;
}

bool Texture3D::InitTexture(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipmaps)
{
    const int32_t id = GetInstanceID();
    const int32_t npot = GetGraphicsCaps().npotTextureSupport;
    const bool powerOfTwo = IsPowerOfTwo(width) && IsPowerOfTwo(height) && IsPowerOfTwo(depth);
    if (!powerOfTwo && (mipmaps ? npot != 2 : npot == 0))
    {
        ErrorStringObject(FormatString("NPOT Texture3D is not supported (%dx%dx%d)", width, height, depth).c_str(), id);
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorStringObject(FormatString("Invalid texture format (%d) for Texture3D", int32_t(format)).c_str(), id);
        return false;
    }
    if (IsCompressedTextureFormat(format))
    {
        ErrorStringObject(
            FormatString("Texture3D does not support compressed formats (format %d)", int32_t(format)).c_str(), id);
        return false;
    }
    if (uint32_t(width) > uint32_t(kMaxSize) || uint32_t(height) > uint32_t(kMaxSize) ||
        uint32_t(depth) > uint32_t(kMaxSize))
    {
        ErrorStringObject(FormatString("Texture3D has out of range width / height / depth (%dx%dx%d, max allowed %d)",
                                       width, height, depth, kMaxSize)
                              .c_str(),
                          id);
        return false;
    }
    const int32_t mipCount = mipmaps ? CalculateMipMapCount3D(uint32_t(width), uint32_t(height), uint32_t(depth)) : 1;
    const int64_t size = CalculateVolumeMipChainSize(width, height, depth, format, mipCount);
    if (size >= kMaxBlockBytes)
    {
        ErrorStringObject(
            FormatString("Texture3D (%dx%dx%d) is too large, currently up to 2GB is allowed", width, height, depth)
                .c_str(),
            id);
        return false;
    }
    const int64_t allocated = size + GetBytesFromTextureFormat(format);
    uint8_t* block = AllocateTextureDataBlock(allocated);
    if (block == nullptr)
        return false;
    std::memset(block, 0xCD, size_t(allocated));
    FreeTextureDataBlock(m_Data);
    DeleteDeviceTexture();
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    SetMipCount(mipCount);
    m_Data = block;
    m_DataSize = uint32_t(size);
    SetTexelSize(1.0f / float(std::max(width, 1)), 1.0f / float(std::max(height, 1)));
    return true;
}

void Texture3D::Apply(bool updateMipmaps)
{
    if (updateMipmaps)
        RebuildMipMaps();
    UploadToGfx();
}

void Texture3D::RebuildMipMaps()
{
    if (m_MipCount == 1 || m_Data == nullptr)
        return;
    if (IsCompressedTextureFormat(m_Format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    BuildMipMaps(m_Data, m_Width, m_Height, m_Depth, m_Format);
}

void Texture3D::UploadToGfx()
{
    if (!IsGfxDevice() || !GetGraphicsCaps().has3DTextures || m_Data == nullptr)
        return;
    TextureUploadDesc upload;
    upload.data = m_Data;
    upload.dataSize = int32_t(m_DataSize);
    upload.width = m_Width;
    upload.height = m_Height;
    upload.depth = m_Depth;
    upload.format = GetBlockTextureDeviceFormat(m_Format, 0);
    upload.mipCount = m_MipCount;
    GetGfxDevice().UploadTexture3D(GetDeviceTextureID(), upload);
    if (FinishBlockUpload())
        m_DataSize = 0;
}
