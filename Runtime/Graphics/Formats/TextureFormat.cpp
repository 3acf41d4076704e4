/*
 * Answers size, layout and classification questions about pixel formats from constant tables and
 * range tests on the format's number. Public values index the tables directly, and the internal
 * values from 1000 on are moved down to follow them. The size functions build on one another: a
 * full chain counts its levels, a chain adds them up, a level clamps its edges and asks for one
 * image, and one image comes from blocks, clamped bits or bytes per pixel. There is no mutable
 * state, and compile-time checks compare the tables, so a new format needs its entries in step.
 */
#include "Runtime/Graphics/Formats/TextureFormat.h"

#include <array>
#include <iterator>

namespace
{
constexpr int32_t kInternalCount = kTexFormatInternalEnd - kTexFormatInternalBegin;

// Indexed by format value; block-compressed and unassigned values are 0.
constexpr uint8_t kPublicBytesPerPixel[] = {
    0,                        // 0 unassigned
    1, 2, 3,  4, 4, 16, 2, 3, // 1-8
    2,                        // 9 R16
    0, 0, 0,                  // 10-12 DXT
    2, 4,                     // 13-14
    2, 4, 8,                  // 15-17 halves
    4, 8, 16,                 // 18-20 floats
    2, 4, 12,                 // 21 YUY2, 22 RGB9e5Float, 23 RGBFloat
    0, 0, 0,  0, 0, 0,        // 24-29 BC and crunched
    0, 0, 0,  0, 0,           // 30-34 PVRTC, ETC
    0, 0, 0,  0, 0, 0,        // 35-40 unassigned
    0, 0, 0,  0, 0, 0,  0,    // 41-47 EAC, ETC2
    0, 0, 0,  0, 0, 0,        // 48-53 ASTC RGB
    0, 0, 0,  0, 0, 0,        // 54-59 ASTC RGBA
    0, 0,                     // 60-61 ETC variants
    2, 1,                     // 62 RG16, 63 R8
    0, 0,                     // 64-65 crunched
};
// One entry per value below kTexFormatPublicEnd is required. A dropped entry would shift the sizes
// of the formats after it and leave the last lookup past the end.
static_assert(std::size(kPublicBytesPerPixel) == kTexFormatPublicEnd);

// Order follows the enum from kTexFormatInternalBegin: ABGR32 has 4 bytes, Internal8 has 1 and
// ARGB1555 has 2.
constexpr uint8_t kInternalBytesPerPixel[] = {4, 1, 2};
static_assert(std::size(kInternalBytesPerPixel) == kInternalCount);

struct DescribedFormat
{
    TextureFormat format;
    TextureFormatLayout description;
};

// Positional initialisation ties this to the field order of TextureFormatLayout: the false and 0
// after the byte count are isLuminanceFormat and luminanceMask, then the masks follow as alpha,
// red, green, blue. A mask of 0 means that the channel is absent.
constexpr TextureFormatLayout Bytes(uint32_t bytes, uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue)
{
    return {true, false, false, bytes, false, 0, alpha, red, green, blue};
}

// Float and half layouts leave the masks at 0, so a reader has to look at the kind flags before
// using a mask.
constexpr TextureFormatLayout Floats(uint32_t bytes) { return {false, true, false, bytes}; }
constexpr TextureFormatLayout Halves(uint32_t bytes) { return {false, false, true, bytes}; }

// Masks read the pixel's bytes as one little-endian word.
constexpr DescribedFormat kDescribedFormats[] = {
    {kTexFormatAlpha8, Bytes(1, 0xFF, 0, 0, 0)},
    {kTexFormatARGB4444, Bytes(2, 0xF000, 0x0F00, 0x00F0, 0x000F)},
    {kTexFormatRGB24, Bytes(3, 0, 0x0000FF, 0x00FF00, 0xFF0000)},
    {kTexFormatRGBA32, Bytes(4, 0xFF000000, 0x000000FF, 0x0000FF00, 0x00FF0000)},
    {kTexFormatARGB32, Bytes(4, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000)},
    {kTexFormatARGBFloat, Floats(16)},
    {kTexFormatRGB565, Bytes(2, 0, 0xF800, 0x07E0, 0x001F)},
    {kTexFormatBGR24, Bytes(3, 0, 0xFF0000, 0x00FF00, 0x0000FF)},
    {kTexFormatRGBA4444, Bytes(2, 0x000F, 0xF000, 0x0F00, 0x00F0)},
    {kTexFormatBGRA32, Bytes(4, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF)},
    {kTexFormatRHalf, Halves(2)},
    {kTexFormatRGHalf, Halves(4)},
    {kTexFormatRGBAHalf, Halves(8)},
    {kTexFormatRFloat, Floats(4)},
    {kTexFormatRGFloat, Floats(8)},
    {kTexFormatRGBAFloat, Floats(16)},
    {kTexFormatRGBFloat, Floats(12)},
    {kTexFormatRG16, Bytes(2, 0, 0x00FF, 0xFF00, 0)},
    {kTexFormatR8, Bytes(1, 0, 0xFF, 0, 0)},
    {kTexFormatABGR32, Bytes(4, 0x000000FF, 0xFF000000, 0x00FF0000, 0x0000FF00)},
    {kTexFormatInternal8, {true, false, false, 1, true, 0xFF, 0, 0, 0, 0}},
    {kTexFormatARGB1555, Bytes(2, 0x8000, 0x7C00, 0x03E0, 0x001F)},
};

constexpr int32_t kDescriptionSlots = kTexFormatPublicEnd + kInternalCount;

// Packs both value ranges into one index without a gap: 65 stays 65, 1000 becomes 66 and 1002
// becomes 68. Other values give -1, which must not reach an array.
constexpr int32_t SlotOf(TextureFormat format)
{
    if (format >= 0 && format < kTexFormatPublicEnd)
        return format;
    if (format >= kTexFormatInternalBegin && format < kTexFormatInternalEnd)
        return kTexFormatPublicEnd + (format - kTexFormatInternalBegin);
    return -1;
}

// Slots without a record keep the default layout, as R16 and the block-compressed formats do. A
// record whose format has no slot would index out of range during constant evaluation and stop the
// build; of two records for one format the later would win.
constexpr std::array<TextureFormatLayout, kDescriptionSlots> BuildDescriptionTable()
{
    std::array<TextureFormatLayout, kDescriptionSlots> table{};
    for (const DescribedFormat& entry : kDescribedFormats)
        table[SlotOf(entry.format)] = entry.description;
    return table;
}

constexpr std::array<TextureFormatLayout, kDescriptionSlots> kDescriptions = BuildDescriptionTable();
constexpr TextureFormatLayout kDefaultDescription{};

// Walks the records only, so a format that has bytes per pixel but no record, such as YUY2, is not
// compared.
constexpr bool DescriptionsAgreeWithBytesPerPixel()
{
    for (const DescribedFormat& entry : kDescribedFormats)
    {
        int32_t slot = SlotOf(entry.format);
        uint32_t bytes = slot < kTexFormatPublicEnd ? kPublicBytesPerPixel[slot]
                                                    : kInternalBytesPerPixel[slot - kTexFormatPublicEnd];
        if (bytes != entry.description.bytesPerPixel)
            return false;
    }
    return true;
}
static_assert(DescriptionsAgreeWithBytesPerPixel());
} // namespace

