/*
 * Reads and writes colours of one mip level, singly, bilinearly or by rectangle. Rectangle reads
 * share ReadRectangle, which checks the request, then walks uncompressed pixels directly or has
 * DecodeRegion unpack the covering blocks to RGBA32, and hands each pixel to a callback that
 * stores it. Single and bilinear reads of partly decodable formats go through the same path.
 * Writes work on uncompressed levels only, and SetImagePixels finishes its checks before it stores
 * the first pixel.
 */
#include "Runtime/Image/ImagePixels.h"

#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Image/PixelAccess.h"
#include "Runtime/Image/TextureDecompression.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>
#include <cstdio>

namespace
{
constexpr const char* kNotPartiallyDecompressible =
    "Cannot access pixel data of compressed texture formats which cannot be partially decompressed (such as Crunch).";

// Compressed formats whose blocks can be decoded for a part of the level. The crunched ETC
// formats hold ETC blocks once loaded.
bool IsPartiallyReadable(TextureFormat format)
{
    // PVRTC is not in this list; ReadRectangle and GetImagePixels32 admit it separately, for whole
    // levels only.
    return format == kTexFormatETC_RGB4 || format == kTexFormatETC2_RGB || format == kTexFormatETC2_RGBA1 ||
           format == kTexFormatETC2_RGBA8 || IsASTCTextureFormat(format) || format == kTexFormatETC_RGB4Crunched ||
           format == kTexFormatETC2_RGBA8Crunched;
}

// Size calculations and the decoder must both be given the block format, so that they agree on the
// bytes in the level; other formats pass through unchanged.
TextureFormat BlockFormatOf(TextureFormat format)
{
    if (format == kTexFormatETC_RGB4Crunched)
        return kTexFormatETC_RGB4;
    if (format == kTexFormatETC2_RGBA8Crunched)
        return kTexFormatETC2_RGBA8;
    return format;
}

// The uncompressed formats that rectangle reads accept. ReadRectangle logs an error for the others
// before it looks at the data.
bool IsReadableUncompressed(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
    case kTexFormatRGB24:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatRGB565:
    case kTexFormatBGRA32:
    case kTexFormatRGBAHalf:
    case kTexFormatRGBAFloat:
    case kTexFormatRGB9e5Float: return true;
    default: return false;
    }
}

// The cases are raw TextureFormat values, so renumbering that enum would silently change which
// formats SetImagePixels accepts.
bool IsWritableForRectangles(TextureFormat format)
{
    switch (format)
    {
    case 1:
    case 3:
    case 4:
    case 5:
    case 7:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 22: return true;
    default: return false;
    }
}

// The RGBA32 pixels of a decoded region and where the request starts in it.
struct DecodedRegion
{
    dynamic_array<uint8_t> pixels{kMemTempAlloc};
    // Row stride of pixels, counted in pixels: the block-aligned width of the region, or the full
    // level width for PVRTC.
    int32_t rowPixels = 0;
    // Distance from the region's corner to the requested corner, less than one block each way;
    // zero for PVRTC.
    int32_t offsetX = 0;
    int32_t offsetY = 0;
};

// Rounds up to a multiple of a positive number: RoundUp(5, 4) is (5 + 3) / 4 * 4 = 8. The sum is
// 64-bit, so it cannot wrap before the division.
int32_t RoundUp(int64_t value, int32_t multiple) { return int32_t((value + multiple - 1) / multiple * multiple); }

