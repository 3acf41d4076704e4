#pragma once
// VorunEngine.UI.Toggle: an on/off selectable. A click or submit flips the flag, fades the check
// graphic in or out and raises the change event; toggles of one group act as radio buttons.
// Main thread.
#include "Managed/EngineApi/core/CoreModuleTypedEvents.h"
#include "Managed/UI/UIRebuildTarget.h"
#include "Managed/UI/UISelectable.h"

namespace Managed::VorunEngine::UI
{
struct ToggleGroup;

enum class ToggleEffect : int32_t
{
    // The check graphic's alpha jumps.
    None = 0,
    // It fades over 0.1 seconds.
    Fade = 1,
};

// Toggle/ToggleChangedEvent: raised with the new state.
struct ToggleChangedEvent : Events::VorunEventOf<bool>
{
    void Construct() { Events::VorunEventOf<bool>::Construct(); }
};

struct Toggle : Selectable
{
    ToggleEffect effect;
    Graphic* graphic;
    ToggleGroup* m_Group;
    ToggleChangedEvent* onValueChanged;
    bool m_IsOn;

    void Construct();
    bool get_isOn() { return m_IsOn; }
    void set_isOn(bool value) { SetOn(value, true); }
    ToggleGroup* get_group() { return m_Group; }
    void set_group(ToggleGroup* value);
    // Applies the group's rules; raises the change event when told to.
    void SetOn(bool value, bool notify);
    void JoinGroup(ToggleGroup* newGroup, bool store);
    void ShowState(bool instant);
    void Flip();
    void HandlePointerClick(UIEvents::PointerEventInfo* info);
    void HandleSubmit(UIEvents::EventInfoBase* info) { Flip(); }

    void Rebuild(RebuildStage stage) {}
    void OnLayoutRebuilt() {}
    void OnGraphicRebuilt() {}
    Transform* get_transform() { return Component::get_transform(); }

    void OnEnable();
    void OnDisable();
    void Start() { ShowState(true); }
    void OnDidApplyAnimationProperties();
};
} // namespace Managed::VorunEngine::UI
