/*
 * Feeds the shader built-ins that differ between objects to the device while a render loop batches
 * its draws. Each value's block index is looked up once by name, and a negative index turns its
 * writes into no-ops. Cache constructors, apart from the main light's, seed the device block with
 * the values they remember as last set. After that, Set compares, flushes the batcher and writes
 * both the block and the pending property sheet, in that order, because the flush draws with
 * whatever the block holds. The main-light cache also needs Restore after the object's pass. The
 * free functions write without comparing.
 */
#include "Runtime/Camera/RenderLoops/PerDrawShaderState.h"

#include "Runtime/Camera/RenderLoops/RenderLoopBuiltins.h"
#include "Runtime/Camera/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/GfxDevice/BuiltinParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/InstancingProps.h"
#include "Runtime/Lighting/ForwardLightSelection.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr int32_t kTextureDimension3D = 3;
constexpr int32_t kProbeTextureDimensionCube = 4;
constexpr int32_t kProbeModeSecondTexture = 3;
constexpr float kLODFadeNegativeEpsilon = 1e-6f;
// Limit for a squared distance, so it amounts to a difference of about 1e-5 in length.
constexpr float kProbesOcclusionEpsilon = 9.9999994e-11f;
constexpr float kMainLightFactorEpsilon = 1e-6f;
// Limit for the squared length of a box's extent, not for a single axis.
constexpr float kZeroExtentEpsilon = 1e-10f;

// Block indices for one probe. The first four index the vector array and the last the texture
// array, so they are not interchangeable.
struct ProbeBuiltins
{
    int32_t hdr;
    int32_t boxMin;
    int32_t boxMax;
    int32_t position;
    int32_t texture;
};

// Positions of the values written here in the device's built-in block, looked up once.
struct PerDrawBuiltins
{
    int32_t lodFade = BuiltinVectorIndex("vorun_LODFade");
    int32_t probesOcclusion = BuiltinVectorIndex("vorun_ProbesOcclusion");
    int32_t lightColor0 = BuiltinVectorIndex("_LightColor0");
    int32_t shc = BuiltinVectorIndex("vorun_SHC");
    ProbeBuiltins probes[2] = {
        {BuiltinVectorIndex("vorun_SpecCube0_HDR"), BuiltinVectorIndex("vorun_SpecCube0_BoxMin"),
         BuiltinVectorIndex("vorun_SpecCube0_BoxMax"), BuiltinVectorIndex("vorun_SpecCube0_ProbePosition"),
         BuiltinTextureIndex("vorun_SpecCube0")},
        {BuiltinVectorIndex("vorun_SpecCube1_HDR"), BuiltinVectorIndex("vorun_SpecCube1_BoxMin"),
         BuiltinVectorIndex("vorun_SpecCube1_BoxMax"), BuiltinVectorIndex("vorun_SpecCube1_ProbePosition"),
         BuiltinTextureIndex("vorun_SpecCube1")}};
    int32_t volumeMin = BuiltinVectorIndex("vorun_ProbeVolumeMin");
    int32_t volumeSizeInv = BuiltinVectorIndex("vorun_ProbeVolumeSizeInv");
    int32_t volumeParams = BuiltinVectorIndex("vorun_ProbeVolumeParams");
    int32_t volumeWorldToObject = BuiltinMatrixIndex("vorun_ProbeVolumeWorldToObject");
    int32_t volumeSH = BuiltinTextureIndex("vorun_ProbeVolumeSH");
};

const PerDrawBuiltins& GetPerDrawBuiltins()
{
    // The local static runs the name lookups on the first call only, and the language makes that
    // initialisation safe when several threads arrive together.
    static const PerDrawBuiltins builtins;
    return builtins;
}

// Neither flushes nor touches the pending sheet, so it suits seeding and values the instance data
// carries. Raising `changed` marks the block as modified.
void WriteDeviceVector(BuiltinParamValues& block, int32_t index, const Vector4f& value)
{
    if (index < 0)
        return;
    block.vectors[index] = value;
    block.changed = 1;
}

