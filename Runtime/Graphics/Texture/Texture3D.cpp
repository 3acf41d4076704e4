/*
 * Creates, mips and uploads volume textures on top of the block storage of DataBlockTexture.
 * InitTexture checks the request, sizes the whole mip chain and has the base replace the block;
 * RebuildMipMaps and UploadToGfx then work on that block. The base keeps the width, format and mip
 * count, while height and depth live here and are handed over with each call.
 */
#include "Runtime/Graphics/Texture/Texture3D.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Image/BuildMipMaps.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(Texture3D, Texture, "Core", Texture3D::kClassID, kClassFlagsNone)

namespace
{
// A power of two shares no bit with the number below it: 8 & 7 is 0, but 6 & 5 is 4. Zero and
// negative values count as no power of two.
bool IsPowerOfTwoSize(int32_t value) { return value > 0 && (value & (value - 1)) == 0; }
} // namespace

// A 4x2x8 volume of one byte per pixel with four levels takes 64 + 8 + 2 + 1 = 75 bytes. Each side
// stops at 1 while the longer ones go on halving. The 64-bit pixel size comes first in the
// product, so large volumes do not overflow 32 bits.
int64_t CalculateVolumeMipChainSize(int32_t width, int32_t height, int32_t depth, TextureFormat format,
                                    int32_t mipCount)
{
    const int64_t pixel = GetBytesFromTextureFormat(format);
    int64_t size = 0;
    for (int32_t mip = 0; mip < mipCount; ++mip)
        size += pixel * std::max(width >> mip, 1) * std::max(height >> mip, 1) * std::max(depth >> mip, 1);
    return size;
}

Texture3D::Texture3D(MemLabelId label, ObjectCreationMode mode) : DataBlockTexture(label, mode) {}

void Texture3D::FillUploadCommand(AsyncUploadCommand& command, int32_t fillArgument)
{
    FillBlockUploadCommand(command, fillArgument, m_DataSize);
}

bool Texture3D::InitTexture(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipmaps)
{
    const int32_t id = GetInstanceID();
    const int32_t npot = GetGraphicsCaps().npotTextureSupport;
    const bool powerOfTwo = IsPowerOfTwoSize(width) && IsPowerOfTwoSize(height) && IsPowerOfTwoSize(depth);
    // Support level 0 refuses such sizes outright, 1 accepts them without mips and 2 accepts them
    // with mips too.
    if (!powerOfTwo && (mipmaps ? npot != 2 : npot == 0))
    {
        ErrorStringObject(FormatString("NPOT Texture3D is not supported (%dx%dx%d)", width, height, depth).c_str(), id);
        return false;
    }
    if (!CheckTextureFormat("Texture3D", format))
        return false;
    if (IsCompressedTextureFormat(format))
    {
        ErrorStringObject(
            FormatString("Texture3D does not support compressed formats (format %d)", int32_t(format)).c_str(), id);
        return false;
    }
    // The unsigned casts turn a negative side into a huge one, so one comparison per side catches
    // both: -1 becomes 4294967295.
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
    // One spare pixel beyond the chain.
    if (!ReplaceBlock(
            size, GetBytesFromTextureFormat(format), 0xCD, width, height, format, mipCount,
            FormatString("Texture3D (%dx%dx%d) is too large, currently up to 2GB is allowed", width, height, depth)
                .c_str()))
        return false;
    // Set only once the block exists, so a refused request leaves the previous height and depth in
    // place.
    m_Height = height;
    m_Depth = depth;
    return true;
}

void Texture3D::RebuildMipMaps()
{
    RebuildBlockMipMaps("Rebuilding mipmaps of compressed textures is not supported", m_Height, m_Depth, 1, 0);
}

void Texture3D::UploadToGfx()
{
    // Volumes never take the sRGB format.
    if (GetGraphicsCaps().has3DTextures)
        UploadBlock(&GfxDevice::UploadTexture3D, m_Height, m_Depth, /*useColorSpace*/ false);
}
