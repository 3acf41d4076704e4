/*
 * Copies, converts and scales pixels between images. Blit picks one path by size, mode and format:
 * a plain row copy, the floating-point blit, the integer scaler, or a row-by-row conversion. The
 * positioned and flipped variants build views onto the same pixels and hand them on to Blit.
 * Without scaling, the top-left overlap of both images is written and the rest of the destination
 * stays as it was.
 */
#include "Runtime/Image/ImageOps.h"

#include "Runtime/Image/ImageConversion.h"
#include "Runtime/Image/ImageLayoutCheck.h"
#include "Runtime/Image/ImageOpsErrors.h"
#include "Runtime/Image/PixelFormatLists.h"
#include "Runtime/Image/ScaledIntegerBlit.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
void CopyRows(const ImageReference& source, const ImageReference& destination)
{
    const int32_t rows = std::min(source.height, destination.height);
    // Blit calls this for equal formats only, so one pixel size serves both. 3 x 2 RGB24 into 2 x
    // 3 moves two rows of 6 bytes.
    const size_t bytes =
        static_cast<size_t>(std::min(source.width, destination.width)) * GetBytesFromTextureFormat(source.format);
    if (bytes == 0)
        return;
    for (int32_t y = 0; y < rows; ++y)
        std::memmove(destination.GetRowPtr(y), source.GetRowPtr(y), bytes);
}

// The same pixels read from the last row upward; empty when the row step cannot be negated.
ImageReference MakeFlippedView(const ImageReference& image)
{
    if (image.IsEmpty())
        return {};
    if (image.height == 1)
        return image;
    // Negating this value would overflow; the empty view makes the blit do nothing.
    if (image.rowBytes == std::numeric_limits<int32_t>::min())
        return {};
    // Row y of the view is row height - 1 - y of the image.
    return MakeRawImageReference(image.width, image.height, -image.rowBytes, image.format,
                                 image.GetRowPtr(image.height - 1));
}

ImageReference MakeSubView(const ImageReference& image, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // x and y must lie inside the image; the row step stays that of the whole image.
    uint8_t* data = image.GetRowPtr(y) + static_cast<size_t>(x) * GetBytesFromTextureFormat(image.format);
    return MakeRawImageReference(width, height, image.rowBytes, image.format, data);
}
} // namespace

namespace ImageOps
{
void Blit(const ImageReference& source, const ImageReference& destination, int32_t mode)
{
    if (!IsUsableImage(source) || !IsUsableImage(destination))
        return;
    const bool sizesDiffer = source.width != destination.width || source.height != destination.height;
    const bool scale = sizesDiffer && (mode == kImageBlitPoint || mode == kImageBlitBilinear);
    // This comes before the kernel lookups, so formats without kernels, such as R16, can still be
    // copied. It also ends the call that BlitFloat sends back for equal formats.
    if (!scale && source.format == destination.format)
    {
        CopyRows(source, destination);
        return;
    }
    // Tested ahead of the scale, so the integer scaler never gets a format of the floating-point
    // list.
    if (IsFloatListFormat(source.format) || IsFloatListFormat(destination.format))
    {
        BlitFloat(source, destination, mode);
        return;
    }
    if (scale)
    {
        BlitScaledInteger(source, destination, mode);
        return;
    }
    PixelRowConverter converter = GetRowConverter(source.format, destination.format);
    if (!converter.IsValid())
    {
        ReportRemappingNotSupported(source.format, destination.format);
        return;
    }
    ConvertRows(source, destination, converter);
}

void BlitAt(const ImageReference& source, const ImageReference& destination, int32_t x, int32_t y)
{
    if (!IsUsableImage(source) || !IsUsableImage(destination))
        return;
    RectInt overlap(x, y, source.width, source.height);
    IntersectRect(overlap, RectInt(0, 0, destination.width, destination.height));
    if (overlap.width <= 0 || overlap.height <= 0)
        return;
    // With x = -2 and a source 4 wide, the overlap starts at 0 and the source view at column 2.
    // Both views have the same size, so nothing is scaled.
    Blit(MakeSubView(source, overlap.x - x, overlap.y - y, overlap.width, overlap.height),
         MakeSubView(destination, overlap.x, overlap.y, overlap.width, overlap.height), kImageBlitCopy);
}

void BlitFlipped(const ImageReference& source, const ImageReference& destination, int32_t mode)
{
    Blit(MakeFlippedView(source), destination, mode);
}

void BlitAtFlipped(const ImageReference& source, const ImageReference& destination, int32_t x, int32_t y)
{
    // The flip comes first, so a y of -1 cuts off the source's last row, not its first.
    BlitAt(MakeFlippedView(source), destination, x, y);
}

void IntersectRect(RectInt& rect, const RectInt& other)
{
    // In 64 bits: x + width may not fit 32.
    const int64_t left = std::max<int64_t>(rect.x, other.x);
    const int64_t top = std::max<int64_t>(rect.y, other.y);
    const int64_t right =
        std::min<int64_t>(static_cast<int64_t>(rect.x) + rect.width, static_cast<int64_t>(other.x) + other.width);
    const int64_t bottom =
        std::min<int64_t>(static_cast<int64_t>(rect.y) + rect.height, static_cast<int64_t>(other.y) + other.height);
    // Rectangles that do not meet keep the larger left and top with a size of 0: 5..7 against 0..4
    // gives right - left = -1, stored as 0.
    rect.Set(static_cast<int32_t>(left), static_cast<int32_t>(top),
             static_cast<int32_t>(std::max<int64_t>(right - left, 0)),
             static_cast<int32_t>(std::max<int64_t>(bottom - top, 0)));
}

PixelRowConverter GetRowConverter(TextureFormat source, TextureFormat destination)
{
    const ConversionTable& table = GetIntegerConversionTable();
    const uint32_t sourceBytes = GetBytesFromTextureFormat(source);
    const uint32_t destinationBytes = GetBytesFromTextureFormat(destination);
    if (PixelKernelRef direct = FindConversionKernel(source, destination, table))
        return PixelRowConverter(direct, sourceBytes, destinationBytes);
    // Without a direct kernel the row goes through ARGB32 in two steps; if one of them is missing,
    // the converter is not valid.
    return PixelRowConverter(FindConversionKernel(source, kTexFormatARGB32, table),
                             FindConversionKernel(kTexFormatARGB32, destination, table), sourceBytes,
                             GetBytesFromTextureFormat(kTexFormatARGB32), destinationBytes);
}

void ConvertRows(const ImageReference& source, const ImageReference& destination, PixelRowConverter& converter)
{
    if (!converter.IsValid() || !IsUsableImage(source) || !IsUsableImage(destination))
        return;
    const int32_t rows = std::min(source.height, destination.height);
    const uint64_t pixels = static_cast<uint64_t>(std::min(source.width, destination.width));
    for (int32_t y = 0; y < rows; ++y)
        converter.ConvertRow(source.GetRowPtr(y), destination.GetRowPtr(y), pixels);
}
} // namespace ImageOps
