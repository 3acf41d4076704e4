#pragma once
// The CPU solver's steps, run by the worker for one system or probe set at a time. A pass lights
// every point directly, adds one bounce of what the points sent out in the previous pass (through
// the form factors, scaled by the bounce scale) and the environment seen through the point's sky
// visibility, then writes the indirect part to the output texels. Deterministic: the same inputs
// and pass count give the same bits.
#include "Platform/Enlighten/EnlightenEnvironment.h"
#include "Platform/Enlighten/EnlightenLights.h"
#include "Platform/Enlighten/EnlightenSystem.h"

#include <vector>

namespace Enlighten
{
struct SolveSettings
{
    float m_BounceScale = 1.0f;
    float m_IndirectOutputScale = 1.0f;
};

// The direct light a surface at position with normal receives, summed over lights.
ColorRGBAf DirectLightAt(const float position[3], const float normal[3], const std::vector<StoredLight>& lights);

// One pass for a system; environment may be null (no sky light).
void SolveSystem(CpuSystem& system, const std::vector<StoredLight>& lights, const Environment* environment,
                 const SolveSettings& settings);

// Writes the system's indirect light to its irradiance output in the updater's format and
// publishes the solution; nothing without a solution space or an output.
void WriteSystemOutput(CpuSystem& system, const SolveSettings& settings);

// One pass for a probe set. systems[i] is the probe set's i-th system or null when absent.
void SolveProbeSet(BaseProbeSet& probeSet, const CpuSystem* const* systems, const Environment* environment,
                   const SolveSettings& settings);
} // namespace Enlighten
