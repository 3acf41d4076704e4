// The deferred shading loop's main-thread sequence: the object copy, its sort and classification
// jobs, the G-buffer and its jobs, the depth texture, the light pass and the final pass.
#include "Runtime/Camera/RenderLoops/DeferredShadingRenderLoop.h"

#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering/CameraRenderEvents.h"
#include "Runtime/Camera/CameraRendering/CameraStackRenderingState.h"
#include "Runtime/Camera/CameraRendering/CameraTargets.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/DeferredLightPass.h"
#include "Runtime/Camera/RenderLoops/DeferredReflections.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderHelpers.h"
#include "Runtime/Camera/RenderLoops/DeferredShadingRenderLoopState.h"
#include "Runtime/Camera/RenderLoops/DepthTexturePass.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoopState.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderLoops/RenderLoopDrawHelpers.h"
#include "Runtime/Camera/RenderLoops/RenderObjectData.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/Camera/RendererScene/BaseRenderer.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/Culling/PerNodeLighting.h"
#include "Runtime/Culling/RenderNodeData.h"
#include "Runtime/Culling/ShadowCullingParameters.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ImageFilters/ImageFilters.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Lighting/ProbeVolumes/ProbeVolumeManager.h"
#include "Runtime/Lighting/RenderDataLightProbes.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <algorithm>

namespace
{
constexpr int32_t kEventBeforeGBuffer = 4;
constexpr int32_t kEventAfterGBuffer = 5;
constexpr int32_t kEventBeforeFinalPass = 8;
constexpr int32_t kEventAfterFinalPass = 9;
// The final pass is pass 1, so the material needs at least two passes.
constexpr int32_t kDeferredMaterialPasses = 2;
constexpr int32_t kReflectionsMaterialPasses = 1;
constexpr int32_t kFinalPass = 1;
constexpr int32_t kBuiltinDeferredDepth = 5;
constexpr uint32_t kShadingTemporaryDynamicResolution = 0x40;
// The bit kGBufferStencilBase puts into each G-buffer stencil value; the final pass uses it to
// name the pixels that are not background.
constexpr int32_t kStencilNonBackground = 128;

// Indexed like the G-buffer targets, so the order here decides which target a shader sees under
// which name.
const char* const kGBufferTextureNames[kGBufferMaxTargets] = {
    "_CameraGBufferTexture0", "_CameraGBufferTexture1", "_CameraGBufferTexture2",
    "_CameraGBufferTexture3", "_CameraGBufferTexture4",
};

} // namespace

// Returns the id for the depth-texture globals: the resolved copy's if ResolveDeferredDepth makes
// one, else the camera target's secondary texture, or 0 without a camera target. The output is
// touched just for a resolved copy, so what the caller stored there before stays otherwise.
int32_t PrepareDeferredDepth(RenderLoopContext& context, RenderTexture* colorTarget, RenderTexture* cameraTarget,
                             const RenderObjectList& leftovers, RenderSurfaceHandle depth, bool rebindCameraTarget,
                             DeferredLoopOutput& output)
{
    const Camera& camera = *context.camera;
    const VisibleLights& lights = context.renderNodeData->visibleLights;
    const bool depthRequested = (camera.GetDepthTextureMode() & kDepthTextureModeDepth) != 0;
    // The main light sits at index 0 of the visible lights; the empty check guards that access.
    const bool mainDirectionalShadows =
        lights.mainLightFlag != 0 && !lights.lights.empty() && lights.lights[0].shadowIndex != -1;
    // A shadowed main light needs the leftovers' depth even when the camera asked for no depth
    // texture; depthRequested then tells the helper which of them to draw.
    if (GetGraphicsCaps().hasDepthTextures && (depthRequested || mainDirectionalShadows))
    {
        RenderLeftoverShadowDepth(context, colorTarget, leftovers, depth, depthRequested);
        // The helper binds the depth with colorTarget. Going back to the camera target matters for
        // the resolve below, which names its source by the colour surface active at that moment.
        if (rebindCameraTarget)
            BindColorAndDepth(cameraTarget, depth);
    }
    int32_t depthTextureID = cameraTarget != nullptr ? int32_t(cameraTarget->GetSecondaryTextureID().m_ID) : 0;
    RenderTexture* resolved = nullptr;
    bool temporary = false;
    if (ResolveDeferredDepth(GetGfxDevice(), cameraTarget != nullptr ? cameraTarget->GetDepthFormat() : 2, resolved,
                             depthTextureID, temporary))
    {
        output.depthTexture = resolved;
        output.depthTextureIsTemporary = temporary;
    }
    return depthTextureID;
}

