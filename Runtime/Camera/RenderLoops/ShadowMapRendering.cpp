/*
 * Draws a prepared shadow map into a temporary render texture, with one pass per cascade tile,
 * cube face or spot light. RenderShadowMap makes the texture, waits for the set-up job, divides
 * the caster groups into batches and creates one scratch per batch and pass. The routine for the
 * light type then activates and clears the target, sets camera and bias, and queues the scratches
 * between the light's command-buffer events. Stereo mode and backface mode are shared with the
 * caller, so they are changed around the passes and put back.
 */
#include "Runtime/Camera/RenderLoops/ShadowMapRendering.h"

#include "Runtime/Allocator/FreeTempMemory.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/DeviceMatrixScopes.h"
#include "Runtime/Camera/RenderLoops/RenderLoopBuiltins.h"
#include "Runtime/Camera/RenderLoops/ShadowCasterRendering.h"
#include "Runtime/GfxDevice/BuiltinParamValues.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Billboard/BillboardParams.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/RenderTexture/RenderTextureDesc.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <algorithm>

namespace
{
constexpr uint32_t kTempBufferCube = 1u << 0;
constexpr uint32_t kShadowMapActivationFlags = 12;
constexpr uint32_t kClearAllBits = Camera::kClearColorBit | Camera::kClearDepthBit | Camera::kClearStencilBit;
constexpr float kSoftNormalBiasScale = 3.65f;

void SetVector(GfxDevice& device, const char* name, const Vector4f& value)
{
    BuiltinParamValues& block = device.GetBuiltinParamValuesForWrite();
    SetBuiltinVector(block, name, value);
    block.changed = 1;
}

// The light's command buffers of one event, with the pass context marked as executing them.
void RunLightEvent(ShadowMapJobHeader& header, ShaderPassContext& passContext, int32_t event, uint32_t mask)
{
    // The former value is put back instead of 0, so a caller that is itself executing a command
    // buffer keeps its mark.
    const uint8_t executing = passContext.executingCommandBuffer;
    passContext.executingCommandBuffer = 1;
    header.light->m_CommandBuffers.ExecuteEvent(event, mask, passContext, header.nodes);
    passContext.executingCommandBuffer = executing;
}

// Returns null when no buffer is to be had or its surfaces cannot be created; in the second case
// the buffer goes back to the manager first.
RenderTexture* CreateShadowMapTexture(const ShadowMapJobHeader& header)
{
    GfxDevice& device = GetGfxDevice();
    const GfxDeviceRenderer renderer = device.GetRenderer();
    // On the five renderers named here the header's depth format is ignored and format 1 is used.
    const bool usesHeaderDepth = renderer != kGfxRendererOpenGLES20 && renderer != kGfxRendererOpenGLES3x &&
                                 renderer != kGfxRendererMetal && renderer != kGfxRendererNull &&
                                 renderer != kGfxRendererOpenGLCore;
    const int32_t depthFormat = usesHeaderDepth ? header.depthFormat : 1;
    RenderTexture* texture = GetRenderBufferManager().GetTempBufferWithSize(
        header.width, header.height, depthFormat, header.colorFormat, header.isCube ? kTempBufferCube : 0u, 0, 1, 0);
    if (texture == nullptr)
        return nullptr;
    texture->SetName("Shadowmap");
    // Only the shadow-map format is ever filtered. It takes one of three reasons: the device
    // filters shadow maps, cascades are resolved in screen space, or the light's shadow type is 2.
    const bool filtered =
        header.colorFormat == kRTFormatShadowMap &&
        (GetGraphicsCaps().hasFilteredShadowMaps || header.screenSpaceCascades || header.shadowType == 2);
    texture->SetFilterMode(filtered ? 1 : 0);
    if (!texture->IsCreated() && !texture->CreateWithoutSurfaceReuse())
    {
        GetRenderBufferManager().ReleaseTempBuffer(texture);
        return nullptr;
    }
    return texture;
}

float DoubledWhenAsked(float bias) { return GetGraphicsCaps().usesDoubledDepthBias ? 2.0f * bias : bias; }

// The wider normal bias applies only when soft shadows can really be drawn, so light, device,
// build and quality level must all allow them; one refusal is enough for the plain bias.
bool UsesSoftNormalBias(const ShadowMapJobHeader& header)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return header.shadowType == 2 && caps.supportsSoftShadows && header.screenSpaceCascades && header.buildHasShadows &&
           header.buildHasSoftShadows && !caps.hasHardShadowsOnly && header.qualityShadows > 1 &&
           header.qualityShadowDistance > 0.0f;
}

