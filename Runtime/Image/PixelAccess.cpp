/*
 * Converts one pixel between its stored bytes and either an 8-bit or a float colour, with a switch
 * on the format in each of the four entry points. Formats with one byte per channel have their
 * channel order written out in the 8-bit functions, and the float functions go through those.
 * Packed 16-bit formats are handled separately in each function, so no precision is lost by way of
 * bytes. Reads of half, float and shared-exponent formats as 8-bit go the other way, through the
 * float reader. A new format therefore needs a case in each switch.
 */
#include "Runtime/Image/PixelAccess.h"

#include "Runtime/Image/HalfToFloat.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>
#include <cstring>

namespace
{
// For these four factors the largest stored value times the factor rounds to exactly 1.0f, for
// example 31 * k5BitToFloat, so full intensity survives a read.
constexpr float kPixelByteToFloat = 0.003921569f; // 1/255 in single precision
constexpr float k4BitToFloat = 0.06666667f;
constexpr float k5BitToFloat = 0.032258064f;
constexpr float k6BitToFloat = 0.015873017f;

// Maps 0 .. 1 to 0 .. levels, rounding halves up: 0.5 with 255 levels is 127.5 + 0.5 = 128, and
// with 15 levels 8.
uint32_t Quantize(float value, uint32_t levels)
{
    // Written as a negated test so that NaN gives 0 as well; value <= 0 would let it through to
    // the integer cast, which is undefined for NaN.
    if (!(value > 0.0f))
        return 0;
    const float clamped = value < 1.0f ? value : 1.0f;
    return static_cast<uint32_t>(clamped * float(levels) + 0.5f);
}

// The low byte comes first whatever the machine's byte order, and p needs no alignment.
uint16_t Load16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void Store16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
float LoadFloat(const uint8_t* p, int index)
{
    // Copied by bytes because pixel data need not be aligned for float. Unlike Load16, this uses
    // the machine's own byte order.
    float v;
    std::memcpy(&v, p + index * 4, 4);
    return v;
}
// The list's order is the order in memory, and its length sets how many bytes are written: 4 for
// each value.
void StoreFloats(uint8_t* p, std::initializer_list<float> values)
{
    for (float v : values)
    {
        std::memcpy(p, &v, 4);
        p += 4;
    }
}
float LoadHalf(const uint8_t* p, int index) { return HalfToFloat(Load16(p + index * 2)); }
void StoreHalves(uint8_t* p, std::initializer_list<float> values)
{
    for (float v : values)
    {
        Store16(p, FloatToHalf(v));
        p += 2;
    }
}
// The top bits are repeated in the low ones so that the range ends meet: 31 becomes 248 | 7 = 255,
// and 0 stays 0. The value must already be masked to 5 bits.
uint8_t Widen5(uint32_t v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }
uint8_t Widen6(uint32_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }
// Multiplying by 17 repeats the nibble, so 0xA gives 0xAA and 15 gives 255.
uint8_t Nibble17(uint32_t word, int shift) { return static_cast<uint8_t>(((word >> shift) & 15) * 17); }
float NibbleFloat(uint32_t word, int shift) { return float((word >> shift) & 15) * k4BitToFloat; }

// Division and multiplying by kPixelByteToFloat are not interchangeable: for byte 7 they differ in
// the last bit.
ColorRGBAf FromBytes(ColorRGBA32 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }
} // namespace

void PackRGB9E5(const ColorRGBAf& color, uint8_t* destination)
{
    const float r = color.r, g = color.g, b = color.b;
    constexpr float kMax = 65408.0f; // (511 / 512) x 2^16
    // NaN fails v > 0 and becomes 0, as negatives do; infinity becomes kMax.
    auto clampChannel = [](float v) { return v > 0.0f ? (v < kMax ? v : kMax) : 0.0f; };
    const float cr = clampChannel(r), cg = clampChannel(g), cb = clampChannel(b);
    const float largest = std::fmax(cr, std::fmax(cg, cb));
    // The largest channel picks the exponent shared by all three. For 1.0 it is 0 + 16 = 16. The
    // floor of -16 keeps the field from going negative for tiny values, and zero skips log2, whose
    // infinite result cannot be converted to int.
    int exponent = largest > 0.0f ? std::max(-16, int(std::floor(std::log2(largest)))) + 16 : 0;
    // One mantissa step is 2^(exponent - 24): 15 for the exponent bias and 9 for the mantissa
    // bits. Exponent 16 gives 1/256, so 1.0 is stored as 256.
    float scale = std::ldexp(1.0f, exponent - 24);
    // Rounding can push the largest mantissa to 512, which 9 bits cannot hold. For 0.9999 the step
    // is 1/512 and the mantissa 511.95, rounding to 512; with the next exponent it is stored as
    // 256. The exponent stays within 31, because kMax itself gives exactly 511 at exponent 31.
    if (std::floor(largest / scale + 0.5f) >= 512.0f)
    {
        ++exponent;
        scale *= 2.0f;
    }
    auto mantissa = [scale](float v) { return std::min(511u, static_cast<uint32_t>(std::floor(v / scale + 0.5f))); };
    const uint32_t packed = mantissa(cr) | (mantissa(cg) << 9) | (mantissa(cb) << 18) | (uint32_t(exponent) << 27);
    std::memcpy(destination, &packed, 4);
}

