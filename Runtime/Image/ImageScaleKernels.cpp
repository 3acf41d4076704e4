/*
 * Scales one destination row at a time, walking a 16.16 position across the source and blending or
 * copying the pixels it falls on. The three getters at the end map a format or a pixel size to a
 * template instance, and an empty reference tells the caller that there is none. The bilinear
 * kernels share GetSampleColumns for the horizontal neighbours and take the vertical weight from
 * the job, so the caller has to choose the two source rows and their fraction beforehand. The
 * kernels keep no state between rows.
 */
#include "Runtime/Image/ImageScaleKernels.h"

#include "Runtime/Image/FloatPixelLayout.h"
#include "Runtime/Image/IntegerPixelCodec.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// Sample columns for one destination pixel; the right one repeats the last column.
struct SampleColumns
{
    uint32_t left;
    uint32_t right;
    uint32_t fraction; // 16 bits
};

// sourceWidth must be at least 1, since clamping needs last to be no less than 0. For example,
// position 98304 (1.5) in a row of 4 gives columns 1 and 2 and fraction 32768. At or past the last
// column both indices are equal, so the fraction no longer matters.
inline SampleColumns GetSampleColumns(int32_t position, int32_t sourceWidth)
{
    const int32_t last = sourceWidth - 1;
    const int32_t x = std::clamp(position >> 16, 0, last);
    return {static_cast<uint32_t>(x), static_cast<uint32_t>(x < last ? x + 1 : x),
            static_cast<uint32_t>(position) & 0xFFFFu};
}

// Integer interpolation with weights out of 2^WeightBits; each step truncates.
template <int WeightBits> inline uint32_t Interpolate(uint32_t a, uint32_t b, uint32_t weight)
{
    // The weight stays below 2^WeightBits, so b never counts fully and the result never leaves the
    // range between a and b. Equal inputs come back unchanged, because the two weights add up to
    // exactly 2^WeightBits. With 8 bits, 100 and 201 at weight 128 give 38528 >> 8 = 150. Even 255
    // with 16-bit weights stays below 2^24, so 32 bits are enough.
    return (a * ((1u << WeightBits) - weight) + b * weight) >> WeightBits;
}

template <int WeightBits>
inline uint32_t Bilinear(uint32_t p0, uint32_t p1, uint32_t q0, uint32_t q1, uint32_t u, uint32_t v)
{
    // Both rows are blended horizontally first and the two truncated results vertically. Changing
    // that order, or truncating just once, could alter the last bit of a result.
    return Interpolate<WeightBits>(Interpolate<WeightBits>(p0, p1, u), Interpolate<WeightBits>(q0, q1, u), v);
}

// Channels bytes per pixel, each interpolated with weights of WeightBits bits.
template <int Channels, int WeightBits> void BilinearScaleBytes(const PixelRowJob& job, const void*)
{
    // Keeps the top WeightBits bits of the 16-bit fraction. With 8 bits, 49152 becomes 192, and
    // with 16 bits nothing is dropped.
    const uint32_t v = job.yFraction >> (16 - WeightBits);
    uint8_t* out = job.destination;
    int32_t position = job.xStart;
    for (uint64_t i = 0; i < job.pixelCount; ++i, position += job.xStep, out += Channels)
    {
        SampleColumns columns = GetSampleColumns(position, job.sourceWidth);
        const uint32_t u = columns.fraction >> (16 - WeightBits);
        const uint8_t* p0 = job.source + columns.left * Channels;
        const uint8_t* p1 = job.source + columns.right * Channels;
        const uint8_t* q0 = job.secondSource + columns.left * Channels;
        const uint8_t* q1 = job.secondSource + columns.right * Channels;
        for (int c = 0; c < Channels; ++c)
            out[c] = static_cast<uint8_t>(Bilinear<WeightBits>(p0[c], p1[c], q0[c], q1[c], u, v));
    }
}

// Bit fields of one 16-bit word, interpolated with weights as wide as the narrowest field.
struct PackedField
{
    int shift;
    uint32_t mask;
};

