/*
 * Sorts the lights of one object into main, pixel, vertex and spherical-harmonics lighting and
 * writes the outcome as a block at the end of a shared byte buffer. ComputeForwardLightsBlock
 * walks the list from the highest score down: BlockWriter stores pixel lights as they are found,
 * vertex lights wait in a local array, and AddLightToSH folds in others. Finish then fixes the
 * block's size, and only after it can FillOcclusion write the values behind the light pointers.
 * Growing the buffer can move it, so callers get an offset, not a pointer.
 */
#include "Runtime/Lighting/ForwardLightSelection.h"

#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Camera/RendererScene/BaseRenderer.h"
#include "Runtime/Lighting/LightProbeSampling.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int32_t kMaxVertexLights = 4;
constexpr int32_t kMaxVertexLitLights = 8;
constexpr uint32_t kLightProbeUsageCustomSH = 4;
constexpr uint16_t kFirstInvalidLightmapIndex = 0xfffe;

enum ForwardRenderMode : int32_t
{
    kRenderModeAuto = 0,
    kRenderModeImportant = 1,
    kSelectionRenderModeNotImportant = 2,
};

// Builds one block in place: the fixed part at `offset`, the pixel lights appended behind it as
// they are found, the vertex lights kept aside until the pixel list is complete.
class BlockWriter
{
  public:
    // `maxLights` bounds the lights the block can get, so that appending never grows the buffer.
    BlockWriter(dynamic_array<uint8_t>& buffer, int32_t ambientMode, int32_t maxLights)
        : m_Buffer(buffer), m_Offset(buffer.size())
    {
        // Room must exist before Block() is used. The new bytes are uninitialized, so the fields
        // are set one by one; sh is filled at the end of ComputeForwardLightsBlock.
        Grow(maxLights);
        ForwardLightsBlock& block = Block();
        block.ambientMode = ambientMode;
        block.mainLight = nullptr;
        block.mainLightOcclusion = 1.0f;
        block.additionalLightCount = 0;
        block.vertexLightCount = 0;
        block.lastAddLightBlendFade = 1.0f;
        block.lastVertexLightBlendFade = 1.0f;
    }

    ForwardLightsBlock& Block() { return *reinterpret_cast<ForwardLightsBlock*>(m_Buffer.data() + m_Offset); }
    size_t GetOffset() const { return m_Offset; }

    void AppendPixelLight(const VisibleLight* light)
    {
        const int32_t index = Block().additionalLightCount;
        LightSlot(index) = light;
        ++Block().additionalLightCount;
    }

    // The P pixel lights, then `vertexCount` vertex lights, then P + V occlusion values of 1.
    void Finish(const VisibleLight* const* vertexLights, int32_t vertexCount)
    {
        const int32_t pixelCount = Block().additionalLightCount;
        const int32_t total = pixelCount + vertexCount;
        // The constructor made room for the largest case, so this trims the block and lets the
        // next one start right behind it. With 8-byte pointers, 2 pixel lights and 1 vertex light
        // take 3 * 12 = 36 bytes after the fixed part, before rounding up.
        m_Buffer.resize_uninitialized(m_Offset + ForwardLightsBlock::GetBlockSize(total));
        for (int32_t i = 0; i < vertexCount; ++i)
            LightSlot(pixelCount + i) = vertexLights[i];
        // Must be set before GetLightOcclusions, which finds the floats by skipping as many
        // pointers as the two counts add up to.
        Block().vertexLightCount = vertexCount;
        float* occlusion = const_cast<float*>(Block().GetLightOcclusions());
        std::fill(occlusion, occlusion + total, 1.0f);
    }

  private:
    const VisibleLight*& LightSlot(int32_t index)
    {
        return const_cast<const VisibleLight**>(Block().GetLights())[index];
    }
    // Room for the block with `lightCount` lights; the capacity doubles when it must grow.
    void Grow(int32_t lightCount)
    {
        const size_t needed = m_Offset + ForwardLightsBlock::GetBlockSize(lightCount);
        if (needed > m_Buffer.capacity())
            m_Buffer.reserve(std::max(needed, m_Buffer.capacity() * 2));
        m_Buffer.resize_uninitialized(needed);
    }

