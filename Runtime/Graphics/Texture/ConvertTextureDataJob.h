#pragma once
// The job that turns streamed 2D pixels the device cannot take as they are into the two images an
// upload command describes: the first keeps the stored format, copied into the top-left of a
// larger level and padded (block rows padded with zeros, plain pixels by repeating the edges);
// the second is scaled onto its whole level with bilinear filtering (skipped for usage mode 6).
// Runs on a job worker (or at once without workers); touches only its command's memory.
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"

// Fills command.converted[0] and [1] from command.data; userData is the AsyncUploadCommand.
void ConvertTextureDataJob(void* userData);

// The source level a target level of width x height is made from: as many levels down as the
// target is smaller, clamped to the source's last level.
int32_t GetConversionSourceMip(int32_t sourceWidth, int32_t sourceHeight, int32_t width, int32_t height,
                               int32_t mipCount);
