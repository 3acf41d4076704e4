/*
 * Computes the light of systems and probe sets on the CPU. SolveSystem gathers the light that
 * points sent out in the previous solve, adds sky and direct light, and stores the new indirect
 * and exitant light in the system. WriteSystemOutput then turns the indirect light into texels,
 * and SolveProbeSet gathers the exitant light into spherical harmonics, so both show the state
 * left by the latest SolveSystem. Light travels one bounce further with each solve.
 */
#include "Platform/Enlighten/EnlightenSolver.h"

#include "Platform/Enlighten/EnlightenOutputEncoding.h"
#include "Runtime/Image/PixelAccess.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Enlighten
{
namespace
{
float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

float Falloff(const InputLightFalloffTable* table, float distance, float range)
{
    // The negated test also catches a NaN range. Without a table the light keeps full strength
    // right up to its range.
    if (!(range > 0.0f) || distance >= range)
        return 0.0f;
    if (table == nullptr)
        return 1.0f;
    const float x = distance / range * float(InputLightFalloffTable::kSize - 1);
    // Keeps i + 1 inside the table. Should x round up to the last index, i stays one below it and
    // t becomes 1, which gives the last value.
    const int i = std::min(int(x), InputLightFalloffTable::kSize - 2);
    const float t = x - float(i);
    return table->m_Values[i] + (table->m_Values[i + 1] - table->m_Values[i]) * t;
}

// Light from a point at lightPosition: the cosine term and attenuation, and the unit vector
// from the light to the surface.
float LocalLightFactor(const float* lightPosition, float range, const InputLightFalloffTable* falloff,
                       const float* position, const float* normal, float toSurface[3])
{
    const float to[3] = {lightPosition[0] - position[0], lightPosition[1] - position[1],
                         lightPosition[2] - position[2]};
    const float distance = std::sqrt(Dot3(to, to));
    // A light exactly on the point has no direction, so this returns before the divisions and
    // leaves toSurface unset. Callers may read toSurface only when the factor is above zero.
    if (!(distance > 0.0f))
        return 0.0f;
    for (int k = 0; k < 3; ++k)
        toSurface[k] = -to[k] / distance;
    // Only the vector to the light is divided by its length; the normal is taken to be of unit
    // length already.
    const float cosine = Dot3(normal, to) / distance;
    if (cosine <= 0.0f)
        return 0.0f;
    return cosine * Falloff(falloff, distance, range);
}

void AddScaled(ColorRGBAf& sum, const float* colour, float factor)
{
    sum.r += colour[0] * factor;
    sum.g += colour[1] * factor;
    sum.b += colour[2] * factor;
}

void Multiply(ColorRGBAf& c, float s)
{
    c.r *= s;
    c.g *= s;
    c.b *= s;
}
} // namespace

// Sums the unshadowed light of all the lights; nothing here tests whether something stands between
// a light and the point.
ColorRGBAf DirectLightAt(const float position[3], const float normal[3], const std::vector<StoredLight>& lights)
{
    ColorRGBAf sum(0, 0, 0, 1);
    for (const StoredLight& light : lights)
    {
        float toSurface[3];
        switch (light.m_Kind)
        {
        case kLightDirectional:
        {
            // m_Direction is the way the light travels, so a surface facing the light has a
            // negative dot product and the sign is flipped.
            const float cosine = -Dot3(normal, light.m_Directional.m_Direction);
            if (cosine > 0.0f)
                AddScaled(sum, light.m_Directional.m_Colour, cosine);
            break;
        }
        case kLightPoint:
        {
            const PointLight& p = light.m_Point;
            AddScaled(sum, p.m_Colour,
                      LocalLightFactor(p.m_Position, p.m_Range, p.m_Falloff, position, normal, toSurface));
            break;
        }
        case kLightSpot:
        {
            const Spotlight& s = light.m_Spot;
            const float factor = LocalLightFactor(s.m_Position, s.m_Range, s.m_Falloff, position, normal, toSurface);
            // Leaves before toSurface is read, which may be unset when the factor is zero.
            if (factor <= 0.0f)
                break;
            // The angles span the whole cone, so half of each is measured from the axis. A smaller
            // angle has a larger cosine, hence the reversed comparisons. With 90 degrees outside
            // and 60 inside the cosines are about 0.707 and 0.866, and c = 0.8 gives a cone of
            // about 0.58.
            const float cosOuter = std::cos(s.m_OuterAngle * 0.5f);
            const float cosInner = std::cos(s.m_InnerAngle * 0.5f);
            const float c = Dot3(toSurface, s.m_Direction);
            float cone = 0.0f;
            if (c >= cosInner)
                cone = 1.0f;
            else if (c > cosOuter && cosInner > cosOuter)
                cone = (c - cosOuter) / (cosInner - cosOuter);
            AddScaled(sum, s.m_Colour, factor * cone);
            break;
        }
        default: break;
        }
    }
    return sum;
}

void SolveSystem(CpuSystem& system, const std::vector<StoredLight>& lights, const Environment* environment,
                 const SolveSettings& settings)
{
    const SystemViews& views = system.GetViews();
    const uint32_t count = views.m_Points.m_Count;
    // Sky irradiance depends only on the normals and the environment, so it is kept until the
    // version changes. The separate flag forces the first fill, when the stored version means
    // nothing yet.
    if (environment != nullptr && (!system.m_HasEnvironment || system.m_EnvironmentVersion != environment->m_Version))
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            const float* n = views.m_Points.m_Points[i].m_Normal;
            system.m_EnvironmentIrradiance[i] = environment->IrradianceFor(Vector3f(n[0], n[1], n[2]));
        }
        system.m_EnvironmentVersion = environment->m_Version;
        system.m_HasEnvironment = true;
    }
    const auto* entries = static_cast<const FormFactorEntry*>(views.m_FormFactors.m_Entries);
    const uint32_t* offsets = views.m_FormFactors.m_Offsets;
    // Kept apart from m_Exitant, which must hold the previous solve's light until every point has
    // gathered; writing it in the same loop would make the result depend on the order of the
    // points.
    std::vector<ColorRGBAf> total(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const InputPoint& point = views.m_Points.m_Points[i];
        ColorRGBAf bounce(0, 0, 0, 1);
        for (uint32_t e = offsets[i]; e < offsets[i + 1]; ++e)
        {
            const ColorRGBAf& source = system.m_Exitant[entries[e].m_Source];
            bounce.r += source.r * entries[e].m_Weight;
            bounce.g += source.g * entries[e].m_Weight;
            bounce.b += source.b * entries[e].m_Weight;
        }
        // Scales only the bounced light, so it has to come before the sky is added.
        Multiply(bounce, settings.m_BounceScale);
        ColorRGBAf indirect = bounce;
        if (environment != nullptr)
        {
            const ColorRGBAf& sky = system.m_EnvironmentIrradiance[i];
            const float visibility = views.m_SkyVisibility.m_Values[i];
            indirect.r += sky.r * visibility;
            indirect.g += sky.g * visibility;
            indirect.b += sky.b * visibility;
        }
        const ColorRGBAf direct = DirectLightAt(point.m_Position, point.m_Normal, lights);
        // Direct light is left out here and goes only into the total, so the output texture holds
        // bounce and sky alone while the next bounce includes direct light.
        system.m_Indirect[i] = indirect;
        total[i] = ColorRGBAf(direct.r + indirect.r, direct.g + indirect.g, direct.b + indirect.b, 1.0f);
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        const ColorRGBAf& a = system.m_Albedo[i];
        const ColorRGBAf& e = system.m_Emission[i];
        // An albedo of 0.5, a total of 0.6 and an emission of 0.1 send out 0.5 * 0.6 + 0.1 = 0.4.
        system.m_Exitant[i] = ColorRGBAf(a.r * total[i].r + e.r, a.g * total[i].g + e.g, a.b * total[i].b + e.b, 1.0f);
    }
    // The lock covers only m_LitCopy. m_Indirect and m_Exitant are written without it, so no other
    // thread may use them during a solve.
    std::lock_guard<std::mutex> lock(system.m_LitMutex);
    system.m_LitCopy = std::move(total);
}

