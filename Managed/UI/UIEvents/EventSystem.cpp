#include "Managed/UI/UIEvents/EventSystem.h"

#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIEvents/EventInfoBase.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UIEvents
{
void EventSystem::Construct()
{
    UIComponentBase::Construct();
    m_NavigationEventsEnabled = true;
    m_DragThresholdPixels = 10;
}

void EventSystem::SelectObject(GameObject* selected, EventInfoBase*)
{
    if (Object::op_Equality(selected, m_CurrentSelected))
        return;
    m_CurrentSelected = selected;
}

TORVIC_CLASS(UI::kUIAssembly, InputModuleBase, UIComponentBase, "VorunEngine.UIEvents", "InputModuleBase",
             UI::kUIClass | kTorvicTypeAbstract)
{
    Constructor<&InputModuleBase::Construct>();
}

TORVIC_CLASS(UI::kUIAssembly, EventSystem, UIComponentBase, "VorunEngine.UIEvents", "EventSystem", UI::kUIClass)
{
    Field("m_FirstSelection", &EventSystem::m_FirstSelection, kTorvicFieldPrivate);
    Field("m_NavigationEventsEnabled", &EventSystem::m_NavigationEventsEnabled, kTorvicFieldPrivate);
    Field("m_DragThresholdPixels", &EventSystem::m_DragThresholdPixels, kTorvicFieldPrivate);
    Field("m_CurrentInputModule", &EventSystem::m_CurrentInputModule, kTorvicFieldPrivate);
    Field("m_CurrentSelected", &EventSystem::m_CurrentSelected, kTorvicFieldPrivate);
    Constructor<&EventSystem::Construct>();
    Method<&EventSystem::get_activeInputModule>("get_activeInputModule");
    Method<&EventSystem::get_selectedObject>("get_selectedObject");
    Method<&EventSystem::SelectObject>("SelectObject");
}
} // namespace Managed::VorunEngine::UIEvents
