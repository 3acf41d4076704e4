#pragma once
// Software decoding of PVRTC (version 1) 2 and 4 bits-per-pixel textures into 8-bit RGBA. The
// whole level is decoded at once: colours interpolate across neighbouring blocks, wrapping at the
// edges. Stateless; any thread.
#include <cstddef>
#include <cstdint>

// Blocks of the level's grid: max(width / blockWidth, 2) x max(height / 4, 2), 8 bytes each.
int64_t GetPVRTCDataSize(int32_t width, int32_t height, bool twoBitsPerPixel);

// Writes width x height pixels, rows destinationWidth x 4 bytes apart. False, writing nothing,
// when a size is below 1, sourceBytes is smaller than the grid or the destination is narrower
// than the image.
bool DecompressPVRTC(const uint8_t* source, size_t sourceBytes, int32_t width, int32_t height, bool twoBitsPerPixel,
                     uint8_t* destination, int32_t destinationWidth);
