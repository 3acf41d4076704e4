#pragma once
// The camera image of a session file: RGBA pixels turned into the pixel buffer the frames carry,
// bi-planar full-range "420f" (BT.601: Y of each pixel, Cb and Cr of each 2x2 block's mean) or
// BGRA, with the rows of each plane optionally padded. Any thread.
#include "Platform/CoreVideo/CVPixelBuffer.h"

#include <cstdint>

// Tightly packed RGBA rows (4 bytes a pixel, alpha ignored). The buffer's own status otherwise:
// odd sides are refused for "420f".
CVReturn MakeARCapturedImage(const uint8_t* rgba, uint32_t width, uint32_t height, uint32_t pixelFormat,
                             uint32_t rowPadding, CVPixelBufferRef* out);
