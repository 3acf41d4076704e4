/*
 * Builds each mip level from the one before it, inside a single buffer where the levels lie back
 * to back. A level with one slice is shrunk by a bilinear blit. A deeper level has its slices
 * blitted in pairs, the second of each pair into a scratch slice that is then averaged into the
 * first. A zero width or height logs a warning; other unusable input returns silently.
 */
#include "Runtime/Image/BuildMipMaps.h"

#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Image/HalfToFloat.h"
#include "Runtime/Image/ImageOps.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
ImageReference Slice(uint8_t* data, int32_t width, int32_t height, TextureFormat format)
{
    return ImageReference(width, height, width * int32_t(GetBytesFromTextureFormat(format)), format, data);
}

// a becomes the average of a and b, in the format's own precision.
void AverageInPlace(uint8_t* a, const uint8_t* b, size_t bytes, TextureFormat format)
{
    // Half and float values must be averaged as numbers, since averaging their raw bytes would mix
    // exponent and mantissa bits. The memcpy calls avoid any alignment demand on the byte buffers.
    if (IsHalfTextureFormat(format))
    {
        for (size_t i = 0; i + 1 < bytes; i += 2)
        {
            uint16_t x, y;
            std::memcpy(&x, a + i, 2);
            std::memcpy(&y, b + i, 2);
            const uint16_t mean = FloatToHalf((HalfToFloat(x) + HalfToFloat(y)) * 0.5f);
            std::memcpy(a + i, &mean, 2);
        }
        return;
    }
    if (IsFloatTextureFormat(format))
    {
        for (size_t i = 0; i + 3 < bytes; i += 4)
        {
            float x, y;
            std::memcpy(&x, a + i, 4);
            std::memcpy(&y, b + i, 4);
            const float mean = (x + y) * 0.5f;
            std::memcpy(a + i, &mean, 4);
        }
        return;
    }
    // The sum is an int, so it cannot overflow a byte, and the shift rounds down: 10 and 21 give
    // 31 >> 1 = 15.
    for (size_t i = 0; i < bytes; ++i)
        a[i] = static_cast<uint8_t>((a[i] + b[i]) >> 1);
}
} // namespace

void BuildMipMaps(uint8_t* data, int32_t width, int32_t height, int32_t depth, TextureFormat format)
{
    if (width == 0 || height == 0)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "Invalid width (%d) or height (%d) used for creating mipmaps.", width,
                      height);
        WarningString(message);
        return;
    }
    if (width < 0 || height < 0 || depth < 0 || data == nullptr)
        return;
    const int32_t levels = CalculateMipMapCount3D(uint32_t(width), uint32_t(height), uint32_t(depth));
    if (levels < 2 || !IsImageFormat(format))
        return;
    const size_t bytesPerPixel = GetBytesFromTextureFormat(format);
    dynamic_array<uint8_t> scratch(kMemTempAlloc);
    int32_t w = width, h = height, d = std::max(depth, 1);
    uint8_t* level = data;
    for (int32_t i = 0; i + 1 < levels; ++i)
    {
        // Each dimension stops at 1 on its own, so 4 x 1 goes to 2 x 1 and then 1 x 1.
        const int32_t nw = std::max(w / 2, 1), nh = std::max(h / 2, 1), nd = std::max(d / 2, 1);
        const size_t sliceBytes = size_t(w) * size_t(h) * bytesPerPixel;
        const size_t nextSliceBytes = size_t(nw) * size_t(nh) * bytesPerPixel;
        uint8_t* next = level + sliceBytes * size_t(d);
        if (d < 2)
            ImageOps::Blit(Slice(level, w, h, format), Slice(next, nw, nh, format), kImageBlitBilinear);
        else
        {
            // Sized once: later slices are never larger than this one.
            if (scratch.empty())
                scratch.resize_uninitialized(nextSliceBytes);
            // An odd last slice is not read: d = 3 gives nd = 1, which uses slices 0 and 1.
            for (int32_t j = 0; j < nd; ++j)
            {
                uint8_t* target = next + size_t(j) * nextSliceBytes;
                ImageOps::Blit(Slice(level + size_t(2 * j) * sliceBytes, w, h, format), Slice(target, nw, nh, format),
                               kImageBlitBilinear);
                ImageOps::Blit(Slice(level + size_t(2 * j + 1) * sliceBytes, w, h, format),
                               Slice(scratch.data(), nw, nh, format), kImageBlitBilinear);
                AverageInPlace(target, scratch.data(), nextSliceBytes, format);
            }
        }
        w = nw;
        h = nh;
        d = nd;
        level = next;
    }
}
