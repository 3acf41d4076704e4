/*
 * Copies whole textures, single elements, single mip levels or regions, on the graphics device and
 * in the CPU pixels where both textures have them. Each entry point checks its arguments and logs
 * an error and returns false on a mismatch. It then mirrors the copy in CPU memory through
 * GetTextureElementData, and last passes it to the device. Textures without CPU pixels skip the
 * middle step and are copied on the device alone. Sizes are checked against the GPU size, while
 * offsets into CPU pixels come from the data size.
 */
#include "Runtime/Graphics/Texture/CopyTexture.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
// A null context logs the error without an object to point to.
void CopyError(const char* text, const Texture* context)
{
    ErrorStringObject(text, context != nullptr ? context->GetInstanceID() : kInstanceIDNone);
}

// Has to come first in each check, since the later ones read both textures. A missing destination
// is reported against the source, the only object there is to name.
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

// Reads both textures without a null check, so CheckNotNull must have passed before.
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

// A level never gets smaller than one texel: 5 at mip 1 is 2, and at mip 3 it is 1 instead of 0.
int32_t MipSize(int32_t size, int32_t mip) { return std::max(1, size >> mip); }

// The kinds whose CPU pixels a copy mirrors (cube maps are 2D textures of six images).
enum class PixelKind
{
    kNone,
    k2D,
    k2DArray,
    k3D,
};

// A texture of any other type gets kNone, which means that it has no CPU pixels to mirror and is
// copied on the device only.
PixelKind GetPixelKind(const Texture& texture)
{
    if (texture.Is(Texture2D::GetClassType()))
        return PixelKind::k2D;
    if (texture.Is(Texture2DArray::GetClassType()))
        return PixelKind::k2DArray;
    if (texture.Is(Texture3D::GetClassType()))
        return PixelKind::k3D;
    return PixelKind::kNone;
}

// The CPU pixels of one element (all of them for a volume) and their format.
struct TextureElementData
{
    // Points into the texture's own memory and is not owned; used only within one copy call.
    uint8_t* data = nullptr;
    int64_t elementSize = 0;
    // The size of all elements together, which the whole-texture copy uses starting from element
    // 0.
    int64_t totalSize = 0;
    TextureFormat format = kTexFormatARGB32;
};

// False means that there are no CPU pixels for this element and leaves `out` untouched. The
// callers do not take that as an error; they skip the CPU copy and go on to the device. The
// element index must not be negative, as only the upper end is checked here, and only for 2D
// textures.
bool GetTextureElementData(Texture& texture, int32_t element, TextureElementData& out)
{
    switch (GetPixelKind(texture))
    {
    case PixelKind::k2D:
    {
        Texture2D& texture2D = static_cast<Texture2D&>(texture);
        SharedTextureData* pixels = texture2D.GetWritableTextureData();
        // The held pixels may be absent or empty, or have fewer images than the index asks for;
        // each case counts as having no CPU pixels.
        if (pixels == nullptr || pixels->data.empty() || element >= pixels->imageCount)
            return false;
        out = {pixels->GetImageData(element), pixels->imageSize, pixels->imageSize * pixels->imageCount,
               texture2D.GetTextureFormat()};
        return true;
    }
    case PixelKind::k2DArray:
    {
        Texture2DArray& array = static_cast<Texture2DArray&>(texture);
        if (array.GetData() == nullptr)
            return false;
        // Slices lie one after another at equal distance, so slice 2 starts at twice the slice
        // size.
        out = {array.GetData() + element * array.GetSliceSize(), array.GetSliceSize(), array.GetDataSize(),
               array.GetTextureFormat()};
        return true;
    }
    case PixelKind::k3D:
    {
        Texture3D& volume = static_cast<Texture3D&>(texture);
        if (volume.GetData() == nullptr)
            return false;
        // The element index is ignored: the element is the whole volume, so element size and total
        // size are the same.
        out = {volume.GetData(), int64_t(volume.GetDataSize()), int64_t(volume.GetDataSize()),
               volume.GetTextureFormat()};
        return true;
    }
    case PixelKind::kNone: break;
    }
    return false;
}

// Offset and size of one mip inside an element's pixels; false when the element does not hold it.
bool GetMipRange(const Texture& texture, const TextureElementData& element, int32_t mip, int64_t& offset, int64_t& size)
{
    // The offset is the sum of the levels before this one. In a 4x4 RGBA32 element mip 1 starts at
    // byte 64 and takes 2 * 2 * 4 = 16 bytes. Both outputs are written even when the result is
    // false, and CopyTextureMip relies on that to compare the sizes.
    offset = CalculateMipMapsSize(texture.GetDataWidth(), texture.GetDataHeight(), element.format, mip);
    size = ComputeTextureLevelSize(texture.GetDataWidth(), texture.GetDataHeight(), element.format, mip);
    // Also rejects a level that starts inside the element but ends beyond it, so that a copy can
    // not run into the next element.
    return size > 0 && offset >= 0 && offset + size <= element.elementSize;
}

