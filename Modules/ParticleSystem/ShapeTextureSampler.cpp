/*
 * Turns texture coordinates into tint colours and applies them to particles four at a time. Init
 * picks the texel array and fixes the clip settings; Sample then finds each texel, blends
 * neighbours if asked, and passes the result through ApplyClip; ApplyToParticles multiplies it
 * into the store. The sampler borrows the pixel pointer, so the copy must outlive it and keep its
 * storage. Texel reads that pointer without a null test, so callers check pixels before sampling.
 */
#include "Modules/ParticleSystem/ShapeTextureSampler.h"

#include "Modules/ParticleSystem/ParticleStore.h"
#include "Runtime/Math/FloatConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// As a float this is the next value above 100, so it passes a strict > 100 test.
constexpr float kSamplerExpiredAgePercent = 100.00001f;
// What a texture whose copy does not match it samples.
const ColorRGBA32 kWhiteTexel(255, 255, 255, 255);

uint32_t Pack(ColorRGBA32 c)
{
    uint32_t packed;
    std::memcpy(&packed, &c, 4);
    return packed;
}

ColorRGBA32 Unpack(uint32_t packed)
{
    ColorRGBA32 c;
    std::memcpy(&c, &packed, 4);
    return c;
}

// Packed two-channel-pair blend with an 8-bit weight, wrapping unsigned arithmetic.
uint32_t Lerp(uint32_t a, uint32_t b, uint32_t f)
{
    // Two channels share one word with a spare byte above each. A falling channel wraps and the
    // mask drops the borrow: 255 to 0 at weight 127 gives 128.
    const uint32_t aRB = a & 0x00FF00FFu, bRB = b & 0x00FF00FFu;
    const uint32_t rb = (aRB + ((bRB - aRB) * f >> 8)) & 0x00FF00FFu;
    const uint32_t aGA = a & 0xFF00FF00u;
    // This pair is shifted down before the product, which lands back in the high bytes without a
    // final shift.
    const uint32_t ga = (aGA + ((((b >> 8) & 0x00FF00FFu) - (aGA >> 8)) * f)) & 0xFF00FF00u;
    return rb | ga;
}
} // namespace

uint8_t MultiplyColorBytes(uint8_t a, uint8_t b)
{
    // Rounds without a division: 200 x 128 + 128 = 25728, plus its own high byte 100 is 25828, and
    // shifted gives 100. 255 x 255 stays 255.
    const uint32_t t = uint32_t(a) * b + 128u;
    return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

ColorRGBA32 MultiplyColors(ColorRGBA32 a, ColorRGBA32 b)
{
    return ColorRGBA32(MultiplyColorBytes(a.r, b.r), MultiplyColorBytes(a.g, b.g), MultiplyColorBytes(a.b, b.b),
                       MultiplyColorBytes(a.a, b.a));
}

float WrapMeshTextureCoordinate(float coordinate)
{
    // Scaling before the fold keeps 1.0 at 0.9999 instead of wrapping it to 0.
    const float s = coordinate * 0.9999f;
    return s - std::floor(s);
}

void ShapeTextureSampler::Init(const dynamic_array<ColorRGBA32>& copy, bool hasTexture, int32_t w, int32_t h,
                               int32_t channel, float threshold, bool colorAffectsParticles, bool alphaAffectsParticles,
                               bool bilinearFiltering)
{
    pixels = nullptr;
    if (!hasTexture)
        return;
    // The signs are tested before the casts, as a negative size would become a huge size_t; the
    // product is formed in size_t to avoid 32-bit overflow.
    const bool matches = w > 0 && h > 0 && copy.size() == static_cast<size_t>(w) * static_cast<size_t>(h);
    pixels = matches ? copy.data() : &kWhiteTexel;
    width = matches ? w : 1;
    height = matches ? h : 1;
    clipChannel = std::clamp(channel, 0, 3);
    clipThreshold = SaturatingTruncate(threshold * 256.0f);
    colorAffects = colorAffectsParticles;
    alphaAffects = alphaAffectsParticles;
    bilinear = bilinearFiltering;
}

ColorRGBA32 ShapeTextureSampler::Texel(int32_t x, int32_t y) const
{
    return pixels[std::clamp(x, 0, width - 1) + width * std::clamp(y, 0, height - 1)];
}

ColorRGBA32 ShapeTextureSampler::ApplyClip(ColorRGBA32 texel) const
{
    // Returns ahead of the flags, so a cleared alphaAffects cannot set a clipped texel back to
    // 255.
    if (texel[clipChannel] < clipThreshold)
    {
        texel.a = 0;
        return texel;
    }
    if (!colorAffects)
        texel.r = texel.g = texel.b = 255;
    if (!alphaAffects)
        texel.a = 255;
    return texel;
}

void ShapeTextureSampler::Sample(const float u[4], const float v[4], ColorRGBA32 out[4]) const
{
    for (int l = 0; l < 4; ++l)
    {
        // NaN coordinates go to the first texel.
        float x = std::min(u[l], 0.9999f) * static_cast<float>(width);
        float y = std::min(v[l], 0.9999f) * static_cast<float>(height);
        // std::min passes a NaN first argument through; this comparison is false for it and yields
        // 0.
        x = x >= 0.0f ? x : 0.0f;
        y = y >= 0.0f ? y : 0.0f;
        if (bilinear)
        {
            // Moves texel centres onto whole numbers, so the fraction is the blend weight.
            x = std::max(x - 0.5f, 0.0f);
            y = std::max(y - 0.5f, 0.0f);
        }
        const int32_t x0 = SaturatingTruncate(x), y0 = SaturatingTruncate(y);
        ColorRGBA32 texel = Texel(x0, y0);
        if (bilinear)
        {
            const int32_t x1 = std::min(x0 + 1, width - 1), y1 = std::min(y0 + 1, height - 1);
            const uint32_t fx = SaturatingTruncate<uint32_t>((x - std::floor(x)) * 255.0f);
            const uint32_t fy = SaturatingTruncate<uint32_t>((y - std::floor(y)) * 255.0f);
            const uint32_t top = Lerp(Pack(Texel(x0, y0)), Pack(Texel(x1, y0)), fx);
            const uint32_t bottom = Lerp(Pack(Texel(x0, y1)), Pack(Texel(x1, y1)), fx);
            texel = Unpack(Lerp(top, bottom, fy));
        }
        out[l] = ApplyClip(texel);
    }
}

void ShapeTextureSampler::ApplyToParticles(ParticleStore& store, size_t first, const float u[4], const float v[4]) const
{
    ColorRGBA32 samples[4];
    Sample(u, v, samples);
    for (int l = 0; l < 4; ++l)
    {
        const size_t i = first + static_cast<size_t>(l);
        // The last group of four may reach past the colour array.
        if (i >= store.color.size())
            break;
        store.color[i] = MultiplyColors(store.color[i], samples[l]);
        // The product's alpha is tested, so a particle that was already clear expires too once a
        // threshold is set.
        if (clipThreshold >= 1 && i < store.GetParticleCount() && store.color[i].a == 0)
            store.agePercent[i] = kSamplerExpiredAgePercent;
    }
}