// Values outside both ranges, such as -1, 66 or 1003, reach the last return instead of reading
// past a table.
uint32_t GetBytesFromTextureFormat(TextureFormat format)
{
    if (format >= 0 && format < kTexFormatPublicEnd)
        return kPublicBytesPerPixel[format];
    if (format >= kTexFormatInternalBegin && format < kTexFormatInternalEnd)
        return kInternalBytesPerPixel[format - kTexFormatInternalBegin];
    return 0;
}

// The reference points at constant data with static storage, so it stays valid for the whole run.
// Values without a slot share kDefaultDescription.
const TextureFormatLayout& GetTextureFormatLayout(TextureFormat format)
{
    int32_t slot = SlotOf(format);
    return slot < 0 ? kDefaultDescription : kDescriptions[slot];
}

namespace
{
// Both ends are included. The predicates below pass literal enum numbers, so adding or moving a
// format means going through their ranges as well.
constexpr bool InRange(int32_t value, int32_t first, int32_t last) { return value >= first && value <= last; }

// Rounds up for values from 0 and a positive divisor: 5 over 4 gives (5 + 3) / 4 = 2. The 64-bit
// parameters also keep the products in WholeBlocks from overflowing int.
int64_t CeilDiv(int64_t value, int64_t divisor) { return (value + divisor - 1) / divisor; }

// ceil(w / edge) x ceil(h / edge) blocks of blockBytes.
int64_t WholeBlocks(int32_t width, int32_t height, int32_t edge, int64_t blockBytes)
{
    return CeilDiv(width, edge) * CeilDiv(height, edge) * blockBytes;
}

// Pixels clamped to a minimum footprint, bitsPerPixel each, rounded up to whole bytes.
int64_t ClampedBits(int32_t width, int32_t height, int32_t minWidth, int32_t minHeight, int64_t bitsPerPixel)
{
    // A 17 x 1 image with a 16 x 8 minimum and 2 bits per pixel becomes 17 x 8 x 2 = 272 bits, or
    // 34 bytes. Adding 7 before the division rounds a partial byte up.
    const int64_t w = width > minWidth ? width : minWidth;
    const int64_t h = height > minHeight ? height : minHeight;
    return (w * h * bitsPerPixel + 7) / 8;
}
} // namespace

