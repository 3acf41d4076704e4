/*
 * Encodes raw pixel bytes as PNG or JPEG files in memory and makes the pixels to feed them. The
 * PNG writer splits the input into rows, packs them when one bit a pixel is asked for, and lets
 * libpng append its output to a vector. The JPEG writer lets the library grow a buffer and then
 * copies it into a vector. Inputs must hold at least as many bytes as the size and channel count
 * call for, as nothing checks their length.
 */
#include "Modules/ImageConversion/TestFiles/ImageTestFiles.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <png.h>

namespace
{
// Called once for each piece libpng puts out, so it has to append. The io pointer is the result
// vector of WriteTestPng.
void AppendToVector(png_structp png, png_bytep data, size_t size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// Passed because libpng replaces a null flush function with its default, which treats the io
// pointer as a FILE.
void FlushNothing(png_structp) {}

int32_t ChannelsOf(int32_t colorType)
{
    switch (colorType)
    {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    default: return 4;
    }
}
} // namespace

std::vector<uint8_t> WriteTestPng(int32_t width, int32_t height, const std::vector<uint8_t>& pixels, int32_t colorType,
                                  int32_t bitDepth, bool interlaced)
{
    std::vector<uint8_t> out;
    const int32_t channels = ChannelsOf(colorType);
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y)
    {
        const uint8_t* source = pixels.data() + size_t(y) * width * channels;
        if (bitDepth == 1)
        {
            // Starts at zero because the bits are OR-ed in, leftmost pixel in the highest bit.
            // Nine columns take (9 + 7) / 8 = 2 bytes, and 0, 255, 0, 255 and so on packs to 0x55,
            // 0x00.
            rows[y].assign(size_t((width + 7) / 8), 0);
            for (int32_t x = 0; x < width; ++x)
                rows[y][x / 8] |= uint8_t((source[x] >> 7) << (7 - x % 8));
        }
        else
        {
            rows[y].assign(source, source + size_t(width) * channels);
        }
    }
    // Collected once every row has its final size, since resizing a row afterwards could move its
    // bytes.
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, &AppendToVector, &FlushNothing);
    png_set_IHDR(png, info, uint32_t(width), uint32_t(height), bitDepth, colorType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Runs the interlace passes itself, so it needs all rows at once.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> WriteTestJpeg(int32_t width, int32_t height, const std::vector<uint8_t>& rgb, int32_t quality)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error manager must be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Derives its settings from in_color_space, so that is set first; the quality comes after, or
    // the defaults would replace it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + size_t(info.next_scanline) * width * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // The buffer and its size are final only after jpeg_finish_compress. The library leaves the
    // buffer to the caller, hence the free below.
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

// Each channel weighs x and y differently, which exposes swapped channels: at (3, 2), channel 0 is
// (3 + 6) / 4 = 2 and channel 2 is (9 + 2) / 4 = 2, but channel 3 is (12 + 6) / 4 = 4. Values
// above 255 wrap.
std::vector<uint8_t> MakeTestPattern(int32_t width, int32_t height, int32_t channels)
{
    std::vector<uint8_t> pixels(size_t(width) * height * channels);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            for (int32_t c = 0; c < channels; ++c)
                pixels[(size_t(y) * width + x) * channels + c] = uint8_t((x * (c + 1) + y * (3 - c % 3)) / 4);
    return pixels;
}
