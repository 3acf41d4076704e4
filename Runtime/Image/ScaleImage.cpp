/*
 * Resizes an image by filtering in a layout the resampler understands, converting before or after
 * when the formats differ. ScaleImage picks that layout, blits into and out of temporary images as
 * needed, and leaves the filtering to Resize. Resize hands the work to stb, except for float
 * images that shrink on at least one axis, which go through ResampleFloat. On both routes the
 * filter is chosen per axis: a Mitchell kernel where the axis shrinks, a cubic B-spline where it
 * grows or stays the same.
 */
#include "Runtime/Image/ScaleImage.h"

#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageOps.h"
#include "Runtime/Image/StbImageResize.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
struct ResizeLayout
{
    // Channels per pixel; -1 marks a format that cannot be resized directly, and Resize tests for
    // it before using the other fields.
    int32_t channels;
    // Position of alpha within the pixel as stored, so 0 for ARGB and 3 for RGBA. The sRGB curve
    // is not applied to this channel.
    int32_t alphaChannel;
    bool isFloat;
};

ResizeLayout LayoutOf(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8: return {1, 0, false};
    case kTexFormatRGB24:
    case kTexFormatBGR24: return {3, STBIR_ALPHA_CHANNEL_NONE, false};
    case kTexFormatRGBA32:
    case kTexFormatBGRA32: return {4, 3, false};
    case kTexFormatARGB32: return {4, 0, false};
    case kTexFormatRGBFloat: return {3, STBIR_ALPHA_CHANNEL_NONE, true};
    case kTexFormatARGBFloat: return {4, 0, true};
    case kTexFormatRGBAFloat: return {4, 3, true};
    default: return {-1, STBIR_ALPHA_CHANNEL_NONE, false};
    }
}

// Mitchell-Netravali in two cubic pieces that meet at 1/18 when x is 1. Between about 1.14 and 2
// the value is negative, lowest at roughly -0.036 near 1.43, which is what
// NonNegativeMitchellKernel has to lift.
float MitchellKernel(float x)
{
    x = std::fabs(x);
    if (x < 1.0f)
        return (16.0f + x * x * (21.0f * x - 36.0f)) / 18.0f;
    if (x < 2.0f)
        return (32.0f + x * (-60.0f + x * (36.0f - 7.0f * x))) / 18.0f;
    return 0.0f;
}

// One axis of the float resampler: for every output index, the clamped input taps and weights.
struct AxisTaps
{
    dynamic_array<int32_t> first{kMemTempAlloc};
    // Taps in use for each output index; slots beyond this count, up to the stride, are not read.
    dynamic_array<int32_t> count{kMemTempAlloc};
    // Flat table shared in layout with the weights: tap k of output o sits at o * stride + k.
    // Indices are already clamped, so readers need no edge test.
    dynamic_array<int32_t> index{kMemTempAlloc};
    dynamic_array<float> weight{kMemTempAlloc};
    int32_t stride = 0;
};

// Works in source pixels. Reducing 8 to 2 gives scale 0.25 and radius 8; output 0 is centred at
// 1.5, so low is -6 and high is 9, which makes 16 taps within a stride of 18.
void BuildTaps(int32_t inputSize, int32_t outputSize, AxisTaps& taps)
{
    const float scale = float(outputSize) / float(inputSize);
    const bool reduce = outputSize < inputSize;
    // When reducing, the kernel is stretched by 1 / scale so that each source pixel contributes;
    // distances are multiplied by scale again before the kernel is evaluated.
    const float radius = reduce ? 2.0f / scale : 2.0f;
    taps.stride = int32_t(std::ceil(radius)) * 2 + 2;
    taps.first.resize_uninitialized(size_t(outputSize));
    taps.count.resize_uninitialized(size_t(outputSize));
    taps.index.resize_initialized(size_t(outputSize) * taps.stride, 0);
    taps.weight.resize_initialized(size_t(outputSize) * taps.stride, 0.0f);
    for (int32_t o = 0; o < outputSize; ++o)
    {
        // Maps pixel centres rather than corners. Enlarging 2 to 4 puts output 0 at 0.5 / 2 - 0.5
        // = -0.25, just outside the first source pixel.
        const float center = (float(o) + 0.5f) / scale - 0.5f;
        // The floor + 1 here and the ceil - 1 below leave out both ends of the support, where the
        // kernels are zero.
        const int32_t low = int32_t(std::floor(center - radius)) + 1;
        const int32_t high = int32_t(std::ceil(center + radius)) - 1;
        float sum = 0.0f;
        int32_t n = 0;
        for (int32_t i = low; i <= high && n < taps.stride; ++i)
        {
            const float distance = float(i) - center;
            const float w = reduce ? NonNegativeMitchellKernel(distance * scale) : CubicBSplineKernel(distance);
            if (w == 0.0f)
                continue;
            // Taps outside the image repeat the edge pixel. The same index may therefore appear
            // several times for one output, each entry with its own weight.
            taps.index[size_t(o) * taps.stride + n] = std::clamp(i, 0, inputSize - 1);
            taps.weight[size_t(o) * taps.stride + n] = w;
            sum += w;
            ++n;
        }
        // Sampled weights need not add up to exactly one, so they are divided by their sum;
        // without this a flat image would change brightness. The test on the sum avoids dividing
        // by zero.
        for (int32_t k = 0; k < n && sum != 0.0f; ++k)
            taps.weight[size_t(o) * taps.stride + k] /= sum;
        taps.count[size_t(o)] = n;
    }
}

