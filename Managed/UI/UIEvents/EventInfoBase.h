#pragma once
// VorunEngine.UIEvents.ConsumableEventInfo, the root of the event records (a receiver that
// consumed the event says so with Use()), and VorunEngine.UIEvents.EventInfoBase, bound for good
// to the event system that made it. Main thread.
#include "Managed/UI/UIEvents/EventSystem.h"

namespace Managed::VorunEngine::UIEvents
{
struct ConsumableEventInfo : System::Object
{
    bool used;

    void Construct() {}
    void Reset() { used = false; }
    void Use() { used = true; }
    bool get_used() { return used; }
};

struct EventInfoBase : ConsumableEventInfo
{
    EventSystem* eventSystem;

    void Construct(EventSystem* system) { eventSystem = system; }
    // All three raise System.NullReferenceException for a record made without an event system.
    InputModuleBase* get_activeInputModule();
    GameObject* get_selectedObject();
    void set_selectedObject(GameObject* value);
};
} // namespace Managed::VorunEngine::UIEvents
