/*
 * Encodes RGBA8 pixels as a PNG in memory with libpng's simplified API; pixels must hold width *
 * height * 4 bytes.
 */
#include "Tools/DataWriter/PaintedImage.h"

#include <png.h>

std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& pixels)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer, this call only reports the size needed.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr) == 0)
        return {};
    std::vector<uint8_t> file(size);
    if (png_image_write_to_memory(&image, file.data(), &size, 0, pixels.data(), 0, nullptr) == 0)
        return {};
    file.resize(size);
    return file;
}
