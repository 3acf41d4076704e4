/*
 * Copies whole textures, single elements, single mips or rectangles between textures by way of the
 * graphics device. Each kind of copy checks its arguments first, and a refusal logs an error
 * through CopyError and returns false without a device call. Element, mip and region copies share
 * ValidateCopyTextureElement, which settles null pointers and index ranges, so the size arithmetic
 * after it can rely on both. An element copy is a loop of mip copies, while the whole-texture copy
 * has its own comparisons and hands over both textures in one call.
 */
#include "Runtime/Graphics/CopyTexture.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace
{
// The context ties the log entry to an object; with null the entry carries kInstanceIDNone, as
// when the source itself is missing.
void CopyError(const char* text, const Texture* context)
{
    ErrorStringObject(text, context != nullptr ? context->GetInstanceID() : kInstanceIDNone);
}

bool CheckNotNull(const Texture* source, const Texture* destination)
{
    if (source == nullptr)
    {
        CopyError("Graphics.CopyTexture called with null source texture", nullptr);
        return false;
    }
    if (destination == nullptr)
    {
        CopyError("Graphics.CopyTexture called with null destination texture", source);
        return false;
    }
    return true;
}

// Reads both pointers unchecked, so callers run a null check first.
bool CheckSameMipCount(const Texture* source, const Texture* destination)
{
    if (source->GetMipCount() == destination->GetMipCount())
        return true;
    CopyError(FormatString("Graphics.CopyTexture called with mismatching mip counts (src %i dst %i)",
                           source->GetMipCount(), destination->GetMipCount())
                  .c_str(),
              source);
    return false;
}

// Halves once per level, rounds down and stops at 1: a size of 10 gives 5, 2, 1 and then 1 again,
// where the plain shift would reach 0. The mip must already be validated, because shifting by a
// negative count is undefined.
int32_t MipSize(int32_t size, int32_t mip) { return std::max(1, size >> mip); }

// The null check has to come first, since the later checks read from the textures. After that the
// order decides which message a call with several bad arguments gets: source mip, destination mip,
// source element, destination element, identity. Range errors name the texture whose index is
// wrong as their context.
bool ValidateCopyTextureElement(const Texture* source, int32_t sourceElement, int32_t sourceMip,
                                const Texture* destination, int32_t destinationElement, int32_t destinationMip)
{
    if (!CheckNotNull(source, destination))
        return false;
    if (sourceMip < 0 || sourceMip >= source->GetMipCount())
    {
        CopyError(FormatString("Graphics.CopyTexture called with invalid source mip level (got %i, have %i mips)",
                               sourceMip, source->GetMipCount())
                      .c_str(),
                  source);
        return false;
    }
    if (destinationMip < 0 || destinationMip >= destination->GetMipCount())
    {
        CopyError(FormatString("Graphics.CopyTexture called with invalid destination mip level (got %i, have %i mips)",
                               destinationMip, destination->GetMipCount())
                      .c_str(),
                  destination);
        return false;
    }
    // Elements count single images, not cubes: a CubemapArray of 2 cubes reports 12 images, so 0
    // to 11 pass and 12 is refused.
    if (sourceElement < 0 || sourceElement >= source->GetImageCount())
    {
        CopyError(FormatString("Graphics.CopyTexture called with invalid source element index (got %i, have %i "
                               "elements/layers)",
                               sourceElement, source->GetImageCount())
                      .c_str(),
                  source);
        return false;
    }
    if (destinationElement < 0 || destinationElement >= destination->GetImageCount())
    {
        CopyError(FormatString("Graphics.CopyTexture called with invalid destination element index (got %i, have %i "
                               "elements/layers)",
                               destinationElement, destination->GetImageCount())
                      .c_str(),
                  destination);
        return false;
    }
    // Refused only when texture, element and mip all match. Another element or another mip of the
    // same texture passes this check.
    if (sourceMip == destinationMip && sourceElement == destinationElement &&
        source->GetTextureID() == destination->GetTextureID())
    {
        CopyError(FormatString("Graphics.CopyTexture called with identical source and destination element (srcElement "
                               "%i, srcMip %i, dstElement %i, dstMip %i).",
                               sourceElement, sourceMip, destinationElement, destinationMip)
                      .c_str(),
                  source);
        return false;
    }
    return true;
}
} // namespace

