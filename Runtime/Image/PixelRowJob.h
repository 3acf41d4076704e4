#pragma once
// The record every row kernel receives, and the reference through which kernels are found in
// the conversion and scaling tables.
#include <cstdint>

struct PixelRowJob
{
    uint8_t* destination = nullptr;
    const uint8_t* source = nullptr;
    // Scaling kernels only: the lower of the two sampled rows.
    const uint8_t* secondSource = nullptr;
    uint8_t sourceBytesPerPixel = 0;
    uint8_t destinationBytesPerPixel = 0;
    uint64_t pixelCount = 0;
    // Scaling kernels only, 16.16 fixed point in source pixels.
    int32_t xStart = 0;
    int32_t xStep = 0;
    // Scaling kernels only: pixels in a source row, so the last column can stand in for its
    // missing right neighbour.
    int32_t sourceWidth = 0;
    // Scaling kernels only: weight of the second row, the 16-bit fraction for integer kernels
    // and the same fraction as a float for floating-point kernels.
    uint32_t yFraction = 0;
    float yFractionFloat = 0.0f;
};

using PixelKernelFunction = void (*)(const PixelRowJob& job, const void* userData);

struct PixelKernelRef
{
    PixelKernelFunction function = nullptr;
    const void* userData = nullptr;

    explicit operator bool() const { return function != nullptr; }
    void Run(const PixelRowJob& job) const { function(job, userData); }
};
