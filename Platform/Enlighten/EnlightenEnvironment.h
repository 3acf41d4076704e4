#pragma once
// An environment: the cube of incoming sky radiance (six faces of resolution x resolution RGBA
// floats, faces in kCubemapFaceAxes order, rows then columns) turned into weighted directions
// once, so that points and probes integrate it cheaply. Built on the main thread, then owned by
// the worker.
#include "Platform/Enlighten/GeoGuid.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

namespace Enlighten
{
struct EnvironmentSample
{
    Vector3f m_Direction;
    // Radiance times the texel's solid angle over pi: lighting a surface facing the direction
    // with this colour, full on, is what the texel contributes.
    ColorRGBAf m_Colour;
};

struct Environment
{
    Geo::GeoGuid m_Id;
    uint32_t m_Version = 0;
    std::vector<EnvironmentSample> m_Samples;
    SphericalHarmonicsL2 m_SH{};

    // The cosine-weighted irradiance of a surface with this normal (a uniform sky of radiance L
    // gives L).
    ColorRGBAf IrradianceFor(const Vector3f& normal) const;
};

// False when resolution is below 1 or any value is not finite.
bool BuildEnvironment(const Geo::GeoGuid& id, int resolution, const float* rgba, Environment& out);
} // namespace Enlighten
