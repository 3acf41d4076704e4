#pragma once
// VorunEngine.UIEvents.InputModuleBase: the abstract input module beside an EventSystem on one
// object. It keeps the reused event records, reads the device through its input source, sends the
// hover enters and exits, and classifies navigation moves. Main thread.
#include "Managed/UI/UIEvents/AxisEventInfo.h"
#include "Managed/UI/UIEvents/PointerEventInfo.h"
#include "Managed/UI/UIEvents/UIInputSource.h"

namespace Managed::VorunEngine::UIEvents
{
struct InputModuleBase : UIComponentBase
{
    using ResultList = System::Collections::Generic::List<RaycastResult>;

    ResultList* m_RaycastScratch;
    AxisEventInfo* m_AxisEventInfo;
    EventSystem* m_EventSystem;
    EventInfoBase* m_BaseEventInfo;
    UIInputSource* m_InputOverride;
    UIInputSource* m_DefaultInput;

    void Construct();

    // The override when it is live, else the object's own UIInputSource (exactly that class),
    // added when there is none.
    UIInputSource* get_input();
    UIInputSource* get_inputSourceOverride() { return m_InputOverride; }
    void set_inputSourceOverride(UIInputSource* value) { m_InputOverride = value; }
    EventSystem* get_eventSystem() { return m_EventSystem; }

    // Both raise System.NullReferenceException without an event system on the object.
    void OnEnable();
    void OnDisable();

    void ProcessFrame();
    // The module's one axis record, reset and filled.
    AxisEventInfo* PrepareAxisInfo(float x, float y, float deadZone);
    // The module's one base record, reset.
    EventInfoBase* PrepareBaseInfo();
    bool IsPointerOverObject(int32_t pointerId) { return false; }
    bool WantsActivation() { return get_isActiveAndEnabled(); }
    void OnDeactivated() {}
    void OnActivated() {}
    // Called on every module every frame, current or not.
    void PollState() {}
    bool IsUsable() { return true; }

    // The first result whose object is live; an empty result when there is none.
    static RaycastResult FirstValidRaycast(ResultList* results);
    static AxisDirection ClassifyMove(float x, float y, float deadZone);
    static AxisDirection ClassifyMove(float x, float y) { return ClassifyMove(x, y, 0.6f); }
    // Null when either is null or they are in different hierarchies.
    static GameObject* NearestCommonAncestor(GameObject* a, GameObject* b);
    // Exits from the old target and enters to the new one, each up to (not including) their
    // nearest common ancestor, deepest first.
    void UpdateHoverTarget(PointerEventInfo* info, GameObject* newTarget);
};
} // namespace Managed::VorunEngine::UIEvents
