#pragma once
// The GI float image record: int32 width, int32 height, then, when width x height > 0, that many
// 32-bit values. The pixels come from the kit's allocator. Main thread.
#include "Platform/Enlighten/GeoStream.h"

#include <cstdint>

struct GIFloatImage
{
    int32_t width = 0;
    int32_t height = 0;
    float* pixels = nullptr;
};

// Through the kit's allocator; null when it refuses.
GIFloatImage* CreateGIFloatImage();
// Frees the pixels and the record; null is ignored.
void DestroyGIFloatImage(GIFloatImage* image);
// False for negative sizes or pixels the bytes left cannot hold; the image then holds none.
bool ReadGIFloatImage(Geo::IGeoStream& stream, GIFloatImage& image);
