// The texture data paths against the libraries they call: ASTC levels decoded through the
// engine against libastcenc called directly on the same blocks, and mode-3 image scaling against
// stb's resizer called directly with the same arguments.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImagePixels.h"
#include "Runtime/Image/StbImageResize.h"
#include "Runtime/Image/TextureDecompression.h"

#include <astcenc.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace
{
// A square image of size by size pixels held as compressed blocks of edge by edge pixels, 16 bytes
// per block. Encode fills it during set-up and the benchmarks then read it through const
// references, so the timed loops cannot change their own input.
struct ASTCLevel
{
    int32_t size = 0;
    int32_t edge = 0;
    std::vector<uint8_t> blocks;
};

// The engine benchmark and its direct peer read the same global, which gives both sides identical
// blocks to decode.
ASTCLevel g_Level6x6;
ASTCLevel g_Level4x4;

// A smooth, noisy image encoded by libastcenc's own compressor.
bool Encode(ASTCLevel& level, int32_t size, int32_t edge)
{
    // Four bytes per pixel. The cast comes first so that the whole product is computed in size_t:
    // 2048 * 2048 * 4 = 16,777,216 bytes.
    std::vector<uint8_t> pixels(size_t(size) * size * 4);
    uint32_t seed = 41;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x)
        {
            // A linear congruential step on an unsigned value, where wrap-around is defined. The
            // fixed starting seed makes the image, and so the blocks, the same on each run.
            seed = seed * 1664525u + 1013904223u;
            uint8_t* p = &pixels[(size_t(y) * size + x) * 4];
            // The red ramp runs across the row: for size 2048, x = 0 gives 0 and x = 2047 gives
            // 2047 * 255 / 2048 = 254. Green does the same down the columns.
            p[0] = uint8_t(x * 255 / size);
            p[1] = uint8_t(y * 255 / size);
            // The top three bits of the seed add 0 to 7 to the pattern, and the cast wraps the sum
            // modulo 256.
            p[2] = uint8_t((x ^ y) + (seed >> 29));
            // The top four bits give 0 to 15, so alpha stays between 240 and 255 and varies
            // without getting near transparent.
            p[3] = uint8_t(255 - (seed >> 28));
        }
    astcenc_config config{};
    astcenc_context* context = nullptr;
    // The context is allocated for one thread, which is why the compress call below passes thread
    // index 0. The || skips the allocation when the configuration was refused.
    if (astcenc_config_init(ASTCENC_PRF_LDR, edge, edge, 1, ASTCENC_PRE_FASTEST, 0, &config) != ASTCENC_SUCCESS ||
        astcenc_context_alloc(&config, 1, &context) != ASTCENC_SUCCESS)
        return false;
    void* slices[1] = {pixels.data()};
    astcenc_image image{unsigned(size), unsigned(size), 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle swizzle{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    level.size = size;
    level.edge = edge;
    // The block count is rounded up on both axes because a partly covered block still takes 16
    // bytes. For 2048 and edge 6 that is (2048 + 5) / 6 = 342 blocks a side, or 342 * 342 * 16 =
    // 1,871,424 bytes.
    level.blocks.resize(size_t((size + edge - 1) / edge) * size_t((size + edge - 1) / edge) * 16);
    // The result is kept in a variable so that the context is freed on failure as well as on
    // success.
    const bool ok = astcenc_compress_image(context, &image, &swizzle, level.blocks.data(), level.blocks.size(), 0) ==
                    ASTCENC_SUCCESS;
    astcenc_context_free(context);
    return ok;
}

void BM_AstcLevelThroughEngine_Decompress(benchmark::State& state)
{
    const ASTCLevel& level = g_Level6x6;
    // Allocated before the loop, so the timing holds the decode and not the allocation.
    // RunAstcencDirect does the same.
    std::vector<uint8_t> destination(size_t(level.size) * level.size * 4);
    for (auto _ : state)
    {
        DecompressNativeTextureFormat(kTexFormatASTC_RGBA_6x6, kTexFormatRGBA32, level.size, level.size,
                                      level.blocks.data(), level.blocks.size(), level.size, level.size,
                                      destination.data());
        benchmark::DoNotOptimize(destination.data());
    }
}

void BM_AstcLevelThroughEngine_GetPixels32(benchmark::State& state)
{
    const ASTCLevel& level = g_Level4x4;
    // One 32-bit colour per pixel of the level, reused by every iteration.
    std::vector<ColorRGBA32> colors(size_t(level.size) * level.size);
    for (auto _ : state)
    {
        GetImagePixels32(level.blocks.data(), level.size, level.size, kTexFormatASTC_RGBA_4x4, 0, 0, level.size,
                         level.size, colors.data());
        benchmark::DoNotOptimize(colors.data());
    }
}

// libastcenc on the same blocks, with a context made once as the kit makes it.
void RunAstcencDirect(benchmark::State& state, const ASTCLevel& level)
{
    astcenc_config config{};
    astcenc_context* context = nullptr;
    // The block edge is not stored in ASTC blocks, so the configuration must name the same edge
    // that Encode used.
    astcenc_config_init(ASTCENC_PRF_LDR, level.edge, level.edge, 1, ASTCENC_PRE_FASTEST, ASTCENC_FLG_DECOMPRESS_ONLY,
                        &config);
    astcenc_context_alloc(&config, 1, &context);
    std::vector<uint8_t> destination(size_t(level.size) * level.size * 4);
    // The image wraps the destination's memory through this one-slice array, so both must stay
    // alive until the loop ends.
    void* slices[1] = {destination.data()};
    astcenc_image image{unsigned(level.size), unsigned(level.size), 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle swizzle{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    for (auto _ : state)
    {
        astcenc_decompress_image(context, level.blocks.data(), level.blocks.size(), &image, &swizzle, 0);
        // Resets the decode state between images, since the next iteration decodes with the same
        // context.
        astcenc_decompress_reset(context);
        benchmark::DoNotOptimize(destination.data());
    }
    astcenc_context_free(context);
}

void BM_AstcencDirect_Decompress(benchmark::State& state) { RunAstcencDirect(state, g_Level6x6); }
void BM_AstcencDirect_GetPixels32(benchmark::State& state) { RunAstcencDirect(state, g_Level4x4); }

// Input and output of the 2:1 reduction. Both scaling benchmarks build their own copy, and the
// fill depends on nothing but the byte index, so they scale identical pixels.
struct ScaleImages
{
    Image source{1024, 1024, kTexFormatRGBA32};
    Image destination{512, 512, kTexFormatRGBA32};
    ScaleImages()
    {
        // With 4,096 bytes a row, i * 7 repeats exactly from row to row, because 7 * 4096 is a
        // multiple of 256. The term i >> 12 is then the row number and makes neighbouring rows
        // differ.
        for (int32_t i = 0; i < source.rowBytes * source.height; ++i)
            source.data[i] = uint8_t(i * 7 + (i >> 12));
    }
};

void BM_ScaleImage(benchmark::State& state)
{
    ScaleImages images;
    for (auto _ : state)
    {
        images.destination.CopyFrom(images.source, kImageCopyResize);
        benchmark::DoNotOptimize(images.destination.data);
    }
}

void BM_StbirResizeDirect(benchmark::State& state)
{
    ScaleImages images;
    for (auto _ : state)
    {
        // Four 8-bit channels with alpha at index 3. The premultiplied flag keeps stb from
        // weighting colour by alpha, and the linear colour space keeps it from converting sRGB;
        // either would add work to the comparison. The row strides come from the images, and the
        // null context leaves stb to its default allocation.
        stbir_resize(images.source.data, 1024, 1024, images.source.rowBytes, images.destination.data, 512, 512,
                     images.destination.rowBytes, STBIR_TYPE_UINT8, 4, 3, STBIR_FLAG_ALPHA_PREMULTIPLIED,
                     STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, STBIR_FILTER_MITCHELL, STBIR_FILTER_MITCHELL,
                     STBIR_COLORSPACE_LINEAR, nullptr);
        benchmark::DoNotOptimize(images.destination.data);
    }
}

// Peers run next to each other.
BENCHMARK(BM_AstcLevelThroughEngine_Decompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AstcencDirect_Decompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AstcLevelThroughEngine_GetPixels32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AstcencDirect_GetPixels32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StbirResizeDirect)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    RuntimeBenchmarkHooks hooks;
    // The levels have to exist before a benchmark runs, since the benchmarks size their buffers
    // from level.size. If either encode fails, the hook reports it and returns false.
    hooks.setUp = []
    {
        if (!Encode(g_Level6x6, 2048, 6) || !Encode(g_Level4x4, 1024, 4))
        {
            std::fprintf(stderr, "cannot encode the ASTC levels\n");
            return false;
        }
        return true;
    };
    return RunBenchmarksInRuntime(argc, argv, hooks);
}
