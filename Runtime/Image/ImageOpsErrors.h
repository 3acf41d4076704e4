#pragma once
// The errors the image operations log.
#include "Runtime/Graphics/Formats/TextureFormat.h"

#include <cstdint>

void ReportRemappingNotSupported(TextureFormat source, TextureFormat destination);
void ReportFloatBilinearFormatsDiffer();
void ReportClearingFloatImage();
void ReportRowBytesTooSmall(int32_t rowBytes, int32_t width, TextureFormat format);
// 16.16 positions cannot address sources larger than this.
void ReportScaledImageTooLarge(int32_t width, int32_t height);
