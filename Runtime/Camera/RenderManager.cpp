/*
 * Keeps the cameras in two lists ordered by depth, one for cameras with a target texture and one
 * for those without. The lists hold instance IDs that are resolved at each use, so a destroyed
 * camera is skipped and not dereferenced. While m_Rendering is set, adding or removing a camera
 * just queues its ID, and EndListWalk applies the queues. The rest are main-thread hooks around
 * rendering: scene preparation steps, render-object callbacks, previous matrices for motion
 * vectors, and the projector nodes offered to culling.
 */
#include "Runtime/Camera/RenderManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BehaviourPassCursor.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Projector.h"
#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/Culling/RenderNodePreparation.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"
#include "Runtime/Primitives/VorunAssert.h"

#include <algorithm>
#include <array>

namespace
{
RenderManager* g_RenderManager = nullptr;
RenderManager::OnRenderObjectCall g_OnRenderObjectCall = nullptr;
RenderManagerCalls g_Calls;
// Starts zeroed; a step whose slot is null is skipped.
std::array<void (*)(), static_cast<size_t>(PrepareSceneStep::Count)> g_PrepareSceneSteps{};

// The depth-texture mode bit of motion vectors.
constexpr uint32_t kDepthTextureMotionVectors = 4;

int32_t CountProjectors() { return g_RenderManager != nullptr ? int32_t(g_RenderManager->GetProjectors().size()) : 0; }

// One node per projector that touches a node before it, in key order, each after the last.
int32_t AppendProjectorNodes(RenderNodeQueue& queue, PageAllocationCursor& cursor, int32_t nodeCount)
{
    if (g_RenderManager == nullptr)
        return 0;
    // Both the position offered to the next projector and the running total. From 10 nodes, with
    // the second of three projectors adding nothing, the positions are 10, 11 and 11, and the
    // result is 2.
    int32_t count = nodeCount;
    for (const auto& [key, projector] : g_RenderManager->GetProjectors())
    {
        if (AddProjectorNode(key, count, *projector, queue, cursor))
            ++count;
    }
    return count - nodeCount;
}

} // namespace

Camera* RenderManager::ResolveCamera(InstanceID id)
{
    Object* object = LookUpRegistered(id);
    return object != nullptr && object->Is(Camera::GetClassType()) ? static_cast<Camera*>(object) : nullptr;
}

bool RenderManager::IsCameraEnabled(const Camera& camera)
{
    return camera.GetEnabled() && camera.IsManagerRegistered();
}

void RenderManager::SetCalls(const RenderManagerCalls& calls) { g_Calls = calls; }

const RenderManagerCalls& RenderManager::GetCalls() { return g_Calls; }

