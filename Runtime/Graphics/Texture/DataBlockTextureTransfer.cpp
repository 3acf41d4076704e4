// The stored form every block texture shares: "m_Width", the class's own sizes, "m_Format",
// "m_MipCount", "m_DataSize", "m_TextureSettings", optionally "m_ColorSpace", "m_IsReadable",
// then "image data" and "m_StreamData".
#include "Runtime/Graphics/Texture/DataBlockTexture.h"
#include "Runtime/Graphics/Texture/GLTextureSettingsTransfer.h"
#include "Runtime/Graphics/Texture/TextureDataBlockTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"

#include <algorithm>
#include <type_traits>

// One field list serves writing, plain reading, type-tree building and checked reading, so the
// order of the calls is the stored order. Format, mip count and data size pass through locals; a
// reading pass applies them to the members only after the device texture is gone.
template <typename TransferFunction>
void DataBlockTexture::TransferBlock(TransferFunction& transfer, const DataBlockTextureLayout& layout,
                                     const DataBlockTextureSizes& sizes)
{
    int32_t format = int32_t(m_Format);
    int32_t mipCount = m_MipCount;
    uint32_t dataSize = uint32_t(m_DataSize);
    transfer.Transfer("m_Width", m_Width, 0x10);
    // The sizes stop at the first null entry, and each is stored under the key with the same
    // index.
    for (size_t i = 0; i < sizes.size() && sizes[i] != nullptr; ++i)
        transfer.Transfer(layout.sizeKeys[i], *sizes[i], 0x10);
    transfer.Transfer("m_Format", format);
    bool legacyMipMap = false;
    bool readLegacy = false;
    // Only the checked read asks for the stored version; a legacyMipMapVersion of 0 means the
    // class has no older form to read.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
        readLegacy = layout.legacyMipMapVersion > 0 && transfer.StoredVersionAtMost(layout.legacyMipMapVersion);
    if (readLegacy)
        transfer.Transfer("m_MipMap", legacyMipMap);
    else
        transfer.Transfer("m_MipCount", mipCount, 0x10);
    if (layout.alignAfterMipCount)
        transfer.Align();
    transfer.Transfer("m_DataSize", dataSize, 0x10);
    transfer.Transfer("m_TextureSettings", m_TextureSettings);
    if (layout.storesColorSpace)
        transfer.Transfer("m_ColorSpace", m_ColorSpace);
    transfer.Transfer("m_IsReadable", m_IsReadable);
    transfer.Align();
    int64_t computed = -1;
    if constexpr (TransferFunction::IsReading())
    {
        // The old form stored a flag instead of a count: true means a full chain worked out from
        // the sizes just read, false means 1. Negative sizes become 0 first, since -1 cast to
        // unsigned would be 4294967295.
        if (readLegacy)
            mipCount = legacyMipMap ? CalculateMipMapCount3D(uint32_t(std::max(m_Width, 0)),
                                                             uint32_t(std::max(GetDataHeight(), 0)),
                                                             uint32_t(std::max(GetImageCount(), 0)))
                                    : 1;
        DeleteDeviceTexture();
        m_Format = TextureFormat(format);
        SetMipCount(mipCount);
        // Taken after the format and mip count are set, because the block size has to describe the
        // new texture.
        computed = GetStoredBlockSize();
    }
    // A reading pass has already replaced m_Format here, so the spare pixel is sized for the
    // format just read.
    const int64_t spareBytes = layout.sparePixel ? GetBytesFromTextureFormat(m_Format) : 0;
    const TextureBlockRead read = TransferTextureDataBlock(transfer, layout.className, GetName(), m_Data, m_DataSize,
                                                           computed, int64_t(dataSize), spareBytes, m_StreamData);
    if constexpr (TransferFunction::IsReading())
    {
        // The pixels lie in another file and this pass won't leave them there, so they are loaded
        // now. If that fails the block is freed, while m_StreamData still names the file for the
        // upload.
        if (read == TextureBlockRead::kStreamed && !HasStreamedImageData(transfer))
        {
            m_Data = AllocateTextureDataBlock(computed + spareBytes);
            if (m_Data != nullptr && !LoadStreamedImageData(m_Data, uint64_t(computed)))
                FreeTextureDataBlock(m_Data);
        }
        // Without data the texture becomes an empty one with a single mip. The early return also
        // keeps the divisions below away from a zero width.
        if (read == TextureBlockRead::kNoData)
        {
            m_Width = 0;
            for (int32_t* size : sizes)
                if (size != nullptr)
                    *size = 0;
            SetMipCount(1);
            m_DataSize = 0;
            SetTexelSize(1.0f, 1.0f);
            return;
        }
        // The computed size is kept, not the stored one, and it leaves out the spare bytes.
        m_DataSize = computed;
        SetTexelSize(1.0f / float(m_Width), 1.0f / float(GetDataHeight()));
    }
}

// The reference-remapping pass visits only the Texture fields.
template void DataBlockTexture::TransferBlock(BinaryStreamWrite&, const DataBlockTextureLayout&,
                                              const DataBlockTextureSizes&);
// The template body lives in this file, so each pass that other files use needs its own
// instantiation here.
template void DataBlockTexture::TransferBlock(BinaryStreamRead&, const DataBlockTextureLayout&,
                                              const DataBlockTextureSizes&);
template void DataBlockTexture::TransferBlock(TypeTreeBuilder&, const DataBlockTextureLayout&,
                                              const DataBlockTextureSizes&);
template void DataBlockTexture::TransferBlock(TypeTreeCheckedRead&, const DataBlockTextureLayout&,
                                              const DataBlockTextureSizes&);
