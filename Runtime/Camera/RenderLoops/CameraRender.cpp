// The camera render sequence: the re-entry guard, the script callbacks in their order, the
// target and matrix set-up, the render step, the events and the clean-up.
#include "Runtime/Camera/RenderLoops/CameraRender.h"

#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering/CameraRenderEvents.h"
#include "Runtime/Camera/CameraRendering/CameraShadowMapCache.h"
#include "Runtime/Camera/CameraRendering/CameraStackRenderingState.h"
#include "Runtime/Camera/CameraRendering/CameraTargets.h"
#include "Runtime/Camera/FlareLayer.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/RenderLoops/CameraDepthTextures.h"
#include "Runtime/Camera/RenderLoops/CameraStereo.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderLoops/Skybox.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Camera/RendererScene/IntermediateRenderers.h"
#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/Culling/CameraRenderData.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/Culling/RenderNodeData.h"
#include "Runtime/Culling/RendererCallbackCollection.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/ImageFilters/ImageFilters.h"
#include "Runtime/Graphics/ImageFilters/ImageFiltersBlit.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/InterfaceSlots.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RealtimeGIUpdater.h"

#include <cstdio>

namespace
{
// Takes a culled camera from its script callbacks to its finished image, then makes the previously
// current camera current again. BeginCameraRender marks the camera as rendering and current, the
// depth textures and targets are prepared, RenderCamera runs the supplied render step, and flares,
// image filters, the GUI layer and the last event follow. These stages share the render manager's
// current camera, the camera's rendering flag and its current target texture, so an exit after a
// successful BeginCameraRender has to put the first two back. InstallCameraRenderCall stores the
// entry points as function pointers for the render manager.
constexpr int32_t kHideFlagRendering = 0x40;
constexpr int32_t kEventBeforeFlares = 23;
constexpr int32_t kEventAfterFlares = 24;
constexpr int32_t kEventAfterEverything = 20;

void FireManaged(ScriptingMethodPtr method, Camera& camera)
{
    // A null method is skipped, so callers can pass an entry of the class table without checking
    // it.
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(ScriptingWrapperForObject(&camera));
    // A subscriber's exception is logged with the camera; rendering goes on.
    invocation.logContext = camera.GetInstanceID();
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

// The format must hold exactly one %s and no other conversion, because the name is the only
// argument passed to it.
void WarnAboutCamera(const char* format, Camera& camera)
{
    GameObject* gameObject = camera.GetGameObjectPtr();
    char message[512];
    // A camera without a game object is named by an empty string. snprintf stops at 511 characters
    // plus the terminator, so a long name shortens the warning instead of overrunning the buffer.
    std::snprintf(message, sizeof(message), format, gameObject != nullptr ? gameObject->GetName() : "");
    WarningStringObject(message, camera.GetInstanceID());
}

// Step 4 of the sequence: "OnPreRender" with the scene locked and the camera marked.
void SendPreRender(Camera& camera)
{
    RendererScene* scene = GetRendererScenePtr();
    // The lock spans both the message and the managed event. A return added between here and the
    // matching SetLocked(false) would leave the scene locked.
    if (scene != nullptr)
        scene->SetLocked(true);
    // Held by scope: it lasts until the function returns, slightly longer than the scene lock.
    IntermediateRenderersLock intermediateLock(GetSceneIntermediateRenderers());
    // Read before the bit is set, so the end of the function can tell whether the bit was already
    // there. Flags 0x01 become 0x41 and go back to 0x01, while flags that start as 0x41 keep the
    // bit.
    const int32_t hideFlags = camera.GetHideFlags();
    camera.SetHideFlags(hideFlags | kHideFlagRendering);
    RenderTexture* target = camera.GetCurrentTargetTexture();
    SendCameraMessage(camera, kOnPreRender);
    // A script may assign another target in its OnPreRender. The viewport applied earlier belonged
    // to the old target, so it is applied again for the new one.
    if (camera.GetCurrentTargetTexture() != target)
        CameraRender::ApplyViewport(camera);
    if (const CoreScriptingClasses* core = GetCoreScriptingClassesIfBuilt())
        FireManaged(core->Camera_FireOnPreRender, camera);
    // Clears the bit from the flags as they are now, not from the saved copy, so other hide flags
    // changed by a script survive.
    if ((hideFlags & kHideFlagRendering) == 0)
        camera.SetHideFlags(camera.GetHideFlags() & ~kHideFlagRendering);
    if (scene != nullptr)
        scene->SetLocked(false);
}

void RenderCamera(Camera& camera, CullResults& results, RenderNodeData& renderNodeData, ShaderPassContext& passContext,
                  uint32_t flags, CameraRender::PerformRenderFunction& function)
{
    // The camera is checked again because callbacks have run since the last check. Returning here
    // creates no context, which is one reason CustomRender tests the holder and its context before
    // using them.
    if (!camera.IsValidToRender())
        return;
    // Has to come before the render step: the default step returns without drawing when the holder
    // has no context.
    RenderLoopContext::Create(camera, renderNodeData, RenderLoopHolder::Attach(camera));
    CameraStereo::SetupStereo(camera, passContext, flags, false);
    // Runs ahead of the render step so that the camera draws over the copied pixels rather than
    // being covered by them.
    CameraRender::CopyTargetIntoIntermediate(camera, passContext);
    function(&camera, static_cast<RenderingPath>(results.sceneCullingParameters.renderingPath), &results);

    // The post-render step.
    if ((flags & CameraRender::kRenderNoScriptCallbacks) == 0)
    {
        // Sent before EndStereo, so post-render scripts still run under the stereo set-up of the
        // render step.
        SendCameraMessage(camera, kOnPostRender);
        if (const CoreScriptingClasses* core = GetCoreScriptingClassesIfBuilt())
            FireManaged(core->Camera_FireOnPostRender, camera);
    }
    // The enabled state is read after the post-render callbacks, since a script may have just
    // disabled the camera. The flag overrides that.
    if ((flags & CameraRender::kRenderEvenIfDisabled) != 0 || camera.GetEnabled())
    {
        if (RealtimeGIUpdater* updater = GetRealtimeGIUpdater())
            updater->Update();
    }
    CameraStereo::EndStereo(camera, passContext, flags);
    GetGfxDevice().SetUserBackfaceMode(false);
    // Shader changes queued while the camera rendered.
    Shader::HandleShaderErrors();
}

// Steps 2 and 3 of a camera render: refused with the busy warning while the camera renders;
// otherwise a device frame, the camera current and rendering, and the before-render callbacks.
// The camera that was current is returned through `previous`.
bool BeginCameraRender(Camera& camera, const char* busyWarning, CameraState*& previous)
{
    // Tested before anything is changed, so a refusal leaves nothing to undo. A callback that
    // tries to render the camera it is being called for ends up here.
    if (camera.IsRendering())
    {
        WarnAboutCamera(busyWarning, camera);
        return false;
    }
    GfxDevice& device = GetGfxDevice();
    // A render nested inside another one finds the frame already open and must not begin a second.
    if (!device.IsInsideFrame())
        device.BeginFrame();
    RenderManager* manager = GetRenderManager();
    // Saved before it is overwritten, which makes nesting work: if camera A's callback renders
    // camera B, B's render gets A here and makes it current again at its end.
    previous = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (manager != nullptr)
        manager->SetCurrentCamera(&camera);
    // Set before the callbacks are invoked, so the guard above already covers them.
    camera.SetRendering(true);
    InvokeCallbacks<Camera&>(GlobalCallbacks::Get().numbered[GlobalCallbacks::kBeforeCameraRender], camera);
    return true;
}

// The camera became unusable in its callbacks: warned, no longer rendering, the previous camera
// current again.
void AbandonCameraRender(Camera& camera, const char* invalidWarning, CameraState* previous)
{
    WarnAboutCamera(invalidWarning, camera);
    camera.SetRendering(false);
    if (RenderManager* manager = GetRenderManager())
        manager->SetCurrentCamera(previous);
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
                                    CameraRender::PostEffectsCallback postEffects)
{
    CameraRenderEvents::InvokeRenderEvent(camera, kEventBeforeFlares, passContext, queue);
    if (HasEnabledFlareLayer(camera))
        FlareManager::Get().RenderFlares(camera.GetWorldToCameraMatrix());
    // Independent of the flare layer: the callback runs between the two events even when no flares
    // are drawn.
    if (postEffects != nullptr)
        postEffects(camera);
    CameraRenderEvents::InvokeRenderEvent(camera, kEventAfterFlares, passContext, queue);
    if (RenderManager* manager = GetRenderManager())
        manager->InvokeOnRenderObjectCallbacks();
}
} // namespace

// The default render step: the render-loop dispatch with the camera's holder and shadow-map cache.
class CameraRender::DefaultPerformRenderFunction final : public CameraRender::PerformRenderFunction
{
  public:
    void operator()(Camera* camera, RenderingPath path, CullResults* results) override
    {
        if (camera == nullptr || results == nullptr)
            return;
        // During a camera render this is the holder that RenderCamera has just attached and given
        // a context.
        RenderLoopHolder* holder = RenderLoopHolder::Of(*camera);
        if (holder == nullptr || holder->context == nullptr)
            return;
        RunCameraRenderLoop(*holder, path, *results, &CameraShadowMapCache::GetShadowMapCache(*camera), 0);
    }
};

CameraRender::PerformRenderFunction& CameraRender::GetDefaultPerformRenderFunction()
{
    // One instance serves all cameras, including nested renders, so everything it needs must
    // arrive through the call's arguments.
    static DefaultPerformRenderFunction s_Function;
    return s_Function;
}

void CameraRender::Render(Camera& camera, CullResults& results, ShaderPassContext& passContext, uint32_t flags,
                          PostEffectsCallback postEffects)
{
    VORUN_ASSERT_MAIN_THREAD();
    CustomRender(camera, results, passContext, nullptr, flags, GetDefaultPerformRenderFunction(), postEffects);
}

void CameraRender::RenderWithRenderingParams(Camera& camera, CullResults& results, ShaderPassContext& passContext,
                                             uint32_t flags, const RenderingParams& eye,
                                             PostEffectsCallback postEffects)
{
    // A non-null eye makes CustomRender copy these parameters instead of calculating them from the
    // camera.
    CustomRender(camera, results, passContext, &eye, flags, GetDefaultPerformRenderFunction(), postEffects);
}

// Runs the sequence around the given render step. Returns before BeginCameraRender need no
// clean-up; later ones must clear the rendering flag and restore the previous camera, as
// AbandonCameraRender does. The order of the stages matters, because scripts may change the
// camera's transform, target or enabled state, and the later stages read those values afresh.
void CameraRender::CustomRender(Camera& camera, CullResults& results, ShaderPassContext& passContext,
                                const RenderingParams* eye, uint32_t flags, PerformRenderFunction& function,
                                PostEffectsCallback postEffects)
{
    if (!camera.IsValidToRender() || !results.isValid)
        return;
    CameraState* previousCamera = nullptr;
    if (!BeginCameraRender(camera,
                           "Attempting to render from camera '%s' that is currently being used to render. Create a "
                           "copy of the camera (Camera.CopyFrom) if you wish to do this.",
                           previousCamera))
        return;
    RenderManager* manager = GetRenderManager();

    const bool callbacks = (flags & kRenderNoScriptCallbacks) == 0;
    if (callbacks)
    {
        SendPreRender(camera);
        // A pre-render script may have left another camera current. Command buffers resolve their
        // built-in targets through the current camera, so it is set again before any drawing.
        if (manager != nullptr && manager->GetCurrentCamera() != &camera)
            manager->SetCurrentCamera(&camera);
    }
    // Checked even when script callbacks are off, because the global before-render callbacks in
    // BeginCameraRender have run in either case.
    if (!camera.IsValidToRender())
    {
        AbandonCameraRender(
            camera, "After executing OnPreRender callback, Camera '%s' is no longer valid to use for rendering.",
            previousCamera);
        return;
    }

    // Called only for its effect: it brings an implicit view up to date before the clip matrix is
    // read below. The result is not needed.
    camera.GetWorldToCameraMatrix();
    CameraRenderData cameraData;
    CameraRenderData::FromCamera(cameraData, camera, camera.GetWorldToClipMatrix());
    // Comes after the pre-render scripts, so the renderer callbacks receive the camera as those
    // scripts left it.
    InvokeRendererTypeBeforeRender(results.rendererTypeCallbacks, cameraData);
    PrepareSceneForRendering();

    // Resolved only now because a pre-render script may have assigned a different target.
    camera.SetCurrentTargetTexture(CameraTargets::ResolveTargetTexture(camera));
    // This and the queue are references into the cull results, so the results must stay alive and
    // unmoved until the end of the function.
    RenderNodeData& renderNodeData = *results.GetRenderNodeData();
    RenderNodeQueue& queue = renderNodeData.queue;
    CameraDepthTextures::RenderDepthTextures(camera, results, renderNodeData, passContext, flags);
    if (passContext.keywords.IsEnabled(kShaderKeywordStereoCubemapRenderOn))
        CameraDepthTextures::RenderWorldPositionTexture(camera, results, renderNodeData, passContext, flags);

    CameraStackRenderingState* stackState = manager != nullptr ? manager->GetCurrentStackState() : nullptr;
    // In a camera stack the image goes to the stack's shared target. The switch waits until the
    // depth textures are done, which were rendered with the camera's own resolved target in place.
    if (stackState != nullptr)
        camera.SetCurrentTargetTexture(CameraTargets::GetStackTarget(*stackState));
    RenderingParams params;
    if (eye != nullptr)
        params = *eye;
    else
        CalculateRenderingParams(camera, params);
    SetupRender(camera, passContext, params, flags);

    RenderCamera(camera, results, renderNodeData, passContext, flags, function);

    // Read again after the post-render scripts. A camera disabled by one of them loses the flares,
    // filters, GUI layer and last event, but the clean-up further down still runs.
    const bool rendersAnyway = (flags & kRenderEvenIfDisabled) != 0 || camera.GetEnabled();
    const bool replacement = results.replacementShader != kInstanceIDNone;
    // Looked up after RenderCamera, since the holder is attached there. It can still be null or
    // without a context if that function returned early.
    RenderLoopHolder* holder = RenderLoopHolder::Of(camera);
    if (rendersAnyway)
    {
        // RenderCamera has already ended its stereo section, so each later stage that draws opens
        // and closes its own.
        CameraStereo::SetupStereo(camera, passContext, flags, false);
        // A replacement-shader render leaves out the flares, the post-effects callback and the
        // render-object callbacks, but still goes through the image filter stage below.
        if (!replacement)
            RenderFlaresAndObjectCallbacks(camera, passContext, queue, postEffects);
        SetStereoModeValue(camera);
        if (holder != nullptr && holder->context != nullptr)
            RunImageFilterStage(*holder->context, false);
        CameraStereo::EndStereo(camera, passContext, flags);
    }
    // The stack's target may still be the current one. Unless the camera asks to keep it, the GUI
    // layer and the last event get the camera's own resolved target.
    if (!camera.GetKeepCurrentTarget())
        camera.SetCurrentTargetTexture(CameraTargets::ResolveTargetTexture(camera));
    // Cleared before the GUI layer and event 20, so the guard in BeginCameraRender no longer
    // refuses this camera while they run.
    camera.SetRendering(false);
    if (rendersAnyway)
    {
        if (callbacks)
        {
            CameraStereo::SetupStereo(camera, passContext, flags, false);
            RenderGUILayer(camera, passContext);
            CameraStereo::EndStereo(camera, passContext, flags);
        }
        CameraRenderEvents::InvokeRenderEvent(camera, kEventAfterEverything, passContext, queue);
    }

    // Waits for the jobs working on the cull results before the textures, shadow maps and context
    // they might use are released.
    results.SyncJobs();
    CameraRenderEvents::ReleaseTemporaryTextures(camera);
    CameraDepthTextures::ReleaseDepthTextures(camera);
    CameraShadowMapCache::ClearShadowMapCache(camera);
    if (holder != nullptr)
        RenderLoopHolder::ReleaseContext(*holder);
    // Last, so that the final event and the releases still see this camera as current.
    if (manager != nullptr)
        manager->SetCurrentCamera(previousCamera);
}

// Shares the guard and the restore steps with CustomRender but takes no cull results, so there are
// no depth textures, flares or image filters here; drawing the scene is left to the installed
// pipeline call.
void CameraRender::RenderWithPipeline(Camera& camera, ShaderPassContext& passContext, uint32_t flags)
{
    const RenderManagerCalls& calls = RenderManager::GetCalls();
    if (!camera.IsValidToRender())
        return;
    CameraState* previousCamera = nullptr;
    if (!BeginCameraRender(camera,
                           "Attempting to render from camera '%s' that is current being used for rendering. Create a "
                           "copy of the camera (Camera.CopyFrom) if you wish to do this.",
                           previousCamera))
        return;
    if (!camera.IsValidToRender())
    {
        AbandonCameraRender(
            camera, "After executing OnPreRender callback, camera '%s' is no longer valid to use for rendering.",
            previousCamera);
        return;
    }
    RenderManager* manager = GetRenderManager();
    PrepareSceneForRendering();
    // Without an installed call the scene is not drawn, yet the target, the GUI layer and the last
    // event are still handled below.
    if (calls.renderWithPipeline != nullptr)
    {
        dynamic_array<Camera*> cameras(kMemTempAlloc);
        // The pipeline call takes a list, so the single camera is wrapped in a temporary one that
        // lives only for the call.
        cameras.push_back(&camera);
        calls.renderWithPipeline(cameras);
    }
    if (!camera.GetKeepCurrentTarget())
        camera.SetCurrentTargetTexture(CameraTargets::ResolveTargetTexture(camera));
    camera.SetRendering(false);
    CameraStereo::SetupStereo(camera, passContext, flags, false);
    RenderGUILayer(camera, passContext);
    CameraStereo::EndStereo(camera, passContext, flags);
    // No culling took place here, so the event is given an empty queue to satisfy its signature.
    RenderNodeQueue queue{MemLabelId(kMemTempJobAlloc)};
    CameraRenderEvents::InvokeRenderEvent(camera, kEventAfterEverything, passContext, queue);
    if (manager != nullptr)
        manager->SetCurrentCamera(previousCamera);
}

void CameraRender::CopyTargetIntoIntermediate(Camera& camera, ShaderPassContext& passContext)
{
    const RenderManager* manager = GetRenderManager();
    const CameraStackRenderingState* state = manager != nullptr ? manager->GetCurrentStackState() : nullptr;
    // Only the first camera of a stack needs the copy. Later cameras draw over what the earlier
    // ones left in the intermediate, and a stack that draws straight into its own target or the
    // back buffer has nothing to bring over.
    if (state == nullptr || state->GetTargetKind() == CameraStackRenderingState::kTargetOwn ||
        state->GetTargetKind() == CameraStackRenderingState::kTargetBackBuffer || state->GetFirstCamera() != &camera)
        return;
    const uint32_t clearFlags = camera.GetClearFlags();
    // Any other clear mode fills the colour itself, so copied pixels would be lost at once.
    if (clearFlags != Camera::kClearDepthOnly && clearFlags != Camera::kClearNothing)
        return;
    RenderTexture* finalTarget = CameraTargets::ResolveTargetTexture(camera);
    RenderTexture* intermediate = camera.GetCurrentTargetTexture();
    if (intermediate == nullptr || intermediate == finalTarget)
        return;

    RectInt rect = camera.GetScreenViewportRectInt();
    // Texture rows run the other way on a device that does not flip its texture renders.
    if (finalTarget != nullptr && GetGraphicsCaps().usesTopLeftTextureCoordinates)
        rect.y = finalTarget->GetScaledHeight() - (rect.y + rect.height);
    // Both branches change the active target, so the current one is remembered here and set again
    // at the end.
    RenderTexture* previous = RenderTexture::GetActive(0);
    // With equal formats the intermediate can grab the pixels directly from the active final
    // target. A null final target stands for the back buffer and takes the other branch.
    if (finalTarget != nullptr && finalTarget->GetColorFormat() == intermediate->GetColorFormat())
    {
        RenderTexture::SetActive(finalTarget, 0, -1, 0, 0);
        intermediate->GrabPixels(rect.x, rect.y, rect.width, rect.height);
    }
    else
    {
        // The back buffer's pixels are 8-bit colour.
        const int32_t format = finalTarget != nullptr ? finalTarget->GetColorFormat() : kRTFormatARGB32;
        RenderBufferManager& pool = GetRenderBufferManager();
        // Differing formats need a detour: the pixels are grabbed into a temporary buffer of the
        // source's format, and the blit then converts them into the intermediate.
        RenderTexture* grab = pool.GetTempBufferWithSize(rect.width, rect.height, 0, format, 0u, 0, 1, 0);
        // If the pool has no buffer to give, the copy is skipped, while the depth clear and the
        // restore of the active target still happen.
        if (grab != nullptr)
        {
            RenderTexture::SetActive(finalTarget, 0, -1, 0, 0);
            grab->GrabPixels(rect.x, rect.y, rect.width, rect.height);
            ImageFilters::Blit(passContext, grab, intermediate, 0, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f), true);
            pool.ReleaseTempBuffer(grab);
        }
    }
    // Only colour was copied, and a camera that clears nothing would otherwise test against
    // whatever depth the intermediate last held. Depth is set to 1 and stencil to 0; the colour
    // bit is left out to preserve the copy.
    if (clearFlags == Camera::kClearNothing)
    {
        RenderTexture::SetActive(intermediate, 0, -1, 0, 0);
        GetGfxDevice().Clear(Camera::kClearDepthBit | Camera::kClearStencilBit, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f),
                             1.0f, 0);
    }
    SetSurfacesResolveFlag(previous);
    RenderTexture::SetActive(previous, 0, -1, 0, 0);
}