// Into the device block and the batcher's per-draw sheet.
void WriteVector(RenderNodeBatcher& context, int32_t index, const Vector4f& value)
{
    // The caller flushes first: this overwrites the block at once, and draws still queued would
    // otherwise pick up the new value.
    if (index < 0)
        return;
    WriteDeviceVector(context.GetDeviceBlock(), index, value);
    context.GetPendingProperties().SetVector(BuiltinPropertyName(FastPropertyName::kBuiltinVectorTag, index), value);
}

void WriteMatrix(RenderNodeBatcher& context, int32_t index, const Matrix4x4f& value)
{
    if (index < 0)
        return;
    BuiltinParamValues& block = context.GetDeviceBlock();
    block.matrices[index] = value;
    block.changed = 1;
    context.GetPendingProperties().SetMatrix(BuiltinPropertyName(FastPropertyName::kBuiltinMatrixTag, index), value);
}

void WriteTexture(RenderNodeBatcher& context, int32_t index, int32_t textureID, int32_t dimension)
{
    if (index < 0)
        return;
    WriteDeviceTexture(context.GetDeviceBlock(), index, textureID, dimension);
    context.GetPendingProperties().SetTextureWithID(BuiltinPropertyName(FastPropertyName::kBuiltinTextureTag, index),
                                                    textureID, dimension);
}

// 0 for +0 and -0.
int32_t Sign(float value) { return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0); }

// The sign is lost here and survives only in the keyword mode. A fade of -0.3 gives (0.3, 0.25, 0,
// 0), since floor(4.8) / 16 is 0.25.
Vector4f LODFadeValue(float fade) { return Vector4f(std::fabs(fade), QuantizeLODFade(fade), 0.0f, 0.0f); }

Vector4f ToVector4(const Vector3f& v, float w) { return Vector4f(v.x, v.y, v.z, w); }

// Without a main light the colour is black with zero alpha; the factor scales all four components.
Vector4f MainLightColor(const ForwardLightsBlock& lights, float factor)
{
    if (lights.mainLight == nullptr || lights.mainLight->light == nullptr)
        return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    return lights.mainLight->light->m_GPUData.color * factor;
}

} // namespace

bool SuppliedPerInstance(const RenderNodeBatcher& context, int32_t first, int32_t last)
{
    // One bit per built-in, both ends included: first 2 and last 4 give 7 << 2, or 0x1C. The range
    // must hold fewer than 32 entries, as a 32-bit shift by 32 is undefined.
    const uint32_t bits = ((1u << (last - first + 1)) - 1u) << first;
    return (context.GetInstancedBuiltins() & bits) != 0;
}

void WriteDeviceTexture(BuiltinParamValues& block, int32_t index, int32_t textureID, int32_t dimension)
{
    if (index < 0)
        return;
    // The entry is handled as the leading bytes of a TexEnv. Copying it in first lets whatever
    // SetTextureInfo leaves alone survive the copy back, so the two layouts must keep agreeing
    // over the entry's size.
    TexEnv env{};
    std::memcpy(&env, &block.textures[index], sizeof(BuiltinTextureEntry));
    env.SetTextureInfo(textureID, dimension, 0, 0, BuiltinPropertyName(FastPropertyName::kBuiltinTextureTag, index));
    std::memcpy(&block.textures[index], &env, sizeof(BuiltinTextureEntry));
    block.changed = 1;
}

// The cap keeps a full fade in the last of the 16 steps: 1.0 gives 16, cut to 15, so 0.9375, while
// 0.5 gives exactly 0.5.
float QuantizeLODFade(float fade) { return std::fmin(std::floor(std::fabs(fade) * 16.0f), 15.0f) / 16.0f; }

int32_t GetLODFadeKeywordMode(float fade) { return Sign(fade); }

void SetLODFadeKeywords(ShaderPassContext& passContext, int32_t mode)
{
    // Both keywords go off first, so a mode left from the previous object cannot stay on beside
    // the new one.
    ShaderKeywordSet& keywords = passContext.keywords;
    keywords.Disable(kShaderKeywordLodFadePercentage);
    keywords.Disable(kShaderKeywordLodFadeCrossfade);
    if (mode == -1)
        keywords.Enable(kShaderKeywordLodFadePercentage);
    else if (mode == 1)
        keywords.Enable(kShaderKeywordLodFadeCrossfade);
}