// The mantissas have no implied leading one, so a channel is simply mantissa x step. Alpha is not
// stored and reads as 1.
ColorRGBAf UnpackRGB9E5(uint32_t packed)
{
    const float scale = std::ldexp(1.0f, int(packed >> 27) - 24);
    return {float(packed & 511) * scale, float((packed >> 9) & 511) * scale, float((packed >> 18) & 511) * scale, 1.0f};
}

// Narrow channels are made by dropping low bits, not by rounding: 0x1F as 4 bits is 1. Channels
// the format lacks are discarded. Half and float formats receive the byte scaled to 0 .. 1.
void WritePixelFromColor32(uint8_t* d, ColorRGBA32 c, TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8: d[0] = c.a; return;
    case kTexFormatARGB4444:
        Store16(d, ((c.a >> 4) << 12) | ((c.r >> 4) << 8) | ((c.g >> 4) << 4) | (c.b >> 4));
        return;
    case kTexFormatRGB24:
        d[0] = c.r;
        d[1] = c.g;
        d[2] = c.b;
        return;
    case kTexFormatRGBA32:
        d[0] = c.r;
        d[1] = c.g;
        d[2] = c.b;
        d[3] = c.a;
        return;
    case kTexFormatARGB32:
        d[0] = c.a;
        d[1] = c.r;
        d[2] = c.g;
        d[3] = c.b;
        return;
    case kTexFormatRGB565: Store16(d, ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3)); return;
    case kTexFormatBGR24:
        d[0] = c.b;
        d[1] = c.g;
        d[2] = c.r;
        return;
    case kTexFormatRGBA4444:
        Store16(d, ((c.r >> 4) << 12) | ((c.g >> 4) << 8) | ((c.b >> 4) << 4) | (c.a >> 4));
        return;
    case kTexFormatBGRA32:
        d[0] = c.b;
        d[1] = c.g;
        d[2] = c.r;
        d[3] = c.a;
        return;
    case kTexFormatRHalf: StoreHalves(d, {c.r * kPixelByteToFloat}); return;
    case kTexFormatRGHalf: StoreHalves(d, {c.r * kPixelByteToFloat, c.g * kPixelByteToFloat}); return;
    case kTexFormatRGBAHalf:
        StoreHalves(
            d, {c.r * kPixelByteToFloat, c.g * kPixelByteToFloat, c.b * kPixelByteToFloat, c.a * kPixelByteToFloat});
        return;
    case kTexFormatRFloat: StoreFloats(d, {c.r * kPixelByteToFloat}); return;
    case kTexFormatRGFloat: StoreFloats(d, {c.r * kPixelByteToFloat, c.g * kPixelByteToFloat}); return;
    case kTexFormatRGBAFloat:
        StoreFloats(
            d, {c.r * kPixelByteToFloat, c.g * kPixelByteToFloat, c.b * kPixelByteToFloat, c.a * kPixelByteToFloat});
        return;
    case kTexFormatRGBFloat:
        StoreFloats(d, {c.r * kPixelByteToFloat, c.g * kPixelByteToFloat, c.b * kPixelByteToFloat});
        return;
    case kTexFormatRG16:
        d[0] = c.r;
        d[1] = c.g;
        return;
    case kTexFormatR8: d[0] = c.r; return;
    case kTexFormatABGR32:
        d[0] = c.a;
        d[1] = c.b;
        d[2] = c.g;
        d[3] = c.r;
        return;
    // Brightness is truncated here but rounded in WritePixelFromColor: (241, 130, 19) weighs 150.5
    // and is stored as 150, where the float path gives 151.
    case kTexFormatInternal8: d[0] = SaturatingTruncate<uint8_t>(c.r * 0.299f + c.g * 0.587f + c.b * 0.114f); return;
    case kTexFormatARGB1555:
        // Alpha keeps its top bit alone, so 128 and above count as opaque.
        Store16(d, ((c.a >> 7) << 15) | ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3));
        return;
    default: ErrorString(kUnsupportedWriteFormatMessage); return;
    }
}