    dynamic_array<uint8_t>& m_Buffer;
    size_t m_Offset;
};

// Whether the light at list entry k fades: 1 <= k < n - 1 and its neighbours lie within one
// render-mode class.
bool FadesAtBoundary(const LightImportance* lights, int32_t n, int32_t k)
{
    // The range checks come first, so k = -1 (no boundary) and both ends of the list return false
    // before a neighbour is read.
    return k >= 1 && k < n - 1 && lights[k - 1].importance - lights[k + 1].importance < 1000.0f;
}

// clamp((s(k) - s(k+1)) / (s(k-1) - s(k+1) + 0.001)) when the light at k fades; 1 otherwise.
float BoundaryFade(const LightImportance* lights, int32_t n, int32_t k)
{
    if (!FadesAtBoundary(lights, n, k))
        return 1.0f;
    // Scores 5, 4 and 2 give (4 - 2) / 3.001, about 0.67. The closer a light is to the next one,
    // the nearer this gets to 0, which softens the step when two lights swap places. With equal
    // neighbours, 0.001 prevents a division by zero.
    const float d = lights[k - 1].importance - lights[k + 1].importance;
    return std::clamp((lights[k].importance - lights[k + 1].importance) / (d + 0.001f), 0.0f, 1.0f);
}

bool IsMainLightCandidate(const VisibleLight& light)
{
    return light.renderMode != kSelectionRenderModeNotImportant && light.type == kLightDirectional &&
           light.hasCookie == 0;
}

float ChannelOf(const Vector4f& values, int32_t channel) { return channel < 0 || channel > 3 ? 1.0f : values[channel]; }

// Picks one source: the sheet's vector if custom SH is in use and the sheet has it, otherwise the
// light probes if they may be sampled. With neither, the 1s written by the constructor and Finish
// stay.
void FillOcclusion(ForwardLightsBlock& block, const ForwardLightProbeInputs& probes, const ShaderPropertySheet* sheet,
                   const ForwardLightSelectFlags& flags, float occlusionFade)
{
    float* values = const_cast<float*>(block.GetLightOcclusions());
    const int32_t count = block.GetLightCount();
    const VisibleLight* const* lights = block.GetLights();
    static const FastPropertyName kProbesOcclusion("vorun_ProbesOcclusion");
    const int32_t sheetIndex =
        block.ambientMode == kForwardAmbientCustomSH && sheet != nullptr ? sheet->FindVector(kProbesOcclusion) : -1;
    const bool sampleProbes = block.ambientMode != kForwardAmbientSceneSH &&
                              block.ambientMode != kForwardAmbientSceneSHNoProbes &&
                              (flags.probeOcclusion & kForwardLightsRealtimeProbeOcclusion) != 0 &&
                              probes.context != nullptr && probes.sample != nullptr;
    auto finish = [occlusionFade](float value) { return std::clamp(value + occlusionFade, 0.0f, 1.0f); };
    if (sheetIndex >= 0)
    {
        const Vector4f channels = sheet->GetVector(sheetIndex);
        const int32_t mainChannel = block.mainLight != nullptr ? block.mainLight->occlusionMaskChannel : -1;
        block.mainLightOcclusion = finish(ChannelOf(channels, mainChannel));
        for (int32_t i = 0; i < count; ++i)
            values[i] = finish(ChannelOf(channels, lights[i]->occlusionMaskChannel));
    }
    else if (sampleProbes)
    {
        const int32_t mainIndex = block.mainLight != nullptr ? block.mainLight->probeOcclusionLightIndex : -1;
        block.mainLightOcclusion = finish(SampleLightProbeOcclusionChannel(*probes.context, *probes.sample, mainIndex));
        for (int32_t i = 0; i < count; ++i)
            values[i] = finish(
                SampleLightProbeOcclusionChannel(*probes.context, *probes.sample, lights[i]->probeOcclusionLightIndex));
    }
}
} // namespace

