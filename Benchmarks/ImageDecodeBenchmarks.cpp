// LoadImage of a 2048 x 2048 PNG and JPEG against libpng and libjpeg-turbo called directly with
// the same transforms (ARGB32 from RGB PNG, RGB24 from JPEG, rows flipped) into a buffer. The
// texture already has data of the image's size and format, so LoadImage keeps its buffer.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Modules/ImageConversion/LoadImage.h"
#include "Modules/ImageConversion/TestFiles/ImageTestFiles.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace
{
constexpr int32_t kSide = 2048;
// Filled by the startup callback in main and deleted by its shutdown callback, so the benchmarks
// may read these only between the two.
std::vector<uint8_t>* g_Png = nullptr;
std::vector<uint8_t>* g_Jpeg = nullptr;
ScopedMainRecordingDevice* g_Device = nullptr;

// Adds 0 to 7 to each byte of the test pattern, so the encoded files hold fine noise for the
// decoders to work through. The seed is fixed, which makes the noise repeat from run to run.
std::vector<uint8_t> NoisyPattern(int32_t channels)
{
    std::vector<uint8_t> pixels = MakeTestPattern(kSide, kSide, channels);
    uint32_t state = 12345;
    for (uint8_t& value : pixels)
    {
        state = state * 1664525u + 1013904223u;
        // The noise comes from bits 24 to 26, since the low bits of a generator modulo 2^32 repeat
        // after short periods. The first step gives state 87628868, whose top byte is 5, so the
        // first byte grows by 5. The sum wraps at 256: 253 + 7 becomes 4.
        value = uint8_t(value + ((state >> 24) & 7));
    }
    return pixels;
}

Texture2D& MakeTexture(TextureFormat format)
{
    auto* texture = static_cast<Texture2D*>(
        Object::Produce(nullptr, Texture2D::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    texture->InitTexture(kSide, kSide, format, 0);
    return *texture;
}

void DestroyTexture(Texture2D& texture)
{
    texture.CleanupOnMainThread();
    DestroySingleObject(&texture);
}

void BM_LoadImagePng(benchmark::State& state)
{
    Texture2D& texture = MakeTexture(kTexFormatARGB32);
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadImageIntoTexture(texture, g_Png->data(), g_Png->size(), 0, false));
    DestroyTexture(texture);
}

struct PngReadState
{
    const uint8_t* current;
    size_t remaining;
};

// Feeds libpng from memory through the PngReadState given to png_set_read_fn. A request for more
// than remains goes to png_error, which does not return, so the copy below it runs only when all
// the bytes are there.
void ReadPngBytes(png_structp png, png_bytep out, size_t count)
{
    auto* input = static_cast<PngReadState*>(png_get_io_ptr(png));
    if (count > input->remaining)
        png_error(png, "Read Error");
    std::memcpy(out, input->current, count);
    input->current += count;
    input->remaining -= count;
}

// Expects an image kSide wide with at most kSide rows: the row stride is fixed at kSide * 4 bytes
// and the caller's rows array has kSide entries.
bool DecodePngDirectly(const std::vector<uint8_t>& file, uint8_t* destination, png_bytepp rows)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // A libpng error in any later call jumps back here with a nonzero value, and the decode ends
    // by freeing both structs and returning false.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    PngReadState input{file.data(), file.size()};
    png_set_read_fn(png, &input, &ReadPngBytes);
    // Checksum mismatches are accepted without an error or a warning, in critical and ancillary
    // chunks alike.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_read_info(png, info);
    const uint32_t height = png_get_image_height(png, info);
    // Puts 0xFF ahead of each RGB triple, giving the four bytes A, R, G, B per pixel.
    png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    png_set_strip_16(png);
    png_set_packing(png);
    // Gives 1 for a plain file and 7 for an interlaced one. It has to come before
    // png_read_update_info, which settles the transforms and the row layout.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Row 0 of the file goes to the end of the buffer: with 2048 rows it starts at byte 8192 *
    // 2047, and row 2047 starts at byte 0.
    for (uint32_t i = 0; i < height; ++i)
        rows[i] = destination + size_t(kSide) * 4 * (height - 1 - i);
    for (int pass = 0; pass < passes; ++pass)
        png_read_rows(png, rows, nullptr, height);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

void BM_LibpngDirect(benchmark::State& state)
{
    std::vector<uint8_t> buffer(size_t(kSide) * kSide * 4);
    std::vector<png_bytep> rows(kSide);
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodePngDirectly(*g_Png, buffer.data(), rows.data()));
}

void BM_LoadImageJpeg(benchmark::State& state)
{
    Texture2D& texture = MakeTexture(kTexFormatRGB24);
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadImageIntoTexture(texture, g_Jpeg->data(), g_Jpeg->size(), 0, false));
    DestroyTexture(texture);
}

void BM_LibjpegTurboDirect(benchmark::State& state)
{
    std::vector<uint8_t> buffer(size_t(kSide) * kSide * 3);
    for (auto _ : state)
    {
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        // The error manager must be in place before jpeg_create_decompress, which already reports
        // through it. The standard one ends the process on a fatal error, so no setjmp is needed.
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, g_Jpeg->data(), g_Jpeg->size());
        jpeg_read_header(&info, TRUE);
        // Set between the two calls around it: reading the header fills in the default output
        // colour space, and starting the decompression fixes the choice.
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height)
        {
            // The row is worked out before the read, because jpeg_read_scanlines advances
            // output_scanline. Scanline 0 lands at byte 6144 * 2047.
            JSAMPROW row = buffer.data() + size_t(kSide) * 3 * (info.output_height - 1 - info.output_scanline);
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(buffer.data());
    }
}
} // namespace

BENCHMARK(BM_LoadImagePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibpngDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadImageJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegTurboDirect)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarksInRuntime(
        argc, argv,
        {[]
         {
             InitializeObjectModel(&RegisterTextureClasses);
             g_Device = new ScopedMainRecordingDevice();
             GetGraphicsCaps().npotTextureSupport = 2;
             GetGraphicsCaps().maxTextureSize = 16384;
             g_Png = new std::vector<uint8_t>(WriteTestPng(kSide, kSide, NoisyPattern(3), PNG_COLOR_TYPE_RGB));
             g_Jpeg = new std::vector<uint8_t>(WriteTestJpeg(kSide, kSide, NoisyPattern(3), 90));
             return true;
         },
         []
         {
             delete g_Png;
             delete g_Jpeg;
             delete g_Device;
             CleanupObjectModel();
         }});
}
