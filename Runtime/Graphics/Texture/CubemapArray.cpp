#include "Runtime/Graphics/Texture/CubemapArray.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Texture/GLTextureSettingsTransfer.h"
#include "Runtime/Graphics/Texture/TextureDataBlockTransfer.h"
#include "Runtime/Image/BuildMipMaps.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>

// No persistent type id: the registry numbers and names it, the loader never reads it; made
// only from code.
IMPLEMENT_OBJECT_CLASS(CubemapArray, Texture, "Core", -1, kClassFlagsNone)

namespace
{
constexpr uint32_t kCubemapArrayCapabilityBit = 1u << 13;
constexpr int64_t kMaxBlockBytes = int64_t(1) << 31;

bool SupportsCubemapArrays() { return (GetGraphicsCaps().shaderCapabilityBits & kCubemapArrayCapabilityBit) != 0; }

// The bytes of one face with its chain; -1 when the sizes make no texture.
int64_t ExpectedFaceSize(int32_t width, TextureFormat format, int32_t mipCount)
{
    if (width < 1 || width > 16384 || !IsValidTextureFormat(format) || IsCrunchedTextureFormat(format) ||
        mipCount < 1 || mipCount > CalculateMipMapCount3D(uint32_t(width), uint32_t(width), 1))
        return -1;
    return CalculateMipMapsSize(width, width, format, mipCount);
}
} // namespace

CubemapArray::CubemapArray(MemLabelId label) : DataBlockTexture(label) {}

void CubemapArray::FillUploadCommand(AsyncUploadCommand& command, int32_t fillArgument)
{
    Texture::FillUploadCommand(command, fillArgument);
    command.format = m_Format;
    command.cubemapCount = m_CubemapCount;
    command.depth = GetImageCount();
    const int64_t face = IsCrunchedTextureFormat(m_Format) ? 0 : ExpectedFaceSize(m_Width, m_Format, m_MipCount);
    command.elementSize = uint64_t(std::max<int64_t>(face, 0));
    command.imageSize = IsCrunchedTextureFormat(m_Format)
                            ? uint64_t(m_StreamData.size)
                            : command.elementSize * uint64_t(std::max(GetImageCount(), 0));
    command.imageCount = 1;
    m_IsUploaded = true;
}

bool CubemapArray::InitTexture(int32_t width, int32_t height, int32_t cubemapCount, TextureFormat format, bool mipChain)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int32_t id = GetInstanceID();
    if (!SupportsCubemapArrays())
    {
        ErrorStringObject("TextureCubeArray is not supported on this platform/GPU", id);
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorStringObject(FormatString("Invalid texture format (%i) for TextureCubeArray", int32_t(format)).c_str(),
                          id);
        return false;
    }
    if (width < 1 || width > caps.maxTextureSize)
    {
        ErrorStringObject(FormatString("TextureCubeArray has out of range width (got %i max supported %i)", width,
                                       caps.maxTextureSize)
                              .c_str(),
                          id);
        return false;
    }
    if (height < 1 || height > caps.maxTextureSize)
    {
        ErrorStringObject(FormatString("TextureCubeArray has out of range height (got %i max supported %i)", height,
                                       caps.maxTextureSize)
                              .c_str(),
                          id);
        return false;
    }
    if (cubemapCount < 1 || int64_t(cubemapCount) * 6 > caps.maxTextureArraySlices)
    {
        ErrorStringObject(FormatString("TextureCubeArray has out of range cubemap count (got %i max supported %i)",
                                       cubemapCount, caps.maxTextureArraySlices / 6)
                              .c_str(),
                          id);
        return false;
    }
    const int32_t mipCount = mipChain ? CalculateMipMapCount3D(uint32_t(width), uint32_t(width), 1) : 1;
    const int64_t faceSize = CalculateMipMapsSize(width, width, format, mipCount);
    const int64_t total = faceSize * cubemapCount * 6;
    if (total >= kMaxBlockBytes)
    {
        ErrorStringObject("TextureCubeArray is too large; only support up to 2GB sizes", id);
        return false;
    }
    uint8_t* block = AllocateTextureDataBlock(total);
    if (block == nullptr)
        return false;
    std::memset(block, 255, size_t(total));
    m_Width = width;
    m_CubemapCount = cubemapCount;
    m_Format = format;
    SetMipCount(mipCount);
    FreeTextureDataBlock(m_Data);
    DeleteDeviceTexture();
    m_Data = block;
    m_DataSize = uint32_t(total);
    m_FaceSize = uint32_t(faceSize);
    SetTexelSize(1.0f / float(width), 1.0f / float(width));
    return true;
}

