#include "Runtime/Camera/RenderManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BehaviourPassCursor.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Graphics/RendererUpdateManager.h"

#include <algorithm>
#include <array>

namespace
{
RenderManager* g_RenderManager = nullptr;
RenderManager::OnRenderObjectCall g_OnRenderObjectCall = nullptr;
RenderManagerCalls g_Calls;
std::array<void (*)(), static_cast<size_t>(PrepareSceneStep::Count)> g_PrepareSceneSteps{};

// The depth-texture mode bit of motion vectors.
constexpr uint32_t kDepthTextureMotionVectors = 4;

Camera* ResolveCamera(InstanceID id)
{
    Object* object = LookUpRegistered(id);
    return object != nullptr && object->Is(Camera::GetClassType()) ? static_cast<Camera*>(object) : nullptr;
}

// Enabled and in the lists: a camera disabled (or deactivated) by a script drops out of its turn.
bool IsCameraEnabled(const Camera& camera) { return camera.GetEnabled() && camera.IsManagerRegistered(); }

// The target display is always 0 on this platform, and it is the one active display.
bool TargetsActiveDisplay(const Camera& camera, int32_t displayIndex)
{
    return displayIndex == -1 || camera.GetTargetDisplay() == displayIndex;
}

float InverseDeltaTime()
{
    const TimeManager* time = GetTimeManagerIfExists();
    const float delta = time != nullptr ? time->GetDeltaTime() : 0.0f;
    return delta > 0.0f ? 1.0f / delta : 0.0f;
}

template <typename Function> void ForEachResolvingCamera(const RenderManager::CameraList& list, Function&& function)
{
    for (InstanceID id : list)
    {
        if (Camera* camera = ResolveCamera(id))
            function(*camera);
    }
}
} // namespace

void RenderManager::SetCalls(const RenderManagerCalls& calls) { g_Calls = calls; }

const RenderManagerCalls& RenderManager::GetCalls() { return g_Calls; }

void RenderManager::AddCamera(Camera& camera)
{
    const InstanceID id = camera.GetInstanceID();
    if (m_Rendering)
    {
        EraseAll(m_CamerasToRemove, id);
        m_CamerasToAdd.push_back(id);
        return;
    }
    EraseAll(m_CamerasToAdd, id);
    EraseAll(m_CamerasToRemove, id);
    EraseAll(m_OnscreenCameras, id);
    EraseAll(m_OffscreenCameras, id);
    InsertByDepth(camera);
}

InstanceID RenderManager::RemoveCamera(Camera& camera)
{
    const InstanceID previous = m_CurrentCameraID;
    const InstanceID id = camera.GetInstanceID();
    EraseAll(m_CamerasToAdd, id);
    EraseAll(m_CamerasToRemove, id);
    if (m_Rendering)
    {
        m_CamerasToRemove.push_back(id);
        return previous;
    }
    EraseAll(m_OnscreenCameras, id);
    EraseAll(m_OffscreenCameras, id);
    if (id == m_CurrentCameraID)
        m_CurrentCameraID = m_OnscreenCameras.empty() ? kInstanceIDNone : m_OnscreenCameras.front();
    return previous;
}

void RenderManager::ApplyPendingChanges()
{
    CameraList toRemove;
    toRemove.swap(m_CamerasToRemove);
    for (InstanceID id : toRemove)
    {
        // By id: a camera destroyed while the list rendered no longer resolves but must still go.
        if (Camera* camera = ResolveCamera(id))
        {
            RemoveCamera(*camera);
            continue;
        }
        EraseAll(m_OnscreenCameras, id);
        EraseAll(m_OffscreenCameras, id);
        if (id == m_CurrentCameraID)
            m_CurrentCameraID = m_OnscreenCameras.empty() ? kInstanceIDNone : m_OnscreenCameras.front();
    }
    CameraList toAdd;
    toAdd.swap(m_CamerasToAdd);
    for (InstanceID id : toAdd)
    {
        if (Camera* camera = ResolveCamera(id))
            AddCamera(*camera);
    }
}

