// The serialized form of Texture3D, version 2 (version 1 stored `m_MipMap` for the mip count).
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Graphics/Texture/GLTextureSettingsTransfer.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Graphics/Texture/TextureDataBlockTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"

#include <type_traits>

namespace
{
// The bytes of the volume's chain; -1 when the sizes make no volume.
int64_t ExpectedVolumeSize(int32_t width, int32_t height, int32_t depth, TextureFormat format, int32_t mipCount)
{
    // The values come straight from a file, so they are bounded before any arithmetic. The mip
    // limit also keeps the shifts in the chain calculation small.
    if (width < 1 || height < 1 || depth < 1 || width > Texture3D::kMaxSize || height > Texture3D::kMaxSize ||
        depth > Texture3D::kMaxSize || !IsValidTextureFormat(format) || IsCompressedTextureFormat(format) ||
        mipCount < 1 || mipCount > CalculateMipMapCount3D(uint32_t(width), uint32_t(height), uint32_t(depth)))
        return -1;
    const int64_t size = CalculateVolumeMipChainSize(width, height, depth, format, mipCount);
    // Block sizes are stored as signed 32-bit counts, so a chain of 2 GB or more is no volume:
    // 2048 cubed at one byte per pixel is already 8 GB.
    return size < (int64_t(1) << 31) ? size : -1;
}
} // namespace

// One function serves writing, reading and type tree building, so the call order is the stored
// layout. A remapping pass only sets the version and touches no field.
template <typename TransferFunction> void TransferTexture3DLayout(Texture3D& texture, TransferFunction& transfer)
{
    transfer.SetVersion(2);
    if constexpr (!TransferFunction::IsRemapping())
    {
        // Stored values go through locals so that a read can check or convert them before the
        // texture takes them over. The data size in particular must first match the computed one.
        int32_t format = int32_t(texture.m_Format);
        int32_t mipCount = texture.m_MipCount;
        uint32_t dataSize = texture.m_DataSize;
        transfer.Transfer("m_Width", texture.m_Width, 0x10);
        transfer.Transfer("m_Height", texture.m_Height, 0x10);
        transfer.Transfer("m_Depth", texture.m_Depth, 0x10);
        transfer.Transfer("m_Format", format);
        bool legacyMipMap = false;
        bool readLegacy = false;
        // Only the type tree read knows the version a file was stored with; the other kinds use
        // the current layout.
        if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
            readLegacy = transfer.StoredVersionAtMost(1);
        if (readLegacy)
            transfer.Transfer("m_MipMap", legacyMipMap);
        else
            transfer.Transfer("m_MipCount", mipCount, 0x10);
        // Matters after the one-byte m_MipMap of old files, which would otherwise leave the data
        // size misplaced.
        transfer.Align();
        transfer.Transfer("m_DataSize", dataSize, 0x10);
        transfer.Transfer("m_TextureSettings", texture.m_TextureSettings);
        transfer.Transfer("m_IsReadable", texture.m_IsReadable);
        transfer.Align();
        int64_t computed = -1;
        if constexpr (TransferFunction::IsReading())
        {
            // Negative sizes are raised to 0 first, as the unsigned cast would turn them into
            // enormous ones. ExpectedVolumeSize refuses them afterwards.
            if (readLegacy)
                mipCount = legacyMipMap ? CalculateMipMapCount3D(uint32_t(std::max(texture.m_Width, 0)),
                                                                 uint32_t(std::max(texture.m_Height, 0)),
                                                                 uint32_t(std::max(texture.m_Depth, 0)))
                                        : 1;
            // The device texture belongs to the old contents and has to go before the new format
            // and sizes take effect.
            texture.DeleteDeviceTexture();
            texture.m_Format = TextureFormat(format);
            texture.SetMipCount(mipCount);
            computed =
                ExpectedVolumeSize(texture.m_Width, texture.m_Height, texture.m_Depth, texture.m_Format, mipCount);
        }
        const TextureBlockRead read = TransferTextureDataBlock(
            transfer, "Texture3D", texture.GetName(), texture.m_Data, int64_t(texture.m_DataSize), computed,
            int64_t(dataSize), GetBytesFromTextureFormat(texture.m_Format), texture.m_StreamData);
        if constexpr (TransferFunction::IsReading())
        {
            if (read == TextureBlockRead::kNoData)
            {
                // With no pixels the sizes go to zero too, so nothing describes a volume that is
                // not there. The texel size becomes 1 because dividing by the zero width is not
                // possible.
                texture.m_Width = texture.m_Height = texture.m_Depth = 0;
                texture.SetMipCount(1);
                texture.m_DataSize = 0;
                texture.SetTexelSize(1.0f, 1.0f);
                return;
            }
            // Reached only when the computed size is valid, so width and height are at least 1
            // here. The spare pixel of the block is not counted.
            texture.m_DataSize = uint32_t(computed);
            texture.SetTexelSize(1.0f / float(texture.m_Width), 1.0f / float(texture.m_Height));
        }
    }
}

IMPLEMENT_TRANSFER_FIELDS(Texture3D, Texture, TransferTexture3DLayout)