// Integer formats clamp to 0 .. 1 and round through Quantize. Half and float formats take the
// channels unclamped, so values above 1 or below 0 can be stored.
void WritePixelFromColor(uint8_t* d, const ColorRGBAf& c, TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8: d[0] = static_cast<uint8_t>(Quantize(c.a, 255)); return;
    case kTexFormatARGB4444:
        // Quantized straight to 4 bits. Going through bytes would change results: 0.95 gives 14
        // here, but as byte 242 it would be cut to 15.
        Store16(d, (Quantize(c.a, 15) << 12) | (Quantize(c.r, 15) << 8) | (Quantize(c.g, 15) << 4) | Quantize(c.b, 15));
        return;
    case kTexFormatRGBA4444:
        Store16(d, (Quantize(c.r, 15) << 12) | (Quantize(c.g, 15) << 8) | (Quantize(c.b, 15) << 4) | Quantize(c.a, 15));
        return;
    case kTexFormatRGB24:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatBGR24:
    case kTexFormatBGRA32:
    case kTexFormatRG16:
    case kTexFormatR8:
    case kTexFormatABGR32:
        // Rounded to bytes first; the 8-bit writer then only has to place the channels in the
        // format's order.
        WritePixelFromColor32(d,
                              ColorRGBA32(uint8_t(Quantize(c.r, 255)), uint8_t(Quantize(c.g, 255)),
                                          uint8_t(Quantize(c.b, 255)), uint8_t(Quantize(c.a, 255))),
                              format);
        return;
    case kTexFormatARGBFloat: StoreFloats(d, {c.a, c.r, c.g, c.b}); return;
    case kTexFormatRGB565: Store16(d, (Quantize(c.r, 31) << 11) | (Quantize(c.g, 63) << 5) | Quantize(c.b, 31)); return;
    case kTexFormatRHalf: StoreHalves(d, {c.r}); return;
    case kTexFormatRGHalf: StoreHalves(d, {c.r, c.g}); return;
    case kTexFormatRGBAHalf: StoreHalves(d, {c.r, c.g, c.b, c.a}); return;
    case kTexFormatRFloat: StoreFloats(d, {c.r}); return;
    case kTexFormatRGFloat: StoreFloats(d, {c.r, c.g}); return;
    case kTexFormatRGBAFloat: StoreFloats(d, {c.r, c.g, c.b, c.a}); return;
    case kTexFormatRGBFloat: StoreFloats(d, {c.r, c.g, c.b}); return;
    case kTexFormatRGB9e5Float: PackRGB9E5(c, d); return;
    case kTexFormatInternal8:
        d[0] = static_cast<uint8_t>(Quantize(c.r * 0.299f + c.g * 0.587f + c.b * 0.114f, 255));
        return;
    case kTexFormatARGB1555:
        // With one level, alpha is rounded at one half: 0.49 gives 0 and 0.5 gives 1.
        Store16(d, (Quantize(c.a, 1) << 15) | (Quantize(c.r, 31) << 10) | (Quantize(c.g, 31) << 5) | Quantize(c.b, 31));
        return;
    default: ErrorString(kUnsupportedWriteFormatMessage); return;
    }
}

