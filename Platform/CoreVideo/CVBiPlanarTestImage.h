#pragma once
// A patterned "420f" buffer for the caches' tests: luma byte (x, y) is 3x + 7y, chroma pair (x, y)
// is (100 + x + 5y, 200 - x - 5y), and every padding byte is 0xEE, so a copy that takes padding
// shows. Main thread.
#include "Platform/CoreVideo/CVPixelBuffer.h"

#include <gtest/gtest.h>

inline uint8_t BiPlanarTestLuma(uint32_t x, uint32_t y) { return static_cast<uint8_t>(3 * x + 7 * y); }
inline uint8_t BiPlanarTestChroma(uint32_t x, uint32_t y, uint32_t channel)
{
    return static_cast<uint8_t>(channel == 0 ? 100 + x + 5 * y : 200 - x - 5 * y);
}

inline CVPixelBufferRef MakeBiPlanarTestImage(uint32_t width, uint32_t height, uint32_t rowPadding)
{
    CVPixelBufferAttributes attributes;
    attributes.pixelFormat = kCVPixelFormatType_420YpCbCr8BiPlanarFullRange;
    attributes.width = width;
    attributes.height = height;
    attributes.rowPadding = rowPadding;
    CVPixelBufferRef buffer;
    EXPECT_EQ(CVPixelBufferCreate(width, height, kCVPixelFormatType_420YpCbCr8BiPlanarFullRange, attributes, &buffer),
              kCVReturnSuccess);
    if (!buffer)
        return buffer;
    for (size_t plane = 0; plane < 2; ++plane)
    {
        uint8_t* rows = buffer->BaseAddressOfPlane(plane);
        const size_t stride = buffer->BytesPerRowOfPlane(plane);
        const uint32_t texelBytes = plane == 0 ? 1 : 2;
        for (uint32_t y = 0; y < buffer->HeightOfPlane(plane); ++y)
        {
            for (size_t i = 0; i < stride; ++i)
            {
                const uint32_t x = static_cast<uint32_t>(i / texelBytes);
                uint8_t value = 0xEE;
                if (x < buffer->WidthOfPlane(plane))
                    value = plane == 0 ? BiPlanarTestLuma(x, y)
                                       : BiPlanarTestChroma(x, y, static_cast<uint32_t>(i % texelBytes));
                rows[y * stride + i] = value;
            }
        }
    }
    return buffer;
}
