#include "Managed/UI/UIEvents/EventSystem.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleRenderers.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIEvents/EventDispatch.h"
#include "Managed/UI/UIEvents/EventInfoBase.h"
#include "Managed/UI/UIEvents/InputModuleBase.h"
#include "Managed/UI/UIEvents/RaycasterList.h"
#include "Managed/UI/UIFormerName.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Managed::VorunEngine::UIEvents
{
void EventSystem::Construct()
{
    StaticConstruct();
    UIComponentBase::Construct();
    m_NavigationEventsEnabled = true;
    m_DragThresholdPixels = 10;
    m_HasFocus = true;
    m_Modules = System::Collections::Generic::List<InputModuleBase*>::New();
}

void EventSystem::StaticConstruct()
{
    if (s_ActiveSystems == nullptr)
        s_ActiveSystems = System::Collections::Generic::List<EventSystem*>::New();
}

EventSystem* EventSystem::get_current()
{
    StaticConstruct();
    return s_ActiveSystems->get_Count() > 0 ? s_ActiveSystems->get_Item(0) : nullptr;
}

void EventSystem::set_current(EventSystem* value)
{
    StaticConstruct();
    const int32_t index = s_ActiveSystems->IndexOf(value);
    if (index < 0)
        return;
    s_ActiveSystems->RemoveAt(index);
    s_ActiveSystems->Insert(0, value);
}

void EventSystem::OnEnable()
{
    StaticConstruct();
    s_ActiveSystems->Add(this);
}

void EventSystem::OnDisable()
{
    // A module destroyed before its system counts as missing and is not called.
    if (Object::op_Implicit(m_CurrentInputModule))
    {
        TorvicCallVirtual<&InputModuleBase::OnDeactivated>(m_CurrentInputModule);
        m_CurrentInputModule = nullptr;
    }
    StaticConstruct();
    s_ActiveSystems->Remove(this);
}

void EventSystem::RefreshModules()
{
    GetComponents<InputModuleBase>(m_Modules);
    for (int32_t i = m_Modules->get_Count() - 1; i >= 0; --i)
    {
        InputModuleBase* module = m_Modules->get_Item(i);
        if (!Object::op_Implicit(module) || !TorvicCallVirtual<&UIComponentBase::IsActive>(module))
            m_Modules->RemoveAt(i);
    }
}

void EventSystem::PollModules()
{
    for (int32_t i = 0; i < m_Modules->get_Count(); ++i)
        if (InputModuleBase* module = m_Modules->get_Item(i); Object::op_Implicit(module))
            TorvicCallVirtual<&InputModuleBase::PollState>(module);
}

void EventSystem::SwitchModule(InputModuleBase* module)
{
    if (Object::op_Equality(module, m_CurrentInputModule))
        return;
    if (Object::op_Implicit(m_CurrentInputModule))
        TorvicCallVirtual<&InputModuleBase::OnDeactivated>(m_CurrentInputModule);
    if (Object::op_Implicit(module))
        TorvicCallVirtual<&InputModuleBase::OnActivated>(module);
    m_CurrentInputModule = module;
}

void EventSystem::Update()
{
    if (Object::op_Inequality(get_current(), this))
        return;
    PollModules();
    bool changed = false;
    for (int32_t i = 0; i < m_Modules->get_Count(); ++i)
    {
        InputModuleBase* module = m_Modules->get_Item(i);
        if (TorvicCallVirtual<&InputModuleBase::IsUsable>(module) &&
            TorvicCallVirtual<&InputModuleBase::WantsActivation>(module))
        {
            if (Object::op_Inequality(module, m_CurrentInputModule))
            {
                SwitchModule(module);
                changed = true;
            }
            break;
        }
    }
    if (!Object::op_Implicit(m_CurrentInputModule))
    {
        for (int32_t i = 0; i < m_Modules->get_Count(); ++i)
        {
            InputModuleBase* module = m_Modules->get_Item(i);
            if (TorvicCallVirtual<&InputModuleBase::IsUsable>(module))
            {
                SwitchModule(module);
                return;
            }
        }
    }
    if (!changed && Object::op_Implicit(m_CurrentInputModule))
        TorvicCallVirtual<&InputModuleBase::ProcessFrame>(m_CurrentInputModule);
}

EventInfoBase* EventSystem::get_sharedEventInfo()
{
    if (m_SharedEventInfo == nullptr)
    {
        m_SharedEventInfo = reinterpret_cast<EventInfoBase*>(torvic_object_new(TorvicClassOf<EventInfoBase>()));
        if (m_SharedEventInfo == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        m_SharedEventInfo->Construct(this);
    }
    return m_SharedEventInfo;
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

namespace
{
// Higher first: the larger value gets the smaller position.
using SelectWithRecord = void (EventSystem::*)(GameObject*, EventInfoBase*);
using SelectWithSharedRecord = void (EventSystem::*)(GameObject*);
using PointerOverDefault = bool (EventSystem::*)();
using PointerOverId = bool (EventSystem::*)(int32_t);

int32_t HigherFirst(int32_t a, int32_t b) { return a > b ? -1 : (a < b ? 1 : 0); }

// The class library's float order: NaN before every number, equal values (infinities too) equal.
int32_t CompareFloats(float a, float b)
{
    if (a < b)
        return -1;
    if (a > b)
        return 1;
    if (a == b)
        return 0;
    if (std::isnan(a))
        return std::isnan(b) ? 0 : -1;
    return 1;
}
} // namespace

int32_t EventSystem::CompareRaycastResults(RaycastResult a, RaycastResult b)
{
    if (Object::op_Inequality(a.raycaster, b.raycaster))
    {
        Camera* cameraA = TorvicCallVirtual<&RaycasterBase::get_raycastCamera>(a.raycaster);
        Camera* cameraB = TorvicCallVirtual<&RaycasterBase::get_raycastCamera>(b.raycaster);
        if (cameraA != nullptr && cameraB != nullptr)
        {
            const float depthA = cameraA->get_depth();
            const float depthB = cameraB->get_depth();
            if (depthA != depthB)
                return depthA < depthB ? 1 : -1;
        }
        const int32_t sortA = TorvicCallVirtual<&RaycasterBase::get_sortOrderPriority>(a.raycaster);
        const int32_t sortB = TorvicCallVirtual<&RaycasterBase::get_sortOrderPriority>(b.raycaster);
        if (sortA != sortB)
            return HigherFirst(sortA, sortB);
        const int32_t renderA = TorvicCallVirtual<&RaycasterBase::get_renderOrderPriority>(a.raycaster);
        const int32_t renderB = TorvicCallVirtual<&RaycasterBase::get_renderOrderPriority>(b.raycaster);
        if (renderA != renderB)
            return HigherFirst(renderA, renderB);
    }
    if (a.sortingLayer != b.sortingLayer)
    {
        const int32_t byLayer = HigherFirst(SortingLayer::GetLayerValueFromID(a.sortingLayer),
                                            SortingLayer::GetLayerValueFromID(b.sortingLayer));
        if (byLayer != 0)
            return byLayer;
    }
    if (a.sortingOrder != b.sortingOrder)
        return HigherFirst(a.sortingOrder, b.sortingOrder);
    if (a.depth != b.depth)
        return HigherFirst(a.depth, b.depth);
    if (const int32_t byDistance = CompareFloats(a.distance, b.distance); byDistance != 0)
        return byDistance;
    return CompareFloats(a.index, b.index);
}

void EventSystem::RaycastAllModules(PointerEventInfo* info, System::Collections::Generic::List<RaycastResult>* results)
{
    results->Clear();
    RaycasterList::Raycasters* raycasters = RaycasterList::All();
    for (int32_t i = 0; i < raycasters->get_Count(); ++i)
    {
        RaycasterBase* raycaster = raycasters->get_Item(i);
        if (Object::op_Implicit(raycaster) && TorvicCallVirtual<&UIComponentBase::IsActive>(raycaster))
            TorvicCallVirtual<&RaycasterBase::Raycast>(raycaster, info, results);
    }
    if (results->get_Count() < 2)
        return;
    // The indices make the order total, so an unstable sort gives one answer.
    RaycastResult* first = &TorvicArrayAt(results->Items(), 0);
    std::sort(first, first + results->get_Count(),
              [](const RaycastResult& a, const RaycastResult& b) { return CompareRaycastResults(a, b) < 0; });
}

bool EventSystem::IsPointerOverObject(int32_t pointerId)
{
    if (!Object::op_Implicit(m_CurrentInputModule))
        return false;
    return TorvicCallVirtual<&InputModuleBase::IsPointerOverObject>(m_CurrentInputModule, pointerId);
}

TorvicString* EventSystem::ToString()
{
    auto text = [](System::Object* object)
    { return object != nullptr ? TorvicStringToUtf8(TorvicCallVirtual<&System::Object::ToString>(object)) : "null"; };
    std::string out = "Selected: " + text(m_CurrentSelected) + "\n\n\n";
    out += m_CurrentInputModule != nullptr ? text(m_CurrentInputModule) : std::string("No input module");
    return torvic_string_new_utf8(out.data(), out.size());
}

TORVIC_CLASS(UI::kUIAssembly, EventSystem, UIComponentBase, "VorunEngine.UIEvents", "EventSystem", UI::kUIClass)
{
    UI::FormerName(Field("m_FirstSelection", &EventSystem::m_FirstSelection, kTorvicFieldPrivate), "m_Selected");
    Field("m_NavigationEventsEnabled", &EventSystem::m_NavigationEventsEnabled, kTorvicFieldPrivate);
    Field("m_DragThresholdPixels", &EventSystem::m_DragThresholdPixels, kTorvicFieldPrivate);
    Field("m_CurrentInputModule", &EventSystem::m_CurrentInputModule, kTorvicFieldPrivate);
    Field("m_CurrentSelected", &EventSystem::m_CurrentSelected, kTorvicFieldPrivate);
    Field("m_IsSelecting", &EventSystem::m_IsSelecting, kTorvicFieldPrivate);
    Field("m_HasFocus", &EventSystem::m_HasFocus, kTorvicFieldPrivate);
    Field("m_Modules", &EventSystem::m_Modules, kTorvicFieldPrivate);
    Field("m_SharedEventInfo", &EventSystem::m_SharedEventInfo, kTorvicFieldPrivate);
    StaticField("activeSystems", &EventSystem::s_ActiveSystems, kTorvicFieldPrivate);
    StaticConstructor<&EventSystem::StaticConstruct>();
    Constructor<&EventSystem::Construct>();
    Method<&EventSystem::get_current>("get_current");
    Method<&EventSystem::set_current>("set_current");
    Virtual<&EventSystem::OnEnable>("OnEnable", kTorvicMethodFamily);
    Virtual<&EventSystem::OnDisable>("OnDisable", kTorvicMethodFamily);
    Method<&EventSystem::RefreshModules>("RefreshModules");
    Method<&EventSystem::PollModules>("PollModules");
    Method<&EventSystem::Update>("Update", kTorvicMethodPrivate);
    Method<&EventSystem::SwitchModule>("SwitchModule");
    Method<&EventSystem::get_activeInputModule>("get_activeInputModule");
    Method<&EventSystem::get_selectedObject>("get_selectedObject");
    Method<&EventSystem::get_isSelecting>("get_isSelecting");
    Method<static_cast<SelectWithRecord>(&EventSystem::SelectObject)>("SelectObject");
    Method<static_cast<SelectWithSharedRecord>(&EventSystem::SelectObject)>("SelectObject");
    Method<&EventSystem::get_sharedEventInfo>("get_sharedEventInfo");
    Method<&EventSystem::CompareRaycastResults>("CompareRaycastResults");
    Method<&EventSystem::RaycastAllModules>("RaycastAllModules");
    Method<static_cast<PointerOverDefault>(&EventSystem::IsPointerOverObject)>("IsPointerOverObject");
    Method<static_cast<PointerOverId>(&EventSystem::IsPointerOverObject)>("IsPointerOverObject");
    Method<&EventSystem::get_hasApplicationFocus>("get_hasApplicationFocus");
    Method<&EventSystem::get_firstSelected>("get_firstSelected");
    Method<&EventSystem::set_firstSelected>("set_firstSelected");
    Method<&EventSystem::get_navigationEventsEnabled>("get_navigationEventsEnabled");
    Method<&EventSystem::set_navigationEventsEnabled>("set_navigationEventsEnabled");
    Method<&EventSystem::get_dragThresholdPixels>("get_dragThresholdPixels");
    Method<&EventSystem::set_dragThresholdPixels>("set_dragThresholdPixels");
    Method<&EventSystem::get_lastSelectedGameObject>("get_lastSelectedGameObject")
        .Attribute<System::ObsoleteAttribute>(
            System::ObsoleteAttribute::Notice{"Always null: the selection is selectedObject."});
    Virtual<&EventSystem::ToString>("ToString");
    Method<&EventSystem::OnApplicationFocus>("OnApplicationFocus", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::UIEvents