void CubemapArray::UpdateImageData(bool rebuildMips)
{
    if (rebuildMips)
        RebuildMipMaps();
    UploadTexture();
}

void CubemapArray::RebuildMipMaps()
{
    if (m_MipCount == 1 || m_Data == nullptr)
        return;
    if (IsCompressedTextureFormat(m_Format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed CubemapArray textures is not supported", GetInstanceID());
        return;
    }
    for (int32_t face = 0; face < m_CubemapCount * 6; ++face)
        BuildMipMaps(m_Data + int64_t(face) * m_FaceSize, m_Width, m_Width, 1, m_Format);
}

void CubemapArray::UploadTexture()
{
    if (!IsGfxDevice() || !SupportsCubemapArrays() || m_Data == nullptr || m_FaceSize == 0)
        return;
    TextureUploadDesc upload;
    upload.data = m_Data;
    upload.dataSize = int32_t(m_DataSize);
    upload.width = m_Width;
    upload.height = m_Width;
    upload.depth = m_CubemapCount;
    upload.format = GetBlockTextureDeviceFormat(m_Format, m_ColorSpace);
    upload.mipCount = m_MipCount;
    upload.colorSpace = GetActiveColorSpace() == 1 ? m_ColorSpace : 0;
    GetGfxDevice().UploadTextureCubeArray(GetDeviceTextureID(), upload);
    if (FinishBlockUpload())
        m_DataSize = m_FaceSize = 0;
}

template <typename TransferFunction> void TransferCubemapArrayLayout(CubemapArray& texture, TransferFunction& transfer)
{
    if constexpr (!TransferFunction::IsRemapping())
    {
        int32_t format = int32_t(texture.m_Format);
        int32_t mipCount = texture.m_MipCount;
        uint32_t dataSize = texture.m_DataSize;
        transfer.Transfer("m_Width", texture.m_Width, 0x10);
        transfer.Transfer("m_CubemapCount", texture.m_CubemapCount, 0x10);
        transfer.Transfer("m_Format", format);
        transfer.Transfer("m_MipCount", mipCount, 0x10);
        transfer.Transfer("m_DataSize", dataSize, 0x10);
        transfer.Transfer("m_TextureSettings", texture.m_TextureSettings);
        transfer.Transfer("m_ColorSpace", texture.m_ColorSpace);
        transfer.Transfer("m_IsReadable", texture.m_IsReadable);
        transfer.Align();
        int64_t computed = -1;
        if constexpr (TransferFunction::IsReading())
        {
            texture.DeleteDeviceTexture();
            texture.m_Format = TextureFormat(format);
            texture.SetMipCount(mipCount);
            const int64_t face = ExpectedFaceSize(texture.m_Width, texture.m_Format, mipCount);
            if (face > 0 && texture.m_CubemapCount >= 1 && texture.m_CubemapCount <= 2048)
                computed = face * texture.m_CubemapCount * 6;
        }
        const TextureBlockRead read =
            TransferTextureDataBlock(transfer, "CubemapArray", texture.GetName(), texture.m_Data, texture.m_DataSize,
                                     computed, int64_t(dataSize), 0, texture.m_StreamData);
        if constexpr (TransferFunction::IsReading())
        {
            if (read == TextureBlockRead::kNoData)
            {
                texture.m_Width = texture.m_CubemapCount = 0;
                texture.SetMipCount(1);
                texture.m_DataSize = texture.m_FaceSize = 0;
                texture.SetTexelSize(1.0f, 1.0f);
                return;
            }
            texture.m_DataSize = uint32_t(computed);
            texture.m_FaceSize = uint32_t(computed / (int64_t(texture.m_CubemapCount) * 6));
            texture.SetTexelSize(1.0f / float(texture.m_Width), 1.0f / float(texture.m_Width));
        }
    }
}

IMPLEMENT_TRANSFER_FIELDS(CubemapArray, Texture, TransferCubemapArrayLayout)
