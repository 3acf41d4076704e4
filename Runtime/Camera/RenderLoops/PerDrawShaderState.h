#pragma once
// The built-in shader values that change from one object to the next in a render loop: LOD fade,
// probe occlusion, the forward main-light colour, the two reflection probes and the light-probe
// proxy volume. Each cache keeps what it set last and does nothing for an equal value; a new value
// first flushes the batcher's pending batch (queued draws keep the old one), then goes into the
// device's built-in block and the batcher's per-draw sheet. A value the pending batch supplies per
// instance goes into the device block only. One set of caches per loop or job, on its thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Lighting/ProbeVolumes/LightProbeProxyVolumeSample.h"
#include "Runtime/Lighting/ReflectionProbeData.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

#include <cstddef>
#include <cstdint>

class GfxDevice;
class RenderNodeBatcher;
struct BuiltinParamValues;
struct ForwardLightsBlock;

// Whether the batcher's pending batch supplies any of the instancing built-ins first..last
// (kInstancingBuiltin...) per instance.
bool SuppliedPerInstance(const RenderNodeBatcher& context, int32_t first, int32_t last);
struct ShaderPassContext;

// min(floor(|fade| x 16), 15) / 16.
float QuantizeLODFade(float fade);
// The built-in texture at the index of the device block (nothing for a negative index).
void WriteDeviceTexture(BuiltinParamValues& block, int32_t index, int32_t textureID, int32_t dimension);
// -1: LOD_FADE_PERCENTAGE, 1: LOD_FADE_CROSSFADE, else neither.
void SetLODFadeKeywords(ShaderPassContext& passContext, int32_t mode);
// The keyword mode of a node's LOD fade: 0 for +-0, -1 negative, 1 positive.
int32_t GetLODFadeKeywordMode(float fade);
// "vorun_LODFade" = (|fade|, quantized, 0, 0) without caching, and the keywords from fade's sign.
void SetLODFadeDirect(GfxDevice& device, ShaderPassContext& passContext, float fade);

class LODFadeCache
{
  public:
    explicit LODFadeCache(RenderNodeBatcher& context);
    void Set(float fade);

  private:
    RenderNodeBatcher& m_Context;
    BuiltinParamValues& m_Block;
    float m_Last = 0.0f;
};

class ProbesOcclusionCache
{
  public:
    explicit ProbesOcclusionCache(RenderNodeBatcher& context);
    void Set(const Vector4f& occlusion);

  private:
    RenderNodeBatcher& m_Context;
    BuiltinParamValues& m_Block;
    Vector4f m_Last{0.0f, 0.0f, 0.0f, 0.0f};
};

// "_LightColor0" of the forward base pass: the main light's colour times the object's occlusion.
class MainLightColorCache
{
  public:
    explicit MainLightColorCache(RenderNodeBatcher& context);
    // Before the object's base pass.
    void Set(const ForwardLightsBlock& lights);
    // After it.
    void Restore(const ForwardLightsBlock& lights);

  private:
    RenderNodeBatcher& m_Context;
    BuiltinParamValues& m_Block;
    float m_LastFactor = 0.0f;
};

// The two reflection probes of one object (ProbeSampleData): flushes, then writes the probes'
// vectors and cube textures.
void ApplyReflectionProbeSample(RenderNodeBatcher& context, const ProbeSampleData& sample);

class ReflectionProbeCache
{
  public:
    // Starts at the all-zero sample, written out at once.
    ReflectionProbeCache(RenderNodeBatcher& context, void* data);
    // Applies the object's sample when it differs bytewise from the last one.
    void Set(const ProbeSampleData& sample);
    const ProbeSampleData& GetLast() const { return m_Last; }

  private:
    ProbeSampleData m_Last;
    RenderNodeBatcher& m_Context;
};

void ApplyLightProbeProxyVolume(RenderNodeBatcher& context, const LightProbeProxyVolumeSample& sample,
                                int32_t probeMode, bool enabled);

class LightProbeProxyVolumeCache
{
  public:
    LightProbeProxyVolumeCache(RenderNodeBatcher& context, void* data);
    // Applies the node's sample when the pair (volume index, probe mode) changed.
    void Set(const LightProbeProxyVolumeSampleTable& samples, int16_t index, int32_t probeMode);

  private:
    int16_t m_LastIndex = -1;
    int32_t m_LastMode = 4;
    RenderNodeBatcher& m_Context;
};
