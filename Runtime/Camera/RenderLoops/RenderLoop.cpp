#include "Runtime/Camera/RenderLoops/RenderLoop.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/RenderLoops/DepthTexturePass.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderLoops/RenderObjectLists.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/Culling/RenderNodeData.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ImageFiltersRender.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Lighting/HaloManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
constexpr int32_t kEventBeforeOpaqueFilters = 12;
constexpr int32_t kEventAfterOpaqueFilters = 13;
constexpr int32_t kEventBeforeFinalFilters = 18;
constexpr int32_t kEventAfterFinalFilters = 19;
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
    camera.InvokeRenderEvent(opaque ? kEventBeforeOpaqueFilters : kEventBeforeFinalFilters, passContext, queue);
    const bool cubemap = passContext.keywords.IsEnabled(kShaderKeywordStereoCubemapRenderOn);
    passContext.keywords.Disable(kShaderKeywordStereoCubemapRenderOn);
    // The chain reads and writes the camera stack's targets; outside a stack it has none.
    const RenderManager* manager = GetRenderManager();
    if (manager != nullptr && manager->GetCurrentStackState() != nullptr)
    {
        ImageFilters& filters = context.holder->imageFilters;
        camera.SetCurrentTargetTexture(opaque ? RenderOpaqueImageFilters(filters) : RenderFinalImageFilters(filters));
    }
    if (cubemap)
        passContext.keywords.Enable(kShaderKeywordStereoCubemapRenderOn);
    camera.InvokeRenderEvent(opaque ? kEventAfterOpaqueFilters : kEventAfterFinalFilters, passContext, queue);
    Camera::RenderingParams params;
    camera.CalculateRenderingParams(params);
    Camera::SetupRender(camera, passContext, params, Camera::kRenderApplyViewport);
}

void SetCameraProjectionForRendering(Camera& camera, bool regular)
{
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(regular ? camera.GetProjectionMatrix() : camera.GetProjectionMatrixForRendering());
    device.SetViewMatrix(camera.GetWorldToCameraMatrix());
}

void RunCameraRenderLoop(RenderLoopHolder& holder, [[maybe_unused]] RenderingPath path, CullResults& results,
                         ShadowMapCache* shadowCache, int32_t flag)
{
    RenderLoopContext& context = *holder.context;
    Camera& camera = *context.camera;
    if (results.shadowCullData != nullptr)
        context.shadowCullData = *results.shadowCullData;
    context.cullingParameters = results.sceneCullingParameters;
    context.shadowCache = shadowCache;
    context.replacementShader = ResolveShaderInstance(results.replacementShader);
    context.replacementTag = results.replacementTag;
    GfxDevice& device = GetGfxDevice();
    const bool wireframe = device.GetWireframe();

    context.SetupSortParameters(flag, context.replacementShader != nullptr);
    BuildRenderObjectLists(context);

    // The deferred paths run the forward loop until their own loops exist.
    DoForwardShaderRenderLoop(context, context.opaqueObjects, results, true, false, true, 0);

    ShaderPassContext& passContext = GetGlobalShaderPassContext();
    camera.RenderSkybox(passContext, *context.renderNodeQueue);
    RenderCameraHalos(camera, results, passContext);

    camera.SetStereoModeValue();
    RunImageFilterStage(context, true);
    GetRenderBufferManager().SetEyeTextureMode(0);

    SetCameraProjectionForRendering(camera, camera.GetRegularProjectionForTransparents());
    DoForwardShaderRenderLoop(context, context.transparentObjects, results, false, false, false, 0);
    CompleteDepthTextures(context, context.transparentObjects, nullptr, nullptr, false, false);
    SetCameraProjectionForRendering(camera, true);
    device.SetWireframe(wireframe);
}
