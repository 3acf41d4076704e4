#include "Runtime/Lighting/LightProbeSampling.h"

#include "Runtime/Camera/RenderSettings/RenderSettings.h"

namespace
{
int CornerCount(const LightProbeSampleResult& result) { return result.isOuterCell ? 3 : 4; }

void AddCorners(const SphericalHarmonicsL2* coefficients, uint32_t count, const LightProbeSampleResult& result,
                float scale, SphericalHarmonicsL2& out)
{
    if (coefficients == nullptr)
        return;
    for (int corner = 0; corner < CornerCount(result); ++corner)
    {
        const int32_t probe = result.probeIndices[corner];
        if (probe < 0 || static_cast<uint32_t>(probe) >= count)
            continue;
        out.AddWeighted(coefficients[probe], result.weights[corner] * scale);
    }
}
} // namespace

void FillObjectLightingContext(ObjectLightingContext& context, const LightmapSettings* lightmapSettings,
                               const RenderSettings* renderSettings)
{
    context = ObjectLightingContext();
    if (renderSettings != nullptr)
        context.ambientProbe = renderSettings->GetAmbientProbe();
    context.ambientProbe.GetShaderConstants(context.ambientConstants);
    // The light-probe set is referenced by the lightmap settings but has no loaded form: the
    // scene renders without probes, so the probe arrays stay null and the flags clear.
    (void)lightmapSettings;
}

bool SampleLightProbeWeights(const ObjectLightingContext& context, const Vector3f& position, int32_t hint,
                             LightProbeSampleResult& result)
{
    (void)position;
    (void)hint;
    result = LightProbeSampleResult();
    // A probe set enters a context only with its loaded form, which carries the tetrahedron
    // search; until then a context holds no cells and every object samples none.
    (void)context;
    return false;
}

void BlendLightProbeCoefficients(const ObjectLightingContext& context, const LightProbeSampleResult& result,
                                 LightProbeBlendMode mode, SphericalHarmonicsL2& out)
{
    out.SetZero();
    if (!result.valid || result.cellIndex < 0)
        return;
    if (mode == kLightProbeBlendBaked || mode == kLightProbeBlendBakedAndRealtime)
        AddCorners(context.bakedCoefficients, context.bakedCoefficientCount, result, 1.0f, out);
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
    if (lightIndex < 0 || context.bakedLightOcclusion == nullptr || !result.valid || result.cellIndex < 0)
        return 1.0f;
    float value = 0.0f;
    for (int corner = 0; corner < CornerCount(result); ++corner)
    {
        const int32_t probe = result.probeIndices[corner];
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
