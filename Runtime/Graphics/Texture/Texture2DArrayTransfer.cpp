// The serialized form of Texture2DArray, version 1.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Graphics/Texture/GLTextureSettingsTransfer.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/TextureDataBlockTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"

namespace
{
// The bytes of one slice with its chain; -1 when the sizes make no texture.
int64_t ExpectedSliceSize(int32_t width, int32_t height, TextureFormat format, int32_t mipCount)
{
    // The sizes are tested before the casts to unsigned, so a negative one never reaches the mip
    // count. An 8x4 slice may have at most 4 levels.
    if (width < 1 || height < 1 || width > 16384 || height > 16384 || !IsValidTextureFormat(format) ||
        IsCrunchedTextureFormat(format) || mipCount < 1 ||
        mipCount > CalculateMipMapCount3D(uint32_t(width), uint32_t(height), 1))
        return -1;
    return CalculateMipMapsSize(width, height, format, mipCount);
}
} // namespace

// Reading and writing share this one function, so the order of the calls is the stored layout:
// moving, adding or removing one changes what existing data means.
template <typename TransferFunction>
void TransferTexture2DArrayLayout(Texture2DArray& texture, TransferFunction& transfer)
{
    transfer.SetVersion(1);
    if constexpr (!TransferFunction::IsRemapping())
    {
        // Copies are transferred because the stored types differ from the members (the format is
        // an integer, the data size 32 bits), and the mip count has to go through its setter.
        int32_t format = int32_t(texture.m_Format);
        int32_t mipCount = texture.m_MipCount;
        uint32_t dataSize = uint32_t(texture.m_DataSize);
        transfer.Transfer("m_Width", texture.m_Width, 0x10);
        transfer.Transfer("m_Height", texture.m_Height, 0x10);
        transfer.Transfer("m_Depth", texture.m_Depth, 0x10);
        transfer.Transfer("m_Format", format);
        transfer.Transfer("m_MipCount", mipCount, 0x10);
        transfer.Transfer("m_DataSize", dataSize, 0x10);
        transfer.Transfer("m_TextureSettings", texture.m_TextureSettings);
        transfer.Transfer("m_ColorSpace", texture.m_ColorSpace);
        transfer.Transfer("m_IsReadable", texture.m_IsReadable);
        transfer.Align();
        // Stays -1 when writing, and when the sizes read make no valid texture.
        int64_t computed = -1;
        if constexpr (TransferFunction::IsReading())
        {
            // The device texture was made for the previous contents, so it goes before the new
            // format is taken over.
            texture.DeleteDeviceTexture();
            texture.m_Format = TextureFormat(format);
            texture.SetMipCount(mipCount);
            const int64_t slice = ExpectedSliceSize(texture.m_Width, texture.m_Height, texture.m_Format, mipCount);
            // Bounding the depth also keeps a zero away from the division below.
            if (slice > 0 && texture.m_Depth >= 1 && texture.m_Depth <= 2048)
                computed = slice * texture.m_Depth;
        }
        const TextureBlockRead read =
            TransferTextureDataBlock(transfer, "Texture2DArray", texture.GetName(), texture.m_Data, texture.m_DataSize,
                                     computed, int64_t(dataSize), 0, texture.m_StreamData);
        if constexpr (TransferFunction::IsReading())
        {
            if (read == TextureBlockRead::kNoData)
            {
                // Everything is put back to an empty texture. The texel size becomes 1, as 1 /
                // width would divide by zero.
                texture.m_Width = texture.m_Height = texture.m_Depth = 0;
                texture.SetMipCount(1);
                texture.m_DataSize = texture.m_SliceSize = 0;
                texture.SetTexelSize(1.0f, 1.0f);
                return;
            }
            texture.m_DataSize = computed;
            // The slice size is not stored. For valid sizes the total is slice size times depth,
            // so the division gives it back exactly.
            texture.m_SliceSize = computed / texture.m_Depth;
            texture.SetTexelSize(1.0f / float(texture.m_Width), 1.0f / float(texture.m_Height));
        }
    }
}

IMPLEMENT_TRANSFER_FIELDS(Texture2DArray, Texture, TransferTexture2DArrayLayout)
