#pragma once
// Four RFloat pixels at a time to ARGB32 {255, r, 255, 255}. job.pixelCount must be a multiple
// of 4. The vector form is used where the host has one; both give the same bytes.
#include "Runtime/Image/PixelRowJob.h"

void ConvertRFloatToARGB32Blocks(const PixelRowJob& job, const void* userData);
void ConvertRFloatToARGB32BlocksScalar(const PixelRowJob& job, const void* userData);