// The resizer's sRGB curve for float pixels: colour channels are filtered in linear space.
float SRGBToLinear(float f) { return f <= 0.04045f ? f / 12.92f : std::pow((f + 0.055f) / 1.055f, 2.4f); }
// Small and negative values take the straight segment, so pow is not given a negative base. A
// linear 0.5 encodes to about 0.735.
float LinearToSRGB(float f) { return f <= 0.0031308f ? f * 12.92f : 1.055f * std::pow(f, 1.0f / 2.4f) - 0.055f; }

// Separable float resampling: horizontal into a temporary, then vertical. With sRGB set the
// colour channels (not alpha) are decoded before filtering and encoded after.
void ResampleFloat(const ImageReference& source, const ImageReference& destination, int32_t channels,
                   int32_t alphaChannel, bool sRGB)
{
    // For layouts without alpha the channel is STBIR_ALPHA_CHANNEL_NONE, which equals no channel
    // index, so all channels count as colour.
    auto isColor = [&](int32_t c) { return sRGB && c != alphaChannel; };
    AxisTaps horizontal, vertical;
    BuildTaps(source.width, destination.width, horizontal);
    BuildTaps(source.height, destination.height, vertical);
    dynamic_array<float> rows(kMemTempAlloc);
    const size_t rowFloats = size_t(destination.width) * channels;
    // The temporary is already destination.width wide but still source.height tall, because the
    // vertical pass needs all source rows its taps may name.
    rows.resize_uninitialized(rowFloats * size_t(source.height));
    for (int32_t y = 0; y < source.height; ++y)
    {
        const float* in = reinterpret_cast<const float*>(source.GetRowPtr(y));
        float* out = rows.data() + size_t(y) * rowFloats;
        for (int32_t x = 0; x < destination.width; ++x)
            for (int32_t c = 0; c < channels; ++c)
            {
                float value = 0.0f;
                for (int32_t k = 0; k < horizontal.count[size_t(x)]; ++k)
                {
                    const size_t tap = size_t(x) * horizontal.stride + k;
                    const float texel = in[size_t(horizontal.index[tap]) * channels + c];
                    // Decoding comes before weighting, so the temporary holds linear values. They
                    // must stay linear until the vertical pass has summed them.
                    value += (isColor(c) ? SRGBToLinear(texel) : texel) * horizontal.weight[tap];
                }
                out[size_t(x) * channels + c] = value;
            }
    }
    for (int32_t y = 0; y < destination.height; ++y)
    {
        float* out = reinterpret_cast<float*>(destination.GetRowPtr(y));
        for (size_t i = 0; i < rowFloats; ++i)
        {
            float value = 0.0f;
            for (int32_t k = 0; k < vertical.count[size_t(y)]; ++k)
            {
                const size_t tap = size_t(y) * vertical.stride + k;
                value += rows[size_t(vertical.index[tap]) * rowFloats + i] * vertical.weight[tap];
            }
            // A row is one run of floats, so the remainder recovers the channel: with 4 channels,
            // float 7 is channel 3 of pixel 1.
            out[i] = isColor(int32_t(i % size_t(channels))) ? LinearToSRGB(value) : value;
        }
    }
}

// The resizer call between two images of the same format.
void Resize(const ImageReference& source, const ImageReference& destination, bool sRGB)
{
    const ResizeLayout layout = LayoutOf(source.format);
    if (layout.channels < 0 || source.IsEmpty() || destination.IsEmpty())
        return;
    const bool reduceX = destination.width < source.width;
    const bool reduceY = destination.height < source.height;
    // One shrinking axis is enough to send the whole image this way; BuildTaps still gives the
    // other axis the B-spline.
    if (layout.isFloat && (reduceX || reduceY))
    {
        ResampleFloat(source, destination, layout.channels, layout.alphaChannel, sRGB);
        return;
    }
    const stbir_filter filterX = reduceX ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE;
    const stbir_filter filterY = reduceY ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE;
    // The premultiplied flag keeps stb from weighting colour by alpha, so channels are filtered
    // independently, as in ResampleFloat.
    stbir_resize(source.data, source.width, source.height, source.rowBytes, destination.data, destination.width,
                 destination.height, destination.rowBytes, layout.isFloat ? STBIR_TYPE_FLOAT : STBIR_TYPE_UINT8,
                 layout.channels, layout.alphaChannel, STBIR_FLAG_ALPHA_PREMULTIPLIED, STBIR_EDGE_CLAMP,
                 STBIR_EDGE_CLAMP, filterX, filterY, sRGB ? STBIR_COLORSPACE_SRGB : STBIR_COLORSPACE_LINEAR, nullptr);
}
} // namespace

