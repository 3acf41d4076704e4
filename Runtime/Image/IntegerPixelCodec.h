/*
 * Gives each supported format a codec that knows its pixel size, decodes a pixel into a common
 * word and encodes that word back. The PixelWord helpers do the loads, stores and bit moves, and a
 * conversion chains one codec's Decode with another's Encode. Packed formats widen channels by
 * repeating bits and narrow them by dropping low bits, so decoding and re-encoding in the same
 * packed format returns the stored value.
 */
#pragma once
// Reads and writes one pixel of an 8-bit-channel or packed format through the common ARGB word:
// the pixel as format ARGB32 stores it, bytes a, r, g, b from the lowest address, read as one
// little-endian word (a in bits 0-7, r 8-15, g 16-23, b 24-31). Every integer conversion goes
// through this word, so a direct conversion equals one through ARGB32.
#include "Runtime/Graphics/Formats/TextureFormat.h"
#include "Runtime/Image/LuminanceWeights.h"

#include <bit>
#include <cstdint>
#include <cstring>

// The multi-byte loads copy memory straight into an integer; another byte order would put the
// channels in the wrong bits.
static_assert(std::endian::native == std::endian::little, "pixel words are read little-endian");

namespace PixelWord
{
// Copying bytes lets p have any alignment, which rows with odd strides need.
inline uint32_t Load32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline uint32_t Load16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
// Reads exactly three bytes, so the last pixel of a buffer is not overrun, and leaves bits 24-31
// zero.
inline uint32_t Load24(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16); }
inline void Store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
// Drops bits 16-31. The RG16 encoder relies on this to lose blue.
inline void Store16(uint8_t* p, uint32_t v)
{
    uint16_t h = static_cast<uint16_t>(v);
    std::memcpy(p, &h, 2);
}
// Ignores bits 24-31, where the BGR24 encoder leaves alpha.
inline void Store24(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
}

// Compilers turn this into one byte-swap instruction.
constexpr uint32_t ByteSwap(uint32_t v) { return (v << 24) | ((v & 0xFF00u) << 8) | ((v >> 8) & 0xFF00u) | (v >> 24); }

// Widening repeats the bits from the top.
constexpr uint32_t Widen4(uint32_t v) { return v * 17; }
// 31 becomes 248 + 7 = 255 and 16 becomes 128 + 4 = 132, so the full range is reached.
constexpr uint32_t Widen5(uint32_t v) { return (v << 3) | (v >> 2); }
constexpr uint32_t Widen6(uint32_t v) { return (v << 2) | (v >> 4); }

// Each channel must be 0 to 255: nothing is masked, and a larger value would spill into the next
// channel.
constexpr uint32_t MakeArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return a | (r << 8) | (g << 16) | (b << 24);
}
constexpr uint32_t AlphaOf(uint32_t argb) { return argb & 0xFF; }
constexpr uint32_t RedOf(uint32_t argb) { return (argb >> 8) & 0xFF; }
constexpr uint32_t GreenOf(uint32_t argb) { return (argb >> 16) & 0xFF; }
constexpr uint32_t BlueOf(uint32_t argb) { return argb >> 24; }
} // namespace PixelWord

// Declared without a body, so using a format that has no codec fails to compile.
template <TextureFormat Format> struct IntegerPixelCodec;

template <> struct IntegerPixelCodec<kTexFormatARGB32>
{
    static constexpr int kBytes = 4;
    static uint32_t Decode(const uint8_t* p) { return PixelWord::Load32(p); }
    static void Encode(uint8_t* p, uint32_t argb) { PixelWord::Store32(p, argb); }
};

template <> struct IntegerPixelCodec<kTexFormatInternal8>
{
    static constexpr int kBytes = 1;
    // The multiplication copies the grey byte into r, g and b: 0x80 gives 0x808080FF.
    static uint32_t Decode(const uint8_t* p) { return 0xFFu | (p[0] * 0x01010100u); }
    static void Encode(uint8_t* p, uint32_t argb)
    {
        using namespace PixelWord;
        // The weights are truncated, so grey is not kept exactly: 255 decodes to white and encodes
        // as 254.
        p[0] = ComputeLuminance(RedOf(argb), GreenOf(argb), BlueOf(argb));
    }
};

// Alpha only: black with its alpha.
template <> struct IntegerPixelCodec<kTexFormatAlpha8>
{
    static constexpr int kBytes = 1;
    static uint32_t Decode(const uint8_t* p) { return p[0]; }
    static void Encode(uint8_t* p, uint32_t argb) { p[0] = static_cast<uint8_t>(argb); }
};

template <> struct IntegerPixelCodec<kTexFormatRGB565>
{
    static constexpr int kBytes = 2;
    static uint32_t Decode(const uint8_t* p)
    {
        using namespace PixelWord;
        uint32_t v = Load16(p);
        return MakeArgb(0xFF, Widen5(v >> 11), Widen6((v >> 5) & 0x3F), Widen5(v & 0x1F));
    }
    static void Encode(uint8_t* p, uint32_t argb)
    {
        using namespace PixelWord;
        // Channels are cut, not rounded: red 135 is stored as 16, which decodes to 132.
        Store16(p, ((RedOf(argb) >> 3) << 11) | ((GreenOf(argb) >> 2) << 5) | (BlueOf(argb) >> 3));
    }
};

template <> struct IntegerPixelCodec<kTexFormatRGB24>
{
    static constexpr int kBytes = 3;
    // Red is the lowest byte in memory, so one shift by 8 puts all three channels in place and
    // frees the low byte for an opaque alpha.
    static uint32_t Decode(const uint8_t* p) { return 0xFFu | (PixelWord::Load24(p) << 8); }
    static void Encode(uint8_t* p, uint32_t argb) { PixelWord::Store24(p, argb >> 8); }
};

