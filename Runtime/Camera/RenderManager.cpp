#include "Runtime/Camera/RenderManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BehaviourPassCursor.h"

namespace
{
RenderManager* g_RenderManager = nullptr;
RenderManager::OnRenderObjectCall g_OnRenderObjectCall = nullptr;
RenderManager::RenderCameraCall g_RenderCameraCall = nullptr;

void RenderEach(const RenderManager::CameraList& cameras, int32_t displayIndex)
{
    if (g_RenderCameraCall == nullptr)
        return;
    // A copy: rendering a camera may enable or disable cameras.
    const RenderManager::CameraList snapshot = cameras;
    for (InstanceID camera : snapshot)
        g_RenderCameraCall(camera, displayIndex);
}
} // namespace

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