// Lifting by 2/27 over a support 4 wide adds 8/27 to an area of 1, giving 35/27; the factor 27/35
// brings it back to 1. The kernel does not fade to zero: just inside 2 it is still about 0.057, so
// the cut-off below is essential.
float NonNegativeMitchellKernel(float x)
{
    x = std::fabs(x);
    if (x >= 2.0f)
        return 0.0f;
    return (MitchellKernel(x) + 0.074074075f) * (27.0f / 35.0f);
}

// Never negative, and 4/6 at 0 with 1/6 at 1. On an axis of unchanged size the taps weigh 1/6,
// 4/6, 1/6, so it smooths even there.
float CubicBSplineKernel(float x)
{
    x = std::fabs(x);
    if (x < 1.0f)
        return (4.0f + x * x * (3.0f * x - 6.0f)) / 6.0f;
    if (x < 2.0f)
        return (8.0f + x * (-12.0f + x * (6.0f - x))) / 6.0f;
    return 0.0f;
}

TextureFormat ChooseScaleIntermediateFormat(TextureFormat source, TextureFormat destination)
{
    constexpr TextureFormat kCandidates[] = {kTexFormatAlpha8,   kTexFormatRGB24,     kTexFormatBGR24,
                                             kTexFormatRGBA32,   kTexFormatBGRA32,    kTexFormatARGB32,
                                             kTexFormatRGBFloat, kTexFormatARGBFloat, kTexFormatRGBAFloat};
    // False only when the source has alpha and the destination does not. Working in the
    // destination format would then drop alpha before filtering.
    const bool keepsAlpha = !HasAlphaTextureFormat(source) || HasAlphaTextureFormat(destination);
    // Table order decides when both sides qualify. RGB24 to RGBA32 works in RGB24, while RGBA32 to
    // RGB24 passes over RGB24, because alpha would be lost, and settles on RGBA32.
    for (TextureFormat candidate : kCandidates)
        if (candidate == source || (candidate == destination && keepsAlpha))
            return candidate;
    auto either = [&](TextureFormat f) { return source == f || destination == f; };
    // The packed formats with alpha are tested before RGB565, so ARGB4444 to RGB565 works in
    // ARGB32 and sheds alpha only in the last blit.
    if (either(kTexFormatARGB4444))
        return kTexFormatARGB32;
    if (either(kTexFormatRGBA4444))
        return kTexFormatRGBA32;
    if (either(kTexFormatRGB565))
        return kTexFormatRGB24;
    return TextureFormat(0);
}

void ScaleImage(const ImageReference& source, const ImageReference& destination, bool sRGB)
{
    if (source.IsEmpty() || destination.IsEmpty())
        return;
    // Equal sizes need only a format conversion; going through Resize would soften the image with
    // the B-spline. The sRGB flag has no effect here.
    if (source.width == destination.width && source.height == destination.height)
    {
        ImageOps::Blit(source, destination, kImageBlitCopy);
        return;
    }
    const TextureFormat intermediate = ChooseScaleIntermediateFormat(source.format, destination.format);
    if (intermediate == 0)
        return;
    const bool sourceMatches = intermediate == source.format;
    const bool destinationMatches = intermediate == destination.format;
    if (sourceMatches && destinationMatches)
    {
        Resize(source, destination, sRGB);
        return;
    }
    if (sourceMatches)
    {
        Image resized(destination.width, destination.height, intermediate);
        Resize(source, resized, sRGB);
        ImageOps::Blit(resized, destination, kImageBlitCopy);
        return;
    }
    // The source does not match the intermediate, so it is converted at its full size first.
    // RGB565 to RGB565 matches on neither side and needs both temporaries, in RGB24.
    Image converted(source.width, source.height, intermediate);
    ImageOps::Blit(source, converted, kImageBlitCopy);
    if (destinationMatches)
    {
        Resize(converted, destination, sRGB);
        return;
    }
    Image resized(destination.width, destination.height, intermediate);
    Resize(converted, resized, sRGB);
    ImageOps::Blit(resized, destination, kImageBlitCopy);
}
