/*
 * Checks the projection against values known in advance and against the other ways of filling the
 * same coefficients. Single faces test the scale, the two pixel formats and the rejected input.
 * ProjectFaces then builds whole environments from the axes table, which are weighted with
 * ApplyProjectionWeights before being compared with ambient and directional light.
 */
#include "Runtime/Graphics/Texture/ProjectCubemapFaceToSH.h"

#include "Runtime/Math/CubemapFaceAxes.h"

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
    // These axes describe the +x face: n points along +x, while u and v span the face.
    ProjectCubemapFaceToSH(sh, face, Vector3f(0, 0, -1), Vector3f(0, -1, 0), Vector3f(1, 0, 0), false);
    // A constant face leaves just its share of the sphere times the first basis constant: 2.0944 *
    // 0.2820948 is about 0.5908.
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
    // A row is 8 pixels of 16 bytes, hence 128. The sRGB flag can stay on because ToLinear returns
    // exactly 1 for 1.
    ProjectCubemapFaceToSH(fromFloats, ImageReference(8, 8, 128, kTexFormatARGBFloat, floats.data()),
                           Vector3f(0, 0, -1), Vector3f(0, -1, 0), Vector3f(1, 0, 0), true);
    for (int k = 0; k < SphericalHarmonicsL2::kFloatCount; ++k)
        EXPECT_NEAR(fromFloats.sh[k], sh.sh[k], 1e-4f) << k;
}

TEST(ProjectCubemapFaceToSH, OtherFormatsAndEmptyFacesAddNothing)
{
    std::vector<uint8_t> pixels(4 * 4 * 4, 255);
    SphericalHarmonicsL2 sh;
    sh.SetZero();
    // RGBA32 has the same pixel size as ARGB32 but is not an accepted format, so the call must
    // return before it reads a pixel.
    ProjectCubemapFaceToSH(sh, ImageReference(4, 4, 16, kTexFormatRGBA32, pixels.data()), Vector3f(0, 0, -1),
                           Vector3f(0, -1, 0), Vector3f(1, 0, 0), false);
    ProjectCubemapFaceToSH(sh, ImageReference(0, 0, 0, kTexFormatARGB32, pixels.data()), Vector3f(0, 0, -1),
                           Vector3f(0, -1, 0), Vector3f(1, 0, 0), false);
    // Exact equality is right here, since a rejected face never reaches the addition to the
    // result.
    for (float value : sh.sh)
        EXPECT_EQ(value, 0.0f);
}
} // namespace

namespace
{
// Each face of the table filled with its own colour and projected.
SphericalHarmonicsL2 ProjectFaces(const uint8_t (&colors)[kCubemapFaceCount][3])
{
    SphericalHarmonicsL2 sh;
    sh.SetZero();
    for (int face = 0; face < kCubemapFaceCount; ++face)
    {
        std::vector<uint8_t> pixels;
        // Sixteen pixels fill the 4 x 4 face in ARGB order; the leading 255 is alpha, which the
        // projection ignores.
        for (int i = 0; i < 16; ++i)
            pixels.insert(pixels.end(), {255, colors[face][0], colors[face][1], colors[face][2]});
        const CubemapFaceAxes& axes = kCubemapFaceAxes[face];
        ProjectCubemapFaceToSH(sh, ImageReference(4, 4, 16, kTexFormatARGB32, pixels.data()), axes.u, axes.v, axes.n,
                               false);
    }
    return sh;
}

// The bytes 51, 102 and 204 divided by 255 are 0.2, 0.4 and 0.8, the ambient colour below. With
// all faces equal the directional terms cancel out, so all the coefficients can be compared.
TEST(ProjectCubemapFaceToSH, WeightedSixFacesOfOneColourAddWhatAddAmbientAdds)
{
    const uint8_t grey[kCubemapFaceCount][3] = {{51, 102, 204}, {51, 102, 204}, {51, 102, 204},
                                                {51, 102, 204}, {51, 102, 204}, {51, 102, 204}};
    SphericalHarmonicsL2 faces = ProjectFaces(grey);
    faces.ApplyProjectionWeights();
    SphericalHarmonicsL2 ambient;
    ambient.SetZero();
    ambient.AddAmbient(ColorRGBAf(0.2f, 0.4f, 0.8f, 1.0f));
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        EXPECT_NEAR(faces.sh[i], ambient.sh[i], 1e-5f) << i;
}

TEST(ProjectCubemapFaceToSH, WeightedFacesAgreeInSignWithADirectionalLight)
{
    // Light on one face at a time against a light arriving from that face's normal.
    for (int lit = 0; lit < kCubemapFaceCount; ++lit)
    {
        uint8_t colors[kCubemapFaceCount][3] = {};
        colors[lit][0] = 255;
        SphericalHarmonicsL2 faces = ProjectFaces(colors);
        faces.ApplyProjectionWeights();
        SphericalHarmonicsL2 light;
        light.SetZero();
        light.AddDirectionalLight(kCubemapFaceAxes[lit].n, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
        // Coefficients 1 to 3 are the linear ones, which carry the direction. Two comparisons per
        // coefficient make positive, negative and near zero three separate outcomes, with 1e-4
        // absorbing rounding; the magnitudes are not compared.
        for (int k : {1, 2, 3})
        {
            EXPECT_EQ(faces.GetCoefficient(0, k) > 1e-4f, light.GetCoefficient(0, k) > 1e-4f) << lit << " " << k;
            EXPECT_EQ(faces.GetCoefficient(0, k) < -1e-4f, light.GetCoefficient(0, k) < -1e-4f) << lit << " " << k;
        }
    }
}
} // namespace