bool CopyTexture(Texture* source, Texture* destination)
{
    if (!CheckNotNull(source, destination))
        return false;
    // Compared before the sizes because equal sizes do not imply equal types: a CubemapArray of
    // one cube has 6 images, and so may an array of another kind.
    if (source->GetDimension() != destination->GetDimension())
    {
        CopyError(FormatString("Graphics.CopyTexture called with mismatching texture types (src=%i dst=%i)",
                               source->GetDimension(), destination->GetDimension())
                      .c_str(),
                  source);
        return false;
    }
    if (source->GetGPUWidth() != destination->GetGPUWidth() || source->GetGPUHeight() != destination->GetGPUHeight() ||
        source->GetImageCount() != destination->GetImageCount())
    {
        CopyError(FormatString("Graphics.CopyTexture called with mismatching texture sizes (src %ix%ix%i dst %ix%ix%i)",
                               source->GetGPUWidth(), source->GetGPUHeight(), source->GetImageCount(),
                               destination->GetGPUWidth(), destination->GetGPUHeight(), destination->GetImageCount())
                      .c_str(),
                  source);
        return false;
    }
    // The device call below takes no mip range, so the two chains have to be equally long.
    if (!CheckSameMipCount(source, destination))
        return false;
    // A texture compared with itself passes all the checks above, so this is where such a call is
    // stopped.
    if (source->GetTextureID() == destination->GetTextureID())
    {
        CopyError("Graphics.CopyTexture(Texture, Texture) called with identical source and destination texture.",
                  source);
        return false;
    }
    GetGfxDevice().CopyTexture(source->GetDeviceTextureID(), destination->GetDeviceTextureID());
    return true;
}

// Validating with mip 0 also proves that the source has at least one mip, so the loop cannot
// succeed without copying. If the base sizes differ, CopyTextureMip already refuses mip 0; if they
// agree, every smaller level agrees too. A size mismatch therefore never leaves the element half
// copied.
bool CopyTextureElement(Texture* source, int32_t sourceElement, Texture* destination, int32_t destinationElement)
{
    if (!ValidateCopyTextureElement(source, sourceElement, 0, destination, destinationElement, 0))
        return false;
    // The loop counts by the source's mips and uses the same index for the destination, which
    // stays in range only if the counts are equal.
    if (!CheckSameMipCount(source, destination))
        return false;
    for (int32_t mip = 0; mip < source->GetMipCount(); ++mip)
        if (!CopyTextureMip(source, sourceElement, mip, destination, destinationElement, mip))
            return false;
    return true;
}

bool CopyTextureMip(Texture* source, int32_t sourceElement, int32_t sourceMip, Texture* destination,
                    int32_t destinationElement, int32_t destinationMip)
{
    if (!ValidateCopyTextureElement(source, sourceElement, sourceMip, destination, destinationElement, destinationMip))
        return false;
    // The sizes compared are those of the chosen levels, not of the textures: mip 1 of a 16x16
    // source and mip 0 of an 8x8 destination are both 8x8 and may be copied.
    const int32_t sourceWidth = MipSize(source->GetGPUWidth(), sourceMip);
    const int32_t sourceHeight = MipSize(source->GetGPUHeight(), sourceMip);
    const int32_t destinationWidth = MipSize(destination->GetGPUWidth(), destinationMip);
    const int32_t destinationHeight = MipSize(destination->GetGPUHeight(), destinationMip);
    if (sourceWidth != destinationWidth || sourceHeight != destinationHeight)
    {
        CopyError(FormatString("Graphics.CopyTexture called with mismatching sizes (src %ix%i dst %ix%i)", sourceWidth,
                               sourceHeight, destinationWidth, destinationHeight)
                      .c_str(),
                  source);
        return false;
    }
    GetGfxDevice().CopyTextureElement(source->GetDeviceTextureID(), sourceElement, sourceMip,
                                      destination->GetDeviceTextureID(), destinationElement, destinationMip);
    return true;
}

