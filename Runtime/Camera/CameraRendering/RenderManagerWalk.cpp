#include "Runtime/Camera/CameraRendering/RenderManagerWalk.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering/CameraStack.h"
#include "Runtime/Camera/CameraRendering/CameraStackRenderingState.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"

namespace
{
// The target display is always 0 on this platform, and it is the one active display.
bool TargetsActiveDisplay(const Camera& camera, int32_t displayIndex)
{
    return displayIndex == -1 || camera.GetTargetDisplay() == displayIndex;
}

void RenderCamera(RenderManager& manager, Camera& camera, CameraStackRenderingState* stackState, int32_t flags,
                  RenderManagerCalls::RenderCallback callback)
{
    const RenderManagerCalls& calls = RenderManager::GetCalls();
    // The renderer scene takes the changes made since the last camera (and rebuilds its static
    // part when asked) before this camera culls, and those made while it rendered after.
    if (RendererScene* scene = GetRendererScenePtr())
        scene->ApplyPendingChangesAndRebuild();
    manager.SetCurrentCamera(camera.GetInstanceID(), stackState);
    // The stack's targets follow its current camera: the last one's final target is the screen.
    if (stackState != nullptr)
        stackState->SetCurrentCamera(&camera);
    if (camera.GetStereoEnabled())
    {
        // The stereo path culls and renders the eyes itself.
        if (calls.renderStereoCamera != nullptr)
            calls.renderStereoCamera(camera, flags);
    }
    else
    {
        // A fresh record per camera; its pre-cull scripts may disable the camera, which then is
        // not rendered.
        CullResults results;
        if (RenderManager::IsCameraEnabled(camera))
            Camera::Cull(camera, results, 0);
        if (RenderManager::IsCameraEnabled(camera))
        {
            camera.UpdateVelocity(Camera::GetFrameInverseDeltaTime());
            if (calls.renderCamera != nullptr)
                calls.renderCamera(camera, results, flags, callback);
        }
    }
    if (calls.clearIntermediateRenderers != nullptr)
        calls.clearIntermediateRenderers(camera);
    if (RendererScene* scene = GetRendererScenePtr())
        scene->ApplyPendingChanges();
}

void RenderList(RenderManager& manager, const RenderManager::CameraList& cameras, int32_t displayIndex, int32_t flags,
                RenderManagerCalls::RenderCallback callback)
{
    manager.BeginListWalk();
    dynamic_array<CameraStack> stacks(kMemTempAlloc);
    BuildCameraStacks(cameras, stacks);
    bool first = true;
    for (const CameraStack& stack : stacks)
    {
        CameraStackRenderingState state;
        state.BeginStackOf(manager, stack, first);
        first = false;
        for (InstanceID id : stack.cameras)
        {
            // An earlier camera's scripts may have destroyed or disabled this one.
            Camera* camera = RenderManager::ResolveCamera(id);
            if (camera == nullptr || !RenderManager::IsCameraEnabled(*camera) ||
                !TargetsActiveDisplay(*camera, displayIndex))
                continue;
            RenderCamera(manager, *camera, &state, flags, callback);
        }
        state.FinishStackOf(manager);
    }
}

bool RenderThroughPipeline(const RenderManager::CameraList& cameras, bool offscreen, int32_t displayIndex)
{
    const RenderManagerCalls& calls = RenderManager::GetCalls();
    if (calls.hasRenderPipeline == nullptr || !calls.hasRenderPipeline())
        return false;
    dynamic_array<Camera*> collected(kMemTempAlloc);
    RenderManager::ForEachResolvingCamera(cameras,
                                          [&](Camera& camera)
                                          {
                                              if (offscreen || TargetsActiveDisplay(camera, displayIndex))
                                                  collected.push_back(&camera);
                                          });
    if (offscreen && calls.updateReflectionProbes != nullptr)
        calls.updateReflectionProbes();
    if (collected.empty() || calls.renderWithPipeline == nullptr)
        return true;
    if (RendererScene* scene = GetRendererScenePtr())
        scene->ApplyPendingChangesAndRebuild();
    calls.renderWithPipeline(collected);
    if (RendererScene* scene = GetRendererScenePtr())
        scene->ApplyPendingChanges();
    return true;
}
} // namespace

void RenderManagerWalk::RenderOffscreenCameras(RenderManager& manager)
{
    const RenderManagerCalls& calls = RenderManager::GetCalls();
    if (RenderThroughPipeline(manager.GetOffscreenCameras(), true, -1))
        return;
    RenderList(manager, manager.GetOffscreenCameras(), -1, RenderManager::kRenderFlagsPerFrame, nullptr);
    if (calls.updateReflectionProbes != nullptr)
        calls.updateReflectionProbes();
    manager.EndListWalk();
}

void RenderManagerWalk::RenderCameras(RenderManager& manager, int32_t displayIndex,
                                      RenderManagerCalls::RenderCallback callback)
{
    GetScreenManager().PrepareDisplay(displayIndex);
    if (RenderThroughPipeline(manager.GetOnscreenCameras(), false, displayIndex))
        return;
    RenderList(manager, manager.GetOnscreenCameras(), displayIndex, RenderManager::kRenderFlagsPerFrame, callback);
    manager.EndListWalk();
}