void CameraRender::RenderSkybox(Camera& camera, ShaderPassContext& context, RenderNodeQueue& queue)
{
    constexpr int32_t kEventBeforeSkybox = 14;
    constexpr int32_t kEventAfterSkybox = 15;
    Material* material = camera.GetSkyboxMaterial();
    // Returns ahead of the first event, so events 14 and 15 fire only when a skybox is really
    // drawn between them.
    if (camera.GetClearFlags() != Camera::kClearSkybox || material == nullptr)
        return;
    CameraRenderEvents::InvokeRenderEvent(camera, kEventBeforeSkybox, context, queue);
    DrawSkybox(material, camera);
    CameraRenderEvents::InvokeRenderEvent(camera, kEventAfterSkybox, context, queue);
}

namespace
{
// The command buffers' built-in targets are those of the camera rendering now.
static_assert(Camera::kBuiltinRenderTextureCount == RenderingCommandBuffer::kBuiltinTargetCount);
// One type index runs through the camera's textures and the command buffer's target array, so
// differing counts would read or write past an end. A mismatch stops the build.
static_assert(CameraStackRenderingState::kBuiltinTextureCount == RenderingCommandBuffer::kBuiltinTargetCount);
// Fills the array by built-in type and returns the camera's memoryless flags. With no current
// camera it returns null and leaves the array untouched, so the entries mean nothing after a null
// result.
uint8_t* FillCommandBufferBuiltinTargets(RenderTexture* (&targets)[RenderingCommandBuffer::kBuiltinTargetCount])
{
    const RenderManager* manager = GetRenderManager();
    // The render manager's current camera is a render-target view; only a camera has textures.
    Camera* current = manager != nullptr ? dynamic_cast<Camera*>(manager->GetCurrentCamera()) : nullptr;
    if (current == nullptr)
        return nullptr;
    Camera& camera = *current;
    for (int32_t type = 0; type < RenderingCommandBuffer::kBuiltinTargetCount; ++type)
        targets[type] = CameraDepthTextures::GetRenderTexture(camera, type);
    return camera.GetMemorylessBuiltinFlags();
}

// Fires the before-render callbacks of one renderer's type, using data built from the current
// camera. Outside a camera render there is no view to describe, so nothing is fired.
void NotifyRendererWillRender(BaseRenderer& renderer)
{
    const RenderManager* manager = GetRenderManager();
    Camera* current = manager != nullptr ? dynamic_cast<Camera*>(manager->GetCurrentCamera()) : nullptr;
    if (current == nullptr)
        return;
    Camera& camera = *current;
    // Brings an implicit view up to date before the render data reads it.
    camera.GetWorldToCameraMatrix();
    CameraRenderData data;
    CameraRenderData::FromCamera(data, camera, camera.GetWorldToClipMatrix());
    // The callbacks take an array and a count, so the single renderer is passed as an array of
    // one.
    BaseRenderer* const renderers[1] = {&renderer};
    // Each renderer type has its own slot, found by adding the type to the base slot: type 3 uses
    // kRendererTypeBeforeRender + 3. The slots must therefore stay consecutive and in the order of
    // the renderer types.
    InvokeCallbacks<BaseRenderer* const*, int32_t, const CameraRenderData&>(
        GlobalCallbacks::Get().numbered[GlobalCallbacks::kRendererTypeBeforeRender + renderer.GetRendererType()],
        renderers, 1, data);
}
} // namespace

