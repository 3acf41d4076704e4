#include "Runtime/Camera/RenderManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BehaviourPassCursor.h"

namespace
{
RenderManager* g_RenderManager = nullptr;
RenderManager::OnRenderObjectCall g_OnRenderObjectCall = nullptr;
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

RenderManager* GetRenderManager() { return g_RenderManager; }

void CreateRenderManager()
{
    if (g_RenderManager == nullptr)
        g_RenderManager = VORUN_NEW(RenderManager, kMemRenderer)();
}

void DestroyRenderManager() { VORUN_DELETE(g_RenderManager, kMemRenderer); }
