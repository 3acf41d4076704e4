/*
 * Projects small white faces onto spherical harmonics and compares the sums with values worked out
 * by hand. The projection adds to the coefficients it is given, so each target is zeroed first.
 * One test covers byte and float pixels, the other input that must leave the target at zero.
 */
#include "Runtime/Graphics/ProjectCubemapFaceToSH.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
TEST(ProjectCubemapFaceToSH, AWhiteFaceAddsASixthOfTheSphereToTheFirstCoefficient)
{
    std::vector<uint8_t> pixels(8 * 8 * 4, 255);
    const ImageReference face(8, 8, 32, kTexFormatARGB32, pixels.data());
    SphericalHarmonicsL2 sh;
    sh.SetZero();
    ProjectCubemapFaceToSH(sh, face, Vector3f(0, 0, -1), Vector3f(0, -1, 0), Vector3f(1, 0, 0), false);
    // One face covers 4 pi / 6 = 2.0944 of solid angle; times the constant basis value 0.2820948
    // that is 0.5908.
    const float expected = float(4.0 * M_PI / 6.0 * 0.2820948);
    EXPECT_NEAR(expected, 0.5908f, 1e-4f);
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(sh.GetCoefficient(channel, 0), expected, 1e-4f) << channel;
    // The +x face leans towards +x: coefficient 3 is -0.4886 x.
    EXPECT_LT(sh.GetCoefficient(0, 3), 0.0f);

    // The same face in floats, and as sRGB (white stays white).
    std::vector<float> floats(8 * 8 * 4, 1.0f);
    SphericalHarmonicsL2 fromFloats;
    fromFloats.SetZero();
    ProjectCubemapFaceToSH(fromFloats, ImageReference(8, 8, 128, kTexFormatARGBFloat, floats.data()),
                           Vector3f(0, 0, -1), Vector3f(0, -1, 0), Vector3f(1, 0, 0), true);
    // Comparing the whole float array also covers the coefficients that the byte face was not
    // checked for.
    for (int k = 0; k < SphericalHarmonicsL2::kFloatCount; ++k)
        EXPECT_NEAR(fromFloats.sh[k], sh.sh[k], 1e-4f) << k;
}

TEST(ProjectCubemapFaceToSH, OtherFormatsAndEmptyFacesAddNothing)
{
    // White pixels make a wrongly accepted format show up as nonzero sums; a division by the empty
    // face's size would give a NaN, which fails the comparison too.
    std::vector<uint8_t> pixels(4 * 4 * 4, 255);
    SphericalHarmonicsL2 sh;
    sh.SetZero();
    ProjectCubemapFaceToSH(sh, ImageReference(4, 4, 16, kTexFormatRGBA32, pixels.data()), Vector3f(0, 0, -1),
                           Vector3f(0, -1, 0), Vector3f(1, 0, 0), false);
    ProjectCubemapFaceToSH(sh, ImageReference(0, 0, 0, kTexFormatARGB32, pixels.data()), Vector3f(0, 0, -1),
                           Vector3f(0, -1, 0), Vector3f(1, 0, 0), false);
    for (float value : sh.sh)
        EXPECT_EQ(value, 0.0f);
}
} // namespace
