/*
 * Computes how much memory texels of a format take and converts single texels to and from four
 * floats in RGBA order. Size queries start from a table of block dimensions and bytes per block,
 * then round the image up to whole blocks. Encoding and decoding try the 8-bit normalized formats
 * first, then stencil, then the float formats, and return false if none matches. Both directions
 * share the same channel helpers, so a format added to one of those is handled both ways. Knowing
 * a format's size does not imply a conversion: RGB10A2, for example, has only a layout.
 */
#include "Platform/Metal/MTLPixelFormat.h"
#include "Runtime/Math/Truncation/SaturatingTruncate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Moves the exponent from bias 127 to bias 15 and drops the low 13 mantissa bits, so values are
// truncated, not rounded. For 1.0f the exponent becomes 127 - 127 + 15 = 15, giving 0x3C00.
uint16_t FloatToHalf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const uint32_t sign = (bits >> 16) & 0x8000u;
    const int32_t exponent = static_cast<int32_t>((bits >> 23) & 0xFF) - 127 + 15;
    const uint32_t mantissa = bits & 0x7FFFFFu;
    // Magnitudes below 2^-14 would need a half denormal; they become zero with the sign kept.
    if (exponent <= 0)
        return static_cast<uint16_t>(sign);
    // Too large for a half: 65536 = 2^16 gives exponent 31 and becomes infinity.
    if (exponent >= 31)
        return static_cast<uint16_t>(sign | 0x7C00u);
    return static_cast<uint16_t>(sign | (static_cast<uint32_t>(exponent) << 10) | (mantissa >> 13));
}

