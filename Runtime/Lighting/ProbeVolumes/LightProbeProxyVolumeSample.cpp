/*
 * Builds the frame's table of proxy-volume samples and answers lookups into it. BeginFrame empties
 * the table and decides whether proxy volumes are in use; a lookup outside the entries yields the
 * default sample, so callers need no check of their own.
 */
#include "Runtime/Lighting/ProbeVolumes/LightProbeProxyVolumeSample.h"

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/LightProbes/LightProbes.h"
#include "Runtime/Lighting/ProbeVolumes/ProbeVolumeSupport.h"
#include "Runtime/Shaders/DefaultTextures.h"

#include <limits>

namespace
{
constexpr int32_t kTextureDimension3D = 3;
} // namespace

LightProbeProxyVolumeSample LightProbeProxyVolumeSample::Default()
{
    const int32_t texture = GetDefaultTexEnv(kTextureDimension3D, false).textureID;
    const float infinity = std::numeric_limits<float>::infinity();
    LightProbeProxyVolumeSample sample;
    sample.shTextures[0] = texture;
    sample.shTextures[1] = texture;
    sample.texelSize = 1.0f;
    // The infinite extents around the origin mean that no finite position lies outside the bounds.
    sample.bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(infinity, infinity, infinity));
    sample.worldToObject = Matrix4x4f::identity;
    sample.localSpace = true;
    return sample;
}

void LightProbeProxyVolumeSampleTable::Init(MemLabelId label)
{
    entries = dynamic_array<LightProbeProxyVolumeSample>(label);
    enabled = false;
}

void LightProbeProxyVolumeSampleTable::Assign(const LightProbeProxyVolumeSampleTable& other)
{
    entries.assign(other.entries.begin(), other.entries.end());
}

void LightProbeProxyVolumeSampleTable::BeginFrame()
{
    entries.clear();
    const LightProbes* probes = GetCurrentLightProbes();
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    // The null tests come before the calls through the same pointers, so the order of the terms
    // matters.
    enabled = probes != nullptr && probes->GetProbeCount() > 0 && IsProbeVolumeSupported() && settings != nullptr &&
              settings->GetCurrentTierSettings().enableLPPV;
}

void GetLightProbeProxyVolumeSample(const LightProbeProxyVolumeSampleTable& samples, int16_t index,
                                    LightProbeProxyVolumeSample& out)
{
    // The negative test must come first, since a negative index cast to size_t would become huge.
    // With two entries, index 2 also gives the default.
    if (index < 0 || size_t(index) >= samples.entries.size())
        out = LightProbeProxyVolumeSample::Default();
    else
        out = samples.entries[size_t(index)];
}
