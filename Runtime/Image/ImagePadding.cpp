/*
 * Lays a smaller level out inside a larger buffer. Compressed levels are moved in whole block rows
 * from the source pitch to the destination pitch, with optional zeroing of the rest. Plain images
 * are padded in place, first to the right and then downward.
 */
#include "Runtime/Image/ImagePadding.h"

#include <cstring>

namespace
{
// Formats not listed count as 16 bytes per block, so a new 8-byte format has to be added here or
// both pitches come out doubled.
int32_t BlockBytesOf(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatBC4:
    case kTexFormatETC_RGB4:
    case kTexFormatEAC_R:
    case kTexFormatEAC_R_SIGNED:
    case kTexFormatETC2_RGB:
    case kTexFormatETC2_RGBA1: return 8;
    default: return 16;
    }
}
} // namespace

void CopyCompressedRowsPadded(TextureFormat format, const uint8_t* source, int32_t width, int32_t height,
                              uint8_t* destination, int32_t destinationWidth, int32_t destinationHeight, bool zeroFill)
{
    // A destination at least as large as the source also keeps destinationPitch - sourcePitch
    // below from wrapping.
    if (width < 1 || height < 1 || destinationWidth < width || destinationHeight < height)
        return;
    const int32_t edge = IsASTCTextureFormat(format) ? GetASTCBlockEdge(format) : 4;
    const size_t blockBytes = size_t(BlockBytesOf(format));
    // Partly filled blocks count as whole ones: a height of 5 with 4-pixel blocks gives (5 + 3) /
    // 4 = 2 rows.
    const int32_t rows = (height + edge - 1) / edge;
    const size_t sourcePitch = size_t((width + edge - 1) / edge) * blockBytes;
    const size_t destinationPitch = size_t((destinationWidth + edge - 1) / edge) * blockBytes;
    for (int32_t row = 0; row < rows; ++row)
    {
        uint8_t* out = destination + size_t(row) * destinationPitch;
        std::memcpy(out, source + size_t(row) * sourcePitch, sourcePitch);
        if (zeroFill)
            std::memset(out + sourcePitch, 0, destinationPitch - sourcePitch);
    }
    // Without zeroFill the bytes right of and below the copied blocks keep their old contents.
    if (!zeroFill)
        return;
    const int32_t destinationRows = (destinationHeight + edge - 1) / edge;
    for (int32_t row = rows; row < destinationRows; ++row)
        std::memset(destination + size_t(row) * destinationPitch, 0, destinationPitch);
}

void PadImageEdges(const ImageReference& image, int32_t validWidth, int32_t validHeight)
{
    if (image.IsEmpty() || validWidth < 1 || validHeight < 1 || validWidth > image.width || validHeight > image.height)
        return;
    const size_t bytesPerPixel = GetBytesFromTextureFormat(image.format);
    auto repeatEdge = [&](uint8_t* row)
    {
        const uint8_t* edge = row + size_t(validWidth - 1) * bytesPerPixel;
        for (int32_t x = validWidth; x < image.width; ++x)
            std::memcpy(row + size_t(x) * bytesPerPixel, edge, bytesPerPixel);
    };
    // Valid rows are widened before the last one is copied down, so the bottom-right corner
    // receives the last valid pixel too.
    for (int32_t y = 0; y < validHeight; ++y)
        repeatEdge(image.GetRowPtr(y));
    const uint8_t* last = image.GetRowPtr(validHeight - 1);
    for (int32_t y = validHeight; y < image.height; ++y)
        std::memcpy(image.GetRowPtr(y), last, size_t(image.width) * bytesPerPixel);
}
