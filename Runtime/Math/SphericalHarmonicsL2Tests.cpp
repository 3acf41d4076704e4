/*
 * Checks the lighting coefficients from accumulation through to the packed shader vectors.
 * Directional projection is compared with precomputed numbers within a tolerance, while sums and
 * packing use values that floats hold exactly and so are compared for equality. Sets that are not
 * filled completely are zeroed first, because a default-constructed one has indeterminate floats.
 */
#include "Runtime/Math/SphericalHarmonicsL2.h"

#include <gtest/gtest.h>

namespace
{
// Fills the set with 1 to 27, so every slot is nonzero and distinct and an operation that skips or
// mixes up slots shows in the result.
SphericalHarmonicsL2 MakeSequence()
{
    SphericalHarmonicsL2 sh;
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        sh.sh[i] = static_cast<float>(i + 1);
    return sh;
}

// With x and y both zero, each basis function containing either one vanishes, leaving k = 0, 2 and
// 6.
TEST(SphericalHarmonicsL2Tests, DirectionalLightAlongZTouchesOnlyTheZonalCoefficients)
{
    SphericalHarmonicsL2 sh;
    sh.SetZero();
    sh.AddDirectionalLight(Vector3f(0.0f, 0.0f, 1.0f), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));

    // basis * projection weight * 16 pi / 17, from the band constants in double precision.
    const float expected[9] = {0.235294130f, 0.0f, 0.470588217f, 0.0f, 0.0f, 0.0f, 0.147058833f, 0.0f, 0.0f};
    // White light must give the same nine values in all three channels.
    for (int c = 0; c < 3; ++c)
    {
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(sh.GetCoefficient(c, k), expected[k], 1e-6f) << "channel " << c << " k " << k;
    }
}

TEST(SphericalHarmonicsL2Tests, DirectionalLightProjectsEveryBasisFunctionAndScalesPerChannel)
{
    SphericalHarmonicsL2 sh;
    sh.SetZero();
    const float channel[3] = {1.0f, 0.5f, 0.25f};
    // The direction has unit length (0.2304 + 0.36 + 0.4096 = 1) and unequal nonzero components,
    // so no basis function vanishes. The alpha of 7 would show up in the results if it were used.
    sh.AddDirectionalLight(Vector3f(0.48f, 0.6f, 0.64f), ColorRGBAf(channel[0], channel[1], channel[2], 7.0f));

    // The last value is negative because x*x - y*y is 0.2304 - 0.36 = -0.1296.
    const float unitColor[9] = {0.235294141f, 0.282352949f,  0.301176479f, 0.22588236f,   0.254117675f,
                                0.338823566f, 0.0168235291f, 0.271058853f, -0.0285882384f};
    for (int c = 0; c < 3; ++c)
    {
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(sh.GetCoefficient(c, k), unitColor[k] * channel[c], 1e-6f) << "channel " << c << " k " << k;
    }
}

TEST(SphericalHarmonicsL2Tests, AddAddWeightedAndAmbientWorkPerCoefficient)
{
    const SphericalHarmonicsL2 source = MakeSequence();

    SphericalHarmonicsL2 sum = MakeSequence();
    sum.Add(source);
    SphericalHarmonicsL2 weighted = MakeSequence();
    weighted.AddWeighted(source, 0.5f);
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
    {
        // Slot i starts at i + 1 and gains i + 1 or half of it. These small integers and halves
        // are exact in float, so no tolerance is needed.
        EXPECT_EQ(sum.sh[i], 2.0f * (i + 1)) << i;
        EXPECT_EQ(weighted.sh[i], 1.5f * (i + 1)) << i;
    }

    SphericalHarmonicsL2 ambient;
    ambient.SetZero();
    ambient.AddAmbient(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    // The second call shows that ambient accumulates instead of overwriting: red goes from 0.25 to
    // 0.5.
    ambient.AddAmbient(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
    {
        // Indices 0, 9 and 18 are coefficient 0 of red, green and blue; the other slots must stay
        // zero.
        const float expected = i == 0 ? 0.5f : i == 9 ? 1.0f : i == 18 ? 1.5f : 0.0f;
        EXPECT_EQ(ambient.sh[i], expected) << i;
    }
}

TEST(SphericalHarmonicsL2Tests, ShaderConstantsPickTheCoefficientsForEachVector)
{
    // Coefficient k of channel c is 10 * (c + 1) + k, so every output names its source.
    SphericalHarmonicsL2 sh;
    for (int c = 0; c < 3; ++c)
    {
        for (int k = 0; k < 9; ++k)
            sh.GetCoefficient(c, k) = static_cast<float>(10 * (c + 1) + k);
    }
    Vector4f out[SphericalHarmonicsL2::kShaderConstantCount];
    sh.GetShaderConstants(out);

    for (int c = 0; c < 3; ++c)
    {
        const float base = static_cast<float>(10 * (c + 1));
        // The w value is -6 for every channel, for example 10 - 16 for red.
        EXPECT_EQ(out[c], Vector4f(base + 3, base + 1, base + 2, base - (base + 6))) << "SHA " << c;
        EXPECT_EQ(out[3 + c], Vector4f(base + 4, base + 5, 3.0f * (base + 6), base + 7)) << "SHB " << c;
    }
    // Coefficient 8 of each channel: 10 + 8, 20 + 8 and 30 + 8.
    EXPECT_EQ(out[6], Vector4f(18.0f, 28.0f, 38.0f, 1.0f));
}

TEST(SphericalHarmonicsL2Tests, ZeroCoefficientsGiveTheDefaultShaderVectors)
{
    SphericalHarmonicsL2 sh;
    sh.SetZero();
    Vector4f out[SphericalHarmonicsL2::kShaderConstantCount];
    sh.GetShaderConstants(out);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out[i], Vector4f(0.0f, 0.0f, 0.0f, 0.0f)) << i;
    EXPECT_EQ(out[6], Vector4f(0.0f, 0.0f, 0.0f, 1.0f));
    // Ties the hand-written default table to the packing code, so changing one without the other
    // fails here.
    for (int i = 0; i < SphericalHarmonicsL2::kShaderConstantCount; ++i)
        EXPECT_EQ(out[i], kDefaultSHShaderConstants[i]) << i;
}
} // namespace
