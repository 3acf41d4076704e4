/*
 * Implements a view of pixels it does not own and the copy between two such views. The copying
 * methods go through CopyImagePixels, which picks an ImageOps blit or ScaleImage from the offset,
 * the mode and the flip flag. Nothing here allocates or frees pixels, so the memory must outlive
 * the views on it.
 */
#include "Runtime/Image/ImageReference.h"

#include "Runtime/Image/ImageOps.h"
#include "Runtime/Image/ScaleImage.h"

#include <algorithm>

// The ranges rely on the numeric order of the enum, so a value added inside one of them counts as
// an image format.
bool IsImageFormat(TextureFormat format)
{
    return (format >= kTexFormatAlpha8 && format <= kTexFormatBGR24) ||
           (format >= kTexFormatRGBA4444 && format <= kTexFormatRGBFloat) || format == kTexFormatRG16 ||
           format == kTexFormatR8 || format == kTexFormatABGR32 || format == kTexFormatARGB1555;
}

ImageReference MakeRawImageReference(int32_t width, int32_t height, int32_t rowBytes, TextureFormat format, void* data)
{
    // Filled field by field because the constructor would drop the pointer for a format that is
    // not an image format.
    ImageReference reference;
    reference.format = format;
    reference.width = width;
    reference.height = height;
    reference.rowBytes = rowBytes;
    reference.data = static_cast<uint8_t*>(data);
    return reference;
}

ImageReference ImageReference::ClipRect(int32_t x, int32_t y, int32_t w, int32_t h) const
{
    if (data == nullptr)
        return ImageReference(0, 0, 0, format, nullptr);
    const int32_t left = x < 0 ? 0 : std::min(x, width);
    // Added in 64 bits so that a huge w cannot overflow. With x = 90, w = 20 and width 100 this is
    // min(110, 100) - 90 = 10.
    int64_t clippedWidth = std::min<int64_t>(int64_t(w) + left, width) - left;
    const int32_t top = std::clamp(y, 0, height);
    int64_t clippedHeight = std::min<int64_t>(int64_t(h) + top, height) - top;
    if (clippedWidth < 1)
        clippedWidth = 0;
    if (clippedHeight < 1)
        clippedHeight = 0;
    uint8_t* first = data + int64_t(left) * GetBytesFromTextureFormat(format) + int64_t(rowBytes) * top;
    // The constructor clears the pointer when a clipped size is 0, or when a raw view has a
    // non-image format.
    return ImageReference(int32_t(clippedWidth), int32_t(clippedHeight), rowBytes, format, first);
}

void ImageReference::MirrorRows() const
{
    if (data != nullptr)
        ImageOps::FlipVertically(*this);
}

void ImageReference::Fill(ColorRGBA32 color, int32_t mask) const
{
    if (data != nullptr)
        ImageOps::Clear(*this, color, mask);
}

void ImageReference::CopyFrom(const ImageReference& source, int32_t mode) const
{
    CopyImagePixels(*this, 0, 0, source, false, mode, false);
}

void ImageReference::CopyFromAt(int32_t x, int32_t y, const ImageReference& source) const
{
    CopyImagePixels(*this, x, y, source, false, kImageBlitCopy, false);
}

void CopyImagePixels(const ImageReference& destination, int32_t x, int32_t y, const ImageReference& source, bool sRGB,
                     int32_t mode, bool flip)
{
    if (destination.IsEmpty() || source.IsEmpty())
        return;
    // An offset takes precedence over the mode, so a scaling mode is ignored here.
    if (x != 0 || y != 0)
    {
        if (flip)
            ImageOps::BlitAtFlipped(source, destination, x, y);
        else
            ImageOps::BlitAt(source, destination, x, y);
        return;
    }
    if (mode >= kImageBlitCopy && mode <= kImageBlitBilinear)
    {
        if (flip)
            ImageOps::BlitFlipped(source, destination, mode);
        else
            ImageOps::Blit(source, destination, mode);
        return;
    }
    if (mode == kImageCopyResize)
    {
        // The only path that uses sRGB. Flipping happens afterwards, in place on the destination.
        ScaleImage(source, destination, sRGB);
        if (flip)
            destination.MirrorRows();
    }
}
