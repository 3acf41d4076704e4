#pragma once
// Images the writer draws itself, as PNG files: RGBA8 pixels painted from each pixel centre's
// coordinates and encoded with libpng.
#include <cstdint>
#include <cstring>
#include <vector>

// The PNG file of RGBA8 pixels, rows from the top; empty when it cannot be encoded.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& pixels);

// RGBA8 pixels, rows from the top, made by the painter from the pixel centre's coordinates in
// 0..1 (y upwards) as 0xRRGGBBAA.
template <typename Painter> std::vector<uint8_t> PaintImage(int width, int height, Painter paint)
{
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const uint32_t rgba = paint((x + 0.5) / width, 1.0 - (y + 0.5) / height);
            const uint8_t bytes[4] = {uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba)};
            std::memcpy(&pixels[(size_t(y) * size_t(width) + size_t(x)) * 4], bytes, 4);
        }
    }
    return pixels;
}

// The painted image as a PNG file.
template <typename Painter> std::vector<uint8_t> PaintPng(int width, int height, Painter paint)
{
    return EncodePng(width, height, PaintImage(width, height, paint));
}
