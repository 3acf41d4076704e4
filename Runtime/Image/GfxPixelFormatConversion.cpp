/*
 * Converts images between pixel formats and looks up format usages by index or sample count.
 * Compressed sources are handed to the texture decompressor, whose result is returned; other
 * sources are wrapped in ImageReference objects and converted by CopyFrom, one image at a time.
 * The tight variant computes the destination row length and calls the general one.
 */
#include "Runtime/Image/GfxPixelFormatConversion.h"

#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureDecompression.h"
#include "Runtime/Utilities/ConsoleOutput.h"

namespace
{
// The position in the table is the usage value. Entry 0 is also the fallback of both lookups
// below, so reordering changes what callers get for unknown input.
constexpr FormatUsageEntry kFormatUsages[kFormatUsageCount] = {{3, 1}, {4, 2}, {5, 4}, {6, 8}};

// The product is formed in 64 bits so that it cannot overflow before the division. A 4-byte format
// with block width 1 and width 5 gives 20; a block width of 0 gives 0 and avoids dividing by zero.
int32_t TightRowBytes(GfxPixelFormat format, int32_t width)
{
    const GfxPixelFormatDesc& desc = GetGfxPixelFormatDesc(format);
    return desc.blockWidth == 0 ? 0 : int32_t(int64_t(desc.blockSize) * width / desc.blockWidth);
}
} // namespace

bool ConvertGfxPixelFormatImages(GfxPixelFormat sourceFormat, const uint8_t* source, GfxPixelFormat destinationFormat,
                                 uint8_t* destination, int32_t destinationRowBytes, int32_t width, int32_t height,
                                 int32_t imageCount)
{
    const TextureFormat sourceTexture = GetGfxPixelFormatTextureFormat(sourceFormat);
    const TextureFormat destinationTexture = GetGfxPixelFormatTextureFormat(destinationFormat);
    const uint64_t sourceSize = ComputeGfxPixelFormatImageSize(width, height, sourceFormat);
    if (IsGfxPixelFormatCompressed(sourceFormat))
        return DecompressNativeTextureFormat(sourceTexture, destinationTexture, width, height, source,
                                             size_t(sourceSize), width, height, destination);
    const uint64_t destinationSize = ComputeGfxPixelFormatImageSize(width, height, destinationFormat);
    for (int32_t image = 0; image < imageCount; ++image)
    {
        // ImageReference takes a mutable pointer, hence the cast; this one serves as the source of
        // the copy.
        const ImageReference from(width, height, TightRowBytes(sourceFormat, width), sourceTexture,
                                  const_cast<uint8_t*>(source));
        const ImageReference to(width, height, destinationRowBytes, destinationTexture, destination);
        to.CopyFrom(from, 0);
        source += sourceSize;
        destination += destinationSize;
    }
    return true;
}

bool ConvertGfxPixelFormatImagesTight(GfxPixelFormat sourceFormat, const uint8_t* source,
                                      GfxPixelFormat destinationFormat, uint8_t* destination, int32_t width,
                                      int32_t height, int32_t imageCount)
{
    return ConvertGfxPixelFormatImages(sourceFormat, source, destinationFormat, destination,
                                       TightRowBytes(destinationFormat, width), width, height, imageCount);
}

void WarnFormatDecompressed(GfxPixelFormat format)
{
    PrintToConsole("WARNING: %s format is not supported, decompressing texture\n",
                   GetGfxPixelFormatDescription(format).c_str());
}

// An index outside the table, such as -1, gives entry 0, so the reference returned is valid for
// any input.
const FormatUsageEntry& GetFormatUsageEntry(int32_t usage)
{
    return kFormatUsages[usage >= 0 && usage < kFormatUsageCount ? usage : 0];
}

// Returns the first matching position. A count not in the table, such as 16, gives 0, which
// callers cannot tell from a match on entry 0.
int32_t GetFormatUsageForSampleCount(int32_t sampleCount)
{
    for (int32_t usage = 0; usage < kFormatUsageCount; ++usage)
        if (kFormatUsages[usage].sampleCount == sampleCount)
            return usage;
    return 0;
}
