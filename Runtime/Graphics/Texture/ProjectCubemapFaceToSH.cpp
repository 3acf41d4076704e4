/*
 * Projects a cube face onto nine basis functions per colour channel. Each pixel is turned into a
 * direction, weighted by the solid angle it covers, and summed into a local set of coefficients.
 * That sum is then scaled to a sixth of the sphere and added to the caller's result, so six calls
 * with the six faces build up the whole environment.
 */
#include "Runtime/Graphics/Texture/ProjectCubemapFaceToSH.h"

#include <cmath>
#include <cstring>

namespace
{
// The sRGB curve up to 1, for example 0.5 becomes about 0.214. Float pixels can be brighter than
// 1, and those follow a plain 2.2 power, so 2 becomes about 4.59.
float ToLinear(float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    if (value == 1.0f)
        return 1.0f;
    return std::pow(value, 2.2f);
}

// Red, green, blue of one ARGB pixel.
void ReadPixel(const uint8_t* pixel, TextureFormat format, float rgb[3])
{
    if (format == kTexFormatARGB32)
    {
        // Byte 0 is alpha, so the colour starts at byte 1.
        for (int c = 0; c < 3; ++c)
            rgb[c] = float(pixel[c + 1]) / 255.0f;
        return;
    }
    float argb[4];
    // Copying avoids reading floats through a byte pointer that may not be aligned for them.
    std::memcpy(argb, pixel, sizeof(argb));
    for (int c = 0; c < 3; ++c)
        rgb[c] = argb[c + 1];
}
} // namespace

void ProjectCubemapFaceToSH(SphericalHarmonicsL2& result, const ImageReference& face, const Vector3f& u,
                            const Vector3f& v, const Vector3f& n, bool sRGB)
{
    if ((face.format != kTexFormatARGB32 && face.format != kTexFormatARGBFloat) || face.IsEmpty())
        return;
    const int32_t size = face.width;
    const int32_t pixelBytes = face.format == kTexFormatARGB32 ? 4 : 16;
    SphericalHarmonicsL2 local;
    local.SetZero();
    double weightSum = 0.0;
    const float inverse = 1.0f / float(size);
    for (int32_t i = 0; i < size && i < face.height; ++i)
    {
        const uint8_t* row = face.GetRowPtr(i);
        // Samples sit at pixel centres: a size of 4 gives -0.75, -0.25, 0.25 and 0.75.
        const float a = -1.0f + inverse + 2.0f * float(i) * inverse;
        for (int32_t j = 0; j < size; ++j)
        {
            const float b = -1.0f + inverse + 2.0f * float(j) * inverse;
            Vector3f d(n.x + b * u.x + a * v.x, n.y + b * u.y + a * v.y, n.z + b * u.z + a * v.z);
            const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            const float x = d.x / length, y = d.y / length, z = d.z / length;
            // Pixels near the edge cover less of the sphere: the weight is 4 at the face centre
            // and falls towards about 0.77 in a corner.
            const float w = 4.0f / std::pow(1.0f + a * a + b * b, 1.5f);
            const float basis[SphericalHarmonicsL2::kCoefficientCount] = {0.2820948f,
                                                                          -0.4886025f * y,
                                                                          0.4886025f * z,
                                                                          -0.4886025f * x,
                                                                          1.0925485f * x * y,
                                                                          -1.0925485f * y * z,
                                                                          0.9461747f * (z * z - 1.0f / 3.0f),
                                                                          -1.0925485f * x * z,
                                                                          0.5462742f * (x * x - y * y)};
            float rgb[3];
            ReadPixel(row + j * pixelBytes, face.format, rgb);
            for (int c = 0; c < 3; ++c)
            {
                const float value = (sRGB ? ToLinear(rgb[c]) : rgb[c]) * w;
                for (int k = 0; k < SphericalHarmonicsL2::kCoefficientCount; ++k)
                    local.GetCoefficient(c, k) += value * basis[k];
            }
            weightSum += w;
        }
    }
    if (weightSum <= 0.0)
        return;
    // Dividing by the summed weights makes the face count for 4 pi / 6, about 2.094, at any
    // resolution.
    const float scale = float(4.0 * M_PI / weightSum / 6.0);
    result.AddWeighted(local, scale);
}
