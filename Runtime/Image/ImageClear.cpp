/*
 * Overwrites chosen channels of an image with one colour by packing that colour into a pixel word
 * once and merging it into each pixel under a write mask. Clear takes the channel masks from the
 * format's layout, so channel order and width need no code per format, and the flags decide which
 * mask bits may change. Its last step turns the run-time pixel size into a template argument, so
 * the pixel loop has no size test.
 */
#include "Runtime/Image/ImageOps.h"

#include "Runtime/Image/ImageLayoutCheck.h"
#include "Runtime/Image/ImageOpsErrors.h"
#include "Runtime/Image/IntegerPixelCodec.h"
#include "Runtime/Image/LuminanceWeights.h"

#include <bit>

namespace
{
// The byte's top bit goes to the mask's top bit; narrower fields drop low bits.
uint32_t PlaceInMask(uint8_t value, uint32_t mask)
{
    if (mask == 0)
        return 0;
    // The shift lines bit 7 of the byte up with the mask's highest bit. For 255 in mask 0xF800 the
    // top bit is 15, so 255 << 8 gives 0xFF00 and the final AND leaves 0xF800; for 8 in mask 0x1F
    // it is 4, so 8 >> 3 gives 1.
    const int topBit = 31 - std::countl_zero(mask);
    const uint32_t placed = topBit >= 7 ? static_cast<uint32_t>(value) << (topBit - 7) : value >> (7 - topBit);
    return placed & mask;
}

template <int Bytes> uint32_t LoadPixel(const uint8_t* p)
{
    if constexpr (Bytes == 1)
        return p[0];
    else if constexpr (Bytes == 2)
        return PixelWord::Load16(p);
    else if constexpr (Bytes == 3)
        return PixelWord::Load24(p);
    else
        return PixelWord::Load32(p);
}

template <int Bytes> void StorePixel(uint8_t* p, uint32_t v)
{
    if constexpr (Bytes == 1)
        p[0] = static_cast<uint8_t>(v);
    else if constexpr (Bytes == 2)
        PixelWord::Store16(p, v);
    else if constexpr (Bytes == 3)
        PixelWord::Store24(p, v);
    else
        PixelWord::Store32(p, v);
}

template <int Bytes> void ClearPixels(const ImageReference& image, uint32_t value, uint32_t writeMask)
{
    const uint32_t keep = ~writeMask;
    // value may hold channels the caller did not select; they are cut here, or the OR would leak
    // them into the kept bits.
    const uint32_t set = value & writeMask;
    for (int32_t y = 0; y < image.height; ++y)
    {
        uint8_t* p = image.GetRowPtr(y);
        for (int32_t x = 0; x < image.width; ++x, p += Bytes)
            StorePixel<Bytes>(p, set | (LoadPixel<Bytes>(p) & keep));
    }
}
} // namespace

namespace ImageOps
{
void Clear(const ImageReference& image, ColorRGBA32 color, int32_t flags)
{
    if (!IsUsableImage(image))
        return;
    const TextureFormatLayout& description = GetTextureFormatLayout(image.format);
    if (description.hasFloat32Channels || description.hasFloat16Channels)
    {
        ReportClearingFloatImage();
        return;
    }

    uint32_t value = PlaceInMask(color.a, description.alphaMask);
    uint32_t writeMask = (flags & kImageClearAlpha) ? description.alphaMask : 0;
    if (description.isLuminanceFormat)
    {
        value |= PlaceInMask(ComputeLuminance(color.r, color.g, color.b), description.luminanceMask);
        if (flags & kImageClearColor)
            writeMask |= description.luminanceMask;
    }
    else
    {
        value |= PlaceInMask(color.r, description.redMask) | PlaceInMask(color.g, description.greenMask) |
                 PlaceInMask(color.b, description.blueMask);
        if (flags & kImageClearColor)
            writeMask |= description.redMask | description.greenMask | description.blueMask;
    }
    // Reached when no flag is set or the format lacks the selected channels, such as alpha on
    // RGB565.
    if (writeMask == 0)
        return;

    switch (description.bytesPerPixel)
    {
    case 1: ClearPixels<1>(image, value, writeMask); break;
    case 2: ClearPixels<2>(image, value, writeMask); break;
    case 3: ClearPixels<3>(image, value, writeMask); break;
    case 4: ClearPixels<4>(image, value, writeMask); break;
    default: break;
    }
}
} // namespace ImageOps
