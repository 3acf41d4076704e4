/*
 * Reverses the bytes of each word within the buffer, so a second run restores it; a trailing
 * partial word stays untouched.
 */
#include "Runtime/Graphics/Texture/TexturePixelByteOrder.h"

#include <utility>

void SwapTexturePixelBytes(uint8_t* data, size_t size, TextureFormat format)
{
    if (format == kTexFormatARGB4444 || format == kTexFormatRGB565 || format == kTexFormatRGBA4444)
    {
        // Adding to i instead of subtracting from size keeps an empty buffer from wrapping around.
        for (size_t i = 0; i + 1 < size; i += 2)
            std::swap(data[i], data[i + 1]);
    }
    else if (format == kTexFormatARGBFloat)
    {
        for (size_t i = 0; i + 3 < size; i += 4)
        {
            std::swap(data[i], data[i + 3]);
            std::swap(data[i + 1], data[i + 2]);
        }
    }
}
