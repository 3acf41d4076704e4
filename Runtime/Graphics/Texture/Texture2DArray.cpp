/*
 * Sizes an array of 2D slices as one byte block: InitTexture works out the bytes of a single slice
 * with its mips, and that slice size then steers the mip rebuild, the streaming command and the
 * upload. Replacing, rebuilding and sending the block is left to the shared block helpers. The
 * upload is skipped until a slice size has been set.
 */
#include "Runtime/Graphics/Texture/Texture2DArray.h"

#include <algorithm>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Image/BuildMipMaps.h"
#include "Runtime/Shaders/GraphicsCaps.h"

IMPLEMENT_OBJECT_CLASS(Texture2DArray, Texture, "Core", Texture2DArray::kClassID, kClassFlagsNone)

namespace
{
constexpr uint32_t kTextureArrayCapabilityBit = 1u << 10;

bool SupportsTextureArrays() { return (GetGraphicsCaps().shaderCapabilityBits & kTextureArrayCapabilityBit) != 0; }
} // namespace

Texture2DArray::Texture2DArray(MemLabelId label, ObjectCreationMode mode) : DataBlockTexture(label, mode) {}

void Texture2DArray::FillUploadCommand(AsyncUploadCommand& command, int32_t fillArgument)
{
    FillBlockUploadCommand(command, fillArgument, m_DataSize);
    // Clamped first, as a negative size would turn into a huge unsigned one.
    command.elementSize = uint64_t(std::max<int64_t>(m_SliceSize, 0));
}

bool Texture2DArray::InitTexture(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipmaps)
{
    if (!CheckArrayInit("Texture2DArray", SupportsTextureArrays(), width, height, format, "depth", depth,
                        GetGraphicsCaps().maxTextureArraySlices))
        return false;
    const int32_t mipCount = mipmaps ? CalculateMipMapCount3D(uint32_t(width), uint32_t(height), 1) : 1;
    const int64_t sliceSize = CalculateMipMapsSize(width, height, format, mipCount);
    // The 64-bit product reaches the size check unwrapped. Height, depth and slice size change
    // only after it succeeds, so a failed call keeps the old ones.
    if (!ReplaceBlock(sliceSize * depth, 0, 0xFF, width, height, format, mipCount,
                      "Texture2DArray is too large; only support up to 2GB sizes"))
        return false;
    m_Height = height;
    m_Depth = depth;
    m_SliceSize = sliceSize;
    return true;
}

void Texture2DArray::RebuildMipMaps()
{
    RebuildBlockMipMaps("Rebuilding mipmaps of compressed 2DArray textures is not supported", m_Height, 1, m_Depth,
                        m_SliceSize);
}

void Texture2DArray::UploadToGfx()
{
    if (SupportsTextureArrays() && m_SliceSize != 0)
        UploadBlock(&GfxDevice::UploadTexture2DArray, m_Height, m_Depth, /*useColorSpace*/ true);
}