// The list must be sorted by falling score, since the pixel slots and the fades depend on it. The
// block keeps pointers into visibleLights.lights, so that array must not be resized or freed while
// the block is in use.
size_t ComputeForwardLightsBlock(dynamic_array<uint8_t>& buffer, const LightImportance* lights, uint32_t count,
                                 const VisibleLights& visibleLights, const RenderNode& node,
                                 const ForwardLightProbeInputs& probes, const ShaderPropertySheet* sheet,
                                 bool dropUnscreened, const ForwardLightSelectFlags& flags, float occlusionFade)
{
    const uint32_t bits = flags.flags;
    const bool vertexLit = (bits & kForwardLightsVertexLit) != 0;
    dynamic_array<LightImportance> filtered{MemLabelId(kMemTempAlloc)};
    if (!vertexLit && dropUnscreened)
    {
        filtered.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            if (visibleLights.lights[size_t(lights[i].lightIndex)].offScreen == 0)
                filtered.push_back(lights[i]);
        }
        // From here on, indices mean positions in the filtered list, so the fades compare a light
        // with neighbours that were kept.
        lights = filtered.data();
        count = uint32_t(filtered.size());
    }

    // Flags of 0x14 have bits 2 and 4 set, which gives 5, kForwardAmbientCustomSH.
    const int32_t ambientMode = int32_t((bits & kForwardLightsAmbientModeMask) >> kForwardLightsAmbientModeShift);
    // Covers each listed light plus spare slots, because a fading light can be stored twice, as a
    // pixel light and as a vertex light.
    BlockWriter writer(buffer, ambientMode, int32_t(count) + kMaxVertexLights + 1);
    SphericalHarmonicsL2 sh{};
    const VisibleLight* vertexLights[kMaxVertexLitLights] = {};
    int32_t vertexCount = 0;

    if (vertexLit)
    {
        vertexCount = int32_t(std::min<uint32_t>(count, kMaxVertexLitLights));
        for (int32_t i = 0; i < vertexCount; ++i)
            vertexLights[i] = &visibleLights.lights[size_t(lights[i].lightIndex)];
        writer.Finish(vertexLights, vertexCount);
    }
    else
    {
        const VisibleLight* mainLight = nullptr;
        if (visibleLights.mainLightFlag != 0 && !visibleLights.lights.empty())
        {
            const VisibleLight& first = visibleLights.lights[0];
            // The & 31 keeps the shift within 32 bits. If the mask or a cookie rules this light
            // out, the loop below may still promote a directional light from the list.
            if ((first.cullingMask & (1u << (uint32_t(node.layer) & 31u))) != 0 && first.hasCookie == 0)
                mainLight = &first;
        }
        // This is an assignment, so it must come before the loop adds lights to sh. The probe
        // modes start from zero and get their share after Finish.
        if (ambientMode == kForwardAmbientSceneSH || ambientMode == kForwardAmbientSceneSHNoProbes)
            sh = flags.ambientSH;

        if ((bits & kForwardLightsNone) == 0)
        {
            const int32_t limit = flags.pixelLightLimit;
            const bool noVertexOrSH = (bits & kForwardLightsNoVertexOrSH) != 0;
            int32_t boundary = -1;
            // Up to four non-directional lights become vertex lights in list order; directional
            // ones and those beyond the fourth go into SH at full weight.
            auto vertexPath = [&](const VisibleLight& light)
            {
                if (noVertexOrSH)
                    return;
                if (light.type == kLightDirectional || vertexCount == kMaxVertexLights)
                    AddLightToSH(node.worldBounds, *light.light, sh, 1.0f);
                else
                    vertexLights[vertexCount++] = &light;
            };
            for (uint32_t i = 0; i < count; ++i)
            {
                const VisibleLight& light = visibleLights.lights[size_t(lights[i].lightIndex)];
                if (&light == mainLight)
                    continue;
                if (mainLight == nullptr && IsMainLightCandidate(light))
                {
                    mainLight = &light;
                    continue;
                }
                // Important lights count too: with a limit of 4 and two important lights ahead,
                // two automatic ones still fit.
                const int32_t pixelCount = writer.Block().additionalLightCount;
                if (light.renderMode == kRenderModeImportant ||
                    (light.renderMode == kRenderModeAuto && pixelCount < limit))
                {
                    if ((bits & kForwardLightsNoAdditionalPixelLights) != 0)
                    {
                        vertexPath(light);
                        continue;
                    }
                    writer.AppendPixelLight(&light);
                    // Only an automatic light that exactly fills the limit can fade; an important
                    // one in that slot leaves boundary at -1.
                    if (pixelCount + 1 == limit && light.renderMode == kRenderModeAuto)
                        boundary = int32_t(i);
                }
                else
                    vertexPath(light);
            }

            const int32_t n = int32_t(count);
            const int32_t pixelCount = writer.Block().additionalLightCount;
            const int32_t vertexCountBefore = vertexCount;
            bool droppedOne = false;
            // Only a fading pixel light goes on at the remaining strength: one kept at full
            // strength would be lit twice, by its pass and as a vertex light.
            if (FadesAtBoundary(lights, n, boundary))
            {
                const float addFade = BoundaryFade(lights, n, boundary);
                writer.Block().lastAddLightBlendFade = addFade;
                const VisibleLight& faded = visibleLights.lights[size_t(lights[boundary].lightIndex)];
                if (!noVertexOrSH)
                {
                    if (faded.type == kLightDirectional)
                        AddLightToSH(node.worldBounds, *faded.light, sh, 1.0f - addFade);
                    else
                    {
                        droppedOne = vertexCount == kMaxVertexLights;
                        // Shifts from the back so that no entry is overwritten before it is
                        // copied. With fading light f, the list a, b becomes f, a, b, and the full
                        // list a, b, c, d becomes f, a, b, c.
                        for (int32_t k = std::min(vertexCount, kMaxVertexLights - 1); k > 0; --k)
                            vertexLights[k] = vertexLights[k - 1];
                        vertexLights[0] = &faded;
                        vertexCount = std::min(vertexCount + 1, kMaxVertexLights);
                    }
                }
            }
            if (vertexCount >= 1)
            {
                // Turns the counts into a list position. Four pixel and four vertex lights in the
                // first eight entries give 7, or 6 if the last one was pushed out. For the final
                // list entry BoundaryFade returns 1.
                const int32_t j = pixelCount + vertexCountBefore - (droppedOne ? 2 : 1);
                writer.Block().lastVertexLightBlendFade = BoundaryFade(lights, n, j);
            }
        }
        writer.Block().mainLight = mainLight;
        writer.Finish(vertexLights, vertexCount);

        // The three probe modes are cast straight to LightProbeBlendMode, so the two enums must
        // keep matching values.
        if (ambientMode >= kForwardAmbientProbesBaked && ambientMode <= kForwardAmbientProbesBoth &&
            probes.context != nullptr && probes.sample != nullptr)
        {
            SphericalHarmonicsL2 probeSH{};
            BlendLightProbeCoefficients(*probes.context, *probes.sample, LightProbeBlendMode(ambientMode), probeSH);
            sh.Add(probeSH);
        }
    }

    ForwardLightsBlock& block = writer.Block();
    // Custom vectors replace sh altogether, including lights folded into it. With a null sheet the
    // accumulated sh is written instead.
    if (ambientMode == kForwardAmbientCustomSH && sheet != nullptr)
        SetCustomSHFromProperties(*sheet, block.sh);
    else
        sh.GetShaderConstants(block.sh);
    FillOcclusion(block, probes, sheet, flags, occlusionFade);
    return writer.GetOffset();
}

