/*
 * Renders one camera from its culling results up to its transparent objects. RunCameraRenderLoop
 * loads the results into the shared context, builds the object lists, draws the opaque ones by the
 * given path and then runs the stages common to all paths. Depth textures made by a deferred loop
 * travel in DeferredLoopOutput to the later depth completion steps. The global shader pass
 * context, the fog setting and the device state are shared with the stages, so code that changes
 * them for one step puts them back.
 */
#include "Runtime/Camera/RenderLoops/RenderLoop.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/CameraRendering/CameraRenderEvents.h"
#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/Camera/RenderLoops/DeferredShadingRenderLoop.h"
#include "Runtime/Camera/RenderLoops/DepthTexturePass.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/LightPrePassRenderLoop.h"
#include "Runtime/Camera/RenderLoops/MotionVectorRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderLoops/RenderObjectLists.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/Culling/RenderNodeData.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ImageFilters/ImageFiltersRender.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Lighting/HaloManager.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
constexpr int32_t kEventBeforeOpaqueFilters = 12;
constexpr int32_t kEventAfterOpaqueFilters = 13;
constexpr int32_t kEventBeforeFinalFilters = 18;
constexpr int32_t kEventAfterFinalFilters = 19;
// The forward loop's set-up flags for what a deferred loop left over.
constexpr uint32_t kLeftoverSetupFlags = 0x80;
} // namespace

void RenderCameraHalos(Camera& camera, const CullResults& results, ShaderPassContext& passContext)
{
    HaloList* halos = HaloManager::GetHaloList();
    if (HaloManager::HasHalosToRender(halos, &results))
        HaloManager::RenderHalos(halos, &results, passContext, camera.GetWorldToCameraMatrix());
}

void RunImageFilterStage(RenderLoopContext& context, bool opaque)
{
    Camera& camera = *context.camera;
    ShaderPassContext& passContext = GetGlobalShaderPassContext();
    RenderNodeQueue& queue = *context.renderNodeQueue;
    CameraRenderEvents::InvokeRenderEvent(camera, opaque ? kEventBeforeOpaqueFilters : kEventBeforeFinalFilters,
                                          passContext, queue);
    // The cube-map stereo keyword is off only while the filters run. Its state is remembered so
    // that it is enabled again only if it was on, and both events around the chain see the
    // original state.
    const bool cubemap = passContext.keywords.IsEnabled(kShaderKeywordStereoCubemapRenderOn);
    passContext.keywords.Disable(kShaderKeywordStereoCubemapRenderOn);
    // The chain reads and writes the camera stack's targets; outside a stack it has none.
    const RenderManager* manager = GetRenderManager();
    if (manager != nullptr && manager->GetCurrentStackState() != nullptr)
    {
        ImageFilters& filters = context.holder->imageFilters;
        // The chain's result becomes the camera's current target, and later stages draw into it.
        camera.SetCurrentTargetTexture(opaque ? RenderOpaqueImageFilters(filters) : RenderFinalImageFilters(filters));
    }
    if (cubemap)
        passContext.keywords.Enable(kShaderKeywordStereoCubemapRenderOn);
    CameraRenderEvents::InvokeRenderEvent(camera, opaque ? kEventAfterOpaqueFilters : kEventAfterFinalFilters,
                                          passContext, queue);
    CameraRender::RenderingParams params;
    // Computed after the filters, because the current target may have just changed.
    CameraRender::CalculateRenderingParams(camera, params);
    CameraRender::SetupRender(camera, passContext, params, CameraRender::kRenderApplyViewport);
}

void SetCameraProjectionForRendering(Camera& camera, bool regular)
{
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(regular ? camera.GetProjectionMatrix() : camera.GetProjectionMatrixForRendering());
    device.SetViewMatrix(camera.GetWorldToCameraMatrix());
}