// Also moves a camera that is already listed: it is erased from both lists and inserted again by
// its present depth and target. During rendering the latest call wins, as adding cancels a queued
// removal and RemoveCamera cancels a queued add.
void RenderManager::AddCamera(Camera& camera)
{
    VORUN_ASSERT_MAIN_THREAD();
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

// Returns the current camera as it was before the call. Outside rendering, removing the current
// camera hands the role to the front of the on-screen list, or to none when that is empty.
InstanceID RenderManager::RemoveCamera(Camera& camera)
{
    VORUN_ASSERT_MAIN_THREAD();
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

void RenderManager::EndListWalk()
{
    // Cleared first: with the flag still set, AddCamera and RemoveCamera would put every change
    // back in the queues.
    m_Rendering = false;
    ApplyPendingChanges();
}

void RenderManager::ApplyPendingChanges()
{
    VORUN_ASSERT_MAIN_THREAD();
    // Swapped into a local because RemoveCamera erases from the member queues, which would disturb
    // a loop over them. The same holds for the adds below.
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
        // A camera that was destroyed after being queued no longer resolves and is dropped.
        if (Camera* camera = ResolveCamera(id))
            AddCamera(*camera);
    }
}

// Goes in before the first camera of greater depth, so equal depths keep their order of arrival: 0
// added to -1, 0, 5 lands between 0 and 5. IDs that don't resolve are passed over. The caller must
// have erased the camera first, or it would be listed twice.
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

void RenderManager::OnScreenSizeChanged()
{
    // Cameras inserted with a target texture are in the other list, so their aspect is left alone.
    ForEachResolvingCamera(m_OnscreenCameras, [](Camera& camera) { camera.RefreshAspect(); });
}

bool RenderManager::HasCameraRequestingMotionVectors() const
{
    bool requested = false;
    auto check = [&](Camera& camera)
    {
        // Tests one bit, so a mode of 5 (4 + 1) counts as well. Disabled cameras don't.
        if (IsCameraEnabled(camera) && (camera.GetDepthTextureMode() & kDepthTextureMotionVectors) != 0)
            requested = true;
    };
    ForEachResolvingCamera(m_OnscreenCameras, check);
    ForEachResolvingCamera(m_OffscreenCameras, check);
    return requested;
}

void RenderManager::UpdatePreviousMatrices()
{
    // One enabled camera that asks is enough for every camera that resolves in either list,
    // disabled ones included, to store its matrices. With none asking, the frame counter isn't
    // advanced here either.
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

// The nodes still linked would otherwise point at a list head that no longer exists.
RenderManager::~RenderManager()
{
    while (!m_OnRenderObjectList.IsEmptyList())
        static_cast<BehaviourListNode*>(m_OnRenderObjectList.next)->RemoveFromList();
}

void RenderManager::AddOnRenderObject(BehaviourListNode& node)
{
    VORUN_ASSERT_MAIN_THREAD();
    // A node sits in one list at a time; adding it again moves it to the end.
    node.RemoveFromList();
    node.AppendTo(m_OnRenderObjectList);
}

void RenderManager::InvokeOnRenderObjectCallbacks()
{
    VORUN_ASSERT_MAIN_THREAD();
    if (g_OnRenderObjectCall == nullptr)
        return;
    // The cursor keeps step with the list, so a behaviour may unlink or re-link itself, or others,
    // while it runs.
    BehaviourPassCursor cursor;
    cursor.Begin(m_OnRenderObjectList);
    while (BehaviourListNode* node = cursor.Next())
        g_OnRenderObjectCall(*node->GetBehaviour());
}

void RenderManager::SetOnRenderObjectCall(OnRenderObjectCall call) { g_OnRenderObjectCall = call; }

RenderManager* GetRenderManager() { return g_RenderManager; }

void CreateRenderManager()
{
    VORUN_ASSERT_MAIN_THREAD();
    if (g_RenderManager == nullptr)
        g_RenderManager = VORUN_NEW(RenderManager, kMemRenderer)();
    // Set on each call, even when the manager already existed and is kept.
    SetProjectorNodeSource({&CountProjectors, &AppendProjectorNodes});
}

void DestroyRenderManager()
{
    VORUN_ASSERT_MAIN_THREAD();
    // Withdrawn before the deletion, so the projector functions aren't asked to walk a manager
    // that is going away.
    SetProjectorNodeSource({});
    VORUN_DELETE(g_RenderManager, kMemRenderer);
}

// A null function switches the step off. The step must be below Count, as the index isn't checked.
void SetPrepareSceneStep(PrepareSceneStep step, void (*function)())
{
    g_PrepareSceneSteps[static_cast<size_t>(step)] = function;
}

// The order is fixed: particle systems, renderers, lights, then light probe proxy volumes. The
// renderer part needs both the update manager and the scene, and runs the scene callbacks before
// UpdateAll; if either is absent, the other steps still run.
void PrepareSceneForRendering()
{
    VORUN_ASSERT_MAIN_THREAD();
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
    // Takes every camera from GetAllCameras and not the two lists, so cameras that aren't
    // registered for rendering are cleared too.
    const dynamic_array<Camera*>* all = GetAllCameras();
    if (all == nullptr || g_Calls.clearIntermediateRenderers == nullptr)
        return;
    for (Camera* camera : *all)
        g_Calls.clearIntermediateRenderers(*camera);
}
