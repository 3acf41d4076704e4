/*
 * Holds the one process-wide element registry and registers the abstract element class.
 */
#include "Runtime/Camera/GUIElement.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistration.h"

namespace
{
GUIElementRegistry* g_GUIElementRegistry = nullptr;
} // namespace

GUIElementRegistry* GUIElementRegistry::Get() { return g_GUIElementRegistry; }

void GUIElementRegistry::Create()
{
    // A second call keeps the existing registry and its elements.
    if (g_GUIElementRegistry == nullptr)
        g_GUIElementRegistry = VORUN_NEW(GUIElementRegistry, kMemRenderer)();
}

void GUIElementRegistry::Destroy()
{
    if (g_GUIElementRegistry != nullptr)
        VORUN_DELETE(g_GUIElementRegistry, kMemRenderer);
}

void GUIElementRegistry::ApplyPending()
{
    // Order decides the outcome: an add followed by a remove of one id leaves it out, the reverse
    // leaves it in.
    for (const Change& change : m_Pending)
    {
        // Adding a present id or removing an absent one changes nothing.
        if (change.add)
            m_Elements.insert(change.instanceID);
        else
            m_Elements.erase(change.instanceID);
    }
    m_Pending.clear();
}

IMPLEMENT_OBJECT_CLASS_FULL(GUIElement, Behaviour, "GUIElement", "", "Core", GUIElement::kClassID, kClassAbstract,
                            TypeCallbacks{})

void RegisterGUIElementClass(TypeRegistry& registry) { REGISTER_CLASS(GUIElement); }
