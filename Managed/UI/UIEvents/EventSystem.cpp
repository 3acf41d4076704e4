#include "Managed/UI/UIEvents/EventSystem.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleRenderers.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIEvents/EventDispatch.h"
#include "Managed/UI/UIEvents/EventInfoBase.h"
#include "Managed/UI/UIEvents/RaycasterBase.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <cmath>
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

namespace
{
// Higher first: the larger value gets the smaller position.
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
    Method<&EventSystem::CompareRaycastResults>("CompareRaycastResults");
}
} // namespace Managed::VorunEngine::UIEvents
