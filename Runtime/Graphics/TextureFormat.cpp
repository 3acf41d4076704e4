/*
 * Answers two questions about a pixel format from constant tables: its bytes per pixel and its
 * channel masks. Public values index the tables directly, while the internal values from 1000 up
 * are shifted down to sit right behind them. The readable list of described formats is spread into
 * a slot-indexed table at compile time, and static assertions tie it to the byte counts. Values
 * outside both ranges get 0 bytes or the default description.
 */
#include "Runtime/Graphics/TextureFormat.h"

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
// A new public value without its row stops the build here; the rows are positional, so one must
// also go in at its own index.
static_assert(std::size(kPublicBytesPerPixel) == kTexFormatPublicEnd);

// In enum order: ABGR32, Internal8, ARGB1555.
constexpr uint8_t kInternalBytesPerPixel[] = {4, 1, 2};
static_assert(std::size(kInternalBytesPerPixel) == kInternalCount);

struct DescribedFormat
{
    TextureFormat format;
    TextureFormatDescription description;
};

// Alpha comes first in the arguments, as in the struct, and red follows; the fixed false and 0
// before it mean no luminance.
constexpr TextureFormatDescription Bytes(uint32_t bytes, uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue)
{
    return {true, false, false, bytes, false, 0, alpha, red, green, blue};
}

// The members left out keep their default initializers, so float and half formats have all masks
// 0.
constexpr TextureFormatDescription Floats(uint32_t bytes) { return {false, true, false, bytes}; }
constexpr TextureFormatDescription Halves(uint32_t bytes) { return {false, false, true, bytes}; }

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

// 66 public slots and 3 internal ones make 69.
constexpr int32_t kDescriptionSlots = kTexFormatPublicEnd + kInternalCount;

// Closes the gap between the two ranges: ARGB1555, 1002, becomes 66 + 2 = 68, while 66 and 999
// give -1. Callers must test for -1 before indexing.
constexpr int32_t SlotOf(TextureFormat format)
{
    if (format >= 0 && format < kTexFormatPublicEnd)
        return format;
    if (format >= kTexFormatInternalBegin && format < kTexFormatInternalEnd)
        return kTexFormatPublicEnd + (format - kTexFormatInternalBegin);
    return -1;
}

// The table starts value-initialized, so a format without an entry, such as R16, keeps the default
// description. An entry whose format has no slot would index out of bounds, which constant
// evaluation rejects.
constexpr std::array<TextureFormatDescription, kDescriptionSlots> BuildDescriptionTable()
{
    std::array<TextureFormatDescription, kDescriptionSlots> table{};
    for (const DescribedFormat& entry : kDescribedFormats)
        table[SlotOf(entry.format)] = entry.description;
    return table;
}

constexpr std::array<TextureFormatDescription, kDescriptionSlots> kDescriptions = BuildDescriptionTable();
constexpr TextureFormatDescription kDefaultDescription{};

// Compares only the formats in the list. R16 has 2 bytes in the size table and no entry, so it is
// not compared.
constexpr bool DescriptionsAgreeWithBytesPerPixel()
{
    for (const DescribedFormat& entry : kDescribedFormats)
    {
        int32_t slot = SlotOf(entry.format);
        // The slot tells the table: from 66 up it belongs to the internal sizes, once the public
        // count is taken off.
        uint32_t bytes = slot < kTexFormatPublicEnd ? kPublicBytesPerPixel[slot]
                                                    : kInternalBytesPerPixel[slot - kTexFormatPublicEnd];
        if (bytes != entry.description.bytesPerPixel)
            return false;
    }
    return true;
}
static_assert(DescriptionsAgreeWithBytesPerPixel());
} // namespace

uint32_t GetBytesFromTextureFormat(TextureFormat format)
{
    // Any int32 can arrive in the enum, for instance from a cast, so both ranges are checked
    // before indexing.
    if (format >= 0 && format < kTexFormatPublicEnd)
        return kPublicBytesPerPixel[format];
    if (format >= kTexFormatInternalBegin && format < kTexFormatInternalEnd)
        return kInternalBytesPerPixel[format - kTexFormatInternalBegin];
    return 0;
}

// The reference is to a constant with static storage, so callers may keep it.
const TextureFormatDescription& GetTextureFormatDescription(TextureFormat format)
{
    int32_t slot = SlotOf(format);
    return slot < 0 ? kDefaultDescription : kDescriptions[slot];
}
