/*
 * Accumulates ambient, directional and weighted probe lighting into 27 floats and repacks them as
 * seven shader vectors. The add methods sum into sh without clearing it, so an accumulation starts
 * from SetZero or a complete set of values. ApplyProjectionWeights multiplies in place, so a raw
 * projection goes through it once, before weighted light or ambient is added. GetShaderConstants
 * reads the result and changes nothing.
 */
#include "Runtime/Math/SphericalHarmonicsL2.h"

namespace
{
// Basis normalisation constants of bands 0, 1 and 2.
constexpr float kBasis0 = 0.282094806f;
constexpr float kBasis1 = 0.488602519f;
constexpr float kBasis2 = 1.09254849f;
constexpr float kBasis2Zonal = 0.946174681f; // k = 6, applied to z*z - 1/3
// Half of kBasis2, because x*x - y*y reaches twice the peak of x*y on the unit circle.
constexpr float kBasis2XY = 0.546274245f;    // k = 8, applied to x*x - y*y

// Projection weights: the basis constant times the band's convolution factor (1, 2/3, 1/4) with
// the sign of the basis function folded in.
constexpr float kProjectionWeights[SphericalHarmonicsL2::kCoefficientCount] = {
    0.28209478f,  -0.32573497f, 0.32573497f,  -0.32573497f, 0.27313709f,
    -0.27313709f, 0.078847893f, -0.27313709f, 0.13656855f,
};

// 16 * pi / 17.
constexpr float kDirectionalLightScale = 2.9567930f;
} // namespace

// Kept equal to what GetShaderConstants writes for all-zero coefficients, including the constant 1
// in the last w.
const Vector4f kDefaultSHShaderConstants[SphericalHarmonicsL2::kShaderConstantCount] = {
    Vector4f(0.0f, 0.0f, 0.0f, 0.0f), Vector4f(0.0f, 0.0f, 0.0f, 0.0f), Vector4f(0.0f, 0.0f, 0.0f, 0.0f),
    Vector4f(0.0f, 0.0f, 0.0f, 0.0f), Vector4f(0.0f, 0.0f, 0.0f, 0.0f), Vector4f(0.0f, 0.0f, 0.0f, 0.0f),
    Vector4f(0.0f, 0.0f, 0.0f, 1.0f),
};

void SphericalHarmonicsL2::SetZero()
{
    for (float& v : sh)
        v = 0.0f;
}

void SphericalHarmonicsL2::Add(const SphericalHarmonicsL2& other)
{
    for (int i = 0; i < kFloatCount; ++i)
        sh[i] += other.sh[i];
}

// Blends sets linearly: weights of 0.25 and 0.75 over a zeroed target give a mix of two probes.
// Weights are not normalised here.
void SphericalHarmonicsL2::AddWeighted(const SphericalHarmonicsL2& other, float weight)
{
    for (int i = 0; i < kFloatCount; ++i)
        sh[i] += other.sh[i] * weight;
}

void SphericalHarmonicsL2::AddAmbient(const ColorRGBAf& color)
{
    sh[0 * kCoefficientCount] += color.r;
    sh[1 * kCoefficientCount] += color.g;
    sh[2 * kCoefficientCount] += color.b;
}

// The direction is not normalised here. A length of 2 would double band 1 and change band 2 by
// another factor, distorting the shape of the light as well as its brightness.
void SphericalHarmonicsL2::AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& color)
{
    const float x = direction.x, y = direction.y, z = direction.z;
    const float basis[kCoefficientCount] = {
        kBasis0,
        -kBasis1 * y,
        kBasis1 * z,
        -kBasis1 * x,
        kBasis2 * x * y,
        -kBasis2 * y * z,
        kBasis2Zonal * (z * z - 1.0f / 3.0f),
        -kBasis2 * x * z,
        kBasis2XY * (x * x - y * y),
    };
    float weighted[kCoefficientCount];
    // The signs in basis and in the weights cancel, so k = 1 ends up as a positive multiple of y.
    // The weight for k = 6 also holds a factor of 1/3, since z*z - 1/3 is (3*z*z - 1) / 3.
    for (int k = 0; k < kCoefficientCount; ++k)
        weighted[k] = basis[k] * kProjectionWeights[k];

    // The scale makes white light along +z evaluate to 1 for a normal facing it: 0.235294 +
    // 0.470588 + 2 * 0.147059.
    const float channelScale[kChannelCount] = {color.r * kDirectionalLightScale, color.g * kDirectionalLightScale,
                                               color.b * kDirectionalLightScale};
    for (int c = 0; c < kChannelCount; ++c)
    {
        for (int k = 0; k < kCoefficientCount; ++k)
            sh[c * kCoefficientCount + k] += weighted[k] * channelScale[c];
    }
}

void SphericalHarmonicsL2::ApplyProjectionWeights()
{
    for (int c = 0; c < kChannelCount; ++c)
    {
        for (int k = 0; k < kCoefficientCount; ++k)
            sh[c * kCoefficientCount + k] *= kProjectionWeights[k];
    }
}

void SphericalHarmonicsL2::GetShaderConstants(Vector4f out[kShaderConstantCount]) const
{
    for (int c = 0; c < kChannelCount; ++c)
    {
        const float* a = sh + c * kCoefficientCount;
        // Linear terms in x, y, z order, then the constant. Coefficient 6 multiplies 3*z*z - 1, so
        // its -1 part is folded into w here and its 3*z*z part goes into the next vector.
        out[c] = Vector4f(a[3], a[1], a[2], a[0] - a[6]);
        // Factors for x*y, y*z, z*z and x*z.
        out[3 + c] = Vector4f(a[4], a[5], 3.0f * a[6], a[7]);
    }
    // The x*x - y*y factor of each channel shares one vector, and w is fixed at 1.
    out[6] = Vector4f(sh[8], sh[kCoefficientCount + 8], sh[2 * kCoefficientCount + 8], 1.0f);
}