// Coordinates and sizes are in texels of the chosen mips, not of mip 0. One width and height serve
// both sides, so the region is not scaled.
bool CopyTextureRegion(Texture* source, int32_t sourceElement, int32_t sourceMip, int32_t sourceX, int32_t sourceY,
                       int32_t width, int32_t height, Texture* destination, int32_t destinationElement,
                       int32_t destinationMip, int32_t destinationX, int32_t destinationY)
{
    if (!ValidateCopyTextureElement(source, sourceElement, sourceMip, destination, destinationElement, destinationMip))
        return false;
    // Needed because the fit tests below look only at the far edge: an x of -4 with a width of 8
    // ends at 4 and would pass them. Zero is accepted, so an empty region goes on to the device.
    if (sourceX < 0 || sourceY < 0 || width < 0 || height < 0 || destinationX < 0 || destinationY < 0)
    {
        CopyError(FormatString("Graphics.CopyTexture called with negative region coordinate or size (srcX %i, srcY %i, "
                               "srcWidth %i, srcHeight %i, dstX %i, dstY %i)",
                               sourceX, sourceY, width, height, destinationX, destinationY)
                      .c_str(),
                  source);
        return false;
    }
    // 64-bit sums: the coordinates come from scripts and may be near the int32 limit.
    if (int64_t(sourceX) + width > MipSize(source->GetGPUWidth(), sourceMip) ||
        int64_t(sourceY) + height > MipSize(source->GetGPUHeight(), sourceMip))
    {
        CopyError(FormatString("Graphics.CopyTexture called with region not fitting in source element (srcX %i, srcY "
                               "%i, srcWidth %i, srcHeight %i, srcMip %i)",
                               sourceX, sourceY, width, height, sourceMip)
                      .c_str(),
                  source);
        return false;
    }
    // A region may end exactly on the edge. In a destination 8 wide, mip 1 is 4 wide: x 1 with
    // width 3 ends at 4 and fits, while x 2 ends at 5 and is refused.
    if (int64_t(destinationX) + width > MipSize(destination->GetGPUWidth(), destinationMip) ||
        int64_t(destinationY) + height > MipSize(destination->GetGPUHeight(), destinationMip))
    {
        CopyError(FormatString("Graphics.CopyTexture called with region not fitting in destination element (dstX %i, "
                               "dstY %i, srcWidth %i, srcHeight %i, dstMip %i)",
                               destinationX, destinationY, width, height, destinationMip)
                      .c_str(),
                  source);
        return false;
    }
    GetGfxDevice().CopyTextureRegion(source->GetDeviceTextureID(), sourceElement, sourceMip,
                                     RectInt{sourceX, sourceY, width, height}, destination->GetDeviceTextureID(),
                                     destinationElement, destinationMip, destinationX, destinationY);
    return true;
}

bool ConvertTexture(Texture* source, int32_t sourceElement, Texture* destination, int32_t destinationElement)
{
    if (!ValidateCopyTextureElement(source, sourceElement, 0, destination, destinationElement, 0))
        return false;
    const int32_t mips = std::min(source->GetMipCount(), destination->GetMipCount());
    for (int32_t mip = 0; mip < mips; ++mip)
        GetGfxDevice().CopyTextureElement(source->GetDeviceTextureID(), sourceElement, mip,
                                          destination->GetDeviceTextureID(), destinationElement, mip);
    return true;
}
