#include "Runtime/Image/ImageOps.h"

#include "Runtime/Image/ImageLayoutCheck.h"

#include <algorithm>
#include <cstring>

namespace
{
// Swapping a row's bytes gives the same result as swapping its 16-bit, 32-bit or whole-pixel
// units, whatever the format's kind.
void SwapBytes(uint8_t* a, uint8_t* b, size_t count)
{
    uint8_t buffer[256];
    while (count > 0)
    {
        size_t chunk = std::min(count, sizeof(buffer));
        std::memcpy(buffer, a, chunk);
        std::memcpy(a, b, chunk);
        std::memcpy(b, buffer, chunk);
        a += chunk;
        b += chunk;
        count -= chunk;
    }
}
} // namespace

namespace ImageOps
{
void FlipVertically(const ImageReference& image)
{
    if (!IsUsableImage(image))
        return;
    const TextureFormatLayout& description = GetTextureFormatLayout(image.format);
    // Block-compressed and other formats without a channel kind are left as they are.
    if (!description.hasByteChannels && !description.hasFloat32Channels && !description.hasFloat16Channels)
        return;
    const size_t rowBytes = static_cast<size_t>(image.width) * description.bytesPerPixel;
    for (int32_t upper = 0, lower = image.height - 1; upper < lower; ++upper, --lower)
        SwapBytes(image.GetRowPtr(upper), image.GetRowPtr(lower), rowBytes);
}
} // namespace ImageOps