uint32_t GetRowBytesFromWidthAndFormat(int32_t width, TextureFormat format)
{
    // No row padding is added. The product is 32-bit, and it is 0 for formats without a per-pixel
    // size.
    return static_cast<uint32_t>(width) * GetBytesFromTextureFormat(format);
}

uint32_t GetBytesPerPixelUncompressed(TextureFormat format)
{
    return IsCompressedTextureFormat(format) ? 0 : GetBytesFromTextureFormat(format);
}

// The gap from 35 to 40 is unassigned, and the internal layouts from 1000 on are refused as well.
bool IsValidTextureFormat(TextureFormat format) { return InRange(format, 1, 34) || InRange(format, 41, 65); }

bool IsCompressedTextureFormat(TextureFormat format)
{
    // Formats 60 and 61 lie outside these ranges yet have no per-pixel size either, so a false
    // answer does not promise a non-zero byte count.
    return InRange(format, 10, 12) || InRange(format, 24, 34) || InRange(format, 41, 59) || InRange(format, 64, 65);
}

bool IsCrunchedTextureFormat(TextureFormat format)
{
    return format == kTexFormatDXT1Crunched || format == kTexFormatDXT5Crunched ||
           format == kTexFormatETC_RGB4Crunched || format == kTexFormatETC2_RGBA8Crunched;
}

bool IsPVRTCTextureFormat(TextureFormat format) { return InRange(format, 30, 33); }

bool IsASTCTextureFormat(TextureFormat format) { return InRange(format, 48, 59); }

int32_t GetASTCBlockEdge(TextureFormat format)
{
    // The RGB and RGBA groups list the same six edges in the same order, so the remainder serves
    // both: format 57 gives (57 - 48) % 6 = 3, hence 8. The ASTC test runs first because a value
    // below 48 could give a negative index.
    constexpr int32_t kEdges[6] = {4, 5, 6, 8, 10, 12};
    return IsASTCTextureFormat(format) ? kEdges[(format - kTexFormatASTC_RGB_4x4) % 6] : 0;
}

int32_t GetTextureFormatBlockSize(TextureFormat format)
{
    // PVRTC and ASTC get 1 here, so this is no replacement for GetASTCBlockEdge.
    const bool blocks4 = InRange(format, 10, 12) || InRange(format, 24, 29) || format == 34 ||
                         InRange(format, 41, 47) || InRange(format, 64, 65);
    return blocks4 ? 4 : 1;
}

int32_t GetMinimumTextureMipSizeForFormat(TextureFormat format)
{
    if (format == 30 || format == 31)
        return 16;
    if (format == 32 || format == 33 || format == 60 || format == 61)
        return 8;
    if (InRange(format, 10, 12) || InRange(format, 24, 27) || format == 34 || InRange(format, 41, 47) ||
        InRange(format, 64, 65))
        return 4;
    return 1;
}

bool IsHDRTextureFormat(TextureFormat format)
{
    // BC6H (24) and RGB9e5Float (22) count as HDR but as neither half nor float, so this is wider
    // than the two queries below taken together.
    return format == 6 || InRange(format, 15, 20) || format == 22 || format == 23 || format == 24;
}

bool IsHalfTextureFormat(TextureFormat format) { return InRange(format, 15, 17); }

bool IsFloatTextureFormat(TextureFormat format) { return format == 6 || InRange(format, 18, 20) || format == 23; }

bool HasAlphaTextureFormat(TextureFormat format)
{
    switch (format)
    {
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
    case 9:
    case 11:
    case 12:
    case 13:
    case 14:
    case 17:
    case 20:
    case 25:
    case 29:
    case 31:
    case 33:
    case 46:
    case 47:
    case 61:
    case 65: return true;
    default: return InRange(format, 54, 59);
    }
}