void AddLightToSH(const AABB& bounds, const SharedLightData& light, SphericalHarmonicsL2& sh, float weight)
{
    Vector3f direction;
    ColorRGBAf color = light.m_FinalColor;
    // The direction points towards the light, hence the minus; the other branch likewise goes from
    // the bounds to the light.
    if (light.m_Type == kLightDirectional)
        direction = -light.m_LocalToWorld.GetAxisZ();
    else
    {
        const Vector3f position = light.m_LocalToWorld.GetPosition();
        const Vector3f toLight = position - bounds.m_Center;
        const float length2 = SqrMagnitude(toLight);
        direction = length2 > 1e-30f ? toLight / std::sqrt(length2) : Vector3f(0.0f, 0.0f, 0.0f);
        const float range = light.m_Type == kLightArea ? light.m_AreaRange : light.m_Range;
        const float r2 = range * range;
        const float e2 = SqrMagnitude(bounds.m_Extent);
        // Falls off as 1 / (1 + 25 * d2 / r2): half the range gives 1 / 7.25, the full range 1 /
        // 26. The distance is at least the length of the extent, so a light inside a large object
        // does not count as very close.
        float attenuation = 1.0f / (25.0f / r2 * std::max(length2, e2) + 1.0f);
        // Objects larger than the light's range get less still: an extent twice the range cuts the
        // value to a quarter.
        if (e2 > r2)
            attenuation *= r2 / e2;
        color = color * attenuation;
    }
    sh.AddDirectionalLight(direction, color * weight);
}

