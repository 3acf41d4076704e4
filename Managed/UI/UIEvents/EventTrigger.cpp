/*
 * Runs the callbacks attached to an event trigger and registers its classes with the managed
 * runtime. Each receiver interface is bound to an instance of EventTrigger::Receive that carries
 * one event kind; it forwards to Dispatch, which walks the entry list and invokes the callbacks of
 * matching entries. The list is shared state that callbacks may change during the walk, so the
 * loop checks its bounds against the live list. Exceptions are not caught here: one leaves
 * Dispatch at once, and the entries after it do not run.
 */
#include "Managed/UI/UIEvents/EventTrigger.h"

#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIEvents/EventDispatch.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <cstring>

namespace Managed::VorunEngine::UIEvents
{
namespace
{
// Makes a managed string for the attribute constructors below. The length comes from strlen, so
// the text must end in a zero byte.
TorvicString* TriggerString(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
} // namespace

// A new entry reacts to clicks and has an empty callback event, so listeners can be added without
// a null check.
void TriggerEntry::Construct()
{
    eventKind = TriggerEventKind::PointerClick;
    callback = reinterpret_cast<TriggerCallback*>(torvic_object_new(TorvicClassOf<TriggerCallback>()));
    // Checked before Construct, which would otherwise run on a null object.
    if (callback == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    callback->Construct();
}

// Dispatch reads the list through here too, so the first event creates it even if no script has
// asked for it. After set_triggers(nullptr) the next read makes a new empty list.
EventTrigger::EntryList* EventTrigger::get_triggers()
{
    if (m_Entries == nullptr)
        m_Entries = EntryList::New();
    return m_Entries;
}

void EventTrigger::Dispatch(TriggerEventKind kind, EventInfoBase* info)
{
    // The list is held for the whole walk: a callback that calls set_triggers affects the next
    // dispatch, while this one goes on over the old list.
    EntryList* entries = get_triggers();
    // Entries a callback adds wait for the next dispatch; one it removes shortens the walk, so
    // no index runs past the end.
    const int32_t count = entries->get_Count();
    // Both bounds are needed. With entries A, B, C, if A's callback adds D, count stays 3 and D is
    // not visited. If A's callback removes A, the list becomes B, C and index 1 is C, so B is
    // passed over in this dispatch.
    for (int32_t i = 0; i < count && i < entries->get_Count(); ++i)
    {
        TriggerEntry* entry = entries->get_Item(i);
        // A null entry a script put in the list fails as a managed null access, which the
        // dispatcher logs.
        if (entry == nullptr)
            TorvicRaiseNullReference();
        // An entry without a callback is skipped quietly, unlike a null entry, which ends the
        // dispatch.
        if (entry->eventKind == kind && entry->callback != nullptr)
            entry->callback->Invoke(info);
    }
}

using TriggerCallbackBase = TorvicInstanceBase<Events::VorunEventOf<TorvicGenericParameter<0>*>, EventInfoBase*>;
// The C++ type is written over a generic placeholder; the base given here is the event closed over
// EventInfoBase*, which is the type managed code sees. TriggerCallback::Invoke casts the record to
// match.
TORVIC_CLASS(UI::kUIAssembly, TriggerCallback, TriggerCallbackBase, "VorunEngine.UIEvents", "TriggerCallback",
             kTorvicTypeNestedPublic | kTorvicTypeSerializable)
{
    NestedIn<EventTrigger>();
    Constructor<&TriggerCallback::Construct>();
}

// Names and numbers must agree with the enum in the header. A new kind needs a line here and, to
// be dispatched by an event, a VORUN_TRIGGERS line below.
TORVIC_CLASS(UI::kUIAssembly, TriggerEventKind, System::Enum, "VorunEngine.UIEvents", "TriggerEventKind",
             UI::kUIClass | kTorvicTypeSealed)
{
    Value("PointerEnter", TriggerEventKind::PointerEnter);
    Value("PointerExit", TriggerEventKind::PointerExit);
    Value("PointerDown", TriggerEventKind::PointerDown);
    Value("PointerUp", TriggerEventKind::PointerUp);
    Value("PointerClick", TriggerEventKind::PointerClick);
    Value("Drag", TriggerEventKind::Drag);
    Value("Drop", TriggerEventKind::Drop);
    Value("Scroll", TriggerEventKind::Scroll);
    Value("SelectedUpdate", TriggerEventKind::SelectedUpdate);
    Value("Select", TriggerEventKind::Select);
    Value("Deselect", TriggerEventKind::Deselect);
    Value("Move", TriggerEventKind::Move);
    Value("DragCandidate", TriggerEventKind::DragCandidate);
    Value("BeginDrag", TriggerEventKind::BeginDrag);
    Value("EndDrag", TriggerEventKind::EndDrag);
    Value("Submit", TriggerEventKind::Submit);
    Value("Cancel", TriggerEventKind::Cancel);
}

TORVIC_CLASS(UI::kUIAssembly, TriggerEntry, System::Object, "VorunEngine.UIEvents", "TriggerEntry",
             kTorvicTypeNestedPublic | kTorvicTypeSerializable)
{
    // Managed code sees the entry nested in EventTrigger, although the C++ struct stands at
    // namespace scope.
    NestedIn<EventTrigger>();
    Field("eventKind", &TriggerEntry::eventKind);
    Field("callback", &TriggerEntry::callback);
    Constructor<&TriggerEntry::Construct>();
}

// Each receiver operation dispatches its own kind, overridable by a subclass.
#define VORUN_TRIGGERS(Interface, Operation, Kind)                                                                     \
    Implements<Interface>();                                                                                           \
    Virtual<&EventTrigger::Receive<TriggerEventKind::Kind, OperationOf<decltype(&Interface::Operation)>::Record>>(     \
        #Operation)

TORVIC_CLASS(UI::kUIAssembly, EventTrigger, MonoBehaviour, "VorunEngine.UIEvents", "EventTrigger", UI::kUIClass)
{
    Attribute<ComponentMenuAttribute>([](ComponentMenuAttribute* attribute)
                                      { attribute->Construct(TriggerString("Event/Event Trigger")); });
    // The field is private but serialized, and data stored under the former name "delegates" still
    // loads into it.
    Field("m_Entries", &EventTrigger::m_Entries, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<Serialization::FormerlySerializedAsAttribute>(
            [](Serialization::FormerlySerializedAsAttribute* attribute)
            { attribute->Construct(TriggerString("delegates")); });
    Constructor<&EventTrigger::Construct>();
    Method<&EventTrigger::get_triggers>("get_triggers");
    Method<&EventTrigger::set_triggers>("set_triggers");
    Method<&EventTrigger::Dispatch>("Dispatch", kTorvicMethodPrivate);
    // For this line the macro implements IPointerClickReceiver's sibling for entering:
    // HandlePointerEnter becomes Receive with kind PointerEnter, which calls
    // Dispatch(PointerEnter, info). The record type is taken from the interface operation, but
    // nothing ties the kind to the interface: a wrong pair would compile and run the entries of
    // another event.
    VORUN_TRIGGERS(IPointerEnterReceiver, HandlePointerEnter, PointerEnter);
    VORUN_TRIGGERS(IPointerExitReceiver, HandlePointerExit, PointerExit);
    VORUN_TRIGGERS(IPointerDownReceiver, HandlePointerDown, PointerDown);
    VORUN_TRIGGERS(IPointerUpReceiver, HandlePointerUp, PointerUp);
    VORUN_TRIGGERS(IPointerClickReceiver, HandlePointerClick, PointerClick);
    VORUN_TRIGGERS(IDragReceiver, HandleDrag, Drag);
    VORUN_TRIGGERS(IDropReceiver, HandleDrop, Drop);
    VORUN_TRIGGERS(IScrollReceiver, HandleScroll, Scroll);
    VORUN_TRIGGERS(ISelectedUpdateReceiver, HandleSelectedUpdate, SelectedUpdate);
    VORUN_TRIGGERS(ISelectReceiver, HandleSelect, Select);
    VORUN_TRIGGERS(IDeselectReceiver, HandleDeselect, Deselect);
    VORUN_TRIGGERS(IMoveReceiver, HandleMove, Move);
    VORUN_TRIGGERS(IDragCandidateReceiver, HandleDragCandidate, DragCandidate);
    VORUN_TRIGGERS(IBeginDragReceiver, HandleBeginDrag, BeginDrag);
    VORUN_TRIGGERS(IEndDragReceiver, HandleEndDrag, EndDrag);
    VORUN_TRIGGERS(ISubmitReceiver, HandleSubmit, Submit);
    // With this line each of the 17 kinds, 0 to 16, has exactly one receiver operation.
    VORUN_TRIGGERS(ICancelReceiver, HandleCancel, Cancel);
}
#undef VORUN_TRIGGERS
} // namespace Managed::VorunEngine::UIEvents
