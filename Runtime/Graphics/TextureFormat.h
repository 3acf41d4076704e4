#pragma once
// Pixel formats of textures and images. Values are serialized as int32 and are binding;
// 1000 to 1002 are layouts that only the image and conversion code uses.
#include <cstdint>

enum TextureFormat : int32_t
{
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatBGR24 = 8,
    kTexFormatR16 = 9,
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatRGBA4444 = 13,
    kTexFormatBGRA32 = 14,
    kTexFormatRHalf = 15,
    kTexFormatRGHalf = 16,
    kTexFormatRGBAHalf = 17,
    kTexFormatRFloat = 18,
    kTexFormatRGFloat = 19,
    kTexFormatRGBAFloat = 20,
    kTexFormatYUY2 = 21,
    kTexFormatRGB9e5Float = 22,
    kTexFormatRGBFloat = 23,
    kTexFormatBC6H = 24,
    kTexFormatBC7 = 25,
    kTexFormatBC4 = 26,
    kTexFormatBC5 = 27,
    kTexFormatDXT1Crunched = 28,
    kTexFormatDXT5Crunched = 29,
    kTexFormatPVRTC_RGB2 = 30,
    kTexFormatPVRTC_RGBA2 = 31,
    kTexFormatPVRTC_RGB4 = 32,
    kTexFormatPVRTC_RGBA4 = 33,
    kTexFormatETC_RGB4 = 34,
    // 35 to 40 are not assigned.
    kTexFormatEAC_R = 41,
    kTexFormatEAC_R_SIGNED = 42,
    kTexFormatEAC_RG = 43,
    kTexFormatEAC_RG_SIGNED = 44,
    kTexFormatETC2_RGB = 45,
    kTexFormatETC2_RGBA1 = 46,
    kTexFormatETC2_RGBA8 = 47,
    kTexFormatASTC_RGB_4x4 = 48,
    kTexFormatASTC_RGB_5x5 = 49,
    kTexFormatASTC_RGB_6x6 = 50,
    kTexFormatASTC_RGB_8x8 = 51,
    kTexFormatASTC_RGB_10x10 = 52,
    kTexFormatASTC_RGB_12x12 = 53,
    kTexFormatASTC_RGBA_4x4 = 54,
    kTexFormatASTC_RGBA_5x5 = 55,
    kTexFormatASTC_RGBA_6x6 = 56,
    kTexFormatASTC_RGBA_8x8 = 57,
    kTexFormatASTC_RGBA_10x10 = 58,
    kTexFormatASTC_RGBA_12x12 = 59,
    kTexFormatETC_RGB4_Variant = 60,
    kTexFormatETC_RGBA8_Variant = 61,
    kTexFormatRG16 = 62,
    kTexFormatR8 = 63,
    kTexFormatETC_RGB4Crunched = 64,
    kTexFormatETC2_RGBA8Crunched = 65,
    kTexFormatPublicEnd = 66,

    // Internal layouts: ABGR32 bytes A, B, G, R; Internal8 one luminance byte; ARGB1555 one
    // 16-bit word with alpha in the top bit.
    kTexFormatInternalBegin = 1000,
    kTexFormatABGR32 = 1000,
    kTexFormatInternal8 = 1001,
    kTexFormatARGB1555 = 1002,
    kTexFormatInternalEnd = 1003,
};

// 0 for block-compressed and unassigned values.
uint32_t GetBytesFromTextureFormat(TextureFormat format);

// Channel layout of one pixel. Masks are bit masks of one native-endian word of the pixel's
// bytes (3-byte pixels occupy the low 24 bits). Formats without a record get the default one:
// no kind, no channels, 0 bytes.
struct TextureFormatDescription
{
    bool hasByteChannels = false; // 8-bit channels or bit fields of one word
    bool hasFloat32Channels = false;
    bool hasFloat16Channels = false;
    uint32_t bytesPerPixel = 0;
    bool isLuminanceFormat = false;
    uint32_t luminanceMask = 0;
    uint32_t alphaMask = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
};

const TextureFormatDescription& GetTextureFormatDescription(TextureFormat format);