// A 5 x 5 image shows the difference between the first two rules: DXT1 takes 2 x 2 whole blocks of
// 8 bytes, 32 in all, while ETC_RGB4 takes 25 pixels of 4 bits, 100 bits, rounded up to 13 bytes.
int64_t CalculateImageSize(int32_t width, int32_t height, TextureFormat format)
{
    if (width < 1 || height < 1)
        return 0;
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatBC4: return WholeBlocks(width, height, 4, 8);
    case kTexFormatDXT3:
    case kTexFormatDXT5:
    case kTexFormatBC6H:
    case kTexFormatBC7:
    case kTexFormatBC5: return WholeBlocks(width, height, 4, 16);
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2: return ClampedBits(width, height, 16, 8, 2);
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4: return ClampedBits(width, height, 8, 8, 4);
    case kTexFormatETC_RGB4:
    case kTexFormatEAC_R:
    case kTexFormatEAC_R_SIGNED:
    case kTexFormatETC2_RGB:
    case kTexFormatETC2_RGBA1:
    case kTexFormatETC_RGB4_Variant: return ClampedBits(width, height, 4, 4, 4);
    case kTexFormatEAC_RG:
    case kTexFormatEAC_RG_SIGNED:
    case kTexFormatETC2_RGBA8:
    case kTexFormatETC_RGBA8_Variant: return ClampedBits(width, height, 4, 4, 8);
    default: break;
    }
    // ASTC blocks take 16 bytes whatever their edge: 13 x 12 pixels in 12 x 12 blocks need two of
    // them, 32 bytes.
    if (IsASTCTextureFormat(format))
        return WholeBlocks(width, height, GetASTCBlockEdge(format), 16);
    // Starting from a 64-bit height keeps large images from overflowing: 65536 x 65536 at 16 bytes
    // is 2 to the power of 36. Crunched and unassigned formats arrive here with 0 bytes per pixel
    // and so yield 0.
    return static_cast<int64_t>(height) * width * GetBytesFromTextureFormat(format);
}

int64_t ComputeTextureLevelSize(int32_t width, int32_t height, TextureFormat format, int32_t level)
{
    // Shifting an int32_t by 32 or more is undefined, so from level 31 on the edge simply counts
    // as 0 and is lifted to 1 below.
    const int32_t w = (level < 31 ? width >> level : 0);
    const int32_t h = (level < 31 ? height >> level : 0);
    return CalculateImageSize(w > 1 ? w : 1, h > 1 ? h : 1, format);
}

int64_t CalculateMipMapsSize(int32_t width, int32_t height, TextureFormat format, int32_t mipCount)
{
    // Has to come before the loop: the level function lifts edges below 1 to 1, so a 0 x 4 image
    // would otherwise get a size.
    if (width < 1 || height < 1)
        return 0;
    int64_t total = 0;
    for (int32_t level = 0; level < mipCount; ++level)
        total += ComputeTextureLevelSize(width, height, format, level);
    return total;
}

// Counts the bits of the largest edge: 300 reaches 0 after nine halvings, which gives nine levels.
int32_t CalculateMipMapCount3D(uint32_t width, uint32_t height, uint32_t depth)
{
    uint32_t largest = width > height ? width : height;
    largest = largest > depth ? largest : depth;
    int32_t count = 0;
    while (largest != 0)
    {
        ++count;
        largest >>= 1;
    }
    return count;
}

int64_t ComputeTextureFullChainSize(int32_t width, int32_t height, TextureFormat format)
{
    // Negative sizes become 0 before the cast; -1 would otherwise turn into 4294967295 and count
    // 32 levels.
    const uint32_t w = width > 0 ? static_cast<uint32_t>(width) : 0;
    const uint32_t h = height > 0 ? static_cast<uint32_t>(height) : 0;
    return CalculateMipMapsSize(width, height, format, CalculateMipMapCount3D(w, h, 1));
}

bool CanReadPixelsIntoFormat(TextureFormat format, int32_t rendererType)
{
    // Alpha8 is the one format here whose answer depends on the renderer type.
    switch (format)
    {
    case kTexFormatRGB24:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatARGBFloat:
    case kTexFormatRGBAHalf:
    case kTexFormatRGBAFloat:
    case kTexFormatRG16: return true;
    case kTexFormatAlpha8: return rendererType == 8 || rendererType == 11 || rendererType == 16;
    default: return false;
    }
}

bool IsDepthRTFormat(int32_t renderTextureFormat) { return renderTextureFormat == 1 || renderTextureFormat == 3; }

bool IsHalfOrFloatRTFormat(int32_t renderTextureFormat)
{
    return renderTextureFormat == 2 || InRange(renderTextureFormat, 11, 15) || renderTextureFormat == 22;
}
