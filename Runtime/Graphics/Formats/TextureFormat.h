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
struct TextureFormatLayout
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

const TextureFormatLayout& GetTextureFormatLayout(TextureFormat format);

// Pure queries of the format tables; any thread.
uint32_t GetRowBytesFromWidthAndFormat(int32_t width, TextureFormat format);
// 0 for compressed formats.
uint32_t GetBytesPerPixelUncompressed(TextureFormat format);
bool IsValidTextureFormat(TextureFormat format);
// Block-compressed formats, PVRTC, ETC/EAC, ASTC and Crunch (not the ETC variants 60 and 61).
bool IsCompressedTextureFormat(TextureFormat format);
bool IsCrunchedTextureFormat(TextureFormat format);
bool IsPVRTCTextureFormat(TextureFormat format);
bool IsASTCTextureFormat(TextureFormat format);
// The pixel edge of an ASTC format's square blocks; 0 for other formats.
int32_t GetASTCBlockEdge(TextureFormat format);
// The alignment, in pixels, that regions of the format respect.
int32_t GetTextureFormatBlockSize(TextureFormat format);
// The smallest width or height a mip level of the format keeps on the device.
int32_t GetMinimumTextureMipSizeForFormat(TextureFormat format);
bool IsHDRTextureFormat(TextureFormat format);
bool IsHalfTextureFormat(TextureFormat format);
bool IsFloatTextureFormat(TextureFormat format);
bool HasAlphaTextureFormat(TextureFormat format);

// Zeroed bytes that image buffers allocate after their pixels.
inline constexpr int32_t kImageAllocationPadding = 16;
inline int32_t GetImageAllocationPadding() { return kImageAllocationPadding; }

// Bytes of one image of width x height; 0 when a size is below 1 or the format has no computable
// size (Crunch, unassigned values).
int64_t CalculateImageSize(int32_t width, int32_t height, TextureFormat format);
// Level `level` of a chain: CalculateImageSize of max(width >> level, 1) x max(height >> level, 1).
int64_t ComputeTextureLevelSize(int32_t width, int32_t height, TextureFormat format, int32_t level);
// Levels 0 .. mipCount - 1 stored one after another; 0 when width or height is below 1.
int64_t CalculateMipMapsSize(int32_t width, int32_t height, TextureFormat format, int32_t mipCount);
// floor(log2(max of the three)) + 1; 0 when all three are 0.
int32_t CalculateMipMapCount3D(uint32_t width, uint32_t height, uint32_t depth);
// The size of a full 2D chain.
int64_t ComputeTextureFullChainSize(int32_t width, int32_t height, TextureFormat format);

// The destination formats ReadPixels can write on a device of the given renderer type.
bool CanReadPixelsIntoFormat(TextureFormat format, int32_t rendererType);
// Render-texture formats (their own enumeration).
bool IsDepthRTFormat(int32_t renderTextureFormat);
bool IsHalfOrFloatRTFormat(int32_t renderTextureFormat);