template <> struct IntegerPixelCodec<kTexFormatARGB1555>
{
    static constexpr int kBytes = 2;
    static uint32_t Decode(const uint8_t* p)
    {
        using namespace PixelWord;
        uint32_t v = Load16(p);
        // The single alpha bit becomes 0 or 255. Encoding keeps only the top bit, so 127 is stored
        // as 0 and 128 as 1.
        return MakeArgb((v >> 15) * 0xFF, Widen5((v >> 10) & 0x1F), Widen5((v >> 5) & 0x1F), Widen5(v & 0x1F));
    }
    static void Encode(uint8_t* p, uint32_t argb)
    {
        using namespace PixelWord;
        Store16(p, ((AlphaOf(argb) >> 7) << 15) | ((RedOf(argb) >> 3) << 10) | ((GreenOf(argb) >> 3) << 5) |
                       (BlueOf(argb) >> 3));
    }
};

template <> struct IntegerPixelCodec<kTexFormatARGB4444>
{
    static constexpr int kBytes = 2;
    static uint32_t Decode(const uint8_t* p)
    {
        using namespace PixelWord;
        uint32_t v = Load16(p);
        return MakeArgb(Widen4(v >> 12), Widen4((v >> 8) & 0xF), Widen4((v >> 4) & 0xF), Widen4(v & 0xF));
    }
    static void Encode(uint8_t* p, uint32_t argb)
    {
        using namespace PixelWord;
        Store16(p, ((AlphaOf(argb) >> 4) << 12) | ((RedOf(argb) >> 4) << 8) | ((GreenOf(argb) >> 4) << 4) |
                       (BlueOf(argb) >> 4));
    }
};

template <> struct IntegerPixelCodec<kTexFormatBGR24>
{
    static constexpr int kBytes = 3;
    // The swap moves the empty top byte of the 24-bit load to the bottom, where alpha is then set
    // to 255.
    static uint32_t Decode(const uint8_t* p) { return 0xFFu | PixelWord::ByteSwap(PixelWord::Load24(p)); }
    static void Encode(uint8_t* p, uint32_t argb) { PixelWord::Store24(p, PixelWord::ByteSwap(argb)); }
};

template <> struct IntegerPixelCodec<kTexFormatABGR32>
{
    static constexpr int kBytes = 4;
    // The swap yields r, g, b, a from the low byte up, and the rotation brings alpha back to the
    // bottom. Encode undoes the two steps in reverse order.
    static uint32_t Decode(const uint8_t* p) { return std::rotl(PixelWord::ByteSwap(PixelWord::Load32(p)), 8); }
    static void Encode(uint8_t* p, uint32_t argb) { PixelWord::Store32(p, PixelWord::ByteSwap(std::rotr(argb, 8))); }
};

template <> struct IntegerPixelCodec<kTexFormatRGBA4444>
{
    static constexpr int kBytes = 2;
    static uint32_t Decode(const uint8_t* p)
    {
        using namespace PixelWord;
        uint32_t v = Load16(p);
        // Alpha sits in the lowest four bits here and red in the highest, unlike ARGB4444.
        return MakeArgb(Widen4(v & 0xF), Widen4(v >> 12), Widen4((v >> 8) & 0xF), Widen4((v >> 4) & 0xF));
    }
    static void Encode(uint8_t* p, uint32_t argb)
    {
        using namespace PixelWord;
        Store16(p, ((RedOf(argb) >> 4) << 12) | ((GreenOf(argb) >> 4) << 8) | ((BlueOf(argb) >> 4) << 4) |
                       (AlphaOf(argb) >> 4));
    }
};

template <> struct IntegerPixelCodec<kTexFormatBGRA32>
{
    static constexpr int kBytes = 4;
    // Memory order b, g, r, a is the exact reverse of the word, and the swap is its own inverse,
    // so Encode uses it too.
    static uint32_t Decode(const uint8_t* p) { return PixelWord::ByteSwap(PixelWord::Load32(p)); }
    static void Encode(uint8_t* p, uint32_t argb) { PixelWord::Store32(p, PixelWord::ByteSwap(argb)); }
};

template <> struct IntegerPixelCodec<kTexFormatRGBA32>
{
    static constexpr int kBytes = 4;
    // Bytes 1, 2, 3, 4 load as 0x04030201 and rotate to 0x03020104: alpha 4, red 1, green 2, blue
    // 3.
    static uint32_t Decode(const uint8_t* p) { return std::rotl(PixelWord::Load32(p), 8); }
    static void Encode(uint8_t* p, uint32_t argb) { PixelWord::Store32(p, std::rotr(argb, 8)); }
};

// Missing channels read as the maximum.
template <> struct IntegerPixelCodec<kTexFormatR8>
{
    static constexpr int kBytes = 1;
    static uint32_t Decode(const uint8_t* p) { return 0xFFFF00FFu | (p[0] << 8); }
    static void Encode(uint8_t* p, uint32_t argb) { p[0] = static_cast<uint8_t>(PixelWord::RedOf(argb)); }
};

template <> struct IntegerPixelCodec<kTexFormatRG16>
{
    static constexpr int kBytes = 2;
    // The two stored bytes, red then green, move to bits 8-23; blue and alpha read as 255.
    static uint32_t Decode(const uint8_t* p) { return 0xFF0000FFu | (PixelWord::Load16(p) << 8); }
    static void Encode(uint8_t* p, uint32_t argb) { PixelWord::Store16(p, argb >> 8); }
};
