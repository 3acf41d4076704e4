#pragma once
// Tinting and clipping new particles with the shape module's copy of its texture: the texel of a
// texture coordinate (nearest or bilinear), the clip test on one channel and the colour and alpha
// flags. The sampler reads the copy's own size, so no read leaves the copy. Update jobs.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Math/Color.h"

#include <cstddef>
#include <cstdint>

class ParticleStore;

struct ShapeTextureSampler
{
    const ColorRGBA32* pixels = nullptr; // null: no texture effect
    int32_t width = 0;
    int32_t height = 0;
    int32_t clipChannel = 0;
    int32_t clipThreshold = 0; // the threshold in 1/256, 256 for 1.0
    bool colorAffects = true;
    bool alphaAffects = true;
    bool bilinear = false;

    // From the copy of width x height texels (a copy of another size counts as empty); without a
    // texture, pixels stay null. An empty copy of a texture samples white.
    void Init(const dynamic_array<ColorRGBA32>& copy, bool hasTexture, int32_t width, int32_t height, int32_t channel,
              float threshold, bool colorAffectsParticles, bool alphaAffectsParticles, bool bilinearFiltering);
    // Four texels for coordinates in [0, 1], after the clip and flag rules.
    void Sample(const float u[4], const float v[4], ColorRGBA32 out[4]) const;
    ColorRGBA32 ApplyClip(ColorRGBA32 texel) const;
    // Multiplies the colours of particles first to first + 3 by their samples; with a threshold
    // of at least 1/256 the clipped ones below the particle count expire.
    void ApplyToParticles(ParticleStore& store, size_t first, const float u[4], const float v[4]) const;

  private:
    ColorRGBA32 Texel(int32_t x, int32_t y) const;
};

// A mesh texture coordinate folded into [0, 1): coordinates repeat and 1 stays on the last texel.
float WrapMeshTextureCoordinate(float coordinate);
// The 8-bit product a x b / 255, rounded.
uint8_t MultiplyColorBytes(uint8_t a, uint8_t b);
ColorRGBA32 MultiplyColors(ColorRGBA32 a, ColorRGBA32 b);