void RenderManager::InsertByDepth(Camera& camera)
{
    CameraList& list = camera.GetTargetTexture() != kInstanceIDNone ? m_OffscreenCameras : m_OnscreenCameras;
    const float depth = camera.GetDepth();
    auto position = std::find_if(list.begin(), list.end(),
                                 [depth](InstanceID id)
                                 {
                                     const Camera* other = ResolveCamera(id);
                                     return other != nullptr && other->GetDepth() > depth;
                                 });
    list.insert(position, camera.GetInstanceID());
}

void RenderManager::EraseAll(CameraList& list, InstanceID camera) { list.remove(camera); }

void RenderManager::SetCurrentCamera(InstanceID camera, CameraStackRenderingState* stackState)
{
    m_CurrentCameraID = camera;
    m_CurrentStackState = stackState;
}

void RenderManager::RenderCamera(Camera& camera, CameraStackRenderingState* stackState, int32_t flags,
                                 RenderManagerCalls::RenderCallback callback)
{
    // The renderer scene takes the changes made since the last camera (and rebuilds its static
    // part when asked) before this camera culls, and those made while it rendered after.
    if (RendererScene* scene = GetRendererScenePtr())
        scene->ApplyPendingChangesAndRebuild();
    SetCurrentCamera(camera.GetInstanceID(), stackState);
    if (IsCameraEnabled(camera) && g_Calls.cullCamera != nullptr)
        g_Calls.cullCamera(camera, 0);
    if (IsCameraEnabled(camera))
    {
        camera.UpdateVelocity(InverseDeltaTime());
        if (g_Calls.renderCamera != nullptr)
            g_Calls.renderCamera(camera, flags, callback);
    }
    if (g_Calls.clearIntermediateRenderers != nullptr)
        g_Calls.clearIntermediateRenderers(camera);
    if (RendererScene* scene = GetRendererScenePtr())
        scene->ApplyPendingChanges();
}

void RenderManager::RenderList(const CameraList& cameras, int32_t displayIndex, int32_t flags,
                               RenderManagerCalls::RenderCallback callback)
{
    m_Rendering = true;
    dynamic_array<CameraStack> stacks(kMemTempAlloc);
    BuildCameraStacks(cameras, stacks);
    bool first = true;
    for (const CameraStack& stack : stacks)
    {
        CameraStackRenderingState* state =
            g_Calls.beginCameraStack != nullptr ? g_Calls.beginCameraStack(stack, first) : nullptr;
        first = false;
        m_CurrentStackState = state;
        for (InstanceID id : stack.cameras)
        {
            // An earlier camera's scripts may have destroyed or disabled this one.
            Camera* camera = ResolveCamera(id);
            if (camera == nullptr || !IsCameraEnabled(*camera) || !TargetsActiveDisplay(*camera, displayIndex))
                continue;
            // No stereo device exists here, so a camera asking for eye rendering is never rendered.
            if (camera->GetStereoEnabled())
                continue;
            RenderCamera(*camera, state, flags, callback);
        }
        if (g_Calls.endCameraStack != nullptr)
            g_Calls.endCameraStack(state);
        m_CurrentStackState = nullptr;
    }
}

bool RenderManager::RenderThroughPipeline(const CameraList& cameras, bool offscreen, int32_t displayIndex)
{
    if (g_Calls.hasRenderPipeline == nullptr || !g_Calls.hasRenderPipeline())
        return false;
    dynamic_array<Camera*> collected(kMemTempAlloc);
    ForEachResolvingCamera(cameras,
                           [&](Camera& camera)
                           {
                               if (offscreen || TargetsActiveDisplay(camera, displayIndex))
                                   collected.push_back(&camera);
                           });
    if (offscreen && g_Calls.updateReflectionProbes != nullptr)
        g_Calls.updateReflectionProbes();
    if (collected.empty() || g_Calls.renderWithPipeline == nullptr)
        return true;
    if (RendererScene* scene = GetRendererScenePtr())
        scene->ApplyPendingChangesAndRebuild();
    g_Calls.renderWithPipeline(collected);
    if (RendererScene* scene = GetRendererScenePtr())
        scene->ApplyPendingChanges();
    return true;
}

void RenderManager::RenderOffscreenCameras()
{
    if (RenderThroughPipeline(m_OffscreenCameras, true, -1))
        return;
    RenderList(m_OffscreenCameras, -1, kRenderFlagsOffscreen, nullptr);
    if (g_Calls.updateReflectionProbes != nullptr)
        g_Calls.updateReflectionProbes();
    m_Rendering = false;
    ApplyPendingChanges();
}

