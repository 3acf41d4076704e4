#pragma once
// VorunEngine.UIEvents.PointerEventInfo: one record per pointer (finger or mouse button), kept by
// the pointer input modules and handed to every pointer receiver. Main thread.
#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/UI/UIEvents/EventInfoBase.h"
#include "Managed/UI/UIEvents/RaycastResult.h"
#include "Managed/UI/UIEvents/UIEventEnums.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed::VorunEngine::UIEvents
{
struct PointerEventInfo : EventInfoBase
{
    using GameObjectList = System::Collections::Generic::List<GameObject*>;

    GameObject* hoverTarget;
    GameObject* m_PressTarget;
    GameObject* lastPressTarget;
    GameObject* rawPressTarget;
    GameObject* dragTarget;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    GameObjectList* hoveredObjects;
    bool clickEligible;
    int32_t pointerId;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    // Obsolete, as worldNormal: the raycast results carry the hit.
    Vector3 worldPosition;
    Vector3 worldNormal;
    float clickTime;
    int32_t clickCount;
    Vector2 scrollDelta;
    bool applyDragThreshold;
    bool isDragging;
    PointerButton button;

    void Construct(EventSystem* system);
    GameObject* get_pressTarget() { return m_PressTarget; }
    // A different object (under the engine-object comparison) moves the old one into
    // lastPressTarget, so clearing the press keeps what was pressed.
    void set_pressTarget(GameObject* value);
    bool HasPointerDelta() { return delta.x * delta.x + delta.y * delta.y > 0.0f; }
    bool HasScrollDelta() { return scrollDelta.x * scrollDelta.x + scrollDelta.y * scrollDelta.y > 0.0f; }
    // Null when the result's raycaster is missing or destroyed.
    Camera* get_hoverCamera();
    Camera* get_pressCamera();
    TorvicString* ToString();
};
} // namespace Managed::VorunEngine::UIEvents