// Fields is a template argument, so each table gives its own kernel with shifts and masks known at
// compile time. That requires the tables to have static storage.
template <int WeightBits, int FieldCount, const PackedField (&Fields)[FieldCount]>
void BilinearScalePacked(const PixelRowJob& job, const void*)
{
    const uint32_t v = job.yFraction >> (16 - WeightBits);
    uint8_t* out = job.destination;
    int32_t position = job.xStart;
    for (uint64_t i = 0; i < job.pixelCount; ++i, position += job.xStep, out += 2)
    {
        SampleColumns columns = GetSampleColumns(position, job.sourceWidth);
        const uint32_t u = columns.fraction >> (16 - WeightBits);
        const uint32_t p0 = PixelWord::Load16(job.source + columns.left * 2);
        const uint32_t p1 = PixelWord::Load16(job.source + columns.right * 2);
        const uint32_t q0 = PixelWord::Load16(job.secondSource + columns.left * 2);
        const uint32_t q1 = PixelWord::Load16(job.secondSource + columns.right * 2);
        uint32_t pixel = 0;
        for (const PackedField& f : Fields)
        {
            // Each field is moved down to bit 0 before blending, so no carry can spill into its
            // neighbour. The result never exceeds the mask, which lets the shifted values be
            // combined with a plain OR.
            uint32_t value = Bilinear<WeightBits>((p0 >> f.shift) & f.mask, (p1 >> f.shift) & f.mask,
                                                  (q0 >> f.shift) & f.mask, (q1 >> f.shift) & f.mask, u, v);
            pixel |= value << f.shift;
        }
        PixelWord::Store16(out, pixel);
    }
}

constexpr PackedField kRGB565Fields[3] = {{11, 0x1F}, {5, 0x3F}, {0, 0x1F}};
// Serves both ARGB4444 and RGBA4444: the four fields are blended alike, so it does not matter
// which one is alpha.
constexpr PackedField kFourBitFields[4] = {{12, 0xF}, {8, 0xF}, {4, 0xF}, {0, 0xF}};

// Reads job.source alone and ignores the fraction, so the pixel is the one whose column contains
// the position. The bytes are copied unchanged, which makes the kernel independent of the format.
template <int Bytes> void PointScale(const PixelRowJob& job, const void*)
{
    uint8_t* out = job.destination;
    int32_t position = job.xStart;
    for (uint64_t i = 0; i < job.pixelCount; ++i, position += job.xStep, out += Bytes)
    {
        const uint8_t* in = job.source + GetSampleColumns(position, job.sourceWidth).left * Bytes;
        for (int b = 0; b < Bytes; ++b)
            out[b] = in[b];
    }
}

// Interpolated in float; halves are widened and narrowed per pixel.
template <int Components, bool IsHalf> void BilinearScaleFloat(const PixelRowJob& job, const void*)
{
    constexpr int32_t kBytes = Components * (IsHalf ? 2 : 4);
    // 1/65536 is a power of two and the fraction has 16 bits, so u is exact and stays below 1.
    constexpr float kFractionScale = 1.0f / 65536.0f;
    // The float kernels use the fraction's float form from the job, so a caller must set
    // yFractionFloat as well as yFraction.
    const float v = job.yFractionFloat;
    uint8_t* out = job.destination;
    int32_t position = job.xStart;
    for (uint64_t i = 0; i < job.pixelCount; ++i, position += job.xStep, out += kBytes)
    {
        SampleColumns columns = GetSampleColumns(position, job.sourceWidth);
        const float u = static_cast<float>(columns.fraction) * kFractionScale;
        const uint8_t* p0 = job.source + columns.left * kBytes;
        const uint8_t* p1 = job.source + columns.right * kBytes;
        const uint8_t* q0 = job.secondSource + columns.left * kBytes;
        const uint8_t* q1 = job.secondSource + columns.right * kBytes;
        for (int32_t c = 0; c < Components; ++c)
        {
            float top = (1.0f - u) * LoadFloatComponent<IsHalf>(p0, c) + u * LoadFloatComponent<IsHalf>(p1, c);
            float bottom = (1.0f - u) * LoadFloatComponent<IsHalf>(q0, c) + u * LoadFloatComponent<IsHalf>(q1, c);
            StoreFloatComponent<IsHalf>(out, c, (1.0f - v) * top + v * bottom);
        }
    }
}
} // namespace

// Visible outside the anonymous namespace so that the vector form can be compared with it. It is
// also the fallback when SSE2 is not available.
void BilinearScaleFourBytesScalar(const PixelRowJob& job, const void* userData)
{
    BilinearScaleBytes<4, 8>(job, userData);
}

