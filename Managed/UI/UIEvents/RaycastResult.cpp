/*
 * Registers the record of one pointer hit with the managed runtime, and implements its validity
 * test, reset and text form. A hit counts only while both its object and its raycaster are alive,
 * and the text form depends on that test before it asks the raycaster for its priorities.
 */
#include "Managed/UI/UIEvents/RaycastResult.h"

#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIEvents/RaycasterBase.h"
#include "Managed/UI/UIEvents/UIEventText.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UIEvents
{
bool RaycastResult::get_isValid()
{
    // Object's own operator is used instead of a plain pointer test, because a destroyed object
    // still leaves a non-null pointer behind.
    return Object::op_Inequality(raycaster, nullptr) && Object::op_Inequality(m_GameObject, nullptr);
}

void RaycastResult::Clear()
{
    m_GameObject = nullptr;
    raycaster = nullptr;
    distance = 0.0f;
    index = 0.0f;
    depth = 0;
    sortingLayer = 0;
    sortingOrder = 0;
    worldPosition = Vector3{0.0f, 0.0f, 0.0f};
    // A value-initialised result has a normal of (0, 0, 0), so a cleared result and a default one
    // differ in this field.
    worldNormal = Vector3{0.0f, 1.0f, 0.0f};
    screenPosition = Vector2{0.0f, 0.0f};
}

TorvicString* RaycastResult::ToString()
{
    // This must come before the formatting: the two priority calls below dispatch through
    // raycaster and need a live one.
    if (!get_isValid())
        return torvic_string_new_utf8("", 0);
    return FormatEventText("Object: {0}\nRaycaster: {1}\nDistance: {2}\nIndex: {3}\nDepth: {4}\nWorld normal: {5}\n"
                           "World position: {6}\nScreen position: {7}\nSort order priority: {8}\n"
                           "Render order priority: {9}\nSorting layer: {10}\nSorting order: {11}",
                           m_GameObject, raycaster, distance, index, depth, worldNormal, worldPosition, screenPosition,
                           TorvicCallVirtual<&RaycasterBase::get_sortOrderPriority>(raycaster),
                           TorvicCallVirtual<&RaycasterBase::get_renderOrderPriority>(raycaster), sortingLayer,
                           sortingOrder);
}

TORVIC_CLASS(UI::kUIAssembly, RaycastResult, System::ValueType, "VorunEngine.UIEvents", "RaycastResult",
             UI::kUIClass | kTorvicTypeSealed | kTorvicTypeSequentialLayout)
{
    // The fields are listed in the order the struct declares them; keep the two in step, as the
    // type is marked sequential.
    Field("m_GameObject", &RaycastResult::m_GameObject, kTorvicFieldPrivate);
    Field("raycaster", &RaycastResult::raycaster);
    Field("distance", &RaycastResult::distance);
    Field("index", &RaycastResult::index);
    Field("depth", &RaycastResult::depth);
    Field("sortingLayer", &RaycastResult::sortingLayer);
    Field("sortingOrder", &RaycastResult::sortingOrder);
    Field("worldPosition", &RaycastResult::worldPosition);
    Field("worldNormal", &RaycastResult::worldNormal);
    Field("screenPosition", &RaycastResult::screenPosition);
    Method<&RaycastResult::get_gameObject>("get_gameObject");
    Method<&RaycastResult::set_gameObject>("set_gameObject");
    Method<&RaycastResult::get_isValid>("get_isValid");
    Method<&RaycastResult::Clear>("Clear");
    Virtual<&RaycastResult::ToString>("ToString");
}
} // namespace Managed::VorunEngine::UIEvents