// Inverse of the conversion above: 0x3C00 has exponent 15, which becomes 127, so the result is
// 1.0f. Every normal half is exact as a float.
float HalfToFloat(uint16_t half)
{
    const uint32_t sign = (half & 0x8000u) << 16;
    const uint32_t exponent = (half >> 10) & 0x1F;
    const uint32_t mantissa = half & 0x3FFu;
    uint32_t bits;
    if (exponent == 0)
        bits = sign; // denormals read as zero
    else if (exponent == 31)
        bits = sign | 0x7F800000u | (mantissa << 13);
    else
        bits = sign | ((exponent - 15 + 127) << 23) | (mantissa << 13);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// A colour that is no number stores 0.
uint8_t ToUnorm8(float value)
{
    // Rounds to nearest: 0.5 gives 127.5 and stores 128. Clamping first keeps out-of-range colours
    // at 0 or 255.
    return SaturatingTruncate<uint8_t>(std::round(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// The curve is linear near black and a power function above that. Linear 0.5 becomes about 0.735,
// which is stored as 188.
float LinearToSRGB(float value)
{
    value = std::clamp(value, 0.0f, 1.0f);
    return value <= 0.0031308f ? value * 12.92f : 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
}

// Needs no clamp, since its caller passes a byte divided by 255.
float SRGBToLinear(float value)
{
    return value <= 0.04045f ? value / 12.92f : std::pow((value + 0.055f) / 1.055f, 2.4f);
}

bool IsSRGB(MTLPixelFormat format)
{
    return format == MTLPixelFormatR8Unorm_sRGB || format == MTLPixelFormatRG8Unorm_sRGB ||
           format == MTLPixelFormatRGBA8Unorm_sRGB || format == MTLPixelFormatBGRA8Unorm_sRGB;
}

// Channel order of the 8-bit formats: index into the four floats per byte.
int32_t Unorm8Channels(MTLPixelFormat format, int32_t order[4])
{
    switch (format)
    {
    // The single byte holds alpha, the fourth float, not red.
    case MTLPixelFormatA8Unorm: order[0] = 3; return 1;
    case MTLPixelFormatR8Unorm:
    case MTLPixelFormatR8Unorm_sRGB: order[0] = 0; return 1;
    case MTLPixelFormatRG8Unorm:
    case MTLPixelFormatRG8Unorm_sRGB:
        order[0] = 0;
        order[1] = 1;
        return 2;
    case MTLPixelFormatRGBA8Unorm:
    case MTLPixelFormatRGBA8Unorm_sRGB:
        for (int32_t i = 0; i < 4; ++i)
            order[i] = i;
        return 4;
    case MTLPixelFormatBGRA8Unorm:
    case MTLPixelFormatBGRA8Unorm_sRGB:
        // Blue is stored first, so byte 0 maps to float 2 and byte 2 to float 0.
        order[0] = 2;
        order[1] = 1;
        order[2] = 0;
        order[3] = 3;
        return 4;
    // Zero tells the callers to try another kind of format; the order array is then left unset and
    // must not be read.
    default: return 0;
    }
}

// Float formats: component count and whether components are halves.
int32_t FloatChannels(MTLPixelFormat format, bool& half)
{
    // Set before the switch so that the flag is defined on each path, including the one that
    // returns 0.
    half = false;
    switch (format)
    {
    case MTLPixelFormatR32Float:
    case MTLPixelFormatDepth32Float: return 1;
    case MTLPixelFormatRG32Float: return 2;
    case MTLPixelFormatRGBA32Float: return 4;
    case MTLPixelFormatR16Float: half = true; return 1;
    case MTLPixelFormatRG16Float: half = true; return 2;
    case MTLPixelFormatRGBA16Float: half = true; return 4;
    default: return 0;
    }
}
} // namespace

// Returns block width, block height and bytes per block. Formats with equal layouts share a case,
// so an sRGB variant takes the same space as its linear one.
MTLPixelFormatLayout MTLPixelFormatGetLayout(MTLPixelFormat format)
{
    switch (format)
    {
    case MTLPixelFormatA8Unorm:
    case MTLPixelFormatR8Unorm:
    case MTLPixelFormatR8Unorm_sRGB:
    case MTLPixelFormatStencil8: return {1, 1, 1};
    case MTLPixelFormatR16Unorm:
    case MTLPixelFormatR16Float:
    case MTLPixelFormatRG8Unorm:
    case MTLPixelFormatRG8Unorm_sRGB:
    case MTLPixelFormatB5G6R5Unorm:
    case MTLPixelFormatA1BGR5Unorm:
    case MTLPixelFormatABGR4Unorm: return {1, 1, 2};
    case MTLPixelFormatR32Uint:
    case MTLPixelFormatR32Float:
    case MTLPixelFormatRG16Unorm:
    case MTLPixelFormatRG16Float:
    case MTLPixelFormatRGBA8Unorm:
    case MTLPixelFormatRGBA8Unorm_sRGB:
    case MTLPixelFormatBGRA8Unorm:
    case MTLPixelFormatBGRA8Unorm_sRGB:
    case MTLPixelFormatRGB10A2Unorm:
    case MTLPixelFormatRG11B10Float:
    case MTLPixelFormatRGB9E5Float:
    case MTLPixelFormatDepth32Float:
    case MTLPixelFormatBGR10_XR:
    case MTLPixelFormatBGR10_XR_sRGB: return {1, 1, 4};
    case MTLPixelFormatRG32Uint:
    case MTLPixelFormatRG32Float:
    case MTLPixelFormatRGBA16Unorm:
    case MTLPixelFormatRGBA16Uint:
    case MTLPixelFormatRGBA16Float:
    case MTLPixelFormatBGRA10_XR:
    case MTLPixelFormatBGRA10_XR_sRGB: return {1, 1, 8};
    case MTLPixelFormatRGBA32Uint:
    case MTLPixelFormatRGBA32Float: return {1, 1, 16};
    // Two horizontal pixels share one 4-byte block, so a row 3 pixels wide takes 2 blocks, or 8
    // bytes.
    case MTLPixelFormatGBGR422: return {2, 1, 4};
    case MTLPixelFormatPVRTC_RGB_2BPP:
    case MTLPixelFormatPVRTC_RGB_2BPP_sRGB:
    case MTLPixelFormatPVRTC_RGBA_2BPP:
    case MTLPixelFormatPVRTC_RGBA_2BPP_sRGB: return {8, 4, 8};
    case MTLPixelFormatPVRTC_RGB_4BPP:
    case MTLPixelFormatPVRTC_RGB_4BPP_sRGB:
    case MTLPixelFormatPVRTC_RGBA_4BPP:
    case MTLPixelFormatPVRTC_RGBA_4BPP_sRGB:
    case MTLPixelFormatEAC_R11Unorm:
    case MTLPixelFormatEAC_R11Snorm:
    case MTLPixelFormatETC2_RGB8:
    case MTLPixelFormatETC2_RGB8_sRGB:
    case MTLPixelFormatETC2_RGB8A1:
    case MTLPixelFormatETC2_RGB8A1_sRGB: return {4, 4, 8};
    case MTLPixelFormatEAC_RG11Unorm:
    case MTLPixelFormatEAC_RG11Snorm:
    case MTLPixelFormatEAC_RGBA8:
    case MTLPixelFormatEAC_RGBA8_sRGB:
    case MTLPixelFormatASTC_4x4_sRGB:
    case MTLPixelFormatASTC_4x4_LDR: return {4, 4, 16};
    case MTLPixelFormatASTC_5x5_sRGB:
    case MTLPixelFormatASTC_5x5_LDR: return {5, 5, 16};
    case MTLPixelFormatASTC_6x6_sRGB:
    case MTLPixelFormatASTC_6x6_LDR: return {6, 6, 16};
    case MTLPixelFormatASTC_8x8_sRGB:
    case MTLPixelFormatASTC_8x8_LDR: return {8, 8, 16};
    case MTLPixelFormatASTC_10x10_sRGB:
    case MTLPixelFormatASTC_10x10_LDR: return {10, 10, 16};
    case MTLPixelFormatASTC_12x12_sRGB:
    case MTLPixelFormatASTC_12x12_LDR: return {12, 12, 16};
    // The block size stays 1 x 1 so that the divisions in the size functions remain valid; the
    // zero byte count makes their results 0.
    default: return {1, 1, 0};
    }
}

uint32_t MTLPixelFormatRowBytes(MTLPixelFormat format, uint32_t width)
{
    const MTLPixelFormatLayout layout = MTLPixelFormatGetLayout(format);
    // Rounds up to whole blocks: 12 pixels of ASTC 5x5 give (12 + 4) / 5 = 3 blocks, or 48 bytes.
    // A width of 0 still counts as one block.
    return std::max(1u, (width + layout.blockWidth - 1) / layout.blockWidth) * layout.bytesPerBlock;
}

uint32_t MTLPixelFormatImageBytes(MTLPixelFormat format, uint32_t width, uint32_t height)
{
    const MTLPixelFormatLayout layout = MTLPixelFormatGetLayout(format);
    // Rows are counted in blocks too: 12 x 7 pixels of ASTC 5x5 take 48 * 2 = 96 bytes.
    return MTLPixelFormatRowBytes(format, width) * std::max(1u, (height + layout.blockHeight - 1) / layout.blockHeight);
}

bool MTLPixelFormatIsDepthOrStencil(MTLPixelFormat format)
{
    return format == MTLPixelFormatDepth32Float || format == MTLPixelFormatStencil8;
}

// Writes just the bytes of one texel, so the buffer must hold the format's bytesPerBlock. On false
// nothing has been written.
bool MTLPixelFormatEncode(MTLPixelFormat format, const float value[4], uint8_t* texel)
{
    int32_t order[4];
    if (const int32_t count = Unorm8Channels(format, order); count > 0)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            const float channel = value[order[i]];
            // Alpha is linear even in sRGB formats, so float 3 skips the curve.
            texel[i] = ToUnorm8(IsSRGB(format) && order[i] != 3 ? LinearToSRGB(channel) : channel);
        }
        return true;
    }
    if (format == MTLPixelFormatStencil8)
    {
        texel[0] = static_cast<uint8_t>(value[0]);
        return true;
    }
    bool half = false;
    if (const int32_t count = FloatChannels(format, half); count > 0)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            if (half)
            {
                const uint16_t bits = FloatToHalf(value[i]);
                // Copied bytewise because the texel pointer has no guaranteed alignment for 16-bit
                // or 32-bit access.
                std::memcpy(texel + 2 * i, &bits, 2);
            }
            else
                std::memcpy(texel + 4 * i, &value[i], 4);
        }
        return true;
    }
    return false;
}

