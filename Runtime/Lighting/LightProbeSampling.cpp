/*
 * Prepares light-probe data for lit objects and blends it per object. First the context is filled
 * from the scene's settings; then a position is sampled into a cell with corner probes and
 * weights; the blend and occlusion functions take that same context and result. The context holds
 * raw pointers into the probe set's arrays, so it has to be filled again once those arrays are
 * replaced or resized. Failed samples keep cell -1 and valid false, which each consumer checks
 * before it reads a corner.
 */
#include "Runtime/Lighting/LightProbeSampling.h"

#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/LightProbes/LightProbeInterpolation.h"

namespace
{
// The fourth slot of an outer cell must stay out of the sums: its probe index is -1, which the
// per-light occlusion would otherwise count as an unoccluded corner.
int CornerCount(const LightProbeSampleResult& result) { return result.isOuterCell ? 3 : 4; }

void AddCorners(const SphericalHarmonicsL2* coefficients, uint32_t count, const LightProbeSampleResult& result,
                float scale, SphericalHarmonicsL2& out)
{
    if (coefficients == nullptr)
        return;
    for (int corner = 0; corner < CornerCount(result); ++corner)
    {
        const int32_t probe = result.probeIndices[corner];
        // A skipped corner's weight is lost, not shared among the others: weights 0.1, 0.2, 0.3
        // and 0.4 over probes valued 1, 2, 3 and a missing one give 1.4.
        if (probe < 0 || static_cast<uint32_t>(probe) >= count)
            continue;
        out.AddWeighted(coefficients[probe], result.weights[corner] * scale);
    }
}
} // namespace

void FillObjectLightingContext(ObjectLightingContext& context, const LightmapSettings* lightmapSettings,
                               const RenderSettings* renderSettings)
{
    // Resetting first means the early return below leaves no pointers, counts or flags from an
    // earlier fill.
    context = ObjectLightingContext();
    if (renderSettings != nullptr)
        context.ambientProbe = renderSettings->GetAmbientProbe();
    // Runs even without render settings, so the constants always match the ambient probe, here the
    // default one.
    context.ambientProbe.GetShaderConstants(context.ambientConstants);
    const LightProbes* probes = lightmapSettings != nullptr ? GetLightProbesOf(*lightmapSettings) : nullptr;
    if (probes == nullptr || probes->GetProbeCount() == 0)
        return;
    // Set before the cells are looked at: probes that are not tetrahedralised still count as
    // present, while the second flag waits for a cell count above 0.
    context.flags |= kLightingContextLightProbesPresent;
    const LightProbeData& data = probes->GetData();
    context.probeData = &data;
    context.cellCount = static_cast<uint32_t>(data.m_Tetrahedralization.m_Tetrahedra.size());
    context.bakedCoefficients = probes->GetBakedCoefficients().data();
    context.bakedCoefficientCount = static_cast<uint32_t>(probes->GetBakedCoefficients().size());
    context.bakedLightOcclusion = probes->GetBakedLightOcclusion().data();
    context.bakedLightOcclusionCount = static_cast<uint32_t>(probes->GetBakedLightOcclusion().size());
    if (const dynamic_array<SphericalHarmonicsL2>* realtime = probes->GetRealtimeCoefficients())
    {
        context.realtimeCoefficients = realtime->data();
        context.realtimeCoefficientCount = static_cast<uint32_t>(realtime->size());
    }
    if (context.cellCount != 0)
        context.flags |= kLightingContextHasLightProbes;
}

bool SampleLightProbeWeights(const ObjectLightingContext& context, const Vector3f& position, int32_t hint,
                             LightProbeSampleResult& result)
{
    result = LightProbeSampleResult();
    if (context.probeData == nullptr || context.cellCount == 0)
        return false;
    // The search moves hint to the cell it ends in, and the lines below index with it. As hint is
    // a local copy, callers get the new cell from result.cellIndex and can pass that as the next
    // hint.
    FindTetrahedronWeights(*context.probeData, position, hint, result.weights);
    const Tetrahedron& cell = context.probeData->m_Tetrahedralization.m_Tetrahedra[static_cast<size_t>(hint)];
    result.cellIndex = hint;
    // A negative fourth index marks an outer cell; whatever its value, it is stored as -1.
    result.isOuterCell = cell.indices[3] < 0;
    for (int corner = 0; corner < 4; ++corner)
        result.probeIndices[corner] = corner == 3 && result.isOuterCell ? -1 : cell.indices[corner];
    result.valid = true;
    return true;
}