// A LODFadeCache does not learn of this write; its remembered fade stays as it was.
void SetLODFadeDirect(GfxDevice& device, ShaderPassContext& passContext, float fade)
{
    WriteDeviceVector(device.GetBuiltinParamValuesForWrite(), GetPerDrawBuiltins().lodFade, LODFadeValue(fade));
    SetLODFadeKeywords(passContext, GetLODFadeKeywordMode(fade));
}

LODFadeCache::LODFadeCache(RenderNodeBatcher& context) : m_Context(context), m_Block(context.GetDeviceBlock())
{
    WriteDeviceVector(m_Block, GetPerDrawBuiltins().lodFade, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
}

void LODFadeCache::Set(float fade)
{
    const int32_t index = GetPerDrawBuiltins().lodFade;
    // The instance data carries the fade, so the pending batch need not be broken up: no flush and
    // no sheet write.
    if (SuppliedPerInstance(m_Context, kInstancingBuiltinLODFade, kInstancingBuiltinLODFade))
    {
        WriteDeviceVector(m_Block, index, LODFadeValue(fade));
        m_Last = fade;
        return;
    }
    const int32_t sign = Sign(fade);
    if (sign == Sign(m_Last))
    {
        // Negative fades compare almost exactly, positive ones by sixteenths. 0.51 and 0.55 both
        // floor to 8 and share a batch, while 0.57 floors to 9 and flushes. A skipped fade is not
        // remembered, so small negative changes add up against the last value written.
        if (sign == 0 || (sign < 0 && std::fabs(m_Last - fade) <= kLODFadeNegativeEpsilon) ||
            (sign > 0 && std::floor(m_Last * 16.0f) == std::floor(fade * 16.0f)))
            return;
    }
    m_Context.Flush();
    WriteVector(m_Context, index, LODFadeValue(fade));
    m_Last = fade;
}

ProbesOcclusionCache::ProbesOcclusionCache(RenderNodeBatcher& context)
    : m_Context(context), m_Block(context.GetDeviceBlock())
{
    WriteDeviceVector(m_Block, GetPerDrawBuiltins().probesOcclusion, m_Last);
}

void ProbesOcclusionCache::Set(const Vector4f& occlusion)
{
    const int32_t index = GetPerDrawBuiltins().probesOcclusion;
    if (SuppliedPerInstance(m_Context, kInstancingBuiltinProbesOcclusion, kInstancingBuiltinProbesOcclusion))
    {
        m_Last = occlusion;
        WriteDeviceVector(m_Block, index, occlusion);
        return;
    }
    // The test is against the last value written, not the last one asked for, so a slow drift
    // still gets through once it adds up.
    const Vector4f d(occlusion.x - m_Last.x, occlusion.y - m_Last.y, occlusion.z - m_Last.z, occlusion.w - m_Last.w);
    if (d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w <= kProbesOcclusionEpsilon)
        return;
    m_Last = occlusion;
    m_Context.Flush();
    WriteVector(m_Context, index, occlusion);
}

MainLightColorCache::MainLightColorCache(RenderNodeBatcher& context)
    : m_Context(context), m_Block(context.GetDeviceBlock())
{
}

void MainLightColorCache::Set(const ForwardLightsBlock& lights)
{
    // The light colour and the occlusion factor are handled apart: without instancing the factor
    // is multiplied into the colour, with it the colour waits for Restore.
    const PerDrawBuiltins& builtins = GetPerDrawBuiltins();
    const float factor = lights.mainLightOcclusion;
    if (SuppliedPerInstance(m_Context, kInstancingBuiltinSHAr, kInstancingBuiltinSHC))
    {
        // The occlusion travels per instance in the fourth component of SHC.
        m_LastFactor = factor;
        if (builtins.shc >= 0)
        {
            // Only w is replaced; x, y and z keep what the block already holds.
            m_Block.vectors[builtins.shc].w = factor;
            m_Block.changed = 1;
        }
        return;
    }
    // The factor alone is the key; which light the block names plays no part in the test.
    if (std::fabs(m_LastFactor - factor) <= kMainLightFactorEpsilon)
        return;
    m_LastFactor = factor;
    m_Context.Flush();
    WriteVector(m_Context, builtins.lightColor0, MainLightColor(lights, factor));
}

void MainLightColorCache::Restore(const ForwardLightsBlock& lights)
{
    // Without per-instance data Set has already written the scaled colour, so nothing is left to
    // do.
    if (!SuppliedPerInstance(m_Context, kInstancingBuiltinSHAr, kInstancingBuiltinSHC))
        return;
    const PerDrawBuiltins& builtins = GetPerDrawBuiltins();
    // The factor is 1 because the occlusion is already in the instances; scaling here as well
    // would apply it twice.
    const Vector4f color = MainLightColor(lights, 1.0f);
    WriteDeviceVector(m_Block, builtins.lightColor0, color);
    if (builtins.shc >= 0)
        m_Block.vectors[builtins.shc].w = m_LastFactor;
    // The order matters: the block has the colour before the flush so that the pending instanced
    // draws use it, and the sheet gets it only afterwards, for the draws that follow.
    m_Context.Flush();
    if (builtins.lightColor0 >= 0)
        m_Context.GetPendingProperties().SetVector(
            BuiltinPropertyName(FastPropertyName::kBuiltinVectorTag, builtins.lightColor0), color);
}

void ApplyReflectionProbeSample(RenderNodeBatcher& context, const ProbeSampleData& sample)
{
    // One flush covers all the writes below, as both probes change together.
    context.Flush();
    const PerDrawBuiltins& builtins = GetPerDrawBuiltins();
    for (int32_t i = 0; i < 2; ++i)
    {
        const ProbeRecord& probe = sample.probes[i];
        const ProbeBuiltins& names = builtins.probes[i];
        // Probe 0's box minimum carries the blend factor.
        const float minW = i == 0 ? sample.blendWeight : 1.0f;
        WriteVector(context, names.hdr, probe.hdrDecode);
        // Centre and extents become corners: centre y 5 with extent 5 gives 0 and 10. The w of the
        // position carries the box-projection value.
        WriteVector(context, names.boxMin, ToVector4(probe.boxCenter - probe.boxExtents, minW));
        WriteVector(context, names.boxMax, ToVector4(probe.boxCenter + probe.boxExtents, 1.0f));
        WriteVector(context, names.position, ToVector4(probe.position, probe.boxProjection));
    }
    for (int32_t i = 0; i < 2; ++i)
        WriteTexture(context, builtins.probes[i].texture, sample.probes[i].textureID, kProbeTextureDimensionCube);
}

ReflectionProbeCache::ReflectionProbeCache(RenderNodeBatcher& context, void*) : m_Last(), m_Context(context)
{
    // Clears padding bytes too, which matters because Set compares raw memory.
    std::memset(&m_Last, 0, sizeof(m_Last));
    const PerDrawBuiltins& builtins = GetPerDrawBuiltins();
    BuiltinParamValues& block = context.GetDeviceBlock();
    for (int32_t i = 0; i < 2; ++i)
    {
        const ProbeBuiltins& names = builtins.probes[i];
        WriteDeviceVector(block, names.hdr, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        // The w values match what ApplyReflectionProbeSample would write for an all-zero sample:
        // blend weight 0 for probe 0 and the constant 1 for probe 1.
        WriteDeviceVector(block, names.boxMin, Vector4f(0.0f, 0.0f, 0.0f, i == 0 ? 0.0f : 1.0f));
        WriteDeviceVector(block, names.boxMax, Vector4f(0.0f, 0.0f, 0.0f, 1.0f));
        WriteDeviceVector(block, names.position, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        WriteDeviceTexture(block, names.texture, 0, kProbeTextureDimensionCube);
    }
}

void ReflectionProbeCache::Set(const ProbeSampleData& sample)
{
    // Differing padding or -0 against +0 can cost a needless flush, but a real change is never
    // missed.
    if (std::memcmp(&sample, &m_Last, sizeof(ProbeSampleData)) == 0)
        return;
    ApplyReflectionProbeSample(m_Context, sample);
    std::memcpy(&m_Last, &sample, sizeof(ProbeSampleData));
}

// A disabled volume is still written in full, with 0 in the x of the parameters and an inverse
// size of ones, so nothing of the previous object's volume remains.
void ApplyLightProbeProxyVolume(RenderNodeBatcher& context, const LightProbeProxyVolumeSample& sample,
                                int32_t probeMode, bool enabled)
{
    context.Flush();
    const PerDrawBuiltins& builtins = GetPerDrawBuiltins();
    const Vector3f& extent = sample.bounds.GetExtent();
    WriteVector(context, builtins.volumeMin, ToVector4(sample.bounds.GetMin(), 0.0f));
    Vector4f sizeInv(1.0f, 1.0f, 1.0f, 0.0f);
    // The extent is half the size, hence 0.5: an extent of 4 is a width of 8 and gives 0.125. A
    // box shrunk to a point keeps the ones instead of dividing by zero.
    if (enabled && extent.x * extent.x + extent.y * extent.y + extent.z * extent.z > kZeroExtentEpsilon)
        sizeInv = Vector4f(0.5f / extent.x, 0.5f / extent.y, 0.5f / extent.z, 0.0f);
    WriteVector(context, builtins.volumeSizeInv, sizeInv);
    WriteMatrix(context, builtins.volumeWorldToObject, sample.worldToObject);
    WriteVector(context, builtins.volumeParams,
                Vector4f(enabled ? 1.0f : 0.0f, sample.localSpace ? 1.0f : 0.0f, sample.texelSize, 0.0f));
    // Probe mode 3 takes the second texture, every other mode the first.
    const int32_t texture = probeMode == kProbeModeSecondTexture ? sample.shTextures[1] : sample.shTextures[0];
    WriteTexture(context, builtins.volumeSH, texture, kTextureDimension3D);
}

LightProbeProxyVolumeCache::LightProbeProxyVolumeCache(RenderNodeBatcher& context, void*) : m_Context(context)
{
    const PerDrawBuiltins& builtins = GetPerDrawBuiltins();
    // Seeds the block with the default sample in its disabled form, which is what the starting
    // pair of index -1 and mode 4 stands for; a first Set with that pair therefore does nothing.
    const LightProbeProxyVolumeSample sample = LightProbeProxyVolumeSample::Default();
    BuiltinParamValues& block = context.GetDeviceBlock();
    WriteDeviceVector(block, builtins.volumeMin, ToVector4(sample.bounds.GetMin(), 0.0f));
    WriteDeviceVector(block, builtins.volumeSizeInv, Vector4f(1.0f, 1.0f, 1.0f, 0.0f));
    WriteDeviceVector(block, builtins.volumeParams,
                      Vector4f(0.0f, sample.localSpace ? 1.0f : 0.0f, sample.texelSize, 0.0f));
    if (builtins.volumeWorldToObject >= 0)
        block.matrices[builtins.volumeWorldToObject] = sample.worldToObject;
    WriteDeviceTexture(block, builtins.volumeSH, sample.shTextures[0], kTextureDimension3D);
}

void LightProbeProxyVolumeCache::Set(const LightProbeProxyVolumeSampleTable& samples, int16_t index, int32_t probeMode)
{
    // The sample's contents are not compared, so an entry must stay the same under its index for
    // as long as the cache is used.
    if (index == m_LastIndex && probeMode == m_LastMode)
        return;
    LightProbeProxyVolumeSample sample;
    GetLightProbeProxyVolumeSample(samples, index, sample);
    // Index -1 means the node has no volume and switches it off in the shader parameters.
    ApplyLightProbeProxyVolume(m_Context, sample, probeMode, index != -1);
    m_LastIndex = index;
    m_LastMode = probeMode;
}