// Kept by instance id, so that a destroyed one is made again.
Material* GetBuiltinRenderPathMaterial(int32_t type, int32_t minimumPassCount)
{
    // One slot for each type, so the type must be 0, 1 or 2. Main thread state: the array has no
    // lock.
    static InstanceID s_Materials[3] = {kInstanceIDNone, kInstanceIDNone, kInstanceIDNone};
    GraphicsSettings* settings = GetGraphicsSettingsPtr();
    if (settings == nullptr)
        return nullptr;
    Object* object = ResolvePPtr(s_Materials[type]);
    // The id may resolve to nothing or to an object of another class; both start again from null.
    Material* material =
        object != nullptr && object->Is(Material::GetClassType()) ? static_cast<Material*>(object) : nullptr;
    settings->GetBuiltinShaderSettings(type).GetOrCreateMaterial(material, minimumPassCount);
    // The call above may have put another material into the variable, so the id is stored anew;
    // storing none after a failure lets the next call try again.
    s_Materials[type] = material != nullptr ? material->GetInstanceID() : kInstanceIDNone;
    return material;
}

namespace
{
// Creates the targets; false, with nothing bound, when one of targets 0-3 cannot be had.
bool CreateGBufferTargets(DeferredRenderLoop& loop, RenderTexture* cameraTarget, bool hdr, int32_t shadowmaskMode,
                          RenderTexture* targets[kGBufferMaxTargets], int32_t& targetCount)
{
    RenderLoopContext& context = *loop.context;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool wide = CanRenderRenderTextureFormat(caps, kRTFormatARGB2101010);
    const bool dynamic = cameraTarget != nullptr && cameraTarget->GetUseDynamicScale() && caps.hasDynamicResolution;
    // Five targets with a shadowmask target, four in shadowmask modes 0 and 2.
    targetCount = shadowmaskMode == 1 ? kGBufferMaxTargets : kGBufferMaxTargets - 1;
    // Slots beyond targetCount stay null as well, so the caller's array holds no stale pointers
    // after a failure or with four targets.
    for (int32_t i = 0; i < kGBufferMaxTargets; ++i)
        targets[i] = nullptr;
    for (int32_t i = 0; i < targetCount; ++i)
    {
        // In HDR the camera target itself serves as the light buffer, which is why no final blit
        // is needed later.
        if (i == kGBufferLightBufferTarget && hdr)
            targets[i] = cameraTarget;
        else
        {
            const GBufferTargetDesc desc = GetGBufferTargetDesc(i, wide);
            targets[i] = TakeBuiltinTexture(context, desc.builtinID, 0, desc.colorFormat, desc.colorSpace,
                                            dynamic ? kShadingTemporaryDynamicResolution : 0u, "Deferred GBuffer");
        }
        // The shadowmask target may be missing, as the code that binds, clears and publishes it
        // skips null. A null light buffer, including HDR without a camera target, fails here.
        if (targets[i] == nullptr && i <= kGBufferLightBufferTarget)
            return false;
    }
    return true;
}

// Packs the non-null targets together, so a gap would move later ones to a lower slot.
// CreateGBufferTargets lets just the last one be null, so targets 0-3 keep their numbers.
void BindGBuffer(RenderTexture* const* targets, int32_t count, RenderSurfaceHandle depth)
{
    RenderSurfaceHandle colors[kGBufferMaxTargets];
    RenderTexture* textures[kGBufferMaxTargets];
    int32_t bound = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        if (targets[i] == nullptr)
            continue;
        colors[bound] = targets[i]->GetColorSurfaceHandle();
        textures[bound] = targets[i];
        ++bound;
    }
    RenderTexture::SetActiveSurfaces(bound, colors, depth, textures, 0, -1, 0, 0);
}

