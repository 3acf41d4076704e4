#pragma once
// The twelve words that describe a render texture, passed whole to the texture, the temporary
// pool and the stereo pair, and the table of render-texture formats. Any thread (plain data).
#include <cstdint>

struct GraphicsCaps;

struct RenderTextureDesc
{
    int32_t width = 256;
    int32_t height = 256;
    int32_t antiAliasing = 1;
    int32_t volumeDepth = 1;
    int32_t bindMS = 0;
    int32_t colorFormat = 0;
    // 0 none, 1 16-bit, 2 32-bit.
    int32_t depthFormat = 0;
    // 2 2D, 3 3D, 4 cube, 5 2D array, 6 cube array.
    int32_t dimension = 2;
    int32_t shadowSamplingMode = 2;
    // Nonzero: one texture per eye (1) or another stereo use.
    int32_t vrUsage = 0;
    // RenderTextureCreationFlags.
    uint32_t flags = 0x82;
    // RenderTextureMemoryless.
    uint32_t memoryless = 0;
};
static_assert(sizeof(RenderTextureDesc) == 48);

inline constexpr int32_t kRenderTextureFormatCount = 28;
inline constexpr int32_t kRTFormatARGB32 = 0;
inline constexpr int32_t kRTFormatDepth = 1;
inline constexpr int32_t kRTFormatARGBHalf = 2;
inline constexpr int32_t kRTFormatShadowMap = 3;
inline constexpr int32_t kRTFormatDefault = 7;
inline constexpr int32_t kRTFormatARGB2101010 = 8;
inline constexpr int32_t kRTFormatDefaultHDR = 9;
inline constexpr int32_t kRTFormatARGBFloat = 11;
inline constexpr int32_t kRTFormatRGFloat = 12;
inline constexpr int32_t kRTFormatRGHalf = 13;
inline constexpr int32_t kRTFormatRFloat = 14;
inline constexpr int32_t kRTFormatRHalf = 15;
inline constexpr int32_t kRTFormatRGB111110Float = 22;
// 24-bit depth, 4 bytes a pixel.
inline constexpr int32_t kDepthFormat24 = 2;
inline constexpr int32_t kDepthFormatCount = 3;

// Bytes per pixel of a colour format; 0 outside the table.
int32_t GetRenderTextureFormatBytesPerPixel(int32_t format);
// The device's graphics format of a colour format, sRGB or linear; the linear one where the format
// has no sRGB form, 0 outside the table.
uint32_t GetRenderTextureGraphicsFormat(int32_t format, bool sRGB);
// Whether the device renders the format's linear graphics format.
bool CanRenderRenderTextureFormat(const GraphicsCaps& caps, int32_t format);
// Bytes per pixel of a depth format (0, 2, 4) and its graphics format (0, 88, 90).
int32_t GetDepthFormatBytesPerPixel(int32_t depthFormat);
uint32_t GetDepthGraphicsFormat(int32_t depthFormat);