void RenderManager::RenderCameras(int32_t displayIndex, RenderManagerCalls::RenderCallback callback)
{
    if (RenderThroughPipeline(m_OnscreenCameras, false, displayIndex))
        return;
    RenderList(m_OnscreenCameras, displayIndex, 0, callback);
    m_Rendering = false;
    ApplyPendingChanges();
}

void RenderManager::OnScreenSizeChanged()
{
    ForEachResolvingCamera(m_OnscreenCameras, [](Camera& camera) { camera.RefreshAspect(); });
}

bool RenderManager::HasCameraRequestingMotionVectors() const
{
    bool requested = false;
    auto check = [&](Camera& camera)
    {
        if (IsCameraEnabled(camera) && (camera.GetDepthTextureMode() & kDepthTextureMotionVectors) != 0)
            requested = true;
    };
    ForEachResolvingCamera(m_OnscreenCameras, check);
    ForEachResolvingCamera(m_OffscreenCameras, check);
    return requested;
}

void RenderManager::UpdatePreviousMatrices()
{
    if (!HasCameraRequestingMotionVectors())
        return;
    // The renderer update manager's frame counter: renderers store their previous matrices
    // when it moves on.
    if (RendererUpdateManager* renderers = GetRendererUpdateManagerPtr())
        renderers->AdvanceFrame();
    auto store = [](Camera& camera) { camera.StorePreviousViewProjection(); };
    ForEachResolvingCamera(m_OnscreenCameras, store);
    ForEachResolvingCamera(m_OffscreenCameras, store);
}

RenderManager::RenderManager() { m_OnRenderObjectList.LinkToSelf(); }

RenderManager::~RenderManager()
{
    while (!m_OnRenderObjectList.IsEmptyList())
        static_cast<BehaviourListNode*>(m_OnRenderObjectList.next)->RemoveFromList();
}

void RenderManager::AddOnRenderObject(BehaviourListNode& node)
{
    node.RemoveFromList();
    node.InsertBefore(m_OnRenderObjectList);
}

void RenderManager::InvokeOnRenderObjectCallbacks()
{
    if (g_OnRenderObjectCall == nullptr)
        return;
    // The cursor gives each node back to the list before its call, so a behaviour may unlink or
    // re-link itself, or others, while it runs.
    BehaviourPassCursor cursor;
    cursor.Begin(m_OnRenderObjectList);
    while (BehaviourListNode* node = cursor.Next())
        g_OnRenderObjectCall(*node->GetBehaviour());
}

void RenderManager::SetOnRenderObjectCall(OnRenderObjectCall call) { g_OnRenderObjectCall = call; }

RenderManager* GetRenderManager() { return g_RenderManager; }

void CreateRenderManager()
{
    if (g_RenderManager == nullptr)
        g_RenderManager = VORUN_NEW(RenderManager, kMemRenderer)();
}

void DestroyRenderManager() { VORUN_DELETE(g_RenderManager, kMemRenderer); }

void SetPrepareSceneStep(PrepareSceneStep step, void (*function)())
{
    g_PrepareSceneSteps[static_cast<size_t>(step)] = function;
}

void PrepareSceneForRendering()
{
    auto run = [](PrepareSceneStep step)
    {
        if (void (*function)() = g_PrepareSceneSteps[static_cast<size_t>(step)])
            function();
    };
    run(PrepareSceneStep::ParticleSystems);
    RendererUpdateManager* renderers = GetRendererUpdateManagerPtr();
    if (RendererScene* scene = GetRendererScenePtr(); renderers != nullptr && scene != nullptr)
    {
        renderers->RunSceneUpdateCallbacks(*scene);
        renderers->UpdateAll(*scene);
    }
    run(PrepareSceneStep::Lights);
    run(PrepareSceneStep::LightProbeProxyVolumes);
}

void ClearAllPerCameraIntermediateRenderers()
{
    const dynamic_array<Camera*>* all = GetAllCameras();
    if (all == nullptr || g_Calls.clearIntermediateRenderers == nullptr)
        return;
    for (Camera* camera : *all)
        g_Calls.clearIntermediateRenderers(*camera);
}
