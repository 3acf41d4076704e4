// The serialized form of Texture2DArray, version 1.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Graphics/Texture2DArray.h"
#include "Runtime/Serialize/TransferKinds.h"

namespace
{
// The bytes of one slice with its chain; -1 when the sizes make no texture.
int64_t ExpectedSliceSize(int32_t width, int32_t height, TextureFormat format, int32_t mipCount)
{
    // Sizes are checked before anything is calculated from them. The level count may not exceed
    // the full chain, so 16x4 allows 5 levels: 16, 8, 4, 2 and 1 wide. Crunched formats are
    // refused, as their byte count does not follow from the dimensions.
    if (width < 1 || height < 1 || width > 16384 || height > 16384 || !IsValidTextureFormat(format) ||
        IsCrunchedTextureFormat(format) || mipCount < 1 ||
        mipCount > CalculateMipMapCount3D(uint32_t(width), uint32_t(height), 1))
        return -1;
    return CalculateMipMapsSize(width, height, format, mipCount);
}

// The two names pair by position with the pointers handed to TransferBlock below, so both lists
// must keep the same order.
constexpr DataBlockTextureLayout kArrayLayout = {"Texture2DArray",
                                                 {"m_Height", "m_Depth"},
                                                 /*storesColorSpace*/ true,
                                                 /*legacyMipMapVersion*/ 0,
                                                 /*alignAfterMipCount*/ false,
                                                 /*sparePixel*/ false};
} // namespace

int64_t Texture2DArray::GetStoredBlockSize() const
{
    const int64_t slice = ExpectedSliceSize(m_Width, m_Height, m_Format, m_MipCount);
    // The test for a positive slice keeps -1 from being multiplied by the depth. Three 4x4 RGBA32
    // slices without mips give 64 * 3 = 192.
    return slice > 0 && m_Depth >= 1 && m_Depth <= 2048 ? slice * m_Depth : -1;
}

template <typename TransferFunction>
void TransferTexture2DArrayLayout(Texture2DArray& texture, TransferFunction& transfer)
{
    transfer.SetVersion(1);
    if constexpr (!TransferFunction::IsRemapping())
    {
        texture.TransferBlock(transfer, kArrayLayout, {&texture.m_Height, &texture.m_Depth});
        // Runs after TransferBlock, which has to fill the depth and data size first; a depth of 0
        // gives 0 instead of a division by zero.
        if constexpr (TransferFunction::IsReading())
            texture.m_SliceSize = texture.m_Depth > 0 ? texture.m_DataSize / texture.m_Depth : 0;
    }
}

IMPLEMENT_TRANSFER_FIELDS(Texture2DArray, Texture, TransferTexture2DArrayLayout)
