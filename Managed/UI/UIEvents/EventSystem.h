#pragma once
// VorunEngine.UIEvents.EventSystem and VorunEngine.UIEvents.InputModuleBase, as far as the event
// records reach them: the current input module and the selected object. Main thread.
#include "Managed/UI/UIEvents/RaycastResult.h"
#include "Managed/UI/UIEvents/UIComponentBase.h"

#include <cstdint>

namespace Managed::VorunEngine::UIEvents
{
struct EventInfoBase;

struct InputModuleBase : UIComponentBase
{
    void Construct() { UIComponentBase::Construct(); }
};

struct EventSystem : UIComponentBase
{
    GameObject* m_FirstSelection;
    bool m_NavigationEventsEnabled;
    int32_t m_DragThresholdPixels;
    InputModuleBase* m_CurrentInputModule;
    GameObject* m_CurrentSelected;
    bool m_IsSelecting;

    void Construct();
    InputModuleBase* get_activeInputModule() { return m_CurrentInputModule; }
    GameObject* get_selectedObject() { return m_CurrentSelected; }
    bool get_isSelecting() { return m_IsSelecting; }
    // Deselects the old object and selects the new one; nothing when the object is already
    // selected under the engine-object comparison. A selection made by a selection receiver is
    // refused with a logged error.
    void SelectObject(GameObject* selected, EventInfoBase* info);
    // Negative when a comes first: across raycasters the deeper camera, then the higher sort and
    // render priorities; then higher sorting layer, sorting order and depth, nearer distance,
    // lower index.
    static int32_t CompareRaycastResults(RaycastResult a, RaycastResult b);
};
} // namespace Managed::VorunEngine::UIEvents
