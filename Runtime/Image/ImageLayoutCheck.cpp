/*
 * Compares an image's row pitch with the bytes its pixels need, using 64-bit arithmetic so that
 * the product cannot wrap.
 */
#include "Runtime/Image/ImageLayoutCheck.h"

#include "Runtime/Image/ImageOpsErrors.h"

#include <cstdlib>

bool IsUsableImage(const ImageReference& image)
{
    if (image.IsEmpty())
        return false;
    const int64_t pixelBytes = static_cast<int64_t>(image.width) * GetBytesFromTextureFormat(image.format);
    // Bottom-up images have a negative pitch, so its magnitude counts; widening first keeps the
    // absolute value of the lowest int32_t representable.
    if (std::llabs(static_cast<int64_t>(image.rowBytes)) < pixelBytes)
    {
        ReportRowBytesTooSmall(image.rowBytes, image.width, image.format);
        return false;
    }
    return true;
}
