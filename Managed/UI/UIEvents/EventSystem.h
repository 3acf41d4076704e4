#pragma once
// VorunEngine.UIEvents.EventSystem: runs the input modules of its object once a frame, keeps the
// selected object, and asks the enabled raycasters what lies under a pointer. Main thread.
#include "Managed/UI/UIEvents/RaycastResult.h"
#include "Managed/UI/UIEvents/UIComponentBase.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>

namespace Managed::VorunEngine::UIEvents
{
struct EventInfoBase;
struct InputModuleBase;
struct PointerEventInfo;

struct EventSystem : UIComponentBase
{
    GameObject* m_FirstSelection;
    bool m_NavigationEventsEnabled;
    int32_t m_DragThresholdPixels;
    InputModuleBase* m_CurrentInputModule;
    GameObject* m_CurrentSelected;
    bool m_IsSelecting;
    bool m_HasFocus;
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
    bool get_hasApplicationFocus() { return m_HasFocus; }
    GameObject* get_firstSelected() { return m_FirstSelection; }
    void set_firstSelected(GameObject* value) { m_FirstSelection = value; }
    bool get_navigationEventsEnabled() { return m_NavigationEventsEnabled; }
    void set_navigationEventsEnabled(bool value) { m_NavigationEventsEnabled = value; }
    int32_t get_dragThresholdPixels() { return m_DragThresholdPixels; }
    void set_dragThresholdPixels(int32_t value) { m_DragThresholdPixels = value; }
    // Obsolete: always null.
    GameObject* get_lastSelectedGameObject() { return nullptr; }
    // The selected object, then the current module's text.
    TorvicString* ToString();
    void OnApplicationFocus(bool hasFocus) { m_HasFocus = hasFocus; }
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
    // Every live, active raycaster's hits, sorted by CompareRaycastResults.
    void RaycastAllModules(PointerEventInfo* info, System::Collections::Generic::List<RaycastResult>* results);
    bool IsPointerOverObject() { return IsPointerOverObject(-1); }
    // False without a current module; otherwise the module's answer.
    bool IsPointerOverObject(int32_t pointerId);
};
} // namespace Managed::VorunEngine::UIEvents