// Channels the format does not store read as 255, so an R8 byte of 51 gives (51, 255, 255, 255).
// Internal8 repeats its byte in red, green and blue.
ColorRGBA32 ReadPixelAsColor32(const uint8_t* s, TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8: return {255, 255, 255, s[0]};
    case kTexFormatARGB4444:
    {
        const uint32_t w = Load16(s);
        return {Nibble17(w, 8), Nibble17(w, 4), Nibble17(w, 0), Nibble17(w, 12)};
    }
    case kTexFormatRGB24: return {s[0], s[1], s[2], 255};
    case kTexFormatRGBA32: return {s[0], s[1], s[2], s[3]};
    case kTexFormatARGB32: return {s[1], s[2], s[3], s[0]};
    case kTexFormatRGB565:
    {
        const uint32_t w = Load16(s);
        // Red needs no mask, since Load16 leaves nothing above bit 15.
        return {Widen5(w >> 11), Widen6((w >> 5) & 63), Widen5(w & 31), 255};
    }
    case kTexFormatBGR24: return {s[2], s[1], s[0], 255};
    case kTexFormatRGBA4444:
    {
        const uint32_t w = Load16(s);
        return {Nibble17(w, 12), Nibble17(w, 8), Nibble17(w, 4), Nibble17(w, 0)};
    }
    case kTexFormatBGRA32: return {s[2], s[1], s[0], s[3]};
    case kTexFormatRG16: return {s[0], s[1], 255, 255};
    case kTexFormatR8: return {s[0], 255, 255, 255};
    case kTexFormatABGR32: return {s[3], s[2], s[1], s[0]};
    case kTexFormatInternal8: return {s[0], s[0], s[0], 255};
    case kTexFormatARGB1555:
    {
        const uint32_t w = Load16(s);
        return {Widen5((w >> 10) & 31), Widen5((w >> 5) & 31), Widen5(w & 31), uint8_t((w & 0x8000) ? 255 : 0)};
    }
    case kTexFormatARGBFloat:
    case kTexFormatRHalf:
    case kTexFormatRGHalf:
    case kTexFormatRGBAHalf:
    case kTexFormatRFloat:
    case kTexFormatRGFloat:
    case kTexFormatRGBAFloat:
    case kTexFormatRGB9e5Float:
    // These formats are decoded by ReadPixelAsColor, which hands the byte formats back to this
    // function. The two groups must not overlap, or the two readers would call each other without
    // end.
    case kTexFormatRGBFloat: return ColorRGBA32(ReadPixelAsColor(s, format));
    default: ErrorString(kUnsupportedReadFormatMessage); return {255, 255, 255, 255};
    }
}

ColorRGBAf ReadPixelAsColor(const uint8_t* s, TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
    case kTexFormatRGB24:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatBGR24:
    case kTexFormatBGRA32:
    case kTexFormatRG16:
    case kTexFormatR8:
    case kTexFormatABGR32:
    case kTexFormatInternal8: return FromBytes(ReadPixelAsColor32(s, format));
    case kTexFormatARGB4444:
    {
        const uint32_t w = Load16(s);
        // Scaled directly from the stored bits. For the 5-bit fields below this matters: 16 reads
        // as 16 / 31 = 0.516, while widening to byte 132 first would give 0.518.
        return {NibbleFloat(w, 8), NibbleFloat(w, 4), NibbleFloat(w, 0), NibbleFloat(w, 12)};
    }
    // Alpha lies first in memory, so the colour starts at index 1.
    case kTexFormatARGBFloat: return {LoadFloat(s, 1), LoadFloat(s, 2), LoadFloat(s, 3), LoadFloat(s, 0)};
    case kTexFormatRGB565:
    {
        const uint32_t w = Load16(s);
        return {float(w >> 11) * k5BitToFloat, float((w >> 5) & 63) * k6BitToFloat, float(w & 31) * k5BitToFloat, 1.0f};
    }
    case kTexFormatRGBA4444:
    {
        const uint32_t w = Load16(s);
        return {NibbleFloat(w, 12), NibbleFloat(w, 8), NibbleFloat(w, 4), NibbleFloat(w, 0)};
    }
    case kTexFormatRHalf: return {LoadHalf(s, 0), 1.0f, 1.0f, 1.0f};
    case kTexFormatRGHalf: return {LoadHalf(s, 0), LoadHalf(s, 1), 1.0f, 1.0f};
    case kTexFormatRGBAHalf: return {LoadHalf(s, 0), LoadHalf(s, 1), LoadHalf(s, 2), LoadHalf(s, 3)};
    case kTexFormatRFloat: return {LoadFloat(s, 0), 1.0f, 1.0f, 1.0f};
    case kTexFormatRGFloat: return {LoadFloat(s, 0), LoadFloat(s, 1), 1.0f, 1.0f};
    case kTexFormatRGBAFloat: return {LoadFloat(s, 0), LoadFloat(s, 1), LoadFloat(s, 2), LoadFloat(s, 3)};
    case kTexFormatRGB9e5Float:
    {
        uint32_t packed;
        std::memcpy(&packed, s, 4);
        return UnpackRGB9E5(packed);
    }
    case kTexFormatRGBFloat: return {LoadFloat(s, 0), LoadFloat(s, 1), LoadFloat(s, 2), 1.0f};
    case kTexFormatARGB1555:
    {
        const uint32_t w = Load16(s);
        return {float((w >> 10) & 31) * k5BitToFloat, float((w >> 5) & 31) * k5BitToFloat, float(w & 31) * k5BitToFloat,
                (w & 0x8000) ? 1.0f : 0.0f};
    }
    default: ErrorString(kUnsupportedReadFormatMessage); return {1.0f, 1.0f, 1.0f, 1.0f};
    }
}