int32_t GetObjectAmbientMode(const ObjectLightingContext& context, const RenderNode& node, bool probesWanted,
                             uint8_t membershipMask)
{
    if (node.realtimeLightmapIndex < kFirstInvalidLightmapIndex)
        return kForwardAmbientSceneSH;
    const uint32_t usage = (node.rendererFlags & kRendererLightProbeMask) >> kRendererLightProbeShift;
    if (usage == kLightProbeUsageCustomSH)
        return kForwardAmbientCustomSH;
    // Usages 1 and 2 look at context bit 1, usage 3 at bit 0. Other values leave the mask at 0, so
    // probes count as unavailable.
    uint32_t availabilityBit = 0;
    if (usage == 1 || usage == 2)
        availabilityBit = 1u << 1;
    else if (usage == 3)
        availabilityBit = 1u << 0;
    const bool available = (context.flags & availabilityBit) != 0;
    const bool bakedValid = node.lightmapIndex < kFirstInvalidLightmapIndex;
    // A mask of 2 or more has a bit set above bit 0. An object with a valid baked lightmap then
    // takes only the realtime probes, others take both kinds.
    if (available && probesWanted && membershipMask >= 2)
        return bakedValid ? kForwardAmbientProbesRealtime : kForwardAmbientProbesBoth;
    if (bakedValid)
        return kForwardAmbientSceneSH;
    return available ? kForwardAmbientProbesBoth : kForwardAmbientSceneSHNoProbes;
}

void SetCustomSHFromProperties(const ShaderPropertySheet& sheet,
                               Vector4f out[SphericalHarmonicsL2::kShaderConstantCount])
{
    // The order of the names must match the order in which GetShaderConstants writes, since either
    // one can fill block.sh. Being static, the names are built only once.
    static const FastPropertyName kNames[SphericalHarmonicsL2::kShaderConstantCount] = {
        FastPropertyName("vorun_SHAr"), FastPropertyName("vorun_SHAg"), FastPropertyName("vorun_SHAb"),
        FastPropertyName("vorun_SHBr"), FastPropertyName("vorun_SHBg"), FastPropertyName("vorun_SHBb"),
        FastPropertyName("vorun_SHC")};
    for (int i = 0; i < SphericalHarmonicsL2::kShaderConstantCount; ++i)
    {
        const int32_t index = sheet.FindVector(kNames[i]);
        out[i] = index >= 0 ? sheet.GetVector(index) : Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    }
}