#if defined(__SSE2__)
void BilinearScaleFourBytes(const PixelRowJob& job, const void*)
{
    const __m128i zero = _mm_setzero_si128();
    const int16_t v = static_cast<int16_t>(job.yFraction >> 8);
    // Top row weights in the low four lanes, bottom row in the high four.
    const __m128i verticalWeights = _mm_set_epi16(v, v, v, v, 256 - v, 256 - v, 256 - v, 256 - v);
    uint8_t* out = job.destination;
    int32_t position = job.xStart;
    for (uint64_t i = 0; i < job.pixelCount; ++i, position += job.xStep, out += 4)
    {
        SampleColumns columns = GetSampleColumns(position, job.sourceWidth);
        const int16_t u = static_cast<int16_t>(columns.fraction >> 8);
        // Puts the top pixel in the low 32 bits and the bottom pixel next to it, so one
        // multiplication handles both rows.
        __m128i left = _mm_unpacklo_epi32(
            _mm_cvtsi32_si128(static_cast<int32_t>(PixelWord::Load32(job.source + columns.left * 4))),
            _mm_cvtsi32_si128(static_cast<int32_t>(PixelWord::Load32(job.secondSource + columns.left * 4))));
        __m128i right = _mm_unpacklo_epi32(
            _mm_cvtsi32_si128(static_cast<int32_t>(PixelWord::Load32(job.source + columns.right * 4))),
            _mm_cvtsi32_si128(static_cast<int32_t>(PixelWord::Load32(job.secondSource + columns.right * 4))));
        // Widens the eight bytes to 16-bit lanes: four channels of the top row, then four of the
        // bottom row.
        left = _mm_unpacklo_epi8(left, zero);
        right = _mm_unpacklo_epi8(right, zero);
        // Products stay below 2^16, so the low 16 bits of each are exact.
        __m128i horizontal = _mm_add_epi16(_mm_mullo_epi16(left, _mm_set1_epi16(static_cast<int16_t>(256 - u))),
                                           _mm_mullo_epi16(right, _mm_set1_epi16(u)));
        // The two weights add up to 256, so a sum is at most 255 x 256 = 65280 and fits a lane.
        // The shift must be logical, because sums above 32767 would count as negative in an
        // arithmetic one. Truncating here, before the vertical step, matches the scalar kernel.
        horizontal = _mm_srli_epi16(horizontal, 8);
        __m128i weighted = _mm_mullo_epi16(horizontal, verticalWeights);
        // Moving the register down by 8 bytes lays the bottom row's products over the top row's.
        // The high four lanes then hold leftovers, which do no harm because just the low 32 bits
        // are stored.
        __m128i sum = _mm_srli_epi16(_mm_add_epi16(weighted, _mm_srli_si128(weighted, 8)), 8);
        // The lanes hold at most 255 by now, so the saturating pack clips nothing.
        PixelWord::Store32(out, static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, zero))));
    }
}
#else
void BilinearScaleFourBytes(const PixelRowJob& job, const void* userData)
{
    BilinearScaleFourBytesScalar(job, userData);
}
#endif

PixelKernelRef GetBilinearScaleKernel(TextureFormat workingFormat)
{
    // Channel order does not matter to a blend, so formats with the same channel sizes share a
    // kernel. RG16 is handled as two 8-bit channels but with 16-bit weights, so it can round
    // differently from the other byte formats.
    switch (workingFormat)
    {
    case kTexFormatARGB32:
    case kTexFormatABGR32:
    case kTexFormatBGRA32:
    case kTexFormatRGBA32: return {&BilinearScaleFourBytes, nullptr};
    case kTexFormatInternal8:
    case kTexFormatAlpha8:
    case kTexFormatR8: return {&BilinearScaleBytes<1, 8>, nullptr};
    case kTexFormatRGB24:
    case kTexFormatBGR24: return {&BilinearScaleBytes<3, 8>, nullptr};
    case kTexFormatRGB565: return {&BilinearScalePacked<5, 3, kRGB565Fields>, nullptr};
    case kTexFormatARGB4444:
    case kTexFormatRGBA4444: return {&BilinearScalePacked<4, 4, kFourBitFields>, nullptr};
    case kTexFormatRG16: return {&BilinearScaleBytes<2, 16>, nullptr};
    default: return {};
    }
}

PixelKernelRef GetPointScaleKernel(uint32_t bytesPerPixel)
{
    // Chosen by pixel size alone, so any format of 1 to 4 bytes can be point sampled.
    switch (bytesPerPixel)
    {
    case 1: return {&PointScale<1>, nullptr};
    case 2: return {&PointScale<2>, nullptr};
    case 3: return {&PointScale<3>, nullptr};
    case 4: return {&PointScale<4>, nullptr};
    default: return {};
    }
}

PixelKernelRef GetFloatBilinearScaleKernel(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatRFloat: return {&BilinearScaleFloat<1, false>, nullptr};
    case kTexFormatRGFloat: return {&BilinearScaleFloat<2, false>, nullptr};
    case kTexFormatRGBFloat: return {&BilinearScaleFloat<3, false>, nullptr};
    case kTexFormatRGBAFloat:
    case kTexFormatARGBFloat: return {&BilinearScaleFloat<4, false>, nullptr};
    case kTexFormatRHalf: return {&BilinearScaleFloat<1, true>, nullptr};
    case kTexFormatRGHalf: return {&BilinearScaleFloat<2, true>, nullptr};
    case kTexFormatRGBAHalf: return {&BilinearScaleFloat<4, true>, nullptr};
    default: return {};
    }
}
