#pragma once
// VorunEngine.UI.ToggleGroup: the enabled toggles that act as radio buttons. Turning one on turns
// the others off; unless every member may be off, the last one on stays on. Main thread.
#include "Managed/UI/UIEvents/UIComponentBase.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed::VorunEngine::UI
{
struct Toggle;

struct ToggleGroup : UIEvents::UIComponentBase
{
    using ToggleList = System::Collections::Generic::List<Toggle*>;

    bool m_AllowNone;
    // In the order they joined.
    ToggleList* members;

    void Construct();
    bool get_allowNone() { return m_AllowNone; }
    void set_allowNone(bool value) { m_AllowNone = value; }
    void AddMember(Toggle* toggle);
    void RemoveMember(Toggle* toggle);
    // System.ArgumentException for a toggle that is null or not a member; nothing is turned off
    // then.
    void OnMemberTurnedOn(Toggle* toggle);
    void CheckMember(Toggle* toggle);
    bool AnyOn();
    // The members that are on now, in list order.
    ToggleList* OnMembers();
    // Every member ends off, also where none being on is not allowed.
    void TurnAllOff();
};
} // namespace Managed::VorunEngine::UI
