#include "Managed/UI/UIEvents/EventSystem.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIEvents/EventDispatch.h"
#include "Managed/UI/UIEvents/EventInfoBase.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <string>

namespace Managed::VorunEngine::UIEvents
{
void EventSystem::Construct()
{
    UIComponentBase::Construct();
    m_NavigationEventsEnabled = true;
    m_DragThresholdPixels = 10;
}

void EventSystem::SelectObject(GameObject* selected, EventInfoBase* info)
{
    if (m_IsSelecting)
    {
        const std::string name = Object::op_Implicit(selected) ? TorvicStringToUtf8(selected->get_name()) : "null";
        const std::string message = "Attempting to select " + name + " while already selecting an object.";
        Debug::LogError(reinterpret_cast<System::Object*>(torvic_string_new_utf8(message.data(), message.size())));
        return;
    }
    m_IsSelecting = true;
    if (Object::op_Equality(selected, m_CurrentSelected))
    {
        m_IsSelecting = false;
        return;
    }
    // Receiver exceptions are caught inside the dispatch, so the flag is always cleared.
    EventDispatch::Execute<IDeselectReceiver>(m_CurrentSelected, info, EventDispatch::get_deselectCall());
    m_CurrentSelected = selected;
    EventDispatch::Execute<ISelectReceiver>(selected, info, EventDispatch::get_selectCall());
    m_IsSelecting = false;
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
    Field("m_IsSelecting", &EventSystem::m_IsSelecting, kTorvicFieldPrivate);
    Constructor<&EventSystem::Construct>();
    Method<&EventSystem::get_activeInputModule>("get_activeInputModule");
    Method<&EventSystem::get_selectedObject>("get_selectedObject");
    Method<&EventSystem::get_isSelecting>("get_isSelecting");
    Method<&EventSystem::SelectObject>("SelectObject");
}
} // namespace Managed::VorunEngine::UIEvents
