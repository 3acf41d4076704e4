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

namespace Managed::VorunEngine::UIEvents
{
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

    static inline ReceiverCallDefinition* s_PointerDownCall = nullptr;
    static inline ReceiverCallDefinition* s_PointerClickCall = nullptr;
    static inline ReceiverCallDefinition* s_SelectCall = nullptr;
    static inline ReceiverCallDefinition* s_DeselectCall = nullptr;
    static inline ReceiverCallDefinition* s_MoveCall = nullptr;

    static void StaticConstruct();
    static ReceiverCallDefinition* get_pointerDownCall();
    static ReceiverCallDefinition* get_pointerClickCall();
    static ReceiverCallDefinition* get_selectCall();
    static ReceiverCallDefinition* get_deselectCall();
    static ReceiverCallDefinition* get_moveCall();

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

    // The bodies of the calls.
    static void CallPointerDown(IPointerDownReceiver* receiver, EventInfoBase* info);
    static void CallPointerClick(IPointerClickReceiver* receiver, EventInfoBase* info);
    static void CallSelect(ISelectReceiver* receiver, EventInfoBase* info);
    static void CallDeselect(IDeselectReceiver* receiver, EventInfoBase* info);
    static void CallMove(IMoveReceiver* receiver, EventInfoBase* info);
};
} // namespace Managed::VorunEngine::UIEvents
