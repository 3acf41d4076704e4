#pragma once
// VorunEngine.UIEvents.EventSystem and VorunEngine.UIEvents.InputModuleBase, as far as the event
// records reach them: the current input module and the selected object. Main thread.
#include "Managed/UI/UIEvents/RaycastResult.h"
#include "Managed/UI/UIEvents/UIComponentBase.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>

namespace Managed::VorunEngine::UIEvents
{
struct EventInfoBase;

struct InputModuleBase : UIComponentBase
{
    void Construct() { UIComponentBase::Construct(); }

    void PollState() {}
    bool IsUsable() { return get_isActiveAndEnabled(); }
    bool WantsActivation() { return false; }
    void OnActivated() {}
    void OnDeactivated() {}
    void ProcessFrame();
};

struct EventSystem : UIComponentBase
{
    GameObject* m_FirstSelection;
    bool m_NavigationEventsEnabled;
    int32_t m_DragThresholdPixels;
    InputModuleBase* m_CurrentInputModule;
    GameObject* m_CurrentSelected;
    bool m_IsSelecting;
    System::Collections::Generic::List<InputModuleBase*>* m_Modules;
    EventInfoBase* m_SharedEventInfo;

    // The enabled event systems in the order they were enabled; the first one drives input.
    static inline System::Collections::Generic::List<EventSystem*>* s_ActiveSystems = nullptr;
    static void StaticConstruct();
    static EventSystem* get_current();
    // Brings an enabled system to the front; any other value is ignored.
    static void set_current(EventSystem* value);

    void Construct();
    void OnEnable();
    void OnDisable();
    // This object's input modules, without the missing and inactive ones.
    void RefreshModules();
    void PollModules();
    // Once per frame: only the current system polls and processes; a frame that changes the
    // module processes nothing.
    void Update();
    void SwitchModule(InputModuleBase* module);
    InputModuleBase* get_activeInputModule() { return m_CurrentInputModule; }
    GameObject* get_selectedObject() { return m_CurrentSelected; }
    bool get_isSelecting() { return m_IsSelecting; }
    // Deselects the old object and selects the new one; nothing when the object is already
    // selected under the engine-object comparison. A selection made by a selection receiver is
    // refused with a logged error.
    void SelectObject(GameObject* selected, EventInfoBase* info);
    void SelectObject(GameObject* selected) { SelectObject(selected, get_sharedEventInfo()); }
    // Made on first use and reused as it is, never reset.
    EventInfoBase* get_sharedEventInfo();
    // Negative when a comes first: across raycasters the deeper camera, then the higher sort and
    // render priorities; then higher sorting layer, sorting order and depth, nearer distance,
    // lower index.
    static int32_t CompareRaycastResults(RaycastResult a, RaycastResult b);
};
} // namespace Managed::VorunEngine::UIEvents
