#include "Managed/UI/UIEvents/EventInfoBase.h"

#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIEvents/InputModuleBase.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UIEvents
{
namespace
{
EventSystem* Bound(EventSystem* eventSystem)
{
    if (eventSystem == nullptr)
        TorvicRaiseNullReference();
    return eventSystem;
}
} // namespace

InputModuleBase* EventInfoBase::get_activeInputModule() { return Bound(eventSystem)->get_activeInputModule(); }

GameObject* EventInfoBase::get_selectedObject() { return Bound(eventSystem)->get_selectedObject(); }

void EventInfoBase::set_selectedObject(GameObject* value) { Bound(eventSystem)->SelectObject(value, this); }

TORVIC_CLASS(UI::kUIAssembly, ConsumableEventInfo, System::Object, "VorunEngine.UIEvents", "ConsumableEventInfo",
             UI::kUIClass | kTorvicTypeAbstract)
{
    Field("used", &ConsumableEventInfo::used, kTorvicFieldPrivate);
    Constructor<&ConsumableEventInfo::Construct>();
    Virtual<&ConsumableEventInfo::Reset>("Reset");
    Virtual<&ConsumableEventInfo::Use>("Use");
    Virtual<&ConsumableEventInfo::get_used>("get_used");
}

TORVIC_CLASS(UI::kUIAssembly, EventInfoBase, ConsumableEventInfo, "VorunEngine.UIEvents", "EventInfoBase", UI::kUIClass)
{
    Field("eventSystem", &EventInfoBase::eventSystem, kTorvicFieldPrivate);
    Constructor<&EventInfoBase::Construct>();
    Method<&EventInfoBase::get_activeInputModule>("get_activeInputModule");
    Method<&EventInfoBase::get_selectedObject>("get_selectedObject");
    Method<&EventInfoBase::set_selectedObject>("set_selectedObject");
}
} // namespace Managed::VorunEngine::UIEvents