void InstallCameraRenderCall()
{
    // Starts from a copy of the installed table, so entries not assigned here, such as
    // renderWithPipeline, survive the SetCalls below.
    RenderManagerCalls calls = RenderManager::GetCalls();
    calls.renderCamera =
        [](Camera& camera, CullResults& results, int32_t flags, RenderManagerCalls::RenderCallback callback)
    { CameraRender::Render(camera, results, GetGlobalShaderPassContext(), uint32_t(flags), callback); };
    calls.renderStereoCamera = [](Camera& camera, int32_t flags)
    { CameraStereo::RenderStereo(camera, uint32_t(flags), 0, CameraStereo::GetDefaultPerformEyeRenderFunction()); };
    calls.clearIntermediateRenderers = [](Camera& camera)
    {
        // The lookup may find no list for this camera, in which case there is nothing to clear.
        if (IntermediateRenderers* list = FindPerCameraIntermediateRenderers(camera.GetInstanceID()))
            list->Clear(0);
    };
    // The assignments above changed only the local copy; they take effect with this call.
    RenderManager::SetCalls(calls);
    RenderingCommandBuffer::SetBuiltinTargetsSource(&FillCommandBufferBuiltinTargets);
    BaseRenderer::SetWillRenderNotifier(&NotifyRendererWillRender);
}
