// The serialized form of Texture3D, version 2 (version 1 stored `m_MipMap` for the mip count).
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Serialize/TransferKinds.h"

namespace
{
// The bytes of the volume's chain; -1 when the sizes make no volume.
int64_t ExpectedVolumeSize(int32_t width, int32_t height, int32_t depth, TextureFormat format, int32_t mipCount)
{
    // The range tests stand before the mip count test, so the casts to uint32_t only see sizes
    // from 1 to kMaxSize. A compressed format is refused like an unknown one, and so is a chain
    // longer than the sizes allow.
    if (width < 1 || height < 1 || depth < 1 || width > Texture3D::kMaxSize || height > Texture3D::kMaxSize ||
        depth > Texture3D::kMaxSize || !IsValidTextureFormat(format) || IsCompressedTextureFormat(format) ||
        mipCount < 1 || mipCount > CalculateMipMapCount3D(uint32_t(width), uint32_t(height), uint32_t(depth)))
        return -1;
    const int64_t size = CalculateVolumeMipChainSize(width, height, depth, format, mipCount);
    // The largest size accepted is 2147483647 bytes; one byte more gives -1.
    return size < (int64_t(1) << 31) ? size : -1;
}

// The names stand in the same order as the pointers TransferTexture3DLayout passes, height then
// depth; change both together.
constexpr DataBlockTextureLayout kVolumeLayout = {"Texture3D",
                                                  {"m_Height", "m_Depth"},
                                                  /*storesColorSpace*/ false,
                                                  /*legacyMipMapVersion*/ 1,
                                                  /*alignAfterMipCount*/ true,
                                                  /*sparePixel*/ true};
} // namespace

// Worked out anew from the current fields at each call, so it is -1 while they describe no volume.
int64_t Texture3D::GetStoredBlockSize() const
{
    return ExpectedVolumeSize(m_Width, m_Height, m_Depth, m_Format, m_MipCount);
}

template <typename TransferFunction> void TransferTexture3DLayout(Texture3D& texture, TransferFunction& transfer)
{
    // Set for remapping transfers too, which then skip the block: the condition is a compile-time
    // one, so TransferBlock is not instantiated for them.
    transfer.SetVersion(2);
    if constexpr (!TransferFunction::IsRemapping())
        texture.TransferBlock(transfer, kVolumeLayout, {&texture.m_Height, &texture.m_Depth});
}

IMPLEMENT_TRANSFER_FIELDS(Texture3D, Texture, TransferTexture3DLayout)