// Decodes the blocks that cover (x, y, w, h) of a compressed level; false when the level's data
// does not hold them.
bool DecodeRegion(const uint8_t* data, int32_t width, int32_t height, TextureFormat format, int32_t x, int32_t y,
                  int32_t w, int32_t h, DecodedRegion& region)
{
    const TextureFormat blockFormat = BlockFormatOf(format);
    const int64_t levelBytes = GetPixelAccessLevelSize(width, height, format);
    // PVRTC is decoded as one piece. ReadRectangle lets only whole-level requests through for it,
    // so the offsets can stay 0.
    if (IsPVRTCTextureFormat(blockFormat))
    {
        region.rowPixels = width;
        region.pixels.resize_initialized(size_t(width) * size_t(height) * 4, 0);
        return DecompressNativeTextureFormat(blockFormat, kTexFormatRGBA32, width, height, data, size_t(levelBytes),
                                             width, height, region.pixels.data());
    }
    const bool astc = IsASTCTextureFormat(blockFormat);
    const int32_t block = astc ? GetASTCBlockEdge(blockFormat) : 4;
    // The request grows outward to block borders. With 4-pixel blocks, x = 5 and w = 4 give x0 =
    // 4, a region width of RoundUp(5, 4) = 8 and offsetX = 1.
    const int32_t x0 = x / block * block;
    const int32_t y0 = y / block * block;
    const int32_t regionWidth = RoundUp(int64_t(x) + w - x0, block);
    const int32_t regionHeight = RoundUp(int64_t(y) + h - y0, block);
    region.rowPixels = regionWidth;
    region.offsetX = x - x0;
    region.offsetY = y - y0;
    region.pixels.resize_initialized(size_t(regionWidth) * size_t(regionHeight) * 4, 0);
    const size_t stripBytes = size_t(regionWidth) * block * 4;
    // Blocks of a region narrower than the level are not contiguous between block rows, so each
    // block row is located and decoded on its own as an image one block high.
    for (int32_t strip = 0; strip < regionHeight; strip += block)
    {
        int64_t offset;
        if (astc)
        {
            // ASTC blocks take 16 bytes whatever their edge. In a 20-pixel-wide 6 x 6 level there
            // are 4 blocks per row, so the block at pixel (12, 6) starts at (1 * 4 + 2) * 16 = 96.
            const int64_t blocksPerRow = (width + block - 1) / block;
            offset = ((y0 + strip) / block * blocksPerRow + x0 / block) * 16;
        }
        else
            offset = CalculateImageSize(std::max(width, block), y0 + strip, blockFormat) +
                     CalculateImageSize(x0, block, blockFormat);
        if (offset < 0 || offset >= levelBytes)
            return false;
        // The decoder is told how many bytes remain from this offset, not the size of the whole
        // level.
        if (!DecompressNativeTextureFormat(blockFormat, kTexFormatRGBA32, regionWidth, block, data + offset,
                                           size_t(levelBytes - offset), regionWidth, block,
                                           region.pixels.data() + size_t(strip / block) * stripBytes))
            return false;
    }
    return true;
}

// The checks of the rectangle reads; logs and returns false on the first failing group.
bool CheckReadRectangle(int32_t width, int32_t height, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (w < 1 || h < 1)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    // Each failing test below overwrites the text, so a single error is logged, for the last test
    // that failed. An empty text means that the rectangle lies inside the level.
    char message[255] = {};
    if (x < 0)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", x);
    if (y < 0)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", y);
    // The sum is 64-bit, so a huge w cannot wrap to a small value and pass.
    if (int64_t(x) + w > width)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", x, w, width);
    if (int64_t(y) + h > height)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", y, h, height);
    if (message[0] != '\0')
    {
        ErrorString(message);
        return false;
    }
    return true;
}

// Shared body of the two rectangle reads; emit(index, pixel pointer, format) stores one colour.
template <typename Emit>
bool ReadRectangle(const uint8_t* data, int32_t width, int32_t height, TextureFormat format, int32_t x, int32_t y,
                   int32_t w, int32_t h, Emit emit)
{
    if (!CheckReadRectangle(width, height, x, y, w, h))
        return false;
    if (!IsCompressedTextureFormat(format))
    {
        if (!IsReadableUncompressed(format))
        {
            ErrorString(kUnsupportedReadFormatMessage);
            return false;
        }
        // Missing data fails without a message, and only after the format check, so an unsupported
        // format is reported either way.
        if (data == nullptr)
            return false;
        const size_t bytesPerPixel = GetBytesFromTextureFormat(format);
        for (int32_t row = 0; row < h; ++row)
        {
            // Rows are tightly packed at width pixels. Widening to size_t before multiplying keeps
            // offsets in large levels from overflowing 32 bits.
            const uint8_t* source = data + (size_t(y + row) * size_t(width) + size_t(x)) * bytesPerPixel;
            for (int32_t column = 0; column < w; ++column)
                emit(size_t(row) * w + column, source + size_t(column) * bytesPerPixel, format);
        }
        return true;
    }
    const bool wholeLevel = x == 0 && y == 0 && w == width && h == height;
    if (!IsPartiallyReadable(format) && !(IsPVRTCTextureFormat(format) && wholeLevel))
    {
        ErrorString(kNotPartiallyDecompressible);
        return false;
    }
    DecodedRegion region;
    // The whole region is decoded before the first emit, so a failed decode leaves the caller's
    // colours untouched.
    if (data == nullptr || !DecodeRegion(data, width, height, format, x, y, w, h, region))
        return false;
    for (int32_t row = 0; row < h; ++row)
        for (int32_t column = 0; column < w; ++column)
        {
            // Skips the pixels that were decoded only to fill up blocks. With rowPixels 8, offsetX
            // 1 and offsetY 0, row 1 and column 2 give pixel 8 + 3 = 11, at byte 44.
            const size_t pixel = size_t(region.offsetY + row) * region.rowPixels + size_t(region.offsetX + column);
            emit(size_t(row) * w + column, region.pixels.data() + pixel * 4, kTexFormatRGBA32);
        }
    return true;
}
} // namespace

