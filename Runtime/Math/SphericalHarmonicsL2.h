#pragma once
// Order-2 real spherical harmonics (nine coefficients per colour channel) carrying ambient and
// probe lighting. Coefficient k of channel c (0 red, 1 green, 2 blue) lives at sh[c * 9 + k].
// A plain value type: no locking, owners decide who writes.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

struct SphericalHarmonicsL2
{
    static constexpr int kCoefficientCount = 9;
    static constexpr int kChannelCount = 3;
    static constexpr int kFloatCount = kCoefficientCount * kChannelCount;
    // The seven vectors a lit draw receives: SHAr, SHAg, SHAb, SHBr, SHBg, SHBb, SHC.
    static constexpr int kShaderConstantCount = 7;

    float sh[kFloatCount];

    float& GetCoefficient(int channel, int k) { return sh[channel * kCoefficientCount + k]; }
    float GetCoefficient(int channel, int k) const { return sh[channel * kCoefficientCount + k]; }

    void SetZero();
    void Add(const SphericalHarmonicsL2& other);
    void AddWeighted(const SphericalHarmonicsL2& other, float weight);
    // Adds r, g, b to coefficient 0 of each channel, unscaled; alpha is ignored.
    void AddAmbient(const ColorRGBAf& color);
    // The projection of a directional light of the given colour arriving from the unit vector
    // direction; alpha is ignored.
    void AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& color);
    // Turns a projection of radiance (the signed basis integrated over the sphere, as the cube-face
    // projection gives it) into the form AddAmbient and AddDirectionalLight build: each
    // coefficient times its projection weight (the band's convolution factor with the basis sign).
    void ApplyProjectionWeights();
    // The values of "vorun_SHAr" .. "vorun_SHC", in that order.
    void GetShaderConstants(Vector4f out[kShaderConstantCount]) const;
};

static_assert(sizeof(SphericalHarmonicsL2) == 27 * sizeof(float));

// Shader vector values when no probe or ambient data is bound: all zero but SHC = (0, 0, 0, 1).
extern const Vector4f kDefaultSHShaderConstants[SphericalHarmonicsL2::kShaderConstantCount];