void RenderDeferredLeftovers(RenderingPath path, RenderLoopContext& context, CullResults& results,
                             const DeferredLoopOutput& output, const RenderObjectList& leftovers)
{
    if (leftovers.empty())
        return;
    RenderSettings* settings = GetRenderSettings();
    const bool fog = settings != nullptr && settings->GetFogEnabled();
    // Fog is a global setting, so it has to stay off for both calls below and come back before
    // returning; an early exit between them would leave it off. The flag is true only when the
    // settings exist, which makes the pointer valid in both places. The deferred lighting path
    // keeps fog on.
    if (path == kRenderPathDeferredShading && fog)
        settings->SetFogEnabled(false);
    DoForwardShaderRenderLoop(context, leftovers, results, true, true, false, kLeftoverSetupFlags);
    CompleteDepthTextures(context, leftovers, output.depthTexture, output.depthNormalsTexture,
                          output.depthTextureIsTemporary, true);
    if (path == kRenderPathDeferredShading && fog)
        settings->SetFogEnabled(true);
}

void RunCameraRenderLoop(RenderLoopHolder& holder, RenderingPath path, CullResults& results,
                         ShadowMapCache* shadowCache, int32_t flag)
{
    RenderLoopContext& context = *holder.context;
    Camera& camera = *context.camera;
    // Without shadow-culling data the context keeps its default.
    if (results.shadowCullData != nullptr)
        context.shadowCullData = *results.shadowCullData;
    context.cullingParameters = results.sceneCullingParameters;
    context.shadowCache = shadowCache;
    // A null result means no replacement, which is also what the sort set-up below is told.
    context.replacementShader = ResolveShaderInstance(results.replacementShader);
    context.replacementTag = results.replacementTag;
    GfxDevice& device = GetGfxDevice();
    const bool wireframe = device.GetWireframe();

    // Has to come before the lists are built: sort distances are computed from the view matrix,
    // camera position, mode and axis stored here.
    context.SetupSortParameters(flag, context.replacementShader != nullptr);
    BuildRenderObjectLists(context);

    // Stays at its defaults on the forward path, and the transparent depth completion at the end
    // still receives it.
    DeferredLoopOutput deferred;
    if (path == kRenderPathDeferredShading || path == kRenderPathDeferredLighting)
    {
        // Collects the opaque objects the deferred loop did not draw; they go through the forward
        // loop before the skybox.
        RenderObjectList leftovers;
        if (path == kRenderPathDeferredShading)
            DoDeferredShadingRenderLoop(context, context.opaqueObjects, leftovers, results, deferred);
        else
            DoPrePassRenderLoop(context, context.opaqueObjects, leftovers, results, deferred);
        RenderDeferredLeftovers(path, context, results, deferred, leftovers);
    }
    else
        DoForwardShaderRenderLoop(context, context.opaqueObjects, results, true, false, true, 0);

    ShaderPassContext& passContext = GetGlobalShaderPassContext();
    CameraRender::RenderSkybox(camera, passContext, *context.renderNodeQueue);
    RenderMotionVectors(context);
    RenderCameraHalos(camera, results, passContext);

    CameraRender::SetStereoModeValue(camera);
    // Only the opaque stage runs in this function. It must precede the transparent objects, so
    // that the filters work on an image without them.
    RunImageFilterStage(context, true);
    GetRenderBufferManager().SetEyeTextureMode(0);

    // The camera chooses whether transparent objects use its regular projection or the one for
    // rendering. The regular one is set again once they and their depth are done.
    SetCameraProjectionForRendering(camera, camera.GetRegularProjectionForTransparents());
    DoForwardShaderRenderLoop(context, context.transparentObjects, results, false, false, false, 0);
    CompleteDepthTextures(context, context.transparentObjects, deferred.depthTexture, deferred.depthNormalsTexture,
                          deferred.depthTextureIsTemporary, false);
    SetCameraProjectionForRendering(camera, true);
    // Puts back the wireframe state read before the first loop.
    device.SetWireframe(wireframe);
}
