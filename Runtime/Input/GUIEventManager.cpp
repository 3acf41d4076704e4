/*
 * Implements the event queue on a deque and keeps one process-wide instance. Events are copied in
 * at the back and copied out at the front, so queue and caller each own their command name. The
 * instance comes from the registered callback or the first GetGUIEventManager call, whichever runs
 * first.
 */
#include "Runtime/Input/GUIEventManager.h"

#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
GUIEventManager* g_GUIEventManager = nullptr;

void CreateGUIEventManager(void*) { GetGUIEventManager(); }

// Queued records go with the queue.
void DestroyGUIEventManager(void*)
{
    delete g_GUIEventManager;
    // Null lets a later GetGUIEventManager build a new manager instead of returning the deleted
    // one.
    g_GUIEventManager = nullptr;
}

RegisterRuntimeInitializeAndCleanup g_GUIEventManagerRegistration(&CreateGUIEventManager, &DestroyGUIEventManager, 0);
} // namespace

void GUIEventManager::QueueEvent(const GUIEvent& event) { m_Events.push_back(event); }

bool GUIEventManager::GetNextEvent(GUIEvent& event)
{
    if (m_Events.empty())
        return false;
    event = m_Events.front();
    m_Events.pop_front();
    return true;
}

void GUIEventManager::ClearEvents()
{
    m_Events.clear();
    // Clearing alone may keep the deque's memory; this asks for it back.
    m_Events.shrink_to_fit();
}

void GUIEventManager::RemoveEventAt(size_t index)
{
    VORUN_ASSERT(index < m_Events.size(), "GUI event index out of range");
    m_Events.erase(m_Events.begin() + static_cast<std::ptrdiff_t>(index));
}

const GUIEvent* GUIEventManager::FindLastEventForDisplay(int32_t displayIndex) const
{
    // Walks from the back, so the first match is the newest.
    for (auto it = m_Events.rbegin(); it != m_Events.rend(); ++it)
        if (it->displayIndex == displayIndex)
            return &*it;
    return nullptr;
}

GUIEventManager& GetGUIEventManager()
{
    if (g_GUIEventManager == nullptr)
        g_GUIEventManager = new GUIEventManager();
    return *g_GUIEventManager;
}

void GUIClearEvents() { GetGUIEventManager().ClearEvents(); }
