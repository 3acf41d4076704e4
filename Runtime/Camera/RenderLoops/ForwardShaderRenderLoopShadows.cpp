// The forward loop's shadows: the receivers of each shadow-casting light, the lights' shadow maps
// (from the camera's shadow cache or rendered now), the screen-space masks of cascaded
// directional lights, and the receiver values each pass sets for its light.
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoopState.h"
#include "Runtime/Camera/RenderLoops/RenderLoopBuiltins.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderLoops/ScreenSpaceShadows.h"
#include "Runtime/Camera/RenderLoops/ShadowMapPreparation.h"
#include "Runtime/Camera/RenderLoops/ShadowMapRendering.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/Culling/RendererVisibility.h"
#include "Runtime/Culling/ShadowCullingParameters.h"
#include "Runtime/GfxDevice/BuiltinParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Lighting/ForwardLightSelection.h"
#include "Runtime/Lighting/ShadowKeywords.h"
#include "Runtime/Lighting/ShadowMapCache/ShadowMapCache.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Misc/PlayerSettings/QualitySettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>

namespace
{
// Gives the forward loop's objects their shadows in steps that must run in order: collect
// receivers, prepare maps, render maps, apply one light per pass, clean up. Data travels in the
// loop's ForwardShadowedLight entries: collection fills in the light and bounds, preparation adds
// a cached map or a job, rendering turns that into a texture and matrix, and the passes read
// those. The first shadowed main light found gets its own entry; other lights share a list. Lights
// are matched by the address of their VisibleLight, so these objects must stay in place
// throughout.
constexpr float kShadowsReceiverBoundsGrowth = 0.01f;
constexpr uint32_t kSetupAfterShadows = 4;
constexpr uint32_t kMaskActivationFlags = 32;

bool HasShadows(const VisibleLight& light)
{
    // A shadow type alone is not enough: a light with a negative shadowIndex also counts as
    // unshadowed, and neither kind ever gets an entry.
    return light.light != nullptr && light.light->m_Shadows.m_Type != 0 && light.shadowIndex >= 0;
}

ForwardShadowedLight* FindOther(ForwardShaderRenderLoop& loop, const VisibleLight* light)
{
    for (ForwardShadowedLight& entry : loop.otherShadowedLights)
    {
        if (entry.light == light)
            return &entry;
    }
    return nullptr;
}

// Grows the light's box by one receiver and creates the entry on first use. A light that fails the
// distance test gets no entry, so the test runs again for each of its receivers.
void AddShadowReceiverBounds(ForwardShaderRenderLoop& loop, const AABB& bounds, const VisibleLight& light)
{
    if (ForwardShadowedLight* entry = FindOther(loop, &light))
    {
        entry->receiverBounds.Encapsulate(bounds);
        return;
    }
    const SharedLightData& data = *light.light;
    if (data.m_Type != kLightDirectional)
    {
        const float range = data.m_Type == kLightArea ? data.m_AreaRange : data.m_Range;
        const Vector3f position = data.m_LocalToWorld.GetPosition();
        const float viewZ = loop.context->viewMatrix.MultiplyPoint3(position).z;
        // View space looks down -z, so -viewZ is the light's depth and -viewZ - range the nearest
        // depth it can reach. With a shadow distance of 40 and a range of 5, a light at depth 10
        // stays (40 < 5 is false), while one at depth 50 is dropped (40 < 45). Directional lights
        // have no position to test and skip this.
        if (loop.shadowDistance < -viewZ - range)
            return;
    }
    ForwardShadowedLight& entry = loop.otherShadowedLights.emplace_back();
    entry.light = &light;
    entry.receiverBounds.Encapsulate(bounds);
}

bool UsesCascadedShadowMaps()
{
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    return settings != nullptr && settings->GetCurrentTierSettings().useCascadedShadowMaps;
}

// Leaves the entry with a cached map, a job, or neither when PrepareShadowMap returns null.
// Callers have to cope with the last case.
void PrepareLight(ForwardShaderRenderLoop& loop, CullResults& cullResults, ForwardShadowedLight& entry)
{
    if (loop.context->shadowCache != nullptr)
        entry.cached = loop.context->shadowCache->Find(int32_t(entry.light->light->m_OwnerInstanceID));
    // On a cache hit no job is made and the collected receiver bounds play no part: the map is
    // used as it was stored.
    if (entry.cached != nullptr)
    {
        entry.shadowTexture = entry.cached->shadowMap;
        entry.worldToShadow = entry.cached->worldToShadow[0];
        // A directional light's cascades are cached as the mask collected from them.
        entry.screenSpaceMask = entry.light->light->m_Type == kLightDirectional && UsesCascadedShadowMaps();
        return;
    }
    // The box grows by 0.01 on each side, so that a flat receiver still has some thickness: a
    // plane at y = 0 becomes -0.01 to 0.01.
    const Vector3f growth(kShadowsReceiverBoundsGrowth, kShadowsReceiverBoundsGrowth, kShadowsReceiverBoundsGrowth);
    entry.receiverBounds.m_Min = entry.receiverBounds.m_Min - growth;
    entry.receiverBounds.m_Max = entry.receiverBounds.m_Max + growth;
    entry.job = PrepareShadowMap(cullResults, *entry.light, entry.receiverBounds);
}

void SetVector(BuiltinParamValues& block, const char* name, const Vector4f& value)
{
    SetBuiltinVector(block, name, value);
    block.changed = 1;
}

void SetShadowTexture(ShaderPassContext& passContext, const RenderTexture& texture)
{
    TextureBindingInfo info;
    FillTextureBindingInfo(info, &texture, true);
    TextureBinding binding{};
    binding.textureID = int32_t(info.textureID);
    binding.dimension = info.dimension;
    binding.word = info.textureWord;
    binding.multisampled = uint8_t(info.bindMultisampled);
    binding.texelSize = Vector4f(info.texelSizeX, info.texelSizeY, float(info.width), float(info.height));
    binding.hdrDecode = info.hdrDecodeValues;
    // Each call binds the same property name, so a later light replaces an earlier one. A pass
    // therefore has to apply its own light before it draws.
    FastPropertyName name;
    name.Init("_ShadowMapTexture");
    passContext.properties.SetTextureFromBinding(TexturePropertyName(name), &binding);
}

// Writes what a shader needs to sample one light's map: texture, matrix, fade and texel offsets.
// It serves both the collection of the screen-space mask and the lit passes. Without a texture it
// returns false before touching anything, so the block keeps the previous light's values.
bool SetShadowReceiverConstants(const ForwardShaderRenderLoop& loop, ShaderPassContext& passContext,
                                BuiltinParamValues& block, const ForwardShadowedLight& shadowed)
{
    if (shadowed.shadowTexture == nullptr)
        return false;
    const SharedLightData& light = *shadowed.light->light;
    SetShadowTexture(passContext, *shadowed.shadowTexture);
    const int32_t matrix = BuiltinMatrixIndex("vorun_WorldToShadow0");
    // A negative index means the block has no slot for this matrix. The write does not set the
    // block's changed mark itself; it relies on the SetVector calls further down, which run for
    // every light type.
    if (matrix >= 0)
        block.matrices[matrix] = shadowed.worldToShadow;
    if (light.m_Type == kLightPoint)
    {
        // These planes have to match the ones the point light's map is drawn with, or the compared
        // depths disagree. For a range of 5 the far plane is 5.05 and the near plane at least
        // 0.05; from a range of 10 upwards that lower bound stays at 0.1. A larger m_NearPlane
        // wins.
        const float farPlane = light.m_Range * 1.01f;
        const float nearPlane = std::max(light.m_Shadows.m_NearPlane, std::min(light.m_Range * 0.01f, 0.1f));
        SetVector(block, "_LightPositionRange", Vector4f(light.m_LocalToWorld.GetPosition(), 1.0f / light.m_Range));
        // With x and y the first two values, -x + y / d maps a distance d to 0 at the near plane
        // and 1 at the far plane. For planes 0.05 and 5.05, x is -1.01 and y is -0.0505, giving
        // 1.01 - 1.01 = 0 and 1.01 - 0.01 = 1.
        SetVector(block, "_LightProjectionParams",
                  Vector4f(farPlane / (nearPlane - farPlane), farPlane * nearPlane / (nearPlane - farPlane),
                           light.m_Shadows.m_Bias, 0.97f));
    }
    float data[4];
    ComputeLightShadowData(loop.context->camera->GetFar(), data, light.m_Shadows.m_Strength, loop.shadowDistance,
                           loop.shadowFadeDistance);
    const Vector4f shadowData(data[0], data[1], data[2], data[3]);
    SetVector(block, "_LightShadowData", shadowData);
    SetVector(block, "vorun_LightmapFade", shadowData);
    // Half a texel in texture coordinates, so the four offsets below point at the corners of a
    // texel: a width of 1024 gives about 0.00049. The lower limit of 1 keeps a zero size from
    // dividing by zero.
    const float u = 0.5f / float(std::max(shadowed.shadowTexture->GetWidth(), 1));
    const float v = 0.5f / float(std::max(shadowed.shadowTexture->GetHeight(), 1));
    SetVector(block, "_ShadowOffsets0", Vector4f(-u, -v, 0.0f, 0.0f));
    SetVector(block, "_ShadowOffsets1", Vector4f(u, -v, 0.0f, 0.0f));
    SetVector(block, "_ShadowOffsets2", Vector4f(-u, v, 0.0f, 0.0f));
    SetVector(block, "_ShadowOffsets3", Vector4f(u, v, 0.0f, 0.0f));
    return true;
}

// Turns a cascaded map into a mask in screen space. The entry must already hold the cascaded map
// and its first matrix, because the receiver constants are read from it. A null result means no
// mask was made.
RenderTexture* CollectDirectionalShadows(ForwardShaderRenderLoop& loop, ForwardShadowedLight& entry,
                                         RenderTexture* shadowMap, const Matrix4x4f worldToShadow[4],
                                         int32_t cascadeCount, const float splitDistances[5],
                                         const Vector4f splitSpheres[4])
{
    ShaderPassContext& passContext = GetGlobalShaderPassContext();
    GfxDevice& device = GetGfxDevice();
    SetShadowReceiverConstants(loop, passContext, device.GetBuiltinParamValuesForWrite(), entry);
    SetCascadedShadowShaderParams(worldToShadow, cascadeCount, splitDistances, splitSpheres, passContext);
    const SharedLightData& light = *entry.light->light;
    return CollectScreenSpaceShadows(*loop.context->camera, *entry.light->light, shadowMap, light.m_Shadows.m_Type,
                                     loop.shadowProjection, passContext, kMaskActivationFlags);
}

// Gives the entry its final texture and matrix, from the cache or by running its job. Callers make
// sure that one of the two exists. It changes the render target, view matrix and keywords, which
// RenderForwardShadowMaps puts right once all lights are done.
void RenderLightShadows(ForwardShaderRenderLoop& loop, ForwardShadowedLight& entry)
{
    ShaderPassContext& passContext = GetGlobalShaderPassContext();
    GfxDevice& device = GetGfxDevice();
    const SharedLightData& light = *entry.light->light;
    // The mask argument is false even for cascaded lights, because at this stage the map itself is
    // drawn and read, not a mask.
    SetShadowKeywords(passContext, light.m_Type, light.m_Shadows.m_Type, loop.shadowProjection, false,
                      (loop.flags & kForwardLoopSoftShadows) != 0);
    device.SetViewMatrix(loop.context->viewMatrix);

    CachedShadowData result;
    if (entry.cached != nullptr)
        result = *entry.cached;
    else if (entry.job != nullptr)
    {
        result.shadowMap = RenderShadowMap(*entry.job, passContext, 0);
        std::copy(std::begin(entry.job->worldToShadow), std::end(entry.job->worldToShadow), result.worldToShadow);
        result.cascadeCount = entry.job->cascadeCount;
        for (int32_t i = 0; i < 4; ++i)
            result.cascadeValues[i] = entry.job->splitSpheres[i];
    }
    // This has to come before the collection below, which reads the texture and matrix through the
    // entry.
    entry.shadowTexture = result.shadowMap;
    entry.worldToShadow = result.worldToShadow[0];

    const bool directional = light.m_Type == kLightDirectional;
    // Cached lights stay out of this branch: what the cache holds for a cascaded light is already
    // the mask, and collecting from it again would treat the mask as a shadow map.
    if (UsesCascadedShadowMaps() && result.shadowMap != nullptr && directional && entry.cached == nullptr &&
        entry.job != nullptr)
    {
        RenderTexture* mask =
            CollectDirectionalShadows(loop, entry, result.shadowMap, result.worldToShadow, result.cascadeCount,
                                      entry.job->splitDistances, entry.job->splitSpheres);
        // The collector returned the cascaded map to the pool; the mask takes its place.
        result.shadowMap = mask;
        // A null mask leaves the light without a texture. Nothing is then cached or owned, and
        // ApplyLightShadows later reports the light as unshadowed.
        entry.shadowTexture = mask;
        entry.screenSpaceMask = mask != nullptr;
    }
    else
        ClearShadowKeywords(passContext);

    // A new map gets exactly one owner: the cache if the camera has one, otherwise the entry,
    // which hands it back in ReleaseEntry. Setting ownedTexture for a cached map as well would
    // return it to the pool while the cache still refers to it.
    if (entry.cached == nullptr && result.shadowMap != nullptr)
    {
        if (loop.context->shadowCache != nullptr)
            loop.context->shadowCache->Insert(int32_t(light.m_OwnerInstanceID), result);
        else
            entry.ownedTexture = result.shadowMap;
    }
}

// The entry's other fields stay: a threaded device's render jobs may still read them.
void ReleaseEntry(ForwardShadowedLight& entry)
{
    if (entry.ownedTexture != nullptr)
        GetRenderBufferManager().ReleaseTempBuffer(entry.ownedTexture);
    if (entry.ownedMask != nullptr)
        GetRenderBufferManager().ReleaseTempBuffer(entry.ownedMask);
    if (entry.job != nullptr)
        entry.job->Release();
    // Clearing the pointers makes a second release of the same entry do nothing.
    entry.ownedTexture = nullptr;
    entry.ownedMask = nullptr;
    entry.job = nullptr;
}
} // namespace

