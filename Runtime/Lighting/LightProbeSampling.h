#pragma once
// Light-probe inputs of lit objects: the per-camera lighting context (ambient probe and the
// scene's light-probe set) and the tetrahedron sample of one object blended into spherical
// harmonics and occlusion. A scene without a light-probe set leaves every probe pointer null;
// sampling then finds no cell and the blends give zero coefficients and full occlusion.
// Plain data read by job threads; filled on the main thread.
#include "Runtime/LightProbes/LightProbes.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

class LightmapSettings;
class RenderSettings;
enum ObjectLightingContextFlags : uint32_t
{
    // The scene has light probes: the availability bit renderers of light-probe usage 3 read.
    kLightingContextLightProbesPresent = 1u << 0,
    // ... and they are tetrahedralised: the bit renderers of light-probe usage 1 and 2 read.
    kLightingContextHasLightProbes = 1u << 1,
};

struct ObjectLightingContext
{
    // The tetrahedralised probe set and its arrays; all null without probes.
    const LightProbeData* probeData = nullptr;
    uint32_t cellCount = 0;
    const SphericalHarmonicsL2* bakedCoefficients = nullptr;
    uint32_t bakedCoefficientCount = 0;
    const LightProbeOcclusion* bakedLightOcclusion = nullptr;
    uint32_t bakedLightOcclusionCount = 0;
    const SphericalHarmonicsL2* realtimeCoefficients = nullptr;
    uint32_t realtimeCoefficientCount = 0;
    float realtimeWeight = 1.0f;
    SphericalHarmonicsL2 ambientProbe{};
    Vector4f ambientConstants[SphericalHarmonicsL2::kShaderConstantCount];
    uint32_t flags = 0;
};

// One object's place among the probes: its cell, the cell's corner probes and their weights.
// An outer cell has three corners.
struct LightProbeSampleResult
{
    int32_t cellIndex = -1;
    int32_t probeIndices[4] = {-1, -1, -1, -1};
    float weights[4] = {};
    bool isOuterCell = false;
    bool valid = false;
};

enum LightProbeBlendMode
{
    kLightProbeBlendBaked = 2,
    kLightProbeBlendRealtime = 3,
    kLightProbeBlendBakedAndRealtime = 4,
};

// Either manager may be null: no ambient, no probes.
void FillObjectLightingContext(ObjectLightingContext& context, const LightmapSettings* lightmapSettings,
                               const RenderSettings* renderSettings);

// Finds the cell holding position, starting the search at hint (the previous cell, or −1).
// False, with cell −1, when the context has no probes or no cells.
bool SampleLightProbeWeights(const ObjectLightingContext& context, const Vector3f& position, int32_t hint,
                             LightProbeSampleResult& result);

void BlendLightProbeCoefficients(const ObjectLightingContext& context, const LightProbeSampleResult& result,
                                 LightProbeBlendMode mode, SphericalHarmonicsL2& out);

// Per shadow-mask channel: (1, 1, 1, 1) without occlusion data; channels no corner writes stay 1.
Vector4f BlendLightProbeOcclusion(const ObjectLightingContext& context, const LightProbeSampleResult& result);

// The probe occlusion of one light (its probe-occlusion index) for the sampled object: 1 for a
// negative index or without occlusion data; a corner probe that does not name the light gives 1.
float SampleLightProbeOcclusionChannel(const ObjectLightingContext& context, const LightProbeSampleResult& result,
                                       int32_t lightIndex);
