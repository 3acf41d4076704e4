#pragma once
// The light-probe context of a culling pass's render data: the probe positions, cells and hull
// rays, the probes' baked and realtime coefficients and baked occlusion, copied when the render
// data is built, with a lighting context over the copies. Render loops and their jobs read it
// in place of the scene's probes, which scripts may change before the camera draws. Filled on the
// main thread.
#include "Runtime/Lighting/LightProbeSampling.h"

struct RenderNodeData;

struct LightProbeContextSnapshot
{
    LightProbeData data;
    dynamic_array<SphericalHarmonicsL2> bakedCoefficients{MemLabelId(kMemTempJobAlloc)};
    dynamic_array<LightProbeOcclusion> bakedLightOcclusion{MemLabelId(kMemTempJobAlloc)};
    dynamic_array<SphericalHarmonicsL2> realtimeCoefficients{MemLabelId(kMemTempJobAlloc)};
    // Over the arrays above; the ambient probe and flags as the scene's settings were.
    ObjectLightingContext context;
};

void FillRenderDataLightProbes(RenderNodeData& data);
void ReleaseRenderDataLightProbes(RenderNodeData& data);
// The copy's context; without a copy, a context without probes or ambient light.
const ObjectLightingContext& GetRenderDataLightingContext(const RenderNodeData& data);
