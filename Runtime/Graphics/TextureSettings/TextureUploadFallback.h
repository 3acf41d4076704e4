#pragma once
// The upload fallback of devices that cannot sample a stored format: the format to upload
// instead, and each level converted into it. Render thread (or main thread without one).
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Graphics/Formats/GfxPixelFormat.h"

#include <cstdint>

// The stored format when the device samples it, else the first sampleable format on its
// fallback chain (0 when there is none). Prints the decompression warning when that replaces a
// compressed format and `warn` is set (once per upload call; sub-rectangle updates pass false).
GfxPixelFormat FindUploadFormat(GfxPixelFormat storedFormat, bool warn);

// One level (depth images of width x height) of the stored format converted into the upload
// format, in a buffer of ComputeGfxPixelFormatImageSize3D bytes that is zeroed first, so a
// conversion that fails uploads zeros. Returns the conversion's result.
bool ConvertUploadLevel(GfxPixelFormat storedFormat, GfxPixelFormat uploadFormat, const uint8_t* pixels, int32_t width,
                        int32_t height, int32_t depth, dynamic_array<uint8_t>& converted);
