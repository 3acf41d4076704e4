/*
 * Converts RGBA pixels into a newly created pixel buffer. MakeARCapturedImage checks the pointers,
 * has the buffer created and then picks the fill for its format: luma and chroma planes for the
 * bi-planar one, reordered channels otherwise. The fills return nothing, so creation is the last
 * step that can report a failure.
 */
#include "Platform/ARKit/ARCapturedImage.h"

#include <algorithm>
#include <cmath>

namespace
{
// The clamp matters at the ends: the Cb of pure blue is 128 + 127.5 = 255.5, which rounds to 256
// and would wrap to 0.
uint8_t ToByte(double value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

void FillBiPlanar(const uint8_t* rgba, uint32_t width, uint32_t height, CVPixelBuffer& buffer)
{
    uint8_t* luma = buffer.BaseAddressOfPlane(0);
    const size_t lumaRow = buffer.BytesPerRowOfPlane(0);
    for (uint32_t y = 0; y < height; ++y)
    {
        // The source rows are tight while the plane's rows are indexed with its own bytes per row,
        // which may be larger.
        const uint8_t* p = rgba + static_cast<size_t>(y) * width * 4;
        for (uint32_t x = 0; x < width; ++x, p += 4)
            luma[y * lumaRow + x] = ToByte(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);
    }
    uint8_t* chroma = buffer.BaseAddressOfPlane(1);
    const size_t chromaRow = buffer.BytesPerRowOfPlane(1);
    for (uint32_t y = 0; y < height / 2; ++y)
    {
        for (uint32_t x = 0; x < width / 2; ++x)
        {
            double rgb[3] = {0.0, 0.0, 0.0};
            for (uint32_t dy = 0; dy < 2; ++dy)
            {
                // Points at the block's left pixel in this row; p[4 + c] below is its right
                // neighbour.
                const uint8_t* p = rgba + ((static_cast<size_t>(2 * y + dy) * width) + 2 * x) * 4;
                for (int c = 0; c < 3; ++c)
                    rgb[c] += p[c] + p[4 + c];
            }
            for (double& c : rgb)
                c *= 0.25;
            uint8_t* pair = chroma + y * chromaRow + 2 * x;
            // Cb comes before Cr. The weights of each sum to zero, so a grey block gives 128 for
            // both.
            pair[0] = ToByte(128.0 - 0.168736 * rgb[0] - 0.331264 * rgb[1] + 0.5 * rgb[2]);
            pair[1] = ToByte(128.0 + 0.5 * rgb[0] - 0.418688 * rgb[1] - 0.081312 * rgb[2]);
        }
    }
}

void FillBGRA(const uint8_t* rgba, uint32_t width, uint32_t height, CVPixelBuffer& buffer)
{
    uint8_t* out = buffer.BaseAddress();
    const size_t texels = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < texels; ++i, rgba += 4, out += 4)
    {
        out[0] = rgba[2];
        out[1] = rgba[1];
        out[2] = rgba[0];
        out[3] = rgba[3];
    }
}
} // namespace

CVReturn MakeARCapturedImage(const uint8_t* rgba, uint32_t width, uint32_t height, uint32_t pixelFormat,
                             uint32_t rowPadding, CVPixelBufferRef* out)
{
    if (out == nullptr || rgba == nullptr)
        return kCVReturnInvalidArgument;
    CVPixelBufferAttributes attributes;
    attributes.pixelFormat = pixelFormat;
    attributes.width = width;
    attributes.height = height;
    attributes.metalCompatible = true;
    attributes.openGLESCompatible = false;
    attributes.rowPadding = rowPadding;
    const CVReturn status = CVPixelBufferCreate(width, height, pixelFormat, attributes, out);
    if (status != kCVReturnSuccess)
        return status;
    if (pixelFormat == kCVPixelFormatType_420YpCbCr8BiPlanarFullRange)
        FillBiPlanar(rgba, width, height, **out);
    else
        FillBGRA(rgba, width, height, **out);
    return kCVReturnSuccess;
}
