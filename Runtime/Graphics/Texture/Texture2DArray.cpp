#include "Runtime/Graphics/Texture/Texture2DArray.h"

#include <algorithm>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Texture/TextureDataBlock.h"
#include "Runtime/Image/BuildMipMaps.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

IMPLEMENT_OBJECT_CLASS(Texture2DArray, Texture, "Core", Texture2DArray::kClassID, kClassFlagsNone)

namespace
{
constexpr uint32_t kTextureArrayCapabilityBit = 1u << 10;
constexpr int64_t kMaxBlockBytes = int64_t(1) << 31;

bool SupportsTextureArrays() { return (GetGraphicsCaps().shaderCapabilityBits & kTextureArrayCapabilityBit) != 0; }
} // namespace

Texture2DArray::Texture2DArray(MemLabelId label) : DataBlockTexture(label) {}

void Texture2DArray::FillUploadCommand(AsyncUploadCommand& command, int32_t fillArgument)
{
    FillSlicedUploadCommand(command, fillArgument, m_Format, m_DataSize, m_Depth);
    command.elementSize = uint64_t(std::max<int64_t>(m_SliceSize, 0));
    m_IsUploaded = true;
}

bool Texture2DArray::InitTexture(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipmaps)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int32_t id = GetInstanceID();
    if (!SupportsTextureArrays())
    {
        ErrorStringObject("Texture2DArray is not supported on this platform/GPU", id);
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorStringObject(FormatString("Invalid texture format (%i) for Texture2DArray", int32_t(format)).c_str(), id);
        return false;
    }
    if (width < 1 || width > caps.maxTextureSize)
    {
        ErrorStringObject(
            FormatString("Texture2DArray has out of range width (got %i max supported %i)", width, caps.maxTextureSize)
                .c_str(),
            id);
        return false;
    }
    if (height < 1 || height > caps.maxTextureSize)
    {
        ErrorStringObject(FormatString("Texture2DArray has out of range height (got %i max supported %i)", height,
                                       caps.maxTextureSize)
                              .c_str(),
                          id);
        return false;
    }
    if (depth < 1 || depth > caps.maxTextureArraySlices)
    {
        ErrorStringObject(FormatString("Texture2DArray has out of range depth (got %i max supported %i)", depth,
                                       caps.maxTextureArraySlices)
                              .c_str(),
                          id);
        return false;
    }
    const int32_t mipCount = mipmaps ? CalculateMipMapCount3D(uint32_t(width), uint32_t(height), 1) : 1;
    const int64_t sliceSize = CalculateMipMapsSize(width, height, format, mipCount);
    const int64_t total = sliceSize * depth;
    if (total >= kMaxBlockBytes)
    {
        ErrorStringObject("Texture2DArray is too large; only support up to 2GB sizes", id);
        return false;
    }
    uint8_t* block = AllocateTextureDataBlock(total);
    if (block == nullptr)
        return false;
    std::memset(block, 0xFF, size_t(total));
    FreeTextureDataBlock(m_Data);
    DeleteDeviceTexture();
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    SetMipCount(mipCount);
    m_Data = block;
    m_DataSize = total;
    m_SliceSize = sliceSize;
    SetTexelSize(1.0f / float(width), 1.0f / float(height));
    return true;
}

void Texture2DArray::Apply(bool updateMipmaps)
{
    if (updateMipmaps)
        RebuildMipMaps();
    UploadToGfx();
}

void Texture2DArray::RebuildMipMaps()
{
    if (m_MipCount == 1 || m_Data == nullptr)
        return;
    if (IsCompressedTextureFormat(m_Format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed 2DArray textures is not supported", GetInstanceID());
        return;
    }
    for (int32_t slice = 0; slice < m_Depth; ++slice)
        BuildMipMaps(m_Data + slice * m_SliceSize, m_Width, m_Height, 1, m_Format);
}

void Texture2DArray::UploadToGfx()
{
    if (!IsGfxDevice() || !SupportsTextureArrays() || m_Data == nullptr || m_SliceSize == 0)
        return;
    TextureUploadDesc upload;
    upload.data = m_Data;
    upload.dataSize = int32_t(m_DataSize);
    upload.width = m_Width;
    upload.height = m_Height;
    upload.depth = m_Depth;
    upload.format = GetBlockTextureDeviceFormat(m_Format, m_ColorSpace);
    upload.mipCount = m_MipCount;
    upload.colorSpace = GetActiveColorSpace() == 1 ? m_ColorSpace : 0;
    GetGfxDevice().UploadTexture2DArray(GetDeviceTextureID(), upload);
    if (FinishBlockUpload())
        m_DataSize = 0;
}