void WriteSystemOutput(CpuSystem& system, const SolveSettings& settings)
{
    SystemSolutionSpace* space = system.GetSolutionSpace();
    if (space == nullptr)
        return;
    IGpuTexture* texture = space->GetOutput(false);
    IGpuTextureUpdater* updater = texture != nullptr ? texture->GetUpdater() : nullptr;
    bool written = false;
    if (updater != nullptr)
    {
        const bool rgb9e5 = updater->IsFormat(kOutputRgb9e5);
        const bool rgbm = updater->IsFormat(kOutputRgbm);
        auto* base = static_cast<uint8_t*>(updater->GetData());
        const int32_t pitch = updater->GetRowPitch();
        const SystemViews& views = system.GetViews();
        // Both formats take four bytes per texel, so a width of 100 needs a pitch of at least 400;
        // a shorter one would make rows overlap.
        if (base != nullptr && (rgb9e5 || rgbm) && pitch >= views.m_OutputWidth * 4)
        {
            std::lock_guard<std::mutex> lock(space->GetOutputMutex());
            for (int32_t y = 0; y < views.m_OutputHeight; ++y)
            {
                uint8_t* row = base + size_t(y) * size_t(pitch);
                const int32_t* indices = views.m_OutputTexels + size_t(y) * size_t(views.m_OutputWidth);
                for (int32_t x = 0; x < views.m_OutputWidth; ++x)
                {
                    ColorRGBAf value(0, 0, 0, 1);
                    // Texels without a point are written as black rather than skipped, so no old
                    // contents stay in the texture.
                    if (indices[x] >= 0)
                    {
                        // This is a copy, so the output scale does not alter the system's stored
                        // light.
                        value = system.m_Indirect[size_t(indices[x])];
                        Multiply(value, settings.m_IndirectOutputScale);
                    }
                    if (rgb9e5)
                        PackRGB9E5(value, row + size_t(x) * 4);
                    else
                        EncodeRgbm(value, true, row + size_t(x) * 4);
                }
            }
            written = true;
        }
    }
    // Reached after the output mutex is released, and also when nothing was written. A reader
    // therefore has to look at GetOutputWritten as well as HasNewSolution. The directional output
    // is never filled here.
    space->Publish(written, false);
}

