#pragma once
// One pixel of a texture format to and from the two colour records, as scripts read and write
// texture pixels. No colour-space conversion. Unsupported formats log the system's message and
// write nothing (reads then give white). Pure; any thread.
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Math/Color.h"

#include <cstdint>

void WritePixelFromColor32(uint8_t* destination, ColorRGBA32 color, TextureFormat format);
void WritePixelFromColor(uint8_t* destination, const ColorRGBAf& color, TextureFormat format);
ColorRGBA32 ReadPixelAsColor32(const uint8_t* source, TextureFormat format);
ColorRGBAf ReadPixelAsColor(const uint8_t* source, TextureFormat format);

// RGB9E5 shared-exponent packing of three non-negative channels.
uint32_t PackRGB9E5(float r, float g, float b);
ColorRGBAf UnpackRGB9E5(uint32_t packed);

inline constexpr const char* kUnsupportedWriteFormatMessage =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
inline constexpr const char* kUnsupportedReadFormatMessage =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, RGBAHalf or one of "
    "supported compressed formats.";