// The lower limit is 1% of the range, capped at 0.1: a range of 5 gives 0.05, and a range of 50
// gives 0.1 instead of 0.5. A larger near plane set on the light wins.
float LocalLightNearPlane(const ShadowMapJobHeader& header)
{
    return std::max(header.shadowNearPlane, std::min(0.01f * header.range, 0.1f));
}

// The fourth component of the light position is 0 for a directional light, which has only a
// direction, and 1 for the others. The header's light copies must be final, so this runs after the
// set-up fence.
void SetLightValues(const ShadowMapJobHeader& header, GfxDevice& device)
{
    switch (header.lightType)
    {
    case kLightDirectional: SetVector(device, "_WorldSpaceLightPos0", Vector4f(header.lightDirection, 0.0f)); break;
    case kLightPoint:
    {
        // The far plane lies 1% past the range, so casters right at the range are not cut off. The
        // range must be above 0, as its inverse is passed on too.
        const float farPlane = 1.01f * header.range;
        const float nearPlane = LocalLightNearPlane(header);
        SetVector(device, "_LightPositionRange", Vector4f(header.lightPosition, 1.0f / header.range));
        // The first two values are the depth terms of a perspective projection: for a distance d,
        // y / d - x is 0 at the near plane and 1 at the far plane. With near 0.1 and far 10.1 they
        // are -1.01 and -0.101, so d = 0.1 gives 1.01 - 1.01 = 0.
        SetVector(device, "_LightProjectionParams",
                  Vector4f(farPlane / (nearPlane - farPlane), farPlane * nearPlane / (nearPlane - farPlane),
                           header.shadowBias, 0.97f));
        SetVector(device, "_WorldSpaceLightPos0", Vector4f(header.lightPosition, 1.0f));
        SetVector(device, "vorun_LightShadowBias", Vector4f(DoubledWhenAsked(header.shadowBias), 0.0f, 0.0f, 0.0f));
        break;
    }
    default: SetVector(device, "_WorldSpaceLightPos0", Vector4f(header.lightPosition, 1.0f)); break;
    }
}

// The pass's scratches run as one asynchronous command each.
void ExecuteScratches(ShadowMapJobHeader& header, ShadowMapJobHeaderScratch* const* scratches, int32_t count,
                      const ShaderPassContext& passContext)
{
    if (count == 0)
        return;
    // Each scratch gets its copy of the pass context before it is queued, since the caller's
    // context goes on changing for later passes.
    PrepareShadowScratchPassState(scratches, count, passContext);
    FreeTempMemory argsMemory(size_t(count) * sizeof(GfxDeviceAsyncCommandArg*), kMemTempJobAlloc);
    GfxDeviceAsyncCommandArg** args = argsMemory.As<GfxDeviceAsyncCommandArg*>();
    for (int32_t i = 0; i < count; ++i)
        args[size_t(i)] = scratches[i];
    GetGfxDevice().ExecuteAsync(count, &RenderShadowCastersJob, args, &header, header.setupJobFence);
}

void SetPassCamera(GfxDevice& device, const Matrix4x4f& projection, const Matrix4x4f& view)
{
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    // This call is given nothing but the device, so both matrices have to be set before it.
    SetBuiltinWorldClipPlanes(device);
}

