#pragma once
// Converting images between two graphics pixel formats: by decompression when the source is
// block-compressed, by an image blit otherwise. The device's upload fallback uses it when it
// cannot sample the stored format. Any thread; only constant tables are shared.
#include "Runtime/Graphics/Formats/GfxPixelFormat.h"

#include <cstdint>

// Converts imageCount images of width x height. A compressed source converts only its first
// image, with rows of width x destination bytes per pixel, and returns the decompression's
// result; otherwise each image is blitted (rows of the given row bytes) and the result is true.
bool ConvertGfxPixelFormatImages(GfxPixelFormat sourceFormat, const uint8_t* source, GfxPixelFormat destinationFormat,
                                 uint8_t* destination, int32_t destinationRowBytes, int32_t width, int32_t height,
                                 int32_t imageCount);
// The same with tightly packed destination rows.
bool ConvertGfxPixelFormatImagesTight(GfxPixelFormat sourceFormat, const uint8_t* source,
                                      GfxPixelFormat destinationFormat, uint8_t* destination, int32_t width,
                                      int32_t height, int32_t imageCount);

// The console line that announces a decompressed upload, naming the format's description.
void WarnFormatDecompressed(GfxPixelFormat format);

// Format usage index u of GraphicsCaps::IsFormatSupported: the capability bit and sample count.
struct FormatUsageEntry
{
    uint32_t capabilityBit;
    int32_t sampleCount;
};
inline constexpr int32_t kFormatUsageCount = 4;
const FormatUsageEntry& GetFormatUsageEntry(int32_t usage);
// The usage whose sample count is equal; 0 when none is.
int32_t GetFormatUsageForSampleCount(int32_t sampleCount);