void BlendLightProbeCoefficients(const ObjectLightingContext& context, const LightProbeSampleResult& result,
                                 LightProbeBlendMode mode, SphericalHarmonicsL2& out)
{
    // Overwrites what the caller passed in, so an invalid sample yields zero and not the old
    // contents.
    out.SetZero();
    if (!result.valid || result.cellIndex < 0)
        return;
    if (mode == kLightProbeBlendBaked || mode == kLightProbeBlendBakedAndRealtime)
        AddCorners(context.bakedCoefficients, context.bakedCoefficientCount, result, 1.0f, out);
    // realtimeWeight applies only when both sets are blended. With a baked sum of 1.4, a realtime
    // sum of 30 and a weight of 0.5 the result is 16.4, while the realtime mode alone gives 30.
    if (mode == kLightProbeBlendRealtime)
        AddCorners(context.realtimeCoefficients, context.realtimeCoefficientCount, result, 1.0f, out);
    else if (mode == kLightProbeBlendBakedAndRealtime)
        AddCorners(context.realtimeCoefficients, context.realtimeCoefficientCount, result, context.realtimeWeight, out);
}

Vector4f BlendLightProbeOcclusion(const ObjectLightingContext& context, const LightProbeSampleResult& result)
{
    if (context.bakedLightOcclusion == nullptr || !result.valid || result.cellIndex < 0)
        return Vector4f(1.0f, 1.0f, 1.0f, 1.0f);
    float channels[4] = {};
    // Tells a channel whose sum is 0, fully occluded, from one that no corner touched, which
    // becomes 1 below.
    bool written[4] = {};
    for (int corner = 0; corner < CornerCount(result); ++corner)
    {
        const int32_t probe = result.probeIndices[corner];
        if (probe < 0 || static_cast<uint32_t>(probe) >= context.bakedLightOcclusionCount)
            continue;
        const LightProbeOcclusion& occlusion = context.bakedLightOcclusion[probe];
        for (int entry = 0; entry < 4; ++entry)
        {
            const int channel = occlusion.occlusionMaskChannel[entry];
            // Unused entries carry channel -1; the test also keeps the index inside the four
            // channels.
            if (channel < 0 || channel > 3)
                continue;
            channels[channel] += result.weights[corner] * occlusion.occlusion[entry];
            written[channel] = true;
        }
    }
    for (int channel = 0; channel < 4; ++channel)
    {
        if (!written[channel])
            channels[channel] = 1.0f;
    }
    return Vector4f(channels[0], channels[1], channels[2], channels[3]);
}

float SampleLightProbeOcclusionChannel(const ObjectLightingContext& context, const LightProbeSampleResult& result,
                                       int32_t lightIndex)
{
    // A negative index has to return early, since unused probe entries can hold -1 as their light
    // and would match it.
    if (lightIndex < 0 || context.bakedLightOcclusion == nullptr || !result.valid || result.cellIndex < 0)
        return 1.0f;
    float value = 0.0f;
    for (int corner = 0; corner < CornerCount(result); ++corner)
    {
        const int32_t probe = result.probeIndices[corner];
        // Corners that lack the light or have no valid probe count as unoccluded. If only the
        // corner of weight 0.1 names the light, with 0.25, the result is 0.025 + 0.9 = 0.925.
        float probeValue = 1.0f;
        if (probe >= 0 && static_cast<uint32_t>(probe) < context.bakedLightOcclusionCount)
        {
            const LightProbeOcclusion& occlusion = context.bakedLightOcclusion[probe];
            for (int entry = 0; entry < 4; ++entry)
            {
                if (occlusion.probeOcclusionLightIndex[entry] == lightIndex)
                {
                    probeValue = occlusion.occlusion[entry];
                    break;
                }
            }
        }
        value += result.weights[corner] * probeValue;
    }
    return value;
}
