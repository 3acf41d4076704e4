/*
 * Turns a cubemap of radiance into weighted directions plus a spherical harmonics sum, and
 * integrates those directions for a surface normal. BuildEnvironment checks its input, gathers
 * each texel's direction and solid angle, and scales the colours once the total is known.
 * IrradianceFor then needs one dot product per sample, because the weight is already in the
 * colour.
 */
#include "Platform/Enlighten/EnlightenEnvironment.h"

#include "Runtime/Math/CubemapFaceAxes.h"

#include <cmath>

namespace Enlighten
{
ColorRGBAf Environment::IrradianceFor(const Vector3f& normal) const
{
    ColorRGBAf sum(0, 0, 0, 0);
    for (const EnvironmentSample& s : m_Samples)
    {
        const float c = normal.x * s.m_Direction.x + normal.y * s.m_Direction.y + normal.z * s.m_Direction.z;
        // Samples behind the surface add nothing; without this test they would subtract light.
        if (c > 0.0f)
        {
            sum.r += s.m_Colour.r * c;
            sum.g += s.m_Colour.g * c;
            sum.b += s.m_Colour.b * c;
        }
    }
    sum.a = 1.0f;
    return sum;
}

bool BuildEnvironment(const Geo::GeoGuid& id, int resolution, const float* rgba, Environment& out)
{
    if (resolution < 1 || resolution > 256 || rgba == nullptr)
        return false;
    const size_t texels = size_t(kCubemapFaceCount) * size_t(resolution) * size_t(resolution);
    // One NaN or infinity would spread through the harmonics into every result, so all four
    // channels are checked before any work.
    for (size_t i = 0; i < texels * 4; ++i)
    {
        if (!std::isfinite(rgba[i]))
            return false;
    }
    std::vector<EnvironmentSample> samples;
    samples.reserve(texels);
    std::vector<float> solidAngles;
    solidAngles.reserve(texels);
    double total = 0.0;
    for (int face = 0; face < kCubemapFaceCount; ++face)
    {
        const CubemapFaceAxes& axes = kCubemapFaceAxes[face];
        for (int row = 0; row < resolution; ++row)
        {
            for (int column = 0; column < resolution; ++column)
            {
                // Texel centres on a face that spans -1 to 1: at resolution 2, columns 0 and 1
                // give -0.5 and 0.5.
                const float a = (2.0f * float(column) + 1.0f) / float(resolution) - 1.0f;
                const float b = (2.0f * float(row) + 1.0f) / float(resolution) - 1.0f;
                Vector3f d(axes.n.x + a * axes.u.x + b * axes.v.x, axes.n.y + a * axes.u.y + b * axes.v.y,
                           axes.n.z + a * axes.u.z + b * axes.v.z);
                const float lengthSq = d.x * d.x + d.y * d.y + d.z * d.z;
                const float length = std::sqrt(lengthSq);
                d /= length;
                // The texel's area on the face plane, 4 / resolution squared, over the cube of its
                // distance. This is an approximation at the centre, hence the scaling by the total
                // below.
                const float solidAngle = 4.0f / (float(resolution) * float(resolution) * lengthSq * length);
                total += solidAngle;
                const float* texel = rgba + ((size_t(face) * resolution + row) * resolution + column) * 4;
                samples.push_back({d, ColorRGBAf(texel[0], texel[1], texel[2], 1.0f)});
                solidAngles.push_back(solidAngle);
            }
        }
    }
    // The texel solid angles are brought to exactly the sphere, so a uniform sky stays uniform.
    const float normalise = float(4.0 * M_PI / total) / float(M_PI);
    // The first write to out: every failure has returned by now, so a failed build leaves it
    // unchanged.
    out.m_SH.SetZero();
    for (size_t i = 0; i < samples.size(); ++i)
    {
        samples[i].m_Colour *= solidAngles[i] * normalise;
        samples[i].m_Colour.a = 1.0f;
        out.m_SH.AddDirectionalLight(samples[i].m_Direction, samples[i].m_Colour);
    }
    out.m_Id = id;
    out.m_Samples = std::move(samples);
    return true;
}
} // namespace Enlighten
