#pragma once
// VorunEngine.UIEvents.EventTrigger: receives every UI event and runs the callbacks a scene
// attached to that kind of event, in list order. Main thread.
#include "Managed/EngineApi/core/CoreModuleTypedEvents.h"
#include "Managed/UI/UIEvents/UIEventReceivers.h"

namespace Managed::VorunEngine::UIEvents
{
enum class TriggerEventKind : int32_t
{
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    SelectedUpdate = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    DragCandidate = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16,
};

// The serializable one-argument event over the event record.
struct TriggerCallback : Events::VorunEventOf<TorvicGenericParameter<0>*>
{
    void Construct() { VorunEventOf::Construct(); }
    void Invoke(EventInfoBase* info) { VorunEventOf::Invoke(reinterpret_cast<TorvicGenericParameter<0>*>(info)); }
};

struct TriggerEntry : System::Object
{
    TriggerEventKind eventKind;
    TriggerCallback* callback;

    void Construct();
};

struct EventTrigger : MonoBehaviour
{
    using EntryList = System::Collections::Generic::List<TriggerEntry*>;

    EntryList* m_Entries;

    void Construct() { MonoBehaviour::Construct(); }
    // Made empty on first read.
    EntryList* get_triggers();
    void set_triggers(EntryList* value) { m_Entries = value; }
    // Every entry of the kind whose callback is set, in list order. The count is read at each
    // step, so entries a callback adds or removes are seen at once.
    void Dispatch(TriggerEventKind kind, EventInfoBase* info);

    template <TriggerEventKind Kind, class R> void Receive(R* info) { Dispatch(Kind, info); }
};
} // namespace Managed::VorunEngine::UIEvents
