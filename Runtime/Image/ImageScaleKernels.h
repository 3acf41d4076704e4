#pragma once
// Row kernels that scale one destination row from two source rows (bilinear) or one (point).
// Positions are 16.16 fixed point in source pixels; the right neighbour of the last source
// column is that column itself.
#include "Runtime/Graphics/Formats/TextureFormat.h"
#include "Runtime/Image/PixelRowJob.h"

#include <cstdint>

// Empty for formats without an integer bilinear kernel.
PixelKernelRef GetBilinearScaleKernel(TextureFormat workingFormat);
// Empty unless bytesPerPixel is 1 to 4.
PixelKernelRef GetPointScaleKernel(uint32_t bytesPerPixel);
// Empty for formats outside the floating-point list.
PixelKernelRef GetFloatBilinearScaleKernel(TextureFormat format);

// Four 8-bit channels: the vector form where the host has one, and the plain form it must match.
void BilinearScaleFourBytes(const PixelRowJob& job, const void* userData);
void BilinearScaleFourBytesScalar(const PixelRowJob& job, const void* userData);

// The 16.16 start and step along one axis. Sizes above kMaxScaledImageSize do not fit.
struct ScaleAxis
{
    int32_t start;
    int32_t step;
};

inline constexpr int32_t kMaxScaledImageSize = 32767;

// mode 1: point sampling; mode 2: bilinear.
constexpr ScaleAxis ComputeScaleAxis(int32_t sourceSize, int32_t destinationSize, int32_t mode)
{
    const int64_t source = static_cast<int64_t>(sourceSize) << 16;
    if (mode == 1)
    {
        int64_t step = source / destinationSize;
        return {static_cast<int32_t>(step / 2), static_cast<int32_t>(step)};
    }
    if (destinationSize < sourceSize)
    {
        // Pixel centres line up.
        int64_t step = source / destinationSize;
        return {static_cast<int32_t>(step / 2 - 32768), static_cast<int32_t>(step)};
    }
    // The first and last pixels line up.
    int64_t step = (source - 65536) / (destinationSize - 1 > 1 ? destinationSize - 1 : 1);
    return {0, static_cast<int32_t>(step)};
}