// All cascades share one texture, which is therefore activated and cleared once, before the tiles;
// viewports then keep the cascades apart.
void RenderDirectional(ShadowMapJobHeader& header, ShaderPassContext& passContext, RenderTexture& texture,
                       uint32_t flags, ShadowMapJobHeaderScratch* const* scratches, int32_t perPass)
{
    GfxDevice& device = GetGfxDevice();
    RenderTexture::SetActive(&texture, 0, -1, 0, flags | kShadowMapActivationFlags);
    device.Clear(kClearAllBits, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
    RunLightEvent(header, passContext, kLightEventBeforeShadowMap, kShadowMapPassDirectionalAll);
    BillboardParamsScope billboards(passContext.keywords, device.GetBuiltinParamValuesForWrite());
    // The soft factor multiplies the light's own value, so 0.4 becomes 1.46.
    const float normalBias = header.shadowNormalBias * (UsesSoftNormalBias(header) ? kSoftNormalBiasScale : 1.0f);
    for (int32_t row = 0; row < header.atlasRows; ++row)
    {
        for (int32_t column = 0; column < header.atlasColumns; ++column)
        {
            // Tiles are numbered row by row: with two columns, row 1 and column 0 is split 2. The
            // same number picks the split's scratches and its pass mask.
            const int32_t s = row * header.atlasColumns + column;
            const ShadowSplitData& split = header.splits[s];
            // An invalid split is skipped with its events and keeps the cleared depth. Its
            // scratches are never queued, but RenderShadowMap still releases them.
            if (!split.valid)
                continue;
            SetPassCamera(device, split.projection, split.view);
            billboards.Set(false, split.view, Vector3f(0.0f, 0.0f, 0.0f));
            // Read back from the device after SetPassCamera, so the bias follows the projection
            // that the device holds for this split.
            const float depthScale = device.GetProjectionMatrix().Get(2, 2);
            // The normal bias counts in texels and is turned into world units by the larger texel
            // side: 0.4 with texels of 0.02 by 0.03 gives 0.012.
            SetVector(device, "vorun_LightShadowBias",
                      Vector4f(-header.shadowBias * depthScale, 1.0f,
                               normalBias * std::max(split.texelSizeX, split.texelSizeY), 0.0f));
            const RectInt tile{column * header.tileWidth, row * header.tileHeight, header.tileWidth, header.tileHeight};
            device.SetViewport(tile);
            // A single cascade leaves a border of one texel undrawn, so its casters cannot
            // overwrite the cleared depth at the edge. A tile of 1024 is drawn from texel 1 to
            // 1022.
            if (header.cascadeCount == 1)
                device.SetScissorRect(RectInt{tile.x + 1, tile.y + 1, tile.width - 2, tile.height - 2});
            // Cascade 0 is bit 6, so split 2 has the mask 256; the four cascades together make
            // 960.
            const uint32_t mask = kShadowMapPassDirectionalCascade0 << s;
            RunLightEvent(header, passContext, kLightEventBeforeShadowMapPass, mask);
            ExecuteScratches(header, scratches + s * perPass, perPass, passContext);
            RunLightEvent(header, passContext, kLightEventAfterShadowMapPass, mask);
            if (header.cascadeCount == 1)
                device.DisableScissor();
        }
    }
}

// Every face is a target of its own, so each is activated and cleared, even when there are no
// casters and the face keeps only the cleared depth.
void RenderPoint(ShadowMapJobHeader& header, ShaderPassContext& passContext, RenderTexture& texture, uint32_t flags,
                 ShadowMapJobHeaderScratch* const* scratches, int32_t perPass)
{
    GfxDevice& device = GetGfxDevice();
    for (int32_t face = 0; face < kShadowCubeFaceCount; ++face)
    {
        RenderTexture::SetActive(&texture, 0, face, 0, flags | kShadowMapActivationFlags);
        device.Clear(kClearAllBits, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
        // This event belongs to the whole light and runs once, when the first face is active and
        // cleared.
        if (face == 0)
            RunLightEvent(header, passContext, kLightEventBeforeShadowMap, kShadowMapPassPointAll);
        BillboardParamsScope billboards(passContext.keywords, device.GetBuiltinParamValuesForWrite());
        billboards.Set(true, Matrix4x4f::identity, header.lightPosition);
        SetPassCamera(device, header.faceProjection[face], header.faceView[face]);
        // Face 0 is bit 0, so face 3 has the mask 8; the six faces together make 63.
        const uint32_t mask = kShadowMapPassPointPositiveX << face;
        RunLightEvent(header, passContext, kLightEventBeforeShadowMapPass, mask);
        if (perPass > 0)
            ExecuteScratches(header, scratches + face * perPass, perPass, passContext);
        RunLightEvent(header, passContext, kLightEventAfterShadowMapPass, mask);
    }
}

void RenderSpot(ShadowMapJobHeader& header, ShaderPassContext& passContext, RenderTexture& texture, uint32_t flags,
                ShadowMapJobHeaderScratch* const* scratches, int32_t perPass)
{
    GfxDevice& device = GetGfxDevice();
    RenderTexture::SetActive(&texture, 0, -1, 0, flags | kShadowMapActivationFlags);
    device.Clear(kClearAllBits, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
    RunLightEvent(header, passContext, kLightEventBeforeShadowMap, kShadowMapPassSpot);
    SetPassCamera(device, header.spotProjection, header.spotView);
    BillboardParamsScope billboards(passContext.keywords, device.GetBuiltinParamValuesForWrite());
    billboards.Set(false, header.spotView, Vector3f(0.0f, 0.0f, 0.0f));
    const float bias = DoubledWhenAsked(header.shadowBias);
    // With reversed depth, nearer surfaces have greater values, so the same push away from the
    // light needs the opposite sign: 0.05 becomes -0.05.
    SetVector(device, "vorun_LightShadowBias", Vector4f(header.reversedZ ? -bias : bias, 0.0f, 0.0f, 0.0f));
    RunLightEvent(header, passContext, kLightEventBeforeShadowMapPass, kShadowMapPassSpot);
    ExecuteScratches(header, scratches, perPass, passContext);
    RunLightEvent(header, passContext, kLightEventAfterShadowMapPass, kShadowMapPassSpot);
}

// The count sizes the scratch array, which RenderDirectional indexes by tile, so every valid split
// must lie below splitCount. The set-up job must be complete before this is called for a
// directional light.
int32_t PassCount(const ShadowMapJobHeader& header)
{
    switch (header.lightType)
    {
    case kLightDirectional: return header.splitCount;
    case kLightPoint: return kShadowCubeFaceCount;
    default: return 1;
    }
}

uint32_t LightPassMask(int32_t lightType)
{
    switch (lightType)
    {
    case kLightSpot: return kShadowMapPassSpot;
    case kLightDirectional: return kShadowMapPassDirectionalAll;
    default: return kShadowMapPassPointAll;
    }
}

// -1 means there is no stereo mode to suspend, and RenderShadowMap then leaves the device mode and
// the keywords alone.
int32_t StereoKeyword(int32_t mode)
{
    switch (mode)
    {
    case 1: return kShaderKeywordSinglePassStereo;
    case 2: return kShaderKeywordStereoInstancingOn;
    case 3: return kShaderKeywordStereoMultiviewOn;
    default: return -1;
    }
}
} // namespace

// Overwrites each scratch's context with its own copy and changes only that copy. The casters are
// drawn without stereo variants and as the pass's own work, not as part of a command buffer.
void PrepareShadowScratchPassState(ShadowMapJobHeaderScratch* const* scratches, int32_t count,
                                   const ShaderPassContext& passContext)
{
    for (int32_t i = 0; i < count; ++i)
    {
        ShaderPassContext& copy = scratches[i]->passContext;
        copy = passContext;
        copy.keywords.Disable(kShaderKeywordStereoInstancingOn);
        copy.keywords.Disable(kShaderKeywordStereoMultiviewOn);
        copy.executingCommandBuffer = 0;
    }
}

// Returns null before any scratch is made when the texture cannot be had. On success the texture
// is not given back here but passes to the caller.
RenderTexture* RenderShadowMap(ShadowMapJobHeader& header, ShaderPassContext& passContext, uint32_t activationFlags)
{
    RenderTexture* texture = CreateShadowMapTexture(header);
    if (texture == nullptr)
        return nullptr;
    const uint32_t lightMask = LightPassMask(header.lightType);
    // Light values, caster groups and splits are read below, so the job that computes them must be
    // done.
    CompleteFence(header.setupJobFence);
    GfxDevice& device = GetGfxDevice();
    SetLightValues(header, device);

    // Batches: one per 128 groups, no more than the device wants render jobs.
    const int32_t groupCount = int32_t(header.casterGroups.size());
    // The division rounds up, so 300 groups ask for 3 batches, and a device that wants 2 jobs gets
    // 2. With groups present there is at least one batch, whatever the device answers.
    const int32_t perPass =
        groupCount == 0
            ? 0
            : std::max(1, std::min(device.GetRenderJobCount(groupCount),
                                   (groupCount + kShadowCasterGroupsPerBatch - 1) / kShadowCasterGroupsPerBatch));
    const int32_t passCount = PassCount(header);
    const int32_t scratchCount = perPass * passCount;
    FreeTempMemory scratchesMemory(size_t(scratchCount) * sizeof(ShadowMapJobHeaderScratch*), kMemTempJobAlloc);
    ShadowMapJobHeaderScratch** scratches = scratchesMemory.As<ShadowMapJobHeaderScratch*>();
    const BuildSettings* build = GetBuildSettingsPtr();
    const bool dynamicBatching = build == nullptr || build->enableDynamicBatching;
    const int32_t perChunk = perPass > 0 ? groupCount / perPass : 0;
    // Scratches lie pass by pass, so those of pass p start at p * perPass. Every pass covers all
    // groups, and splitIndex tells its scratches which split or face they draw.
    for (int32_t pass = 0; pass < passCount && perPass > 0; ++pass)
    {
        for (int32_t b = 0; b < perPass; ++b)
        {
            ShadowMapJobHeaderScratch* scratch = new ShadowMapJobHeaderScratch();
            scratch->dynamicBatching = dynamicBatching;
            scratch->splitIndex = pass;
            const int32_t first = b * perChunk;
            // The last batch takes what the division leaves over: 301 groups in 3 batches give
            // 100, 100 and 101.
            const int32_t end = b == perPass - 1 ? groupCount : first + perChunk;
            scratch->groups.assign(header.casterGroups.begin() + first, header.casterGroups.begin() + end);
            scratches[size_t(pass * perPass + b)] = scratch;
        }
    }

    // A shadow map is drawn from the light, not once per eye, so single-pass stereo is switched
    // off in both the device and the keywords. Both are restored after the passes.
    const int32_t stereoMode = device.GetSinglePassStereo();
    const int32_t stereoKeyword = StereoKeyword(stereoMode);
    if (stereoKeyword >= 0)
    {
        device.SetSinglePassStereo(0);
        passContext.keywords.Disable(stereoKeyword);
    }
    const bool backface = device.GetUserBackfaceMode();
    // User backface mode is on for point lights only. The previous mode was read first so that it
    // can be put back.
    device.SetUserBackfaceMode(header.lightType == kLightPoint);
    switch (header.lightType)
    {
    case kLightDirectional:
        RenderDirectional(header, passContext, *texture, activationFlags, scratches, perPass);
        break;
    case kLightPoint: RenderPoint(header, passContext, *texture, activationFlags, scratches, perPass); break;
    default: RenderSpot(header, passContext, *texture, activationFlags, scratches, perPass); break;
    }
    device.SetUserBackfaceMode(backface);
    if (stereoKeyword >= 0)
    {
        device.SetSinglePassStereo(stereoMode);
        passContext.keywords.Enable(stereoKeyword);
    }
    // Runs after the caller's stereo and backface state is back, and once for the whole light,
    // with the mask of all its passes.
    RunLightEvent(header, passContext, kLightEventAfterShadowMap, lightMask);
    // Released through the device instead of deleted, because queued commands may still be using
    // the scratches.
    for (int32_t i = 0; i < scratchCount; ++i)
        device.ReleaseAsyncCommandArg(scratches[size_t(i)]);
    return texture;
}