// DecodeRegion and GetImagePixels32 use this as the limit of readable bytes, so the caller's data
// must really be this long.
int64_t GetPixelAccessLevelSize(int32_t width, int32_t height, TextureFormat format)
{
    return CalculateImageSize(width, height, BlockFormatOf(format));
}

int32_t WrapOrClampPixelCoordinate(int32_t coordinate, int32_t size, bool clamp)
{
    if (size < 1)
        return 0;
    if (coordinate >= 0 && coordinate < size)
        return coordinate;
    if (clamp)
        return coordinate < 0 ? 0 : size - 1;
    int64_t k = coordinate;
    // The % operator keeps the sign of a negative left side, so enough whole sizes are added
    // first. For -7 and size 5, k / size is -1, k becomes -7 + 2 * 5 = 3, and the result is 3. The
    // 64-bit type leaves room for the added sizes.
    if (k < 0)
        k += (1 - k / size) * int64_t(size);
    return int32_t(k % size);
}

void SetImagePixel(const ImageReference& image, int32_t x, int32_t y, bool clampX, bool clampY, const ColorRGBAf& color)
{
    if (image.data == nullptr)
        return;
    x = WrapOrClampPixelCoordinate(x, image.width, clampX);
    y = WrapOrClampPixelCoordinate(y, image.height, clampY);
    // The pitch is multiplied as a signed 64-bit value, so a negative one steps back through
    // memory for bottom-up images.
    WritePixelFromColor(image.data + int64_t(y) * image.rowBytes + int64_t(x) * GetBytesFromTextureFormat(image.format),
                        color, image.format);
}

// Returns opaque white when the pixel cannot be read, so a caller cannot tell a failure from a
// white pixel by the result alone.
ColorRGBAf GetImagePixel(const uint8_t* data, int32_t width, int32_t height, TextureFormat format, bool clampX,
                         bool clampY, int32_t x, int32_t y)
{
    const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
    x = WrapOrClampPixelCoordinate(x, width, clampX);
    y = WrapOrClampPixelCoordinate(y, height, clampY);
    if (IsPartiallyReadable(format))
    {
        // GetImagePixels writes nothing when it fails, so the white set here remains as the
        // result. Each call decodes the covering block afresh, which makes rectangle reads much
        // cheaper for many pixels.
        ColorRGBAf color = white;
        GetImagePixels(data, width, height, format, x, y, 1, 1, &color);
        return color;
    }
    // Has to follow the branch above, since the formats handled there are compressed as well.
    if (IsCompressedTextureFormat(format))
    {
        ErrorString(kUnsupportedReadFormatMessage);
        return white;
    }
    if (data == nullptr || width < 1 || height < 1)
        return white;
    return ReadPixelAsColor(data + (size_t(y) * size_t(width) + size_t(x)) * GetBytesFromTextureFormat(format), format);
}

// Coordinates scale by the full size with no half-pixel shift: u = 0.5 on a width of 4 gives fx =
// 2, which returns column 2 unblended horizontally.
ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int32_t width, int32_t height, TextureFormat format, bool clampX,
                                 bool clampY, float u, float v)
{
    const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
    // Testing here logs the error once; otherwise each of the four single reads below would log
    // it.
    if (IsCompressedTextureFormat(format) && !IsPartiallyReadable(format))
    {
        ErrorString(kUnsupportedReadFormatMessage);
        return white;
    }
    const float fx = u * float(width);
    const float fy = v * float(height);
    auto floorOf = [](float f)
    {
        // Conversion to int32_t truncates toward zero, so negative values are shifted first: -0.25
        // becomes about -1.25 and then -1, which leaves a blend weight of 0.75. Infinite, NaN or
        // huge values become 0, because converting them would be undefined; the 2.0e9 limit also
        // leaves room for x0 + 1.
        const float shifted = f < 0.0f ? f - 0.99999994f : f;
        return std::isfinite(shifted) && std::fabs(shifted) < 2.0e9f ? int32_t(shifted) : 0;
    };
    const int32_t x0 = floorOf(fx);
    const int32_t y0 = floorOf(fy);
    const float tx = fx - float(x0);
    const float ty = fy - float(y0);
    ColorRGBAf s[4];
    bool read = false;
    // When all four neighbours lie inside the level, no wrapping or clamping is needed, and one 2
    // x 2 read avoids decoding the same block up to four times.
    if (IsPartiallyReadable(format) && x0 >= 0 && y0 >= 0 && x0 + 1 < width && y0 + 1 < height)
        read = GetImagePixels(data, width, height, format, x0, y0, 2, 2, s);
    // Also taken when the 2 x 2 read fails. The samples keep the same row-major order, which the
    // blend below relies on: s[0] and s[1] from row y0, s[2] and s[3] from the next.
    if (!read)
    {
        s[0] = GetImagePixel(data, width, height, format, clampX, clampY, x0, y0);
        s[1] = GetImagePixel(data, width, height, format, clampX, clampY, x0 + 1, y0);
        s[2] = GetImagePixel(data, width, height, format, clampX, clampY, x0, y0 + 1);
        s[3] = GetImagePixel(data, width, height, format, clampX, clampY, x0 + 1, y0 + 1);
    }
    auto mix = [](const ColorRGBAf& a, const ColorRGBAf& b, float t)
    {
        return ColorRGBAf(a.r * (1 - t) + b.r * t, a.g * (1 - t) + b.g * t, a.b * (1 - t) + b.b * t,
                          a.a * (1 - t) + b.a * t);
    };
    // Blends along x within both rows, then along y between the two results.
    return mix(mix(s[0], s[1], tx), mix(s[2], s[3], tx), ty);
}