// The mip as an image; empty when the element does not hold it.
ImageReference MakeMipImage(const Texture& texture, const TextureElementData& element, int32_t mip)
{
    int64_t offset = 0;
    int64_t size = 0;
    if (!GetMipRange(texture, element, mip, offset, size))
        return ImageReference();
    // The data size is used, not the GPU size, because the image lies over the CPU pixels.
    const int32_t width = MipSize(texture.GetDataWidth(), mip);
    const int32_t height = MipSize(texture.GetDataHeight(), mip);
    const int32_t rowBytes = width * int32_t(GetBytesFromTextureFormat(element.format));
    // The rows must fit in the level's bytes, or the image would reach past the level. The product
    // is taken in 64 bits so that it can not overflow.
    if (int64_t(rowBytes) * height > size)
        return ImageReference();
    return ImageReference(width, height, rowBytes, element.format, element.data + offset);
}

} // namespace

// The checks shared by the element, mip and region copies. Both textures are known to be non-null
// and all four indices in range once this returns true; sizes and formats are left to the caller.
bool ValidateCopyTextureElement(const Texture* source, int32_t sourceElement, int32_t sourceMip,
                                const Texture* destination, int32_t destinationElement, int32_t destinationMip)
{
    if (!CheckNotNull(source, destination))
        return false;
    // Valid levels run from 0 to the mip count minus 1, so the count itself is already refused.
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
    // For both textures the element is checked against the image count, which makes the index
    // usable for the device call as well as for the CPU pixels.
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
    // Only the same element and the same mip of the same texture are refused. Copying element 0 to
    // element 1 within one array passes.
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

// Copies all elements and mips at once. Dimension, size, image count and mip count have to match,
// and the formats must at least give the same amount of data where CPU pixels are held.
bool CopyTexture(Texture* source, Texture* destination)
{
    if (!CheckNotNull(source, destination))
        return false;
    if (source->GetDimension() != destination->GetDimension())
    {
        CopyError(FormatString("Graphics.CopyTexture called with mismatching texture types (src=%i dst=%i)",
                               source->GetDimension(), destination->GetDimension())
                      .c_str(),
                  source);
        return false;
    }
    // Equal image counts matter as much as equal width and height, because all elements are copied
    // in a single step.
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
    if (!CheckSameMipCount(source, destination))
        return false;
    // Comes after the size checks and refuses a copy of a texture onto itself, before the memcpy
    // below would get the same memory twice.
    if (source->GetTextureID() == destination->GetTextureID())
    {
        CopyError("Graphics.CopyTexture(Texture, Texture) called with identical source and destination texture.",
                  source);
        return false;
    }
    // CPU pixels are mirrored only between textures of the same kind, as the whole block is copied
    // without regard to its layout. Element 0 is requested because its pointer is the start of all
    // elements.
    const PixelKind kind = GetPixelKind(*source);
    TextureElementData from;
    TextureElementData to;
    if (kind != PixelKind::kNone && kind == GetPixelKind(*destination) && GetTextureElementData(*source, 0, from) &&
        GetTextureElementData(*destination, 0, to))
    {
        // Bytes are copied as they are, without conversion, so the totals have to agree. A single
        // 64x64 level takes 16384 bytes as RGBA32 but 2048 as DXT1 and is refused; two formats of
        // equal size pass.
        if (from.totalSize != to.totalSize)
        {
            CopyError(FormatString("Graphics.CopyTexture called with mismatching texture data sizes, perhaps formats "
                                   "are incompatible? (srcsize=%i dstsize=%i)",
                                   int32_t(from.totalSize), int32_t(to.totalSize))
                          .c_str(),
                      source);
            return false;
        }
        std::memcpy(to.data, from.data, size_t(from.totalSize));
    }
    // Reached with or without CPU pixels, and after the size comparison, so a mismatch found there
    // leaves both copies of the destination as they were.
    GetGfxDevice().CopyTexture(source->GetDeviceTextureID(), destination->GetDeviceTextureID());
    return true;
}

bool CopyTextureElement(Texture* source, int32_t sourceElement, Texture* destination, int32_t destinationElement)
{
    // Checks mip 0 only, which is enough to rule out null textures and bad element indices before
    // the mip counts are read.
    if (!ValidateCopyTextureElement(source, sourceElement, 0, destination, destinationElement, 0))
        return false;
    // With equal counts the loop can use the source's count for both textures.
    if (!CheckSameMipCount(source, destination))
        return false;
    // Each level is checked again by CopyTextureMip. A failure stops the loop at once, and the
    // levels copied before it stay copied.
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
    // The level sizes are compared, not the sizes of the textures: mip 1 of an 8x8 texture can go
    // into mip 0 of a 4x4 one.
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
    TextureElementData from;
    TextureElementData to;
    if (GetTextureElementData(*source, sourceElement, from) &&
        GetTextureElementData(*destination, destinationElement, to))
    {
        int64_t fromOffset = 0;
        int64_t fromSize = 0;
        int64_t toOffset = 0;
        int64_t toSize = 0;
        const bool fromHeld = GetMipRange(*source, from, sourceMip, fromOffset, fromSize);
        const bool toHeld = GetMipRange(*destination, to, destinationMip, toOffset, toSize);
        // The sizes are compared before asking whether the levels are held, so incompatible
        // formats are an error even if one of the textures does not hold that level.
        if (fromSize != toSize)
        {
            CopyError(FormatString("Graphics.CopyTexture called with mismatching mip data sizes, perhaps formats are "
                                   "incompatible? (srcsize=%i dstsize=%i)",
                                   int32_t(fromSize), int32_t(toSize))
                          .c_str(),
                      source);
            return false;
        }
        // When either texture lacks the level in its CPU pixels, only this step is dropped and the
        // device copy still takes place.
        if (fromHeld && toHeld)
            std::memcpy(to.data + toOffset, from.data + fromOffset, size_t(fromSize));
    }
    GetGfxDevice().CopyTextureElement(source->GetDeviceTextureID(), sourceElement, sourceMip,
                                      destination->GetDeviceTextureID(), destinationElement, destinationMip);
    return true;
}

// Copies a rectangle between two mip levels without scaling, so one width and height serve both
// sides. The levels may differ in size as long as the rectangle fits into each.
bool CopyTextureRegion(Texture* source, int32_t sourceElement, int32_t sourceMip, int32_t sourceX, int32_t sourceY,
                       int32_t width, int32_t height, Texture* destination, int32_t destinationElement,
                       int32_t destinationMip, int32_t destinationX, int32_t destinationY)
{
    if (!ValidateCopyTextureElement(source, sourceElement, sourceMip, destination, destinationElement, destinationMip))
        return false;
    // Zero is allowed for width and height. Ruling out negative values here lets the fit checks
    // below test the far edges only.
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
    // The same test against the destination level: a width of 4 at x = 6 ends at 10 and does not
    // fit in a level 8 texels wide.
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
    TextureElementData from;
    TextureElementData to;
    if (GetTextureElementData(*source, sourceElement, from) &&
        GetTextureElementData(*destination, destinationElement, to))
    {
        // Blocks can not be addressed as single pixels, so a compressed format on either side
        // skips the CPU copy. This is only a warning and the copy on the device goes ahead. If
        // both sides are compressed, only the source is named.
        if (IsCompressedTextureFormat(from.format))
            WarningStringObject(FormatString("Graphics.CopyTexture with a region will not copy readable texture data "
                                             "for compressed formats (source texture format %i)",
                                             int32_t(from.format))
                                    .c_str(),
                                source->GetInstanceID());
        else if (IsCompressedTextureFormat(to.format))
            WarningStringObject(FormatString("Graphics.CopyTexture with a region will not copy readable texture data "
                                             "for compressed formats (destination texture format %i)",
                                             int32_t(to.format))
                                    .c_str(),
                                destination->GetInstanceID());
        else
        {
            const ImageReference fromImage = MakeMipImage(*source, from, sourceMip);
            const ImageReference toImage = MakeMipImage(*destination, to, destinationMip);
            // An empty image means that the CPU pixels do not hold this level; the copy is then
            // left to the device. Otherwise the clipped target is a view into the destination's
            // own pixels, so writing to it changes the texture.
            if (!fromImage.IsEmpty() && !toImage.IsEmpty())
                toImage.ClipRect(destinationX, destinationY, width, height)
                    .CopyFrom(fromImage.ClipRect(sourceX, sourceY, width, height), 0);
        }
    }
    // Depth textures are copied by whole level only. The source offset needs no test of its own: a
    // width equal to the level's passed the fit check above only with sourceX at 0, and the same
    // holds for the height.
    if (source->HasDepthFormat())
    {
        if (width != MipSize(source->GetGPUWidth(), sourceMip) ||
            height != MipSize(source->GetGPUHeight(), sourceMip) || destinationX != 0 || destinationY != 0)
        {
            CopyError("Graphics.CopyTexture called with depth resource with region not fitting whole subresource",
                      source);
            return false;
        }
        // The region is the whole source level by now, so the element copy is used in place of the
        // region copy.
        GetGfxDevice().CopyTextureElement(source->GetDeviceTextureID(), sourceElement, sourceMip,
                                          destination->GetDeviceTextureID(), destinationElement, destinationMip);
        return true;
    }
    // The device gets the source as a rectangle but the destination as a corner only, since the
    // size is the same on both sides.
    GetGfxDevice().CopyTextureRegion(source->GetDeviceTextureID(), sourceElement, sourceMip,
                                     RectInt{sourceX, sourceY, width, height}, destination->GetDeviceTextureID(),
                                     destinationElement, destinationMip, destinationX, destinationY);
    return true;
}
