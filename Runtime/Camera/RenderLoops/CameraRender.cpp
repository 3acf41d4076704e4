// The camera render sequence: the re-entry guard, the script callbacks in their order, the
// target and matrix set-up, the render step, the events and the clean-up.
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering/CameraStackRenderingState.h"
#include "Runtime/Camera/FlareLayer.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene/IntermediateRenderers.h"
#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/Culling/CameraRenderData.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/Culling/RenderNodeData.h"
#include "Runtime/Culling/RendererCallbackCollection.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdio>

namespace
{
constexpr int32_t kHideFlagRendering = 0x40;
constexpr int32_t kEventBeforeFlares = 23;
constexpr int32_t kEventAfterFlares = 24;
constexpr int32_t kEventAfterEverything = 20;

void FireManaged(ScriptingMethodPtr method, Camera& camera)
{
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(ScriptingWrapperForObject(&camera));
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
}

void SendCameraMessage(Camera& camera, const MessageIdentifier& message)
{
    if (GameObject* gameObject = camera.GetGameObjectPtr())
    {
        MessageData data;
        GameObject::SendMessageAny(*gameObject, message, data);
    }
}

void WarnAboutCamera(const char* format, Camera& camera)
{
    GameObject* gameObject = camera.GetGameObjectPtr();
    char message[512];
    std::snprintf(message, sizeof(message), format, gameObject != nullptr ? gameObject->GetName() : "");
    WarningStringObject(message, camera.GetInstanceID());
}

// Step 4 of the sequence: "OnPreRender" with the scene locked and the camera marked.
void SendPreRender(Camera& camera)
{
    RendererScene* scene = GetRendererScenePtr();
    if (scene != nullptr)
        scene->SetLocked(true);
    IntermediateRenderersLock intermediateLock(GetSceneIntermediateRenderers());
    const int32_t hideFlags = camera.GetHideFlags();
    camera.SetHideFlags(hideFlags | kHideFlagRendering);
    RenderTexture* target = camera.GetCurrentTargetTexture();
    SendCameraMessage(camera, kOnPreRender);
    if (camera.GetCurrentTargetTexture() != target)
        camera.ApplyViewport();
    if (const CoreScriptingClasses* core = GetCoreScriptingClassesIfBuilt())
        FireManaged(core->Camera_FireOnPreRender, camera);
    if ((hideFlags & kHideFlagRendering) == 0)
        camera.SetHideFlags(camera.GetHideFlags() & ~kHideFlagRendering);
    if (scene != nullptr)
        scene->SetLocked(false);
}

RenderLoopHolder& HolderOf(Camera& camera)
{
    if (camera.GetRenderLoopHolder() == nullptr)
    {
        SetCameraRenderLoopRelease(&RenderLoopHolder::Destroy);
        camera.SetRenderLoopHolder(RenderLoopHolder::Create());
    }
    return *camera.GetRenderLoopHolder();
}

void RenderCamera(Camera& camera, CullResults& results, RenderNodeData& renderNodeData, ShaderPassContext& passContext,
                  uint32_t flags, Camera::PerformRenderFunction& function)
{
    if (!camera.IsValidToRender())
        return;
    RenderLoopContext::Create(camera, renderNodeData, HolderOf(camera));
    camera.SetupStereo(passContext, flags, false);
    function(&camera, static_cast<RenderingPath>(results.sceneCullingParameters.renderingPath), &results);

    // The post-render step.
    if ((flags & Camera::kRenderNoScriptCallbacks) == 0)
    {
        SendCameraMessage(camera, kOnPostRender);
        if (const CoreScriptingClasses* core = GetCoreScriptingClassesIfBuilt())
            FireManaged(core->Camera_FireOnPostRender, camera);
    }
    camera.EndStereo(passContext, flags);
    GetGfxDevice().SetUserBackfaceMode(false);
}

bool HasEnabledFlareLayer(const Camera& camera)
{
    const GameObject* gameObject = camera.GetGameObjectPtr();
    const FlareLayer* layer = gameObject != nullptr ? gameObject->QueryComponent<FlareLayer>() : nullptr;
    return layer != nullptr && layer->GetEnabled();
}

// The GUI layer's elements over the finished image of the camera.
void RenderGUILayer(Camera& camera, ShaderPassContext& passContext)
{
    const GameObject* gameObject = camera.GetGameObjectPtr();
    GUILayer* layer = gameObject != nullptr ? gameObject->QueryComponent<GUILayer>() : nullptr;
    if (layer == nullptr || !layer->GetEnabled())
        return;
    const Rectf rect = camera.GetScreenViewportRect();
    layer->Render(camera.GetCullingMask(), passContext, rect.x, rect.y, rect.width, rect.height);
}

// Events 23 and 24 around the lens flares and the post-effects callback, then "OnRenderObject".
void RenderFlaresAndObjectCallbacks(Camera& camera, ShaderPassContext& passContext, RenderNodeQueue& queue,
                                    Camera::PostEffectsCallback postEffects)
{
    camera.InvokeRenderEvent(kEventBeforeFlares, passContext, queue);
    if (HasEnabledFlareLayer(camera))
        FlareManager::Get().RenderFlares(camera.GetWorldToCameraMatrix());
    if (postEffects != nullptr)
        postEffects(camera);
    camera.InvokeRenderEvent(kEventAfterFlares, passContext, queue);
    if (RenderManager* manager = GetRenderManager())
        manager->InvokeOnRenderObjectCallbacks();
}
} // namespace