// systems is indexed by the slots in the gather entries, so it needs an element for each system of
// the probe set; an element may be null.
void SolveProbeSet(BaseProbeSet& probeSet, const CpuSystem* const* systems, const Environment* environment,
                   const SolveSettings& settings)
{
    const int32_t probes = probeSet.GetProbeCount();
    const auto* entries = static_cast<const ProbeGatherEntry*>(probeSet.m_Gather.m_Entries);
    const uint32_t* offsets = probeSet.m_Gather.m_Offsets;
    std::vector<float> output(size_t(probes) * SphericalHarmonicsL2::kFloatCount, 0.0f);
    for (int32_t p = 0; p < probes; ++p)
    {
        SphericalHarmonicsL2 sh;
        sh.SetZero();
        if (environment != nullptr)
            sh.AddWeighted(environment->m_SH, probeSet.m_SkyVisibility.m_Values[p]);
        for (uint32_t e = offsets[p]; e < offsets[p + 1]; ++e)
        {
            const ProbeGatherEntry& entry = entries[e];
            const CpuSystem* system = systems[entry.m_SystemSlot];
            // A missing system adds nothing to the probe. The point index is tested here because
            // ViewProbeGather does not do it.
            if (system == nullptr || entry.m_Point >= system->m_Exitant.size())
                continue;
            // The point fills entry.m_Weight of the sphere; seen as a light from its direction
            // it lights a facing surface with four times that share of its exitant light.
            ColorRGBAf c = system->m_Exitant[entry.m_Point];
            // A point that fills a quarter of the sphere gets 4 * 0.25 = 1, its full exitant light
            // times the bounce scale.
            Multiply(c, 4.0f * entry.m_Weight * settings.m_BounceScale);
            sh.AddDirectionalLight(Vector3f(entry.m_Direction[0], entry.m_Direction[1], entry.m_Direction[2]), c);
        }
        // The output scale applies to sky and bounced light together, unlike the bounce scale
        // above. Probe p starts at p * kFloatCount.
        for (int k = 0; k < SphericalHarmonicsL2::kFloatCount; ++k)
            output[size_t(p) * SphericalHarmonicsL2::kFloatCount + size_t(k)] =
                sh.sh[k] * settings.m_IndirectOutputScale;
    }
    // Handed over once, after the last probe, so a half-filled result is never published.
    probeSet.Publish(output);
}
} // namespace Enlighten
