/*
 * Gives one render data its own copy of the scene's light-probe arrays. A fill first writes a
 * context over the live arrays, then swaps the array pointers in it for pointers into the
 * snapshot, while the counts and the other fields stay as written. Readers go through the getter,
 * which falls back to one shared empty context.
 */
#include "Runtime/Lighting/RenderDataLightProbes.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/Culling/RenderNodeData.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"

namespace
{
template <typename T> const T* CopyInto(dynamic_array<T>& destination, const T* source, uint32_t count)
{
    // A null source leaves the pointer null, so the context keeps saying that the scene has no
    // such array.
    if (source == nullptr)
        return nullptr;
    destination.assign(source, source + count);
    return destination.data();
}

const ObjectLightingContext& EmptyContext()
{
    // Built on first use and const from then on, so one instance can serve every render data
    // without a copy.
    static const ObjectLightingContext s_Context = []
    {
        ObjectLightingContext context;
        FillObjectLightingContext(context, nullptr, nullptr);
        return context;
    }();
    return s_Context;
}
} // namespace

void FillRenderDataLightProbes(RenderNodeData& data)
{
    // The snapshot of an earlier fill has to go first, because the assignment at the end
    // overwrites the pointer to it.
    ReleaseRenderDataLightProbes(data);
    LightProbeContextSnapshot* snapshot = VORUN_NEW(LightProbeContextSnapshot, data.label)();
    ObjectLightingContext& context = snapshot->context;
    FillObjectLightingContext(context, GetLightmapSettings(), GetRenderSettings());
    if (context.probeData != nullptr)
    {
        const LightProbeData& live = *context.probeData;
        snapshot->data.m_Positions.assign(live.m_Positions.begin(), live.m_Positions.end());
        snapshot->data.m_Tetrahedralization.m_Tetrahedra.assign(live.m_Tetrahedralization.m_Tetrahedra.begin(),
                                                                live.m_Tetrahedralization.m_Tetrahedra.end());
        snapshot->data.m_Tetrahedralization.m_HullRays.assign(live.m_Tetrahedralization.m_HullRays.begin(),
                                                              live.m_Tetrahedralization.m_HullRays.end());
        // The context sits in the same allocation as the data it now points to, so the pointer
        // holds as long as the snapshot does.
        context.probeData = &snapshot->data;
    }
    context.bakedCoefficients =
        CopyInto(snapshot->bakedCoefficients, context.bakedCoefficients, context.bakedCoefficientCount);
    context.bakedLightOcclusion =
        CopyInto(snapshot->bakedLightOcclusion, context.bakedLightOcclusion, context.bakedLightOcclusionCount);
    context.realtimeCoefficients =
        CopyInto(snapshot->realtimeCoefficients, context.realtimeCoefficients, context.realtimeCoefficientCount);
    data.lightProbes = snapshot;
}

void ReleaseRenderDataLightProbes(RenderNodeData& data) { VORUN_DELETE(data.lightProbes, data.label); }

const ObjectLightingContext& GetRenderDataLightingContext(const RenderNodeData& data)
{
    // A reference into the snapshot ends with the next fill or release of this render data, so
    // callers must not keep it longer.
    return data.lightProbes != nullptr ? data.lightProbes->context : EmptyContext();
}
