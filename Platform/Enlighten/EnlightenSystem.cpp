/*
 * Checks a system's records against one shared point count, turns them into views, and holds the
 * per-point state that one solve pass leaves for the next. The views and the probe set's core
 * still refer to the caller's records. Probe results go from the worker to readers through an
 * array under a mutex, with a counter that tells when it has changed.
 */
#include "Platform/Enlighten/EnlightenSystem.h"

#include "Platform/Enlighten/GeoMemory.h"

#include <new>

namespace Enlighten
{
namespace
{
ColorRGBAf AlbedoOf(const InputPoint& p)
{
    return ColorRGBAf(p.m_Albedo[0] / 255.0f, p.m_Albedo[1] / 255.0f, p.m_Albedo[2] / 255.0f, 1.0f);
}
} // namespace

// out is written only after the last check has passed, so a false result leaves it as it was.
// Material data may be absent, but when given it must carry the same id.
bool ViewSystemInputs(const RadSystemInputs& inputs, SystemViews& out)
{
    if (inputs.m_InputWorkspace == nullptr || inputs.m_Visibility == nullptr || inputs.m_Core == nullptr)
        return false;
    const RadSystemCoreHeader& header = inputs.m_Core->m_Header;
    if (!(inputs.m_InputWorkspace->m_SystemId == header.m_SystemId))
        return false;
    if (inputs.m_MaterialData != nullptr && !(inputs.m_MaterialData->m_SystemId == header.m_SystemId))
        return false;
    SystemViews views;
    // The sign test comes before the cast, which would turn -1 into 4294967295.
    if (!ViewInputPoints(inputs.m_InputWorkspace->m_Points, views.m_Points) || header.m_InputPointCount < 0 ||
        uint32_t(header.m_InputPointCount) != views.m_Points.m_Count)
        return false;
    const uint32_t count = views.m_Points.m_Count;
    if (!ViewFormFactors(inputs.m_Core->m_FormFactors, count, views.m_FormFactors) ||
        !ViewOutputTexels(inputs.m_Core->m_OutputTexels, header.m_OutputWidth, header.m_OutputHeight, count,
                          views.m_OutputTexels) ||
        !ViewFloats(inputs.m_Visibility->m_Data, inputs.m_Visibility->m_Length, count, views.m_SkyVisibility))
        return false;
    views.m_OutputWidth = header.m_OutputWidth;
    views.m_OutputHeight = header.m_OutputHeight;
    out = views;
    return true;
}

BaseSystem::BaseSystem(const Geo::GeoGuid& id, const SystemViews& views) : m_Id(id), m_Views(views) {}

void BaseSystem::CompleteNewSolution()
{
    if (m_SolutionSpace != nullptr && m_SolutionSpace->HasNewSolution())
        m_SolutionSpace->CompleteSolution();
}

CpuSystem::CpuSystem(const Geo::GeoGuid& id, const SystemViews& views, int32_t inputLightingPrecisionHint)
    : BaseSystem(id, views), m_InputLightingPrecisionHint(inputLightingPrecisionHint)
{
    const uint32_t count = views.m_Points.m_Count;
    m_Albedo.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        m_Albedo.push_back(AlbedoOf(views.m_Points.m_Points[i]));
    // With m_Exitant at zero the first pass finds nothing to bounce.
    const ColorRGBAf zero(0, 0, 0, 0);
    m_Emission.assign(count, zero);
    m_EnvironmentIrradiance.assign(count, zero);
    m_Exitant.assign(count, zero);
    m_Indirect.assign(count, zero);
    m_LitCopy.assign(count, zero);
}

// The object must sit in memory from the kit's allocator, since it is destroyed in place and its
// memory handed back there.
void CpuSystem::Release()
{
    this->~CpuSystem();
    Geo::AlignedFree(this, "CpuSystem");
}

// Each array is taken on its own and only at the matching size, so an empty one leaves the current
// values in place.
void CpuSystem::SetAlbedoData(std::vector<ColorRGBAf> albedo, std::vector<ColorRGBAf> emission)
{
    if (albedo.size() == m_Albedo.size())
        m_Albedo = std::move(albedo);
    if (emission.size() == m_Emission.size())
        m_Emission = std::move(emission);
}

// The probe count must already be known not to be negative, because it is cast to size_t here.
// Outputs read as zero until the first Publish.
BaseProbeSet::BaseProbeSet(const RadProbeSetCore& core, const SparseTableView& gather, const FloatsView& skyVisibility)
    : m_Core(&core), m_Gather(gather), m_SkyVisibility(skyVisibility),
      m_Output(size_t(core.m_Header.m_ProbeCount) * 27, 0.0f)
{
}

void BaseProbeSet::Release()
{
    this->~BaseProbeSet();
    Geo::AlignedFree(this, "BaseProbeSet");
}

void BaseProbeSet::ReadOutput(float* dst)
{
    std::lock_guard<std::mutex> lock(m_OutputMutex);
    std::copy(m_Output.begin(), m_Output.end(), dst);
}

// sh must hold 27 floats per probe, as ReadOutput copies the stored length. The counter rises
// after the copy, so a reader that sees the new count also finds output at least that new.
void BaseProbeSet::Publish(const std::vector<float>& sh)
{
    {
        std::lock_guard<std::mutex> lock(m_OutputMutex);
        m_Output = sh;
    }
    m_Counter.fetch_add(1, std::memory_order_acq_rel);
}
} // namespace Enlighten
