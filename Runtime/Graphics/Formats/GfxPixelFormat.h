#pragma once
// The graphics devices' pixel formats, one constant descriptor row each. The rows are fixed for
// the life of the process and may be read from any thread. The accessors do not range-check:
// a format must be below kGfxPixelFormatCount and a texture format below kTexFormatPublicEnd.
#include "Runtime/Graphics/Formats/TextureFormat.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

// Row numbers are binding: devices, capability words and stored data refer to them.
enum GfxPixelFormat : uint32_t
{
    kGfxPixelFormatNone = 0,
    kGfxPixelFormatCount = 145,
};

// The render texture format value of rows that have no render texture layout.
inline constexpr uint32_t kGfxRenderTextureFormatNone = 28;

enum GfxPixelFormatSwizzle : uint32_t
{
    kGfxSwizzleR = 0,
    kGfxSwizzleG = 1,
    kGfxSwizzleB = 2,
    kGfxSwizzleA = 3,
    kGfxSwizzleZero = 4,
    kGfxSwizzleOne = 5,
};

enum GfxPixelFormatFlags : uint32_t
{
    kGfxPixelFormatFlagCompressed = 1u << 0,
    kGfxPixelFormatFlagPacked = 1u << 1,
    kGfxPixelFormatFlagSRGB = 1u << 2,
    kGfxPixelFormatFlagNormalized = 1u << 3,
    kGfxPixelFormatFlagUnsigned = 1u << 4,
    kGfxPixelFormatFlagSigned = 1u << 5,
    kGfxPixelFormatFlagInteger = 1u << 6,
    kGfxPixelFormatFlagFloat = 1u << 7,
    kGfxPixelFormatFlagDepth = 1u << 8,
    kGfxPixelFormatFlagStencil = 1u << 9,
    // An image is never smaller than one block in width and height.
    kGfxPixelFormatFlagBlockMinimum = 1u << 10,
};

struct GfxPixelFormatDesc
{
    uint8_t blockSize; // bytes per block; bytes per pixel when uncompressed
    uint8_t blockWidth;
    uint8_t blockHeight;
    uint8_t blockDepth;
    // Selectors of the red, green, blue and alpha outputs (GfxPixelFormatSwizzle).
    uint32_t swizzle[4];
    uint32_t fallbackFormat; // 0 = none
    uint32_t alphaFormat;    // the row itself when it has alpha; 0 = none
    uint32_t textureFormat;  // 0 = none
    uint32_t renderTextureFormat;
    uint8_t colorComponents;
    uint8_t alphaComponents;
    const char* shortName; // names packed and compressed layouts; empty for the others
    uint32_t flags;        // GfxPixelFormatFlags
};

const GfxPixelFormatDesc& GetGfxPixelFormatDesc(GfxPixelFormat format);

inline uint32_t GetGfxPixelFormatBlockSize(GfxPixelFormat format) { return GetGfxPixelFormatDesc(format).blockSize; }
inline uint32_t GetGfxPixelFormatColorComponents(GfxPixelFormat format)
{
    return GetGfxPixelFormatDesc(format).colorComponents;
}
inline uint32_t GetGfxPixelFormatAlphaComponents(GfxPixelFormat format)
{
    return GetGfxPixelFormatDesc(format).alphaComponents;
}
inline TextureFormat GetGfxPixelFormatTextureFormat(GfxPixelFormat format)
{
    return TextureFormat(GetGfxPixelFormatDesc(format).textureFormat);
}

inline bool HasGfxPixelFormatFlag(GfxPixelFormat format, uint32_t flag)
{
    return (GetGfxPixelFormatDesc(format).flags & flag) != 0;
}
inline bool IsGfxPixelFormatCompressed(GfxPixelFormat format)
{
    return HasGfxPixelFormatFlag(format, kGfxPixelFormatFlagCompressed);
}
inline bool IsGfxPixelFormatSRGB(GfxPixelFormat format)
{
    return HasGfxPixelFormatFlag(format, kGfxPixelFormatFlagSRGB);
}
inline bool IsGfxPixelFormatFloat(GfxPixelFormat format)
{
    return HasGfxPixelFormatFlag(format, kGfxPixelFormatFlagFloat);
}
inline bool IsGfxPixelFormatDepth(GfxPixelFormat format)
{
    return HasGfxPixelFormatFlag(format, kGfxPixelFormatFlagDepth);
}
inline bool IsGfxPixelFormatStencil(GfxPixelFormat format)
{
    return HasGfxPixelFormatFlag(format, kGfxPixelFormatFlagStencil);
}

// Float formats whose bytes per component are 4 (depth formats included), or 2.
bool IsGfxPixelFormat32BitFloat(GfxPixelFormat format);
bool IsGfxPixelFormatHalfFloat(GfxPixelFormat format);
// True unless the format is normalized without being an integer format.
bool IsGfxPixelFormatNonNormalized(GfxPixelFormat format);
// The 16-bit colour layouts the OpenGL ES device uploads without a texture swizzle.
bool IsGfxPixelFormat16BitColor(GfxPixelFormat format);

// The smallest width and height an image of the format has.
uint32_t GetGfxPixelFormatMinimumSize(GfxPixelFormat format);
uint64_t ComputeGfxPixelFormatImageSize(int32_t width, int32_t height, GfxPixelFormat format);
uint64_t ComputeGfxPixelFormatImageSize3D(int32_t width, int32_t height, int32_t depth, GfxPixelFormat format);

// A readable name such as "RGBA8 UNorm" or "RGB Compressed ETC2 sRGB".
EngineString GetGfxPixelFormatDescription(GfxPixelFormat format);

// colorSpace 1 asks for the sRGB row where the texture format has one.
GfxPixelFormat GetGfxPixelFormatForTextureFormat(TextureFormat textureFormat, int32_t colorSpace);