bool AreForwardShadowsOn(const RenderLoopContext& context, bool opaque)
{
    if (!opaque || context.camera->CalculateRenderingPath() == kRenderPathVertexLit)
        return false;
    return Camera::AreShadowsEnabled() && context.shadowCullData.shadowDistance > 0.0f;
}

void CollectForwardShadowReceivers(ForwardShaderRenderLoop& loop)
{
    const BuildSettings* build = GetBuildSettingsPtr();
    // Without build settings, local light shadows count as included.
    const bool localShadows = build == nullptr || build->hasLocalLightShadows;
    const RenderNodeQueue& queue = *loop.context->renderNodeQueue;
    for (size_t i = 0; i < loop.objects.size(); ++i)
    {
        const RenderNode& node = queue.GetNode(uint32_t(loop.objects[i].nodeIndex));
        // ReceivesForwardShadows makes the same two tests when drawing. They have to agree, or an
        // object could sample a map whose bounds were never grown to include it.
        if ((node.rendererFlags & kRendererReceiveShadows) == 0 ||
            !IsInShadowCullRange(loop.context->shadowCullData, node.worldBounds))
            continue;
        const ForwardLightsBlock& lights = loop.GetLights(int32_t(i));
        if (lights.mainLight != nullptr && HasShadows(*lights.mainLight))
        {
            // The first receiver with a shadowed main light decides which light is the loop's main
            // one. If three receivers have main lights A, A and B, A's own entry covers the first
            // two and B goes to the list.
            if (loop.mainShadowLight == nullptr)
            {
                loop.mainShadowLight = lights.mainLight;
                loop.mainShadowedLight.light = lights.mainLight;
            }
            if (lights.mainLight == loop.mainShadowLight)
                loop.mainShadowedLight.receiverBounds.Encapsulate(node.worldBounds);
            else
                AddShadowReceiverBounds(loop, node.worldBounds, *lights.mainLight);
        }
        if (!localShadows)
            continue;
        const VisibleLight* const* pixelLights = lights.GetLights();
        for (int32_t k = 0; k < lights.additionalLightCount; ++k)
        {
            const VisibleLight& light = *pixelLights[k];
            // A light can already be in the list when a later object makes it the main shadow
            // light, so it may end up in both places. The later steps skip the copy in the list.
            // Unlike main lights, additional ones also need shadowsVisible.
            if (HasShadows(light) && &light != loop.mainShadowLight && light.shadowsVisible != 0)
                AddShadowReceiverBounds(loop, node.worldBounds, light);
        }
    }
}