// Binds and clears the G-buffer (the shadowmask target to white, the others to black, with depth
// and stencil unless the camera clears nothing), then binds every target with the depth buffer.
void ClearGBuffer(Camera& camera, RenderTexture* cameraTarget, bool hdr, RenderTexture* const* targets, int32_t count,
                  RenderSurfaceHandle depth)
{
    GfxDevice& device = GetGfxDevice();
    if (hdr)
    {
        BindColorAndDepth(cameraTarget, depth);
        CameraTargets::Clear(camera, true);
    }
    // A camera that clears nothing keeps the depth and stencil already in the buffer, so that
    // earlier depth still hides what the G-buffer draws; colour is cleared in both cases.
    const uint32_t mask = camera.GetClearFlags() == Camera::kClearNothing
                              ? uint32_t(Camera::kClearColorBit)
                              : uint32_t(Camera::kClearColorBit | Camera::kClearDepthBit | Camera::kClearStencilBit);
    if (count > kGBufferShadowmaskTarget && targets[kGBufferShadowmaskTarget] != nullptr)
    {
        BindColorAndDepth(targets[kGBufferShadowmaskTarget], depth);
        device.Clear(Camera::kClearColorBit, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
    }
    // Ends before the shadowmask target, so the black clear below cannot overwrite its white.
    const int32_t colorTargets = std::min(count, kGBufferShadowmaskTarget);
    if (GetGraphicsCaps().singlePassStereoMode == 1)
    {
        // Clears one target at a time in this stereo mode. Depth and stencil are shared, so
        // clearing them again with each target gives the same values.
        for (int32_t i = 0; i < colorTargets; ++i)
        {
            BindColorAndDepth(targets[i], depth);
            device.Clear(mask, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
        }
    }
    else
    {
        BindGBuffer(targets, colorTargets, depth);
        device.Clear(mask, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    }
    // The clears above leave a smaller set bound; the G-buffer draws need the full one, shadowmask
    // included.
    BindGBuffer(targets, count, depth);
}

// What RenderGBuffer needs beyond the loop itself, decided once by DoDeferredShadingRenderLoop so
// that target creation, clearing and the jobs agree on it.
struct GBufferSetup
{
    RenderTexture* cameraTarget;
    RenderSurfaceHandle depth;
    bool hdr;
    int32_t shadowmaskMode;
    bool mainLightMixed;
};

// The G-buffer's creation, clear and jobs. False when a target could not be had (nothing drawn).
bool RenderGBuffer(DeferredRenderLoop& loop, const GBufferSetup& setup, JobFence& classification,
                   RenderTexture* targets[kGBufferMaxTargets], int32_t& targetCount)
{
    RenderLoopContext& context = *loop.context;
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& shared = GetGlobalShaderPassContext();
    // Made once and shared by every job's scratch below.
    const DeviceStencilState* stencil = device.CreateStencilState(MakeGBufferStencilState());
    // Returns with the classification job possibly still running; the caller has to complete the
    // fence before it touches what that job writes.
    if (!CreateGBufferTargets(loop, setup.cameraTarget, setup.hdr, setup.shadowmaskMode, targets, targetCount))
        return false;
    ClearGBuffer(camera, setup.cameraTarget, setup.hdr, targets, targetCount, setup.depth);
    device.SetViewMatrix(context.viewMatrix);
    CameraRenderEvents::InvokeRenderEvent(camera, kEventBeforeGBuffer, shared, *context.renderNodeQueue);

    // Without lightmap settings the decode values stay as the loop object was constructed.
    if (const LightmapSettings* lightmaps = GetLightmapSettings())
    {
        loop.lightmapDecode[0] = lightmaps->GetLightmapDecodeValues();
        loop.lightmapDecode[1] = lightmaps->GetRealtimeLightmapDecodeValues();
    }
    const BuildSettings* build = GetBuildSettingsPtr();
    // Missing build settings count as batching enabled. The flag must be set before the jobs
    // start, as they share the loop object.
    if (build == nullptr || build->enableDynamicBatching)
        loop.flags |= kDeferredLoopDynamicBatching;

    // The sort may still be running, but it changes the order of the objects and not their number.
    const int32_t count = int32_t(loop.objects.size());
    // With 100 objects, a minimum of 40 per job and a device offering 4 jobs, 100 / 40 + 1 = 3
    // jobs. No objects still give one job with an empty range, and the inner max keeps a minimum
    // of 0 from dividing by zero.
    const int32_t jobs = std::max(
        1, std::min(device.GetRenderJobCount(count), count / std::max(1, device.GetMinRenderNodesPerJob()) + 1));
    // Rounded up so that the ranges cover every object: 100 objects in 3 jobs give 34 each, that
    // is 0-34, 34-68 and 68-100, end excluded.
    const int32_t perJob = (count + jobs - 1) / jobs;
    dynamic_array<GfxDeviceAsyncCommandArg*> args{MemLabelId(kMemTempJobAlloc)};
    args.resize_uninitialized(size_t(jobs));
    for (int32_t j = 0; j < jobs; ++j)
    {
        auto* scratch = new DeferredRenderLoopScratch(context, shared);
        scratch->stencilState = stencil;
        scratch->shadowmaskMode = setup.shadowmaskMode;
        scratch->mainLightMixed = setup.mainLightMixed;
        // Rounding up can run past the end: 5 objects in 4 jobs give 2 each, and the last job
        // would start at 6. The clamp turns it into the empty range 5-5.
        scratch->firstObject = uint32_t(std::min(count, j * perJob));
        scratch->endObject = uint32_t(std::min(count, (j + 1) * perJob));
        args[size_t(j)] = scratch;
    }
    // The classification fence goes with the call because the ranges index a list that the sort
    // may still be reordering.
    device.ExecuteAsync(jobs, &RenderGBufferJob, args.data(), &loop, classification);
    CameraRenderEvents::InvokeRenderEvent(camera, kEventAfterGBuffer, shared, *context.renderNodeQueue);
    // Given back through the device, not deleted, like the loop object at the end of the frame.
    for (GfxDeviceAsyncCommandArg* scratch : args)
        device.ReleaseAsyncCommandArg(scratch);
    return true;
}

// Runs without HDR, where the lighting was gathered in a separate light buffer: clears the camera
// target and draws that buffer into it with pass 1 of the deferred material.
void RenderDeferredFinalPass(Material& material, RenderTexture* cameraTarget, RenderTexture* lightBuffer,
                             RenderSurfaceHandle depth, RenderLoopContext& context)
{
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& shared = GetGlobalShaderPassContext();
    Camera& camera = *context.camera;
    device.SetBackfaceMode(false);
    BindColorAndDepth(cameraTarget, depth);
    // The full-screen draw must be filled even in a wireframe view, so the mode is switched off
    // here and put back after the last event.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    shared.properties.SetFloat(FastPropertyName("_StencilNonBackground"), float(kStencilNonBackground));
    CameraTargets::Clear(camera, true);
    const FastPropertyName lightBufferName("_LightBuffer");
    // A null light buffer binds the built-in white texture with an identity scale and offset, so
    // the shader does not read a texture left from earlier.
    if (lightBuffer != nullptr)
        lightBuffer->SetAsShaderTexture(lightBufferName, shared.properties);
    else
        shared.properties.SetTextureWithScaleOffset(TexturePropertyName(lightBufferName),
                                                    static_cast<Texture*>(GetBuiltinWhiteTexture()),
                                                    Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
    CameraRenderEvents::InvokeRenderEvent(camera, kEventBeforeFinalPass, shared, *context.renderNodeQueue);
    ImageFilters::BlitWithMaterial(shared, nullptr, cameraTarget, 0, material, kFinalPass, 0, -1, Vector2f(1.0f, 1.0f),
                                   Vector2f(0.0f, 0.0f));
    CameraRenderEvents::InvokeRenderEvent(camera, kEventAfterFinalPass, shared, *context.renderNodeQueue);
    device.SetWireframe(wireframe);
}

} // namespace

// Copies the active depth into a temporary texture on the two OpenGL renderers. On false the three
// reference parameters are unchanged, which lets the caller preset its fallback id.
bool ResolveDeferredDepth(GfxDevice& device, int32_t depthFormat, RenderTexture*& texture, int32_t& textureID,
                          bool& temporary)
{
    const GfxDeviceRenderer renderer = device.GetRenderer();
    if (renderer != kGfxRendererOpenGLES3x && renderer != kGfxRendererOpenGLCore)
        return false;
    const RenderManager* manager = GetRenderManager();
    CameraStackRenderingState* state = manager != nullptr ? manager->GetCurrentStackState() : nullptr;
    if (state == nullptr)
        return false;
    RenderTexture* resolved =
        state->GetTemporaryBuiltinRenderTexture(kBuiltinDeferredDepth, -1, -1, depthFormat, kRTFormatDepth, 0, 1, 1, 0);
    if (resolved == nullptr)
        return false;
    resolved->SetName("Deferred Depth");
    // A texture that already exists is reused as it is; anti-aliasing has to be set before
    // creation to take effect.
    if (!resolved->IsCreated())
    {
        resolved->SetAntiAliasing(1);
        resolved->CreateWithoutSurfaceReuse();
    }
    // The source is whatever colour surface is bound at this point, so the caller's binding
    // decides which depth is copied.
    device.ResolveDepthIntoTexture(device.GetActiveRenderColorSurface(0), resolved->GetDepthSurfaceHandle());
    texture = resolved;
    textureID = resolved->GetTextureID();
    temporary = true;
    return true;
}

// Schedules sort and classification first, prepares shader globals meanwhile, then draws the
// G-buffer, depth, reflections, lights and final pass in that order, since each reads what the
// earlier ones wrote. Objects it does not draw end up in leftovers.
void DoDeferredShadingRenderLoop(RenderLoopContext& context, const RenderObjectList& opaqueObjects,
                                 RenderObjectList& leftovers, CullResults& cullResults, DeferredLoopOutput& output)
{
    // Reset before the early returns, so the caller does not see textures from another frame.
    output = DeferredLoopOutput();
    if (!IsGfxDevice() || context.renderNodeQueue == nullptr || context.renderNodeData == nullptr)
        return;
    Material* material = GetBuiltinRenderPathMaterial(kBuiltinShaderDeferred, kDeferredMaterialPasses);
    if (material == nullptr)
        return;
    ShaderPassContext& shared = GetGlobalShaderPassContext();
    // The passes change the shared keywords; both exits below put this copy back.
    const ShaderKeywordSet savedKeywords = shared.keywords;
    const uint8_t savedCommandBuffer = shared.executingCommandBuffer;
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    const VisibleLights& lights = context.renderNodeData->visibleLights;

    // On the heap because jobs hold its address; it goes back through ReleaseAsyncCommandArg on
    // both exits.
    auto* loop = new DeferredRenderLoop();
    loop->context = &context;
    loop->lightmapData = context.renderNodeData->sharedLightmapData;
    // A copy, since the sort reorders it while the caller's list is const and is needed unsorted
    // if the G-buffer fails.
    loop->objects.assign(opaqueObjects.begin(), opaqueObjects.end());
    loop->forwardMarks.resize_initialized(opaqueObjects.size(), 0);
    loop->visitOrder.resize_uninitialized(opaqueObjects.size());
    // Starts as the identity, so three objects are visited as 0, 1, 2; the numbers mean positions
    // after the sort.
    for (size_t i = 0; i < opaqueObjects.size(); ++i)
        loop->visitOrder[i] = uint32_t(i);
    loop->leftovers = &leftovers;
    loop->frontToBack = IsForwardOpaqueFrontToBack(camera.GetOpaqueSortMode());
    loop->lightingContext = GetRenderDataLightingContext(*context.renderNodeData);
    loop->proxyVolumes = &GetRenderDataProxyVolumes(*context.renderNodeData);

    loop->mainLightMixed = lights.mainLightFlag != 0 && !lights.lights.empty() && lights.lights[0].bakeKind == 1;
    loop->shadowmaskMode = ChooseDeferredShadowmaskMode(lights, GetGraphicsCaps().maxRenderTargets);
    loop->layerMask = ComputeLightLayerMask(lights);
    float fade[4];
    float shadowFadeDistance = 0.0f;
    // Must come before the jobs are scheduled: classification reads the shadow distance and the
    // view direction to find the shadow receivers.
    GetShadowFadeCenterAndType(context.shadowCullData, fade, loop->shadowDistance, shadowFadeDistance);
    const Matrix4x4f& view = context.viewMatrix;
    // View space looks down negative z, so the negated third row is the camera's forward direction
    // in world space; an identity matrix gives (0, 0, -1).
    loop->viewDirection = Vector3f(-view.Get(2, 0), -view.Get(2, 1), -view.Get(2, 2));
    // Waits for the per-node probe work before any job of this loop starts.
    if (context.perNodeLighting != nullptr)
        WaitForFence(context.perNodeLighting->probesFence);

    JobFence sortFence;
    // From here until the classification fence completes, the object list, leftovers, receiver
    // bounds and light layers belong to the jobs; the main thread must leave their contents alone.
    ScheduleJob(sortFence, &SortDeferredObjects, loop, 0);
    JobFence classification;
    ScheduleJobAfter(classification, &ClassifyDeferredObjects, loop, sortFence, 0);

    SetBuiltinVectorByName(device, "vorun_ShadowFadeCenterAndType", Vector4f(fade[0], fade[1], fade[2], fade[3]));
    float lightShadowData[4];
    ComputeLightShadowData(camera.GetFar(), lightShadowData, 1.0f, loop->shadowDistance, shadowFadeDistance);
    shared.properties.SetVector(FastPropertyName("vorun_Ambient"), AmbientForShaders());

    RenderTexture* cameraTarget = camera.GetCurrentTargetTexture();
    if (cameraTarget != nullptr && !cameraTarget->IsCreated())
        cameraTarget->CreateWithoutSurfaceReuse();
    Material* reflectionsMaterial =
        GetBuiltinRenderPathMaterial(kBuiltinShaderDeferredReflections, kReflectionsMaterialPasses);
    // The settings pointer needs no check of its own: GetBuiltinRenderPathMaterial returns null
    // when there are no graphics settings, and the material is tested first.
    const bool reflections =
        reflectionsMaterial != nullptr &&
        GetGraphicsSettingsPtr()->GetBuiltinShaderSettings(kBuiltinShaderDeferredReflections).IsEnabled();
    // Set before RenderGBuffer, whose jobs receive the loop and its flags.
    if (reflections)
        loop->flags |= kDeferredLoopReflections;
    // Stays off through the G-buffer, reflections and lights, and is restored before the final
    // pass or on the failure path.
    const bool savedApplyStencil = shared.applyStencilState;
    shared.applyStencilState = false;

    const bool hdr = CameraRendersHDR(context);
    // The G-buffer gets the fade's first two components with 1 for the others; the full vector is
    // set before the light pass.
    SetBuiltinVectorByName(device, "vorun_LightmapFade", Vector4f(lightShadowData[0], lightShadowData[1], 1.0f, 1.0f));
    // Applies when the camera was given bare surfaces instead of a render texture: a valid depth
    // buffer and a first colour buffer with no texture behind it. Otherwise the depth comes from
    // the camera target.
    const bool explicitDepth = camera.GetTargetDepthBuffer().IsValid() && camera.GetTargetColorBufferCount() > 0 &&
                               camera.GetTargetColorTexture(0) == nullptr;
    const RenderSurfaceHandle depth = explicitDepth ? camera.GetTargetDepthBuffer() : DepthSurfaceOf(cameraTarget);

    RenderTexture* targets[kGBufferMaxTargets] = {};
    int32_t targetCount = 0;
    const GBufferSetup setup{cameraTarget, depth, hdr, loop->shadowmaskMode, loop->mainLightMixed};
    if (!RenderGBuffer(*loop, setup, classification, targets, targetCount))
    {
        // A G-buffer target the pool cannot give: the forward loop draws the frame instead.
        CompleteFence(classification);
        // Must follow the fence above, because the classification job appends to the same
        // leftovers list.
        LeaveEverythingOver(context, cameraTarget, depth, opaqueObjects, leftovers);
        shared.applyStencilState = savedApplyStencil;
        device.ReleaseAsyncCommandArg(loop);
        shared.keywords = savedKeywords;
        return;
    }
    // The first G-buffer target is the default; PrepareDeferredDepth may replace it, so this
    // assignment has to come before that call.
    output.depthTexture = targets[0];
    // Makes the results of classification readable: the shadow setup below takes the receiver
    // bounds, and the depth step draws the leftovers.
    CompleteFence(classification);

    dynamic_array<DeferredShadowedLight> shadowedLights{MemLabelId(kMemTempAlloc)};
    PrepareDeferredShadowedLights(shadowedLights, lights, cullResults, context.shadowCache, loop->receiverBounds);

    const GraphicsCaps& caps = GetGraphicsCaps();
    // Passes hdr as the rebind flag, so after the leftovers' depth the camera target is bound
    // again when it doubles as the light buffer.
    const int32_t depthTextureID =
        PrepareDeferredDepth(context, targets[0], cameraTarget, leftovers, depth, hdr, output);
    if (caps.hasDepthTextures)
        SetDepthTextureGlobals(depthTextureID, cameraTarget, camera);
    for (int32_t i = 0; i < targetCount; ++i)
    {
        // A missing shadowmask target is skipped, leaving the global under its name as it was.
        if (targets[i] != nullptr)
            targets[i]->SetAsShaderTexture(FastPropertyName(kGBufferTextureNames[i]), shared.properties);
    }

    // Comes after the G-buffer textures and depth globals are set, and adds its result to the
    // light buffer before the lights are drawn.
    if (reflections)
    {
        DeferredReflectionsInputs reflectionInputs;
        reflectionInputs.context = &context;
        reflectionInputs.material = reflectionsMaterial;
        reflectionInputs.cameraTarget = cameraTarget;
        reflectionInputs.depthSurface = &depth;
        reflectionInputs.ambientConstants = loop->lightingContext.ambientConstants;
        reflectionInputs.hdr = hdr;
        RenderTexture* reflectionsTexture = RenderDeferredReflections(reflectionInputs);
        CompositeDeferredReflections(reflectionInputs, reflectionsTexture, targets[kGBufferLightBufferTarget]);
    }

    SetBuiltinVectorByName(device, "vorun_LightmapFade",
                           Vector4f(lightShadowData[0], lightShadowData[1], lightShadowData[2], lightShadowData[3]));
    // The inputs hold pointers to locals of this function, so they are valid for the duration of
    // the call and must not be kept.
    DeferredLightPassInputs inputs;
    inputs.context = &context;
    inputs.material = material;
    inputs.cameraTarget = cameraTarget;
    inputs.gbuffer = targets;
    inputs.lightShadowData = lightShadowData;
    inputs.lightLayers = &loop->lightLayers;
    inputs.leftoversReceiveShadows = loop->leftoversReceiveShadows != 0;
    inputs.hdr = hdr;
    inputs.depthSurface = &depth;
    RenderDeferredLights(inputs, shadowedLights);
    // Pairs with PrepareDeferredShadowedLights, after the last pass that is handed these lights.
    ReleaseDeferredShadowedLights(shadowedLights);

    shared.applyStencilState = savedApplyStencil;
    shared.executingCommandBuffer = 0;
    // The light is already in the camera target, so there is nothing to blit; both events are
    // still raised so that whatever is attached to them runs in HDR too.
    if (hdr)
    {
        CameraRenderEvents::InvokeRenderEvent(camera, kEventBeforeFinalPass, shared, *context.renderNodeQueue);
        CameraRenderEvents::InvokeRenderEvent(camera, kEventAfterFinalPass, shared, *context.renderNodeQueue);
    }
    else
        RenderDeferredFinalPass(*material, cameraTarget, targets[kGBufferLightBufferTarget], depth, context);
    if ((camera.GetDepthTextureMode() & kDepthTextureModeDepthNormals) != 0)
        output.depthNormalsTexture = CombineDepthNormals(context);

    // Leaves the camera target, view matrix and culling state as later rendering expects them,
    // since the passes above bound other surfaces and changed device state.
    BindColorAndDepth(cameraTarget, depth);
    device.SetViewMatrix(context.viewMatrix);
    device.SetBackfaceMode(false);
    SetWorldTransformSign(device, false);
    // Last use of the loop is behind this point: the light pass read its layer table through a
    // pointer.
    device.ReleaseAsyncCommandArg(loop);
    shared.keywords = savedKeywords;
    shared.executingCommandBuffer = savedCommandBuffer;
}
