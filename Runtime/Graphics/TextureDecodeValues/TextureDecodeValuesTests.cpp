/*
 * Checks both decode functions against tables of expected vectors. ExpectVector compares the
 * components with a small tolerance, and separate exact comparisons pin the linear RGBM constants.
 * No state is shared between the tests.
 */
#include "Runtime/Graphics/TextureDecodeValues/TextureDecodeValues.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// EXPECT_FLOAT_EQ accepts a difference of up to 4 units in the last place; the label tells in a
// failure which call was compared.
void ExpectVector(const Vector4f& actual, const Vector4f& expected, const char* what)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
    EXPECT_FLOAT_EQ(actual.z, expected.z) << what;
    EXPECT_FLOAT_EQ(actual.w, expected.w) << what;
}

TEST(TextureDecodeValues, EveryUsageModeInBothColorSpaces)
{
    struct Case
    {
        int32_t mode;
        Vector4f gamma;
        Vector4f linear;
    };
    const Vector4f rgbmGamma(5, 1, 0, 1), rgbmLinear(34.493244f, 2.2f, 0, 1);
    const Vector4f ldrGamma(2, 1, 0, 0), ldrLinear(4.5947938f, 1, 0, 0);
    const Vector4f normal(2, 1, -1, 0), none(1, 1, 0, 0);
    // Besides the handled modes, the table holds the gaps between them (3, 6, 8), one value past
    // the end and a negative one, which must all take the default.
    const Case cases[] = {
        {0, none, none},
        {1, ldrGamma, ldrLinear},
        {2, rgbmGamma, rgbmLinear},
        {3, none, none},
        {4, normal, normal},
        {5, rgbmGamma, rgbmLinear},
        {6, none, none},
        {7, ldrGamma, ldrLinear},
        {8, none, none},
        {9, rgbmGamma, rgbmLinear},
        {10, none, none},
        {-1, none, none},
    };
    for (const Case& c : cases)
    {
        ExpectVector(GetTextureDecodeValues(c.mode, false), c.gamma, "gamma");
        ExpectVector(GetTextureDecodeValues(c.mode, true), c.linear, "linear");
    }
    // The constants are exact single-precision values.
    EXPECT_EQ(GetTextureDecodeValues(9, true).x, 34.493244f);
    // Exact on purpose: ExpectVector would let a neighbouring float pass.
    EXPECT_EQ(GetTextureDecodeValues(9, true).y, 2.2f);
}

TEST(TextureDecodeValues, IntensityIsFoldedIntoX)
{
    struct Case
    {
        int32_t mode;
        bool textureLinear;
        int32_t colorSpace;
        float intensity;
        Vector4f expected;
    };
    // Mode 1 with 0.5 expects 1 with either flag, since the doubled value 1 converts to itself.
    // Modes 4 and 3 with intensity 3 show that normal maps and plain modes ignore it.
    const Case cases[] = {
        {2, true, 1, 1.0f, Vector4f(34.493244f, 2.2f, 0, 1)},
        {2, false, 1, 1.0f, Vector4f(5, 1, 0, 1)},
        {2, false, 0, 0.5f, Vector4f(2.5f, 1, 0, 1)},
        {1, true, 1, 0.5f, Vector4f(1, 1, 0, 0)},
        {1, false, 1, 0.5f, Vector4f(1, 1, 0, 0)},
        {7, false, 0, 0.25f, Vector4f(0.5f, 1, 0, 0)},
        {0, false, 1, 2.0f, Vector4f(std::pow(2.0f, 2.2f), 1, 0, 0)},
        {0, false, 0, 2.0f, Vector4f(2, 1, 0, 0)},
        {4, true, 1, 3.0f, Vector4f(2, 1, -1, 0)},
        {3, true, 1, 3.0f, Vector4f(1, 1, 0, 0)},
    };
    for (const Case& c : cases)
        ExpectVector(GetTextureDecodeValuesWithIntensity(c.mode, c.textureLinear, c.colorSpace, c.intensity),
                     c.expected, "with intensity");
    // Holds only if converting an intensity of 1 gives exactly 1, so that the product keeps the
    // constant unrounded.
    EXPECT_EQ(GetTextureDecodeValuesWithIntensity(2, true, 1, 1.0f).x, 34.493244f);
}
} // namespace