bool MTLPixelFormatDecode(MTLPixelFormat format, const uint8_t* texel, float value[4])
{
    // Channels the format lacks keep these defaults: R8 decodes to (r, 0, 0, 1) and A8 to (0, 0,
    // 0, a). They also remain when the function returns false.
    value[0] = value[1] = value[2] = 0.0f;
    value[3] = 1.0f;
    int32_t order[4];
    if (const int32_t count = Unorm8Channels(format, order); count > 0)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            const float channel = static_cast<float>(texel[i]) / 255.0f;
            // The order array is used in reverse here: byte i goes to the float it was encoded
            // from, so BGRA8 comes out as RGBA.
            value[order[i]] = IsSRGB(format) && order[i] != 3 ? SRGBToLinear(channel) : channel;
        }
        return true;
    }
    if (format == MTLPixelFormatStencil8)
    {
        // The stencil value is passed as a plain number from 0 to 255, not scaled to 0..1, which
        // matches the encoder.
        value[0] = texel[0];
        return true;
    }
    bool half = false;
    if (const int32_t count = FloatChannels(format, half); count > 0)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            if (half)
            {
                uint16_t bits;
                std::memcpy(&bits, texel + 2 * i, 2);
                value[i] = HalfToFloat(bits);
            }
            else
                std::memcpy(&value[i], texel + 4 * i, 4);
        }
        return true;
    }
    return false;
}
