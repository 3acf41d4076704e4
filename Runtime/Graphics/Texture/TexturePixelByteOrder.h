#pragma once
// Pixels stored in the other byte order.
#include "Runtime/Graphics/Formats/TextureFormat.h"

#include <cstddef>
#include <cstdint>

// Swaps, in place, the 16-bit words of ARGB4444, RGB565 and RGBA4444 pixels and the 32-bit words
// of ARGBFloat pixels; the bytes of every other format are stored in their own order and stay.
void SwapTexturePixelBytes(uint8_t* data, size_t size, TextureFormat format);