void Camera::Render(Camera& camera, CullResults& results, ShaderPassContext& passContext, uint32_t flags,
                    PostEffectsCallback postEffects)
{
    VORUN_ASSERT_MAIN_THREAD();
    CustomRender(camera, results, passContext, nullptr, flags, GetDefaultPerformRenderFunction(), postEffects);
}

void Camera::RenderWithRenderingParams(Camera& camera, CullResults& results, ShaderPassContext& passContext,
                                       uint32_t flags, const RenderingParams& eye, PostEffectsCallback postEffects)
{
    CustomRender(camera, results, passContext, &eye, flags, GetDefaultPerformRenderFunction(), postEffects);
}

void Camera::CustomRender(Camera& camera, CullResults& results, ShaderPassContext& passContext,
                          const RenderingParams* eye, uint32_t flags, PerformRenderFunction& function,
                          PostEffectsCallback postEffects)
{
    if (!camera.IsValidToRender() || !results.isValid)
        return;
    if (camera.m_IsRendering)
    {
        WarnAboutCamera("Attempting to render from camera '%s' that is currently being used to render. Create a copy "
                        "of the camera (Camera.CopyFrom) if you wish to do this.",
                        camera);
        return;
    }
    GfxDevice& device = GetGfxDevice();
    if (!device.IsInsideFrame())
        device.BeginFrame();
    RenderManager* manager = GetRenderManager();
    CameraState* previousCamera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (manager != nullptr)
        manager->SetCurrentCamera(&camera);
    camera.m_IsRendering = true;
    InvokeCallbacks<Camera&>(GlobalCallbacks::Get().numbered[GlobalCallbacks::kBeforeCameraRender], camera);

    const bool callbacks = (flags & kRenderNoScriptCallbacks) == 0;
    if (callbacks)
    {
        SendPreRender(camera);
        if (manager != nullptr && manager->GetCurrentCamera() != &camera)
            manager->SetCurrentCamera(&camera);
    }
    if (!camera.IsValidToRender())
    {
        WarnAboutCamera("After executing OnPreRender callback, Camera '%s' is no longer valid to use for rendering.",
                        camera);
        camera.m_IsRendering = false;
        if (manager != nullptr)
            manager->SetCurrentCamera(previousCamera);
        return;
    }

    camera.GetWorldToCameraMatrix();
    CameraRenderData cameraData;
    CameraRenderData::FromCamera(cameraData, camera, camera.GetWorldToClipMatrix());
    InvokeRendererTypeBeforeRender(results.rendererTypeCallbacks, cameraData);
    PrepareSceneForRendering();

    camera.m_CurrentTargetTexture = camera.ResolveTargetTexture();
    RenderNodeData& renderNodeData = *results.GetRenderNodeData();
    RenderNodeQueue& queue = renderNodeData.queue;
    RenderDepthTextures(camera, results, renderNodeData, passContext, flags);

    CameraStackRenderingState* stackState = manager != nullptr ? manager->GetCurrentStackState() : nullptr;
    if (stackState != nullptr)
        camera.m_CurrentTargetTexture = GetStackTarget(*stackState);
    RenderingParams params;
    if (eye != nullptr)
        params = *eye;
    else
        camera.CalculateRenderingParams(params);
    SetupRender(camera, passContext, params, flags);

    RenderCamera(camera, results, renderNodeData, passContext, flags, function);

    const bool rendersAnyway = (flags & kRenderEvenIfDisabled) != 0 || camera.GetEnabled();
    const bool replacement = results.replacementShader != kInstanceIDNone;
    RenderLoopHolder* holder = camera.GetRenderLoopHolder();
    if (rendersAnyway)
    {
        camera.SetupStereo(passContext, flags, false);
        if (!replacement)
            RenderFlaresAndObjectCallbacks(camera, passContext, queue, postEffects);
        camera.SetStereoModeValue();
        if (holder != nullptr && holder->context != nullptr)
            RunImageFilterStage(*holder->context, false);
        camera.EndStereo(passContext, flags);
    }
    if (!camera.m_KeepCurrentTarget)
        camera.m_CurrentTargetTexture = camera.ResolveTargetTexture();
    camera.m_IsRendering = false;
    if (rendersAnyway)
    {
        if (callbacks)
        {
            camera.SetupStereo(passContext, flags, false);
            RenderGUILayer(camera, passContext);
            camera.EndStereo(passContext, flags);
        }
        camera.InvokeRenderEvent(kEventAfterEverything, passContext, queue);
    }

    results.SyncJobs();
    camera.ReleaseTemporaryTextures();
    camera.ReleaseDepthTextures();
    camera.ClearShadowMapCache();
    if (holder != nullptr)
        RenderLoopHolder::ReleaseContext(*holder);
    if (manager != nullptr)
        manager->SetCurrentCamera(previousCamera);
}

void InstallCameraRenderCall()
{
    RenderManagerCalls calls = RenderManager::GetCalls();
    calls.renderCamera =
        [](Camera& camera, CullResults& results, int32_t flags, RenderManagerCalls::RenderCallback callback)
    { Camera::Render(camera, results, GetGlobalShaderPassContext(), uint32_t(flags), callback); };
    calls.renderStereoCamera = [](Camera& camera, int32_t flags)
    { Camera::RenderStereo(camera, uint32_t(flags), 0, Camera::GetDefaultPerformEyeRenderFunction()); };
    calls.clearIntermediateRenderers = [](Camera& camera)
    {
        if (IntermediateRenderers* list = FindPerCameraIntermediateRenderers(camera.GetInstanceID()))
            list->Clear(0);
    };
    RenderManager::SetCalls(calls);
}
