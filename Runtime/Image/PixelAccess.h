#pragma once
// One pixel of a texture format to and from the two colour records, as scripts read and write
// texture pixels. No colour-space conversion. Unsupported formats log the system's message and
// write nothing (reads then give white). Pure; any thread.
#include "Runtime/Graphics/Formats/TextureFormat.h"
#include "Runtime/Math/Color.h"

#include <cstdint>

void WritePixelFromColor32(uint8_t* destination, ColorRGBA32 color, TextureFormat format);
void WritePixelFromColor(uint8_t* destination, const ColorRGBAf& color, TextureFormat format);
ColorRGBA32 ReadPixelAsColor32(const uint8_t* source, TextureFormat format);
ColorRGBAf ReadPixelAsColor(const uint8_t* source, TextureFormat format);

// Packs red, green and blue (clamped to 0 .. 65408) into the 32-bit shared-exponent layout of
// format 22 at destination (4 bytes, little-endian).
void PackRGB9E5(const ColorRGBAf& color, uint8_t* destination);
ColorRGBAf UnpackRGB9E5(uint32_t packed);

inline constexpr const char* kUnsupportedWriteFormatMessage =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
inline constexpr const char* kUnsupportedReadFormatMessage =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, RGBAHalf or one of "
    "supported compressed formats.";
