#pragma once
// VorunEngine.UIEvents.EventDispatch: finds the components of a game object that implement a
// receiver interface and calls them, on one object or on the nearest object up the hierarchy that
// has one. Every receiver call is isolated: its exception is logged and the others still run.
// Main thread; the pools are unsynchronised.
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Managed/UI/UIEvents/UIEventReceivers.h"
#include "Managed/UI/UIPooledLists.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"

#include <type_traits>

namespace Managed::VorunEngine::UIEvents
{
// The receiver interface and record type of a receiver operation.
template <class M> struct OperationOf;
template <class T, class R> struct OperationOf<void (T::*)(R*)>
{
    using Receiver = T;
    using Record = R;
};

// A call of one receiver: (receiver, record). One layout for every receiver interface.
template <class T> struct ReceiverCall : System::MulticastDelegate
{
    void Invoke(T receiver, EventInfoBase* info) { System::TorvicInvokeDelegate(this, receiver, info); }
};
using ReceiverCallDefinition = ReceiverCall<TorvicGenericParameter<0>*>;

struct EventDispatch : System::Object
{
    using ReceiverList = System::Collections::Generic::List<IUIEventReceiver*>;
    using ComponentList = System::Collections::Generic::List<Component*>;
    using TransformList = System::Collections::Generic::List<Transform*>;

    static inline ReceiverCallDefinition* s_PointerEnterCall = nullptr;
    static inline ReceiverCallDefinition* s_PointerExitCall = nullptr;
    static inline ReceiverCallDefinition* s_PointerDownCall = nullptr;
    static inline ReceiverCallDefinition* s_PointerUpCall = nullptr;
    static inline ReceiverCallDefinition* s_PointerClickCall = nullptr;
    static inline ReceiverCallDefinition* s_DragCandidateCall = nullptr;
    static inline ReceiverCallDefinition* s_BeginDragCall = nullptr;
    static inline ReceiverCallDefinition* s_DragCall = nullptr;
    static inline ReceiverCallDefinition* s_EndDragCall = nullptr;
    static inline ReceiverCallDefinition* s_DropCall = nullptr;
    static inline ReceiverCallDefinition* s_ScrollCall = nullptr;
    static inline ReceiverCallDefinition* s_SelectedUpdateCall = nullptr;
    static inline ReceiverCallDefinition* s_SelectCall = nullptr;
    static inline ReceiverCallDefinition* s_DeselectCall = nullptr;
    static inline ReceiverCallDefinition* s_MoveCall = nullptr;
    static inline ReceiverCallDefinition* s_SubmitCall = nullptr;
    static inline ReceiverCallDefinition* s_CancelCall = nullptr;

    static void StaticConstruct();
    // The calls, one per receiver interface, in the dispatcher's order.
    static ReceiverCallDefinition* get_pointerEnterCall() { return Ready(s_PointerEnterCall); }
    static ReceiverCallDefinition* get_pointerExitCall() { return Ready(s_PointerExitCall); }
    static ReceiverCallDefinition* get_pointerDownCall() { return Ready(s_PointerDownCall); }
    static ReceiverCallDefinition* get_pointerUpCall() { return Ready(s_PointerUpCall); }
    static ReceiverCallDefinition* get_pointerClickCall() { return Ready(s_PointerClickCall); }
    static ReceiverCallDefinition* get_dragCandidateCall() { return Ready(s_DragCandidateCall); }
    static ReceiverCallDefinition* get_beginDragCall() { return Ready(s_BeginDragCall); }
    static ReceiverCallDefinition* get_dragCall() { return Ready(s_DragCall); }
    static ReceiverCallDefinition* get_endDragCall() { return Ready(s_EndDragCall); }
    static ReceiverCallDefinition* get_dropCall() { return Ready(s_DropCall); }
    static ReceiverCallDefinition* get_scrollCall() { return Ready(s_ScrollCall); }
    static ReceiverCallDefinition* get_selectedUpdateCall() { return Ready(s_SelectedUpdateCall); }
    static ReceiverCallDefinition* get_selectCall() { return Ready(s_SelectCall); }
    static ReceiverCallDefinition* get_deselectCall() { return Ready(s_DeselectCall); }
    static ReceiverCallDefinition* get_moveCall() { return Ready(s_MoveCall); }
    static ReceiverCallDefinition* get_submitCall() { return Ready(s_SubmitCall); }
    static ReceiverCallDefinition* get_cancelCall() { return Ready(s_CancelCall); }

