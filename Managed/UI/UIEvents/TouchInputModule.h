#pragma once
// VorunEngine.UIEvents.TouchInputModule: the older touch-only module, obsolete but usable in the
// scenes that hold it. Without touch support the left mouse button stands in for a touch. Main
// thread.
#include "Managed/UI/UIEvents/PointerInputModuleBase.h"

namespace Managed::VorunEngine::UIEvents
{
struct TouchInputModule : PointerInputModuleBase
{
    static constexpr const char* kObsoleteNotice =
        "TouchInputModule is no longer required as Touch input is now handled in StandaloneInputModule.";

    bool m_ForceActive;
    Vector2 m_PrevMousePosition;
    Vector2 m_CurrentMousePosition;
    PointerEventInfo* m_ActivePointer;

    void Construct() { PointerInputModuleBase::Construct(); }
    bool get_forceModuleActive() { return m_ForceActive; }
    void set_forceModuleActive(bool value) { m_ForceActive = value; }
    // Obsolete alias of forceModuleActive.
    bool get_allowActivationOnStandalone() { return m_ForceActive; }
    void set_allowActivationOnStandalone(bool value) { m_ForceActive = value; }
    void PollState();
    bool IsUsable();
    bool UsesSimulatedTouches();
    bool WantsActivation();
    void ProcessFrame();
    void SimulateTouchesWithMouse();
    void OnDeactivated() { ResetPointers(); }
    TorvicString* ToString();
};
} // namespace Managed::VorunEngine::UIEvents
