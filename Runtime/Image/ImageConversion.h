#pragma once
// Finding the row kernel that converts pixels between two formats. The tables are constant and
// may be read from any thread.
#include "Runtime/Graphics/Formats/TextureFormat.h"
#include "Runtime/Image/PixelRowJob.h"

#include <cstdint>

// A square-or-rectangular table of kernels: row = source position, column = destination
// position in the lists. An empty entry means no direct kernel.
struct ConversionTable
{
    const TextureFormat* sourceList;
    int32_t sourceCount;
    const TextureFormat* destinationList;
    int32_t destinationCount;
    const PixelKernelRef* entries;
};

// 8 x 8 over the floating-point list; every off-diagonal entry is present.
const ConversionTable& GetFloatConversionTable();
// 15 x 15 over the integer list; the pairs without a direct kernel convert through ARGB32.
const ConversionTable& GetIntegerConversionTable();

// An empty reference when either format is not in its list or the entry is empty.
PixelKernelRef FindConversionKernel(TextureFormat source, TextureFormat destination, const ConversionTable& table);

// Floating-point format to ARGB32. A block kernel converts blockSize pixels per step; the
// plain kernel finishes the row.
struct FloatToByteEntry
{
    PixelKernelRef kernel;
    PixelKernelFunction blockKernel = nullptr;
    uint32_t blockSize = 0;
};

// Through the blocked runner when the entry has a block kernel. Empty for non-float formats.
PixelKernelRef FindFloatToByteKernel(TextureFormat source);
// Only ARGB32 sources convert directly to a floating-point format.
PixelKernelRef FindByteToFloatKernel(TextureFormat source, TextureFormat destination);

// userData is the FloatToByteEntry. Rows too short for two blocks go to the plain kernel.
void RunBlockedKernel(const PixelRowJob& job, const void* userData);

// The raw tables, for callers that look up entries by list position.
const FloatToByteEntry& GetFloatToByteEntry(int32_t floatFormatIndex);
PixelKernelRef GetByteToFloatKernel(int32_t floatFormatIndex);