    // The record as R; System.ArgumentException naming both types for another record type,
    // System.NullReferenceException for null.
    template <class R> static R* CastInfo(EventInfoBase* info)
    {
        if (info == nullptr)
            TorvicRaiseNullReference();
        if (!torvic_class_is_assignable_from(TorvicClassOf<R>(), info->klass))
            RaiseWrongRecord(info, TorvicClassOf<R>());
        return static_cast<R*>(info);
    }

    template <class T> static bool ShouldReceive(Component* component)
    {
        return ShouldReceive(component, TorvicClassOf<T>());
    }
    // The receivers of T on a live, active object, in the engine's component order.
    template <class T> static void CollectReceivers(GameObject* target, ReceiverList* results)
    {
        CollectReceivers(target, results, TorvicClassOf<T>());
    }
    template <class T> static bool CanReceive(GameObject* target) { return CanReceive(target, TorvicClassOf<T>()); }
    // True when receivers were found, whether or not their calls succeeded.
    template <class T> static bool Execute(GameObject* target, EventInfoBase* info, ReceiverCallDefinition* call)
    {
        return Execute(target, info, call, TorvicClassOf<T>());
    }
    // The first object from the root upwards whose receivers were called, or null.
    template <class T>
    static GameObject* ExecuteUpwards(GameObject* root, EventInfoBase* info, ReceiverCallDefinition* call)
    {
        return ExecuteUpwards(root, info, call, TorvicClassOf<T>());
    }
    template <class T> static GameObject* FindReceiverUpwards(GameObject* root)
    {
        return FindReceiverUpwards(root, TorvicClassOf<T>());
    }
    static void CollectAncestorChain(GameObject* root, TransformList* chain);

    // The untyped forms the templates share.
    [[noreturn]] static void RaiseWrongRecord(EventInfoBase* info, TorvicClass* wanted);
    static bool ShouldReceive(Component* component, TorvicClass* receiver);
    static void CollectReceivers(GameObject* target, ReceiverList* results, TorvicClass* receiver);
    static bool CanReceive(GameObject* target, TorvicClass* receiver);
    static bool Execute(GameObject* target, EventInfoBase* info, ReceiverCallDefinition* call, TorvicClass* receiver);
    static GameObject* ExecuteUpwards(GameObject* root, EventInfoBase* info, ReceiverCallDefinition* call,
                                      TorvicClass* receiver);
    static GameObject* FindReceiverUpwards(GameObject* root, TorvicClass* receiver);
    static ReceiverCallDefinition* NewCall(TorvicClass* receiver, const TorvicMethod* method);
    template <auto Operation> static ReceiverCallDefinition* NewCall()
    {
        return NewCall(TorvicClassOf<typename OperationOf<decltype(Operation)>::Receiver>(),
                       TorvicMethodOf<&Forward<Operation>>());
    }

    static ReceiverCallDefinition* Ready(ReceiverCallDefinition* const& call)
    {
        StaticConstruct();
        return call;
    }
    // The body of a call: the record as the operation's record type (the base record passes
    // unchanged), then the receiver's operation.
    template <auto Operation>
    static void Forward(typename OperationOf<decltype(Operation)>::Receiver* receiver, EventInfoBase* info)
    {
        using R = typename OperationOf<decltype(Operation)>::Record;
        if constexpr (std::is_same_v<R, EventInfoBase>)
            TorvicCallVirtual<Operation>(receiver, info);
        else
            TorvicCallVirtual<Operation>(receiver, CastInfo<R>(info));
    }
};
} // namespace Managed::VorunEngine::UIEvents
