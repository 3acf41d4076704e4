/*
 * Converts single-float pixels to ARGB32 with the value in red. The scalar form rounds through
 * NormalizedFloatToByte, while the SSE2 form clamps and rounds by itself, so a change to the
 * rounding rule has to be made in both.
 */
#include "Runtime/Image/FloatToByteBlockKernel.h"

#include "Runtime/Math/Color.h"
#include "Runtime/Primitives/VorunAssert.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void ConvertRFloatToARGB32BlocksScalar(const PixelRowJob& job, const void*)
{
    const uint8_t* src = job.source;
    uint8_t* dst = job.destination;
    for (uint64_t i = 0; i < job.pixelCount; ++i, src += 4, dst += 4)
    {
        float r;
        std::memcpy(&r, src, 4);
        // On a little-endian host 0.5 gives 128, the word 0xFFFF80FF and the bytes FF 80 FF FF.
        uint32_t pixel = 0xFFFF00FFu | (static_cast<uint32_t>(NormalizedFloatToByte(r)) << 8);
        std::memcpy(dst, &pixel, 4);
    }
}

#if defined(__SSE2__)
void ConvertRFloatToARGB32Blocks(const PixelRowJob& job, const void*)
{
    // The loop handles four pixels per step, so a count of 6 would touch 8.
    VORUN_ASSERT(job.pixelCount % 4 == 0, "whole blocks of four pixels");
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 scale = _mm_set1_ps(255.0f);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128i opaque = _mm_set1_epi32(static_cast<int32_t>(0xFFFF00FFu));
    const uint8_t* src = job.source;
    uint8_t* dst = job.destination;
    for (uint64_t i = 0; i < job.pixelCount; i += 4, src += 16, dst += 16)
    {
        // max(v, 0) with v first returns 0 for NaN, as the scalar rule does.
        __m128 v = _mm_max_ps(_mm_loadu_ps(reinterpret_cast<const float*>(src)), zero);
        // Adding a half makes the truncation below round to nearest: 1.0 gives 255.5, then 255.
        v = _mm_add_ps(_mm_mul_ps(_mm_min_ps(v, one), scale), half);
        __m128i bytes = _mm_cvttps_epi32(v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_or_si128(_mm_slli_epi32(bytes, 8), opaque));
    }
}
#else
void ConvertRFloatToARGB32Blocks(const PixelRowJob& job, const void* userData)
{
    ConvertRFloatToARGB32BlocksScalar(job, userData);
}
#endif