void PrepareForwardShadowedLights(ForwardShaderRenderLoop& loop, CullResults& cullResults)
{
    if (loop.mainShadowedLight.light != nullptr)
    {
        PrepareLight(loop, cullResults, loop.mainShadowedLight);
        // With neither a cached map nor a job there is nothing to draw. Clearing both fields
        // together keeps them in step and lets a copy of this light in the list be prepared below
        // instead.
        if (loop.mainShadowedLight.cached == nullptr && loop.mainShadowedLight.job == nullptr)
        {
            loop.mainShadowedLight = ForwardShadowedLight();
            loop.mainShadowLight = nullptr;
        }
    }
    for (ForwardShadowedLight& entry : loop.otherShadowedLights)
    {
        if (entry.light != loop.mainShadowLight)
            PrepareLight(loop, cullResults, entry);
    }
}

void RenderForwardShadowMaps(ForwardShaderRenderLoop& loop, uint32_t setupFlags)
{
    ShaderPassContext& passContext = GetGlobalShaderPassContext();
    // The shadow maps and the mask are drawn into their own textures: the camera's target comes
    // back afterwards.
    GfxDevice& device = GetGfxDevice();
    // These are read before the first light, since each map drawn switches the target.
    RenderSurfaceHandle targetColor = device.GetActiveRenderColorSurface(0);
    const RenderSurfaceHandle targetDepth = device.GetActiveRenderDepthSurface();
    RenderTexture* targetTexture = RenderTexture::GetActive(0);
    const RectInt targetViewport = device.GetViewport();
    ClearShadowKeywords(passContext);
    const BuildSettings* build = GetBuildSettingsPtr();
    const QualitySettings* quality = GetQualitySettingsIfExists();
    // Missing build settings count as supporting shadows, while missing quality settings pass a
    // shadow level and distance of 0.
    const bool soft =
        IsSoftShadowFilteringEnabled(build == nullptr || build->hasShadows, build == nullptr || build->hasSoftShadows,
                                     quality != nullptr ? quality->GetCurrent().shadows : 0,
                                     quality != nullptr ? quality->GetCurrent().shadowDistance : 0.0f);
    if (soft)
        loop.flags |= kForwardLoopSoftShadows;
    if (loop.mainShadowLight != nullptr || !loop.otherShadowedLights.empty())
        loop.flags |= kForwardLoopAnyShadows;

    float fade[4];
    GetShadowFadeCenterAndType(loop.context->shadowCullData, fade, loop.shadowDistance, loop.shadowFadeDistance);
    SetVector(GetGfxDevice().GetBuiltinParamValuesForWrite(), "vorun_ShadowFadeCenterAndType",
              Vector4f(fade[0], fade[1], fade[2], fade[3]));

    if (loop.mainShadowedLight.light != nullptr)
        RenderLightShadows(loop, loop.mainShadowedLight);
    for (ForwardShadowedLight& entry : loop.otherShadowedLights)
    {
        // List entries are not removed when preparation fails, so those with neither map nor job
        // are passed over here. Cached entries still go through, though nothing is drawn for them.
        if (entry.light != loop.mainShadowLight && (entry.cached != nullptr || entry.job != nullptr))
            RenderLightShadows(loop, entry);
    }
    // With no shadowed light at all, no target was switched and the camera's state needs no
    // restoring.
    if ((loop.flags & kForwardLoopAnyShadows) != 0)
    {
        if (targetColor.IsValid())
            RenderTexture::SetActiveSurfaces(1, &targetColor, targetDepth, &targetTexture, 0, -1, 0, 0);
        else
            RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        // The viewport follows the target, so that whatever viewport the switch leaves behind is
        // overwritten with the saved one.
        device.SetViewport(targetViewport);
        Camera& camera = *loop.context->camera;
        CameraRender::RenderingParams params;
        CameraRender::CalculateRenderingParams(camera, params);
        CameraRender::SetupRender(camera, passContext, params, setupFlags | kSetupAfterShadows);
        ClearShadowKeywords(passContext);
    }
}

