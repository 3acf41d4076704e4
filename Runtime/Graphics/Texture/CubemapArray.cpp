/*
 * Holds every cube face with its mip chain in one byte block and sends that block to the device in
 * a single call. InitTexture or a reading transfer sets the block together with m_CubemapCount and
 * m_FaceSize, and the mip rebuild and the upload then rely on those two agreeing with it. A face
 * size of 0 means there is nothing to upload.
 */
#include "Runtime/Graphics/Texture/CubemapArray.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Image/BuildMipMaps.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>

// No persistent type id: the registry numbers and names it, the loader never reads it; made
// only from code.
IMPLEMENT_OBJECT_CLASS(CubemapArray, Texture, "Core", -1, kClassFlagsNone)

namespace
{
constexpr uint32_t kCubemapArrayCapabilityBit = 1u << 13;

bool SupportsCubemapArrays() { return (GetGraphicsCaps().shaderCapabilityBits & kCubemapArrayCapabilityBit) != 0; }

// The bytes of one face with its chain; -1 when the sizes make no texture.
int64_t ExpectedFaceSize(int32_t width, TextureFormat format, int32_t mipCount)
{
    // The range check comes before the casts to unsigned, so a negative width never reaches the
    // mip calculation. Width 4 allows at most 3 levels: 4, 2 and 1.
    if (width < 1 || width > 16384 || !IsValidTextureFormat(format) || IsCrunchedTextureFormat(format) ||
        mipCount < 1 || mipCount > CalculateMipMapCount3D(uint32_t(width), uint32_t(width), 1))
        return -1;
    return CalculateMipMapsSize(width, width, format, mipCount);
}
} // namespace

CubemapArray::CubemapArray(MemLabelId label, ObjectCreationMode mode) : DataBlockTexture(label, mode) {}

void CubemapArray::FillUploadCommand(AsyncUploadCommand& command, int32_t fillArgument)
{
    const bool crunched = IsCrunchedTextureFormat(m_Format);
    // The clamp turns -1 into 0; otherwise the unsigned elementSize below would become a huge
    // number. Crunched data has no fixed face size, so its byte count comes from the stream
    // instead.
    const int64_t face = crunched ? 0 : std::max<int64_t>(ExpectedFaceSize(m_Width, m_Format, m_MipCount), 0);
    FillBlockUploadCommand(command, fillArgument,
                           crunched ? int64_t(m_StreamData.size) : face * std::max(GetImageCount(), 0));
    command.cubemapCount = m_CubemapCount;
    command.elementSize = uint64_t(face);
}

bool CubemapArray::InitTexture(int32_t width, int32_t height, int32_t cubemapCount, TextureFormat format, bool mipChain)
{
    // Each cube takes six slices and the division rounds down: a limit of 64 slices allows 10
    // cubes.
    if (!CheckArrayInit("TextureCubeArray", SupportsCubemapArrays(), width, height, format, "cubemap count",
                        cubemapCount, GetGraphicsCaps().maxTextureArraySlices / 6))
        return false;
    const int32_t mipCount = mipChain ? CalculateMipMapCount3D(uint32_t(width), uint32_t(width), 1) : 1;
    // Kept in 64 bits because the product below can pass 32: one RGBA32 cube of width 16384 needs
    // 6 GB even without mips.
    const int64_t faceSize = CalculateMipMapsSize(width, width, format, mipCount);
    if (!ReplaceBlock(faceSize * cubemapCount * 6, 0, 255, width, width, format, mipCount,
                      "TextureCubeArray is too large; only support up to 2GB sizes"))
        return false;
    // Set only after the block was replaced, so a refused call leaves count and face size matching
    // the old block.
    m_CubemapCount = cubemapCount;
    m_FaceSize = uint32_t(faceSize);
    return true;
}

void CubemapArray::RebuildMipMaps()
{
    RebuildBlockMipMaps("Rebuilding mipmaps of compressed CubemapArray textures is not supported", m_Width, 1,
                        m_CubemapCount * 6, m_FaceSize);
}

void CubemapArray::UploadTexture()
{
    // UploadBlock returns true only when it freed the block; clearing the face size then makes
    // later uploads stop here.
    if (SupportsCubemapArrays() && m_FaceSize != 0 &&
        UploadBlock(&GfxDevice::UploadTextureCubeArray, m_Width, m_CubemapCount, /*useColorSpace*/ true))
        m_FaceSize = 0;
}

namespace
{
constexpr DataBlockTextureLayout kCubeArrayLayout = {"CubemapArray",
                                                     {"m_CubemapCount", nullptr},
                                                     /*storesColorSpace*/ true,
                                                     /*legacyMipMapVersion*/ 0,
                                                     /*alignAfterMipCount*/ false,
                                                     /*sparePixel*/ false};
} // namespace

int64_t CubemapArray::GetStoredBlockSize() const
{
    const int64_t face = ExpectedFaceSize(m_Width, m_Format, m_MipCount);
    return face > 0 && m_CubemapCount >= 1 && m_CubemapCount <= 2048 ? face * m_CubemapCount * 6 : -1;
}

template <typename TransferFunction> void TransferCubemapArrayLayout(CubemapArray& texture, TransferFunction& transfer)
{
    if constexpr (!TransferFunction::IsRemapping())
    {
        texture.TransferBlock(transfer, kCubeArrayLayout, {&texture.m_CubemapCount, nullptr});
        // The face size is not stored but derived: 96 bytes for one cube give 16 per face. A
        // refused read leaves the count at 0, which must not become the divisor.
        if constexpr (TransferFunction::IsReading())
            texture.m_FaceSize =
                texture.m_CubemapCount > 0 ? uint32_t(texture.m_DataSize / (int64_t(texture.m_CubemapCount) * 6)) : 0;
    }
}

IMPLEMENT_TRANSFER_FIELDS(CubemapArray, Texture, TransferCubemapArrayLayout)