bool GetImagePixels(const uint8_t* data, int32_t width, int32_t height, TextureFormat format, int32_t x, int32_t y,
                    int32_t w, int32_t h, ColorRGBAf* colors)
{
    // The index counts from the rectangle's own corner, so colors must have room for w * h
    // entries, not for the whole level.
    return ReadRectangle(data, width, height, format, x, y, w, h,
                         [colors](size_t index, const uint8_t* pixel, TextureFormat pixelFormat)
                         { colors[index] = ReadPixelAsColor(pixel, pixelFormat); });
}

bool GetImagePixels32(const uint8_t* data, int32_t width, int32_t height, TextureFormat format, int32_t x, int32_t y,
                      int32_t w, int32_t h, ColorRGBA32* colors)
{
    // A whole compressed level decodes straight into the colours, which have the RGBA32 layout.
    static_assert(sizeof(ColorRGBA32) == 4);
    // Empty rectangles are kept off the direct path, so that ReadRectangle reports them.
    const bool wholeLevel = x == 0 && y == 0 && w == width && h == height && w > 0 && h > 0;
    if (wholeLevel && data != nullptr && (IsPartiallyReadable(format) || IsPVRTCTextureFormat(format)))
    {
        const TextureFormat blockFormat = BlockFormatOf(format);
        // This saves the temporary region and the copy out of it. If the decoder refuses, control
        // falls through to ReadRectangle, which repeats the attempt with its own checks and
        // messages.
        if (DecompressNativeTextureFormat(blockFormat, kTexFormatRGBA32, width, height, data,
                                          size_t(GetPixelAccessLevelSize(width, height, format)), width, height,
                                          reinterpret_cast<uint8_t*>(colors)))
            return true;
    }
    return ReadRectangle(data, width, height, format, x, y, w, h,
                         [colors](size_t index, const uint8_t* pixel, TextureFormat pixelFormat)
                         { colors[index] = ReadPixelAsColor32(pixel, pixelFormat); });
}

// The order of the checks decides which message is logged when several things are wrong; missing
// data is tested last and fails silently.
bool SetImagePixels(uint8_t* data, int32_t width, int32_t height, TextureFormat format, int32_t x, int32_t y, int32_t w,
                    int32_t h, int64_t count, const ColorRGBAf* colors)
{
    if (IsCompressedTextureFormat(format))
    {
        ErrorString(kUnsupportedWriteFormatMessage);
        return false;
    }
    // Must come before the count check: two negative sides would multiply to a positive area, such
    // as -2 * -2 = 4.
    if (w < 1 || h < 1)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    // 64-bit, so that a large rectangle cannot wrap below the count.
    if (count < int64_t(w) * int64_t(h))
    {
        ErrorString("Array size must be at least width*height");
        return false;
    }
    // Both sums are 64-bit for the same reason as the area, so large offsets cannot wrap back into
    // range.
    if (x < 0 || y < 0 || int64_t(y) + h > height || int64_t(x) + w > width)
    {
        ErrorString("Texture rectangle is out of bounds");
        return false;
    }
    if (!IsWritableForRectangles(format))
    {
        ErrorString(kUnsupportedWriteFormatMessage);
        return false;
    }
    if (data == nullptr)
        return false;
    const size_t bytesPerPixel = GetBytesFromTextureFormat(format);
    for (int32_t row = 0; row < h; ++row)
    {
        // Destination rows advance by the level's width, while colors advances by the rectangle's
        // width w.
        uint8_t* destination = data + (size_t(y + row) * size_t(width) + size_t(x)) * bytesPerPixel;
        for (int32_t column = 0; column < w; ++column)
            WritePixelFromColor(destination + size_t(column) * bytesPerPixel, colors[size_t(row) * w + column], format);
    }
    return true;
}
