/*
 * Delivers UI events to the components of an object that implement the matching receiver
 * interface. StaticConstruct makes one delegate for each kind of event, and Execute collects the
 * willing components into a pooled list and invokes the delegate on each. ExecuteUpwards repeats
 * that from an object through its parents until one handles the event, while FindReceiverUpwards
 * only looks for such an object. The walks and the queries share the same acceptance test, so they
 * agree on what counts as a receiver. The registrations at the end expose the delegates and their
 * targets by managed name.
 */
#include "Managed/UI/UIEvents/EventDispatch.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <string>

namespace Managed::VorunEngine::UIEvents
{
namespace
{
using UI::ObjectChecks::Live;
using Receivers = UI::PooledLists<IUIEventReceiver*>;
using Components = UI::PooledLists<Component*>;
using Transforms = UI::PooledLists<Transform*>;

// Gives the full name with a dot between, such as VorunEngine.UIEvents.AxisEventInfo, for use in
// error messages.
std::string ClassName(const TorvicClass* klass) { return std::string(klass->namespaze) + "." + klass->name; }
} // namespace

void EventDispatch::StaticConstruct()
{
    // The first field stands for all of them, since they are filled together. A second run returns
    // here, so delegates already handed out stay the ones in the fields.
    if (s_PointerEnterCall != nullptr)
        return;
    s_PointerEnterCall = NewCall<&IPointerEnterReceiver::HandlePointerEnter>();
    s_PointerExitCall = NewCall<&IPointerExitReceiver::HandlePointerExit>();
    s_PointerDownCall = NewCall<&IPointerDownReceiver::HandlePointerDown>();
    s_PointerUpCall = NewCall<&IPointerUpReceiver::HandlePointerUp>();
    s_PointerClickCall = NewCall<&IPointerClickReceiver::HandlePointerClick>();
    s_DragCandidateCall = NewCall<&IDragCandidateReceiver::HandleDragCandidate>();
    s_BeginDragCall = NewCall<&IBeginDragReceiver::HandleBeginDrag>();
    s_DragCall = NewCall<&IDragReceiver::HandleDrag>();
    s_EndDragCall = NewCall<&IEndDragReceiver::HandleEndDrag>();
    s_DropCall = NewCall<&IDropReceiver::HandleDrop>();
    s_ScrollCall = NewCall<&IScrollReceiver::HandleScroll>();
    s_SelectedUpdateCall = NewCall<&ISelectedUpdateReceiver::HandleSelectedUpdate>();
    s_SelectCall = NewCall<&ISelectReceiver::HandleSelect>();
    s_DeselectCall = NewCall<&IDeselectReceiver::HandleDeselect>();
    s_MoveCall = NewCall<&IMoveReceiver::HandleMove>();
    s_SubmitCall = NewCall<&ISubmitReceiver::HandleSubmit>();
    s_CancelCall = NewCall<&ICancelReceiver::HandleCancel>();
}

// Builds the delegate for one receiver interface around a given method. Only the method is set
// here, no target object: the receiver is passed as an argument when Execute invokes it.
ReceiverCallDefinition* EventDispatch::NewCall(TorvicClass* receiver, const TorvicMethod* method)
{
    // Closes the generic delegate class over the receiver type, so each interface gets a delegate
    // class of its own.
    TorvicClass* callClass = torvic_class_inflate(TorvicClassOf<ReceiverCallDefinition>(), &receiver, 1);
    auto* call = reinterpret_cast<ReceiverCallDefinition*>(torvic_object_new(callClass));
    if (call == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    call->method = method;
    return call;
}

// Reports a record of the wrong class, naming first the class that came and then the one wanted.
// The record must not be null, because its class is read for the message.
void EventDispatch::RaiseWrongRecord(EventInfoBase* info, TorvicClass* wanted)
{
    const std::string message =
        "Invalid type: " + ClassName(info->klass) + " passed to event expecting " + ClassName(wanted);
    TorvicThrow(TorvicClassOf<System::ArgumentException>(), message.c_str());
}

// Decides whether one component takes part: it must implement the receiver interface and, if it is
// a live Behaviour, also be enabled on an active object.
bool EventDispatch::ShouldReceive(Component* component, TorvicClass* receiver)
{
    if (component == nullptr || !torvic_class_is_assignable_from(receiver, component->klass))
        return false;
    // Only a Behaviour has an enabled state to ask for, and Live is checked before asking. Other
    // components are accepted by their class alone.
    if (torvic_class_is_assignable_from(TorvicClassOf<Behaviour>(), component->klass) && Live(component))
        return static_cast<Behaviour*>(component)->get_isActiveAndEnabled();
    return true;
}

// Appends to results without clearing it, so the caller must pass an empty list to get this
// target's receivers only. A null list raises even when the target would have given nothing.
void EventDispatch::CollectReceivers(GameObject* target, ReceiverList* results, TorvicClass* receiver)
{
    if (results == nullptr)
        TorvicThrow(TorvicClassOf<System::ArgumentNullException>(), "results");
    // A dead or inactive target has no receivers; this is no error, and the list is left as it
    // was.
    if (!Live(target) || !target->get_activeInHierarchy())
        return;
    // Borrowed from the pool for this call and given back at the end, which saves making a new
    // list for every event.
    ComponentList* components = Components::Get();
    target->GetComponents<Component>(components);
    for (int32_t i = 0; i < components->get_Count(); ++i)
    {
        Component* component = components->get_Item(i);
        // Receivers keep the order in which GetComponents listed them, and Execute calls them in
        // that order.
        if (ShouldReceive(component, receiver))
            results->Add(reinterpret_cast<IUIEventReceiver*>(component));
    }
    Components::Release(components);
}

// Answers whether Execute would find a receiver on this target, by the same collection but without
// calling any of them.
bool EventDispatch::CanReceive(GameObject* target, TorvicClass* receiver)
{
    ReceiverList* list = Receivers::Get();
    CollectReceivers(target, list, receiver);
    const bool found = list->get_Count() > 0;
    Receivers::Release(list);
    return found;
}

bool EventDispatch::Execute(GameObject* target, EventInfoBase* info, ReceiverCallDefinition* call,
                            TorvicClass* receiver)
{
    ReceiverList* list = Receivers::Get();
    // The receivers are settled before the first one runs. One that an earlier receiver disables
    // during the event is still called, because ShouldReceive is not asked again.
    CollectReceivers(target, list, receiver);
    // The count is read each step: a receiver cannot change this list, but nothing is assumed.
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        IUIEventReceiver* entry = list->get_Item(i);
        // The try stands inside the loop so that a managed exception ends one receiver only. With
        // two receivers of which the first raises, its exception is logged, the second still runs
        // and the result is true.
        try
        {
            System::TorvicInvokeDelegate(call, entry, info);
        }
        catch (const TorvicManagedException& e)
        {
            Debug::LogException(reinterpret_cast<System::Exception*>(e.GetObject()));
        }
    }
    // Read before the list goes back to the pool, since its contents are no longer this call's
    // afterwards.
    const int32_t count = list->get_Count();
    Receivers::Release(list);
    // True means that a receiver was found, not that it succeeded: one that raised counts as well.
    return count > 0;
}

// Fills chain with the transforms from root up to the topmost parent, root first.
void EventDispatch::CollectAncestorChain(GameObject* root, TransformList* chain)
{
    if (chain == nullptr)
        TorvicThrow(TorvicClassOf<System::NullReferenceException>(), nullptr);
    // Cleared before root is checked, so a dead root leaves an empty chain and not the entries of
    // an earlier walk.
    chain->Clear();
    if (!Live(root))
        return;
    for (Transform* t = root->get_transform(); t != nullptr; t = t->get_parent())
        chain->Add(t);
}

// Returns the nearest object, starting with root itself, that had a receiver for the event, or
// null if none had. For a text inside a button, a click finds nothing on the text, moves on to the
// button, runs there and returns the button.
GameObject* EventDispatch::ExecuteUpwards(GameObject* root, EventInfoBase* info, ReceiverCallDefinition* call,
                                          TorvicClass* receiver)
{
    // Each walk has its own chain, so an upward execution started by a receiver leaves this one's alone.
    TransformList* chain = Transforms::Get();
    // The path is fixed before any receiver runs, so one that changes parents during the event
    // does not redirect this walk.
    CollectAncestorChain(root, chain);
    GameObject* handled = nullptr;
    // Stops at the first object that handled the event; those further up do not get it.
    for (int32_t i = 0; i < chain->get_Count() && handled == nullptr; ++i)
    {
        GameObject* candidate = chain->get_Item(i)->get_gameObject();
        if (Execute(candidate, info, call, receiver))
            handled = candidate;
    }
    Transforms::Release(chain);
    return handled;
}

// The same search as ExecuteUpwards without running anything. No receiver can change the hierarchy
// on the way, so it follows the parents directly and needs no chain.
GameObject* EventDispatch::FindReceiverUpwards(GameObject* root, TorvicClass* receiver)
{
    if (!Live(root))
        return nullptr;
    for (Transform* t = root->get_transform(); t != nullptr; t = t->get_parent())
    {
        GameObject* candidate = t->get_gameObject();
        // An inactive object fails this test, but the walk goes on and may still end at an active
        // parent.
        if (CanReceive(candidate, receiver))
            return candidate;
    }
    return nullptr;
}

// The suffix in the managed name gives the number of type parameters, here one: the receiver
// interface.
TORVIC_CLASS(UI::kUIAssembly, ReceiverCallDefinition, System::MulticastDelegate, "VorunEngine.UIEvents",
             "ReceiverCall`1", UI::kUIClass | kTorvicTypeSealed)
{
    // Marks the class as the open generic that NewCall closes over each receiver type.
    SetGenericDefinition();
    Method<&ReceiverCallDefinition::Invoke>("Invoke");
}

// Abstract and sealed together are how the runtime's metadata describes a static class: it can be
// neither created nor derived from.
TORVIC_CLASS(UI::kUIAssembly, EventDispatch, System::Object, "VorunEngine.UIEvents", "EventDispatch",
             UI::kUIClass | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    // The fields are registered as private under names without the prefix; the getters registered
    // below are the way to read them.
    StaticField("pointerEnterCall", &EventDispatch::s_PointerEnterCall, kTorvicFieldPrivate);
    StaticField("pointerExitCall", &EventDispatch::s_PointerExitCall, kTorvicFieldPrivate);
    StaticField("pointerDownCall", &EventDispatch::s_PointerDownCall, kTorvicFieldPrivate);
    StaticField("pointerUpCall", &EventDispatch::s_PointerUpCall, kTorvicFieldPrivate);
    StaticField("pointerClickCall", &EventDispatch::s_PointerClickCall, kTorvicFieldPrivate);
    StaticField("dragCandidateCall", &EventDispatch::s_DragCandidateCall, kTorvicFieldPrivate);
    StaticField("beginDragCall", &EventDispatch::s_BeginDragCall, kTorvicFieldPrivate);
    StaticField("dragCall", &EventDispatch::s_DragCall, kTorvicFieldPrivate);
    StaticField("endDragCall", &EventDispatch::s_EndDragCall, kTorvicFieldPrivate);
    StaticField("dropCall", &EventDispatch::s_DropCall, kTorvicFieldPrivate);
    StaticField("scrollCall", &EventDispatch::s_ScrollCall, kTorvicFieldPrivate);
    StaticField("selectedUpdateCall", &EventDispatch::s_SelectedUpdateCall, kTorvicFieldPrivate);
    StaticField("selectCall", &EventDispatch::s_SelectCall, kTorvicFieldPrivate);
    StaticField("deselectCall", &EventDispatch::s_DeselectCall, kTorvicFieldPrivate);
    StaticField("moveCall", &EventDispatch::s_MoveCall, kTorvicFieldPrivate);
    StaticField("submitCall", &EventDispatch::s_SubmitCall, kTorvicFieldPrivate);
    StaticField("cancelCall", &EventDispatch::s_CancelCall, kTorvicFieldPrivate);
    // Lets the runtime run StaticConstruct as the class's static constructor, which fills the
    // fields above.
    StaticConstructor<&EventDispatch::StaticConstruct>();
    Method<&EventDispatch::get_pointerEnterCall>("get_pointerEnterCall");
    Method<&EventDispatch::get_pointerExitCall>("get_pointerExitCall");
    Method<&EventDispatch::get_pointerDownCall>("get_pointerDownCall");
    Method<&EventDispatch::get_pointerUpCall>("get_pointerUpCall");
    Method<&EventDispatch::get_pointerClickCall>("get_pointerClickCall");
    Method<&EventDispatch::get_dragCandidateCall>("get_dragCandidateCall");
    Method<&EventDispatch::get_beginDragCall>("get_beginDragCall");
    Method<&EventDispatch::get_dragCall>("get_dragCall");
    Method<&EventDispatch::get_endDragCall>("get_endDragCall");
    Method<&EventDispatch::get_dropCall>("get_dropCall");
    Method<&EventDispatch::get_scrollCall>("get_scrollCall");
    Method<&EventDispatch::get_selectedUpdateCall>("get_selectedUpdateCall");
    Method<&EventDispatch::get_selectCall>("get_selectCall");
    Method<&EventDispatch::get_deselectCall>("get_deselectCall");
    Method<&EventDispatch::get_moveCall>("get_moveCall");
    Method<&EventDispatch::get_submitCall>("get_submitCall");
    Method<&EventDispatch::get_cancelCall>("get_cancelCall");
    Method<&EventDispatch::CollectAncestorChain>("CollectAncestorChain");
    // From here on, each entry is Forward built for one receiver method. Every kind of event thus
    // has a method with its own managed name, private like the delegate fields. A new kind of
    // event needs its line here as well as a field, a getter and a NewCall.
    Method<&EventDispatch::Forward<&IPointerEnterReceiver::HandlePointerEnter>>("CallPointerEnter",
                                                                                kTorvicMethodPrivate);
    Method<&EventDispatch::Forward<&IPointerExitReceiver::HandlePointerExit>>("CallPointerExit", kTorvicMethodPrivate);
    Method<&EventDispatch::Forward<&IPointerDownReceiver::HandlePointerDown>>("CallPointerDown", kTorvicMethodPrivate);
    Method<&EventDispatch::Forward<&IPointerUpReceiver::HandlePointerUp>>("CallPointerUp", kTorvicMethodPrivate);
    Method<&EventDispatch::Forward<&IPointerClickReceiver::HandlePointerClick>>("CallPointerClick",
                                                                                kTorvicMethodPrivate);
    Method<&EventDispatch::Forward<&IDragCandidateReceiver::HandleDragCandidate>>("CallDragCandidate",
                                                                                  kTorvicMethodPrivate);
    Method<&EventDispatch::Forward<&IBeginDragReceiver::HandleBeginDrag>>("CallBeginDrag", kTorvicMethodPrivate);
    Method<&EventDispatch::Forward<&IDragReceiver::HandleDrag>>("CallDrag", kTorvicMethodPrivate);
    Method<&EventDispatch::Forward<&IEndDragReceiver::HandleEndDrag>>("CallEndDrag", kTorvicMethodPrivate);
    Method<&EventDispatch::Forward<&IDropReceiver::HandleDrop>>("CallDrop", kTorvicMethodPrivate);
    Method<&EventDispatch::Forward<&IScrollReceiver::HandleScroll>>("CallScroll", kTorvicMethodPrivate);
    Method<&EventDispatch::Forward<&ISelectedUpdateReceiver::HandleSelectedUpdate>>("CallSelectedUpdate",
                                                                                    kTorvicMethodPrivate);
    Method<&EventDispatch::Forward<&ISelectReceiver::HandleSelect>>("CallSelect", kTorvicMethodPrivate);
    Method<&EventDispatch::Forward<&IDeselectReceiver::HandleDeselect>>("CallDeselect", kTorvicMethodPrivate);
    Method<&EventDispatch::Forward<&IMoveReceiver::HandleMove>>("CallMove", kTorvicMethodPrivate);
    Method<&EventDispatch::Forward<&ISubmitReceiver::HandleSubmit>>("CallSubmit", kTorvicMethodPrivate);
    Method<&EventDispatch::Forward<&ICancelReceiver::HandleCancel>>("CallCancel", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::UIEvents
