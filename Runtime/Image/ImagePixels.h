#pragma once
// Reading and writing pixels and rectangles of one mip level, as the script-facing texture calls
// do. `data`, `width`, `height` and `format` describe the level; rows are width x bytes per
// pixel apart, and compressed levels hold GetPixelAccessLevelSize bytes. Compressed levels are read by
// decompressing the blocks that cover the request (PVRTC only whole). Failures log the system's
// message and write nothing. Main thread or any thread that owns the pixels.
#include "Runtime/Graphics/Formats/TextureFormat.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Math/Color.h"

#include <cstdint>

// The bytes a level must hold for these reads: CalculateImageSize, with the crunched ETC formats
// counted as the ETC blocks they hold once loaded.
int64_t GetPixelAccessLevelSize(int32_t width, int32_t height, TextureFormat format);

// A coordinate wrapped (repeat) or clamped into 0 .. size - 1; 0 when size is below 1.
int32_t WrapOrClampPixelCoordinate(int32_t coordinate, int32_t size, bool clamp);

void SetImagePixel(const ImageReference& image, int32_t x, int32_t y, bool clampX, bool clampY,
                   const ColorRGBAf& color);
ColorRGBAf GetImagePixel(const uint8_t* data, int32_t width, int32_t height, TextureFormat format, bool clampX,
                         bool clampY, int32_t x, int32_t y);
ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int32_t width, int32_t height, TextureFormat format, bool clampX,
                                 bool clampY, float u, float v);
// w x h colours in row-major order.
bool GetImagePixels(const uint8_t* data, int32_t width, int32_t height, TextureFormat format, int32_t x, int32_t y,
                    int32_t w, int32_t h, ColorRGBAf* colors);
bool GetImagePixels32(const uint8_t* data, int32_t width, int32_t height, TextureFormat format, int32_t x, int32_t y,
                      int32_t w, int32_t h, ColorRGBA32* colors);
// count is the length of colors.
bool SetImagePixels(uint8_t* data, int32_t width, int32_t height, TextureFormat format, int32_t x, int32_t y, int32_t w,
                    int32_t h, int64_t count, const ColorRGBAf* colors);
