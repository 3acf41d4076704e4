#pragma once
// Building the mip levels of an uncompressed texture on the CPU from its level 0. `data` holds
// the whole chain (CalculateMipMapsSize bytes for a 2D texture; each 3D level has
// max(depth >> i, 1) slices). Callers refuse compressed textures. Any thread owning the pixels.
#include "Runtime/Graphics/Formats/TextureFormat.h"

#include <cstdint>

void BuildMipMaps(uint8_t* data, int32_t width, int32_t height, int32_t depth, TextureFormat format);
