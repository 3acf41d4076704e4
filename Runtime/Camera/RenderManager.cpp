#include "Runtime/Camera/RenderManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BehaviourPassCursor.h"
#include "Runtime/Camera/Camera.h"

#include <algorithm>

namespace
{
RenderManager* g_RenderManager = nullptr;
RenderManager::OnRenderObjectCall g_OnRenderObjectCall = nullptr;
RenderManager::RenderCameraCall g_RenderCameraCall = nullptr;

Camera* ResolveCamera(InstanceID id)
{
    Object* object = LookUpRegistered(id);
    return object != nullptr && object->Is(Camera::GetClassType()) ? static_cast<Camera*>(object) : nullptr;
}
} // namespace

void RenderManager::RenderEach(const CameraList& cameras, int32_t displayIndex)
{
    if (g_RenderCameraCall == nullptr)
        return;
    // A copy: rendering a camera may enable or disable cameras; their changes wait until the
    // outermost walk is done.
    const CameraList snapshot = cameras;
    ++m_RenderingDepth;
    for (InstanceID camera : snapshot)
        g_RenderCameraCall(camera, displayIndex);
    if (--m_RenderingDepth > 0)
        return;
    std::vector<PendingChange> pending;
    pending.swap(m_PendingChanges);
    for (const PendingChange& change : pending)
    {
        Erase(change.camera);
        if (Camera* camera = change.add ? ResolveCamera(change.camera) : nullptr)
            InsertByDepth(*camera);
    }
}

void RenderManager::AddCamera(Camera& camera)
{
    if (m_RenderingDepth > 0)
    {
        m_PendingChanges.push_back(PendingChange{camera.GetInstanceID(), true});
        return;
    }
    Erase(camera.GetInstanceID());
    InsertByDepth(camera);
}

void RenderManager::RemoveCamera(Camera& camera)
{
    if (m_RenderingDepth > 0)
    {
        m_PendingChanges.push_back(PendingChange{camera.GetInstanceID(), false});
        return;
    }
    Erase(camera.GetInstanceID());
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

void RenderManager::Erase(InstanceID camera)
{
    m_OnscreenCameras.remove(camera);
    m_OffscreenCameras.remove(camera);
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

void RenderManager::RenderOffscreenCameras() { RenderEach(m_OffscreenCameras, -1); }

void RenderManager::RenderCameras(int32_t displayIndex) { RenderEach(m_OnscreenCameras, displayIndex); }

void RenderManager::SetRenderCameraCall(RenderCameraCall call) { g_RenderCameraCall = call; }

RenderManager* GetRenderManager() { return g_RenderManager; }

void CreateRenderManager()
{
    if (g_RenderManager == nullptr)
        g_RenderManager = VORUN_NEW(RenderManager, kMemRenderer)();
}

void DestroyRenderManager() { VORUN_DELETE(g_RenderManager, kMemRenderer); }
