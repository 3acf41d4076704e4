#pragma once
// Test-only: crunched containers made by the encoder.
#include "Platform/Crunch/Crunch.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// A container of width x height with the full chain of `levels` and `faces` faces; every byte of
// level l of face f is 16 f + l + 1. Any bytes are valid DXT1 blocks.
inline std::vector<uint8_t> CrunchContainer(uint32_t width, uint32_t height, uint32_t levels, uint32_t faces,
                                            uint32_t version = 1, uint32_t format = Crunch::kFormatDXT1)
{
    Crunch::TextureInfo info;
    info.width = width;
    info.height = height;
    info.levels = levels;
    info.faces = faces;
    info.format = format;
    info.bytesPerBlock = Crunch::GetBytesPerBlock(format);
    info.userData0 = version;
    std::vector<std::vector<uint8_t>> blocks;
    for (uint32_t level = 0; level < levels; ++level)
        for (uint32_t face = 0; face < faces; ++face)
        {
            const uint32_t w = std::max(width >> level, 1u), h = std::max(height >> level, 1u);
            blocks.emplace_back(size_t((w + 3) / 4) * ((h + 3) / 4) * info.bytesPerBlock,
                                uint8_t(16 * face + level + 1));
        }
    return Crunch::Encode(info, blocks);
}