void CleanupForwardShadows(ForwardShaderRenderLoop& loop)
{
    ReleaseEntry(loop.mainShadowedLight);
    for (ForwardShadowedLight& entry : loop.otherShadowedLights)
        ReleaseEntry(entry);
}

const ForwardShadowedLight* FindForwardShadowedLight(const ForwardShaderRenderLoop& loop, const VisibleLight* light)
{
    // This test must come first: mainShadowLight is null when there is no main shadow, and a null
    // light would then match it and return the empty main entry.
    if (light == nullptr)
        return nullptr;
    // The main entry is checked before the list, because a copy of the same light in the list was
    // never prepared. The returned entry may still lack a texture; ApplyLightShadows handles that.
    if (light == loop.mainShadowLight)
        return &loop.mainShadowedLight;
    for (const ForwardShadowedLight& entry : loop.otherShadowedLights)
    {
        if (entry.light == light)
            return &entry;
    }
    return nullptr;
}

bool ReceivesForwardShadows(const ForwardShaderRenderLoop& loop, const RenderNode& node)
{
    return (loop.flags & kForwardLoopAnyShadows) != 0 && (node.rendererFlags & kRendererReceiveShadows) != 0 &&
           IsInShadowCullRange(loop.context->shadowCullData, node.worldBounds);
}

bool ApplyLightShadows(const ForwardShaderRenderLoop& loop, ShaderPassContext& passContext, BuiltinParamValues& block,
                       const ForwardShadowedLight& shadowed)
{
    if (!SetShadowReceiverConstants(loop, passContext, block, shadowed))
    {
        // Keywords set for an earlier light would otherwise stay on, and this pass would sample
        // that light's map.
        ClearShadowKeywords(passContext);
        return false;
    }
    const SharedLightData& light = *shadowed.light->light;
    SetShadowKeywords(passContext, light.m_Type, light.m_Shadows.m_Type, loop.shadowProjection,
                      shadowed.screenSpaceMask, (loop.flags & kForwardLoopSoftShadows) != 0);
    return true;
}
