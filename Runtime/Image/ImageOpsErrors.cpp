/*
 * Builds the texts for failed image operations and passes them to ErrorString. Messages with
 * numbers are formatted into a stack buffer first, so reporting needs no heap memory; the fixed
 * ones go straight through.
 */
#include "Runtime/Image/ImageOpsErrors.h"

#include "Runtime/Image/ImageScaleKernels.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdio>

void ReportRemappingNotSupported(TextureFormat source, TextureFormat destination)
{
    // Two eleven-character numbers bring this text to 69 characters, so it fits; snprintf would
    // cut a longer one short.
    char message[96];
    std::snprintf(message, sizeof(message), "Remapping between formats %d -> %d is not supported",
                  static_cast<int>(source), static_cast<int>(destination));
    ErrorString(message);
}

void ReportFloatBilinearFormatsDiffer()
{
    ErrorString("Bilinear floating-point blitter is not supported for different pixel formats");
}

void ReportClearingFloatImage() { ErrorString("Clearing float images not supported in player"); }

void ReportScaledImageTooLarge(int32_t width, int32_t height)
{
    char message[128];
    // The limit is printed from kMaxScaledImageSize, so the text follows the constant when it
    // changes.
    std::snprintf(message, sizeof(message), "Scaling a %d x %d image is not supported (at most %d pixels per side)",
                  static_cast<int>(width), static_cast<int>(height), static_cast<int>(kMaxScaledImageSize));
    ErrorString(message);
}

void ReportRowBytesTooSmall(int32_t rowBytes, int32_t width, TextureFormat format)
{
    char message[128];
    // The pitch is printed with its sign, so a bottom-up image shows a negative number here.
    std::snprintf(message, sizeof(message), "Image rows of %d bytes cannot hold %d pixels of format %d",
                  static_cast<int>(rowBytes), static_cast<int>(width), static_cast<int>(format));
    ErrorString(message);
}
