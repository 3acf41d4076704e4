#pragma once
// Serializable events and their listener calls (namespace VorunEngine.Events). Events are made,
// changed and invoked on the main thread; nothing here locks. The one atomic step is the
// compare-and-swap that replaces a call's callback.
#include "Managed/EngineApi/core/CoreModuleDelegateField.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed::VorunEngine::Events
{
using CallArguments = TorvicArrayOf<System::Object*>;

// A callback without arguments and without result.
struct ListenerDelegate : System::MulticastDelegate
{
    void Invoke();
};

struct ListenerCallBase : System::Object
{
    void Construct() {}
    // System.ArgumentNullException for a null target, else for a null method.
    void Construct(System::Object* target, System::Reflection::MethodInfo* method);
    void Invoke(CallArguments* arguments);
    bool Find(System::Object* target, System::Reflection::MethodInfo* method);
    // Whether the callback may run: a static method always, an engine object only while its
    // native object exists, any other target always. System.NullReferenceException for null.
    static bool TargetPermitsCall(System::Delegate* callback);
    // System.ArgumentException unless the element is null or an instance of `expected`.
    static void CheckArgumentType(TorvicClass* expected, System::Object* element);

  protected:
    // System.NullReferenceException for a null array, System.ArgumentException for another length.
    static void CheckArgumentCount(CallArguments* arguments, int32_t count);
    // The class of a call's m_Callback field.
    static TorvicClass* CallbackClassOf(TorvicClass* callClass);
    // A callback of that class for the method on the target; System.ArgumentException when the
    // method does not fit it.
    static System::Delegate* BindCallback(TorvicClass* callbackClass, System::Object* target,
                                          System::Reflection::MethodInfo* method);
    // Combines the callback into the field, or removes it, by compare-and-swap, again when another
    // writer got in between. A result of another class raises System.InvalidCastException.
    template <class Field>
    static void SwapCallback(Field*& field, TorvicClass* callbackClass, System::Delegate* callback, bool combine)
    {
        SwapDelegateField(field, callbackClass,
                          [callback, combine](Field* current) {
                              return combine ? System::Delegate::Combine(current, callback)
                                             : System::Delegate::Remove(current, callback);
                          });
    }
    // The callback's target is this very object and its method record equals `method`.
    // System.NullReferenceException for a null callback.
    static bool CallbackMatches(System::Delegate* callback, System::Object* target,
                                System::Reflection::MethodInfo* method);
};

// A System.Type array of these classes, in order.
TorvicArrayOf<System::Type*>* TypeListOf(TorvicClass* const* classes, size_t count);

// The runtime call of an argument-less callback.
struct ListenerCall : ListenerCallBase
{
    ListenerDelegate* m_Callback;

    void Construct(System::Object* target, System::Reflection::MethodInfo* method);
    void Construct(ListenerDelegate* callback);
    void AddCallback(ListenerDelegate* callback);
    void RemoveCallback(ListenerDelegate* callback);
    void Invoke(CallArguments* arguments) { Invoke(); }
    void Invoke();
    // The callback's target is this very object and its method record equals `method`.
    bool Find(System::Object* target, System::Reflection::MethodInfo* method);
};

using CallList = System::Collections::Generic::List<ListenerCallBase*>;

// The runtime calls of one event: the stored part, then the added part, and the snapshot that
// invokers walk. The three lists live as long as the event.
struct ListenerCallList : System::Object
{
    CallList* m_StoredPart;
    CallList* m_AddedPart;
    CallList* m_InvokeSnapshot;
    bool m_SnapshotStale;

    void Construct();
    void AppendStoredCall(ListenerCallBase* call);
    void AddListener(ListenerCallBase* call);
    // Every added call that Find matches; the stored part is never touched.
    void RemoveListener(System::Object* target, System::Reflection::MethodInfo* method);
    void DropStoredPart();
    // Refilled in place only when stale; always the same list object.
    CallList* TakeInvokeSnapshot();
};

struct StoredCall;
struct StoredCallGroup;
enum class StoredCallMode : int32_t;

struct VorunEventBase : System::Object
{
    ListenerCallList* m_CallList;
    StoredCallGroup* m_StoredCallGroup;
    TorvicString* m_EventTypeName;
    bool m_StoredCallsDirty;

    void Construct();
    void AppendAddedCall(ListenerCallBase* call) { m_CallList->AddListener(call); }
    void RemoveListener(System::Object* target, System::Reflection::MethodInfo* method)
    {
        m_CallList->RemoveListener(target, method);
    }
    // RefreshStoredCalls, then the snapshot.
    CallList* CollectCallsForInvoke();
    // Builds the stored calls when they are dirty. A build that failed part-way is retried on an
    // emptied stored part, so no call is appended twice.
    void RefreshStoredCalls();
    void MarkStoredCallsDirty();
    void OnBeforeSerialize() {}
    void OnAfterDeserialize();
    // The object's default text, a blank and the full name of the event's own class.
    TorvicString* ToString();
    System::Reflection::MethodInfo* ResolveStoredCallMethod(StoredCall* call);
    System::Reflection::MethodInfo* ResolveStoredCallMethod(TorvicString* name, System::Object* target,
                                                            StoredCallMode mode, System::Type* argumentType);
    // The most derived class of the target, below System.Object, with an instance method of
    // this name whose parameters fit the types (flags 52, default binder) and agree with them
    // in being primitive. System.NullReferenceException for a null target.
    static System::Reflection::MethodInfo* LookUpInstanceMethod(System::Object* target, TorvicString* name,
                                                                TorvicArrayOf<System::Type*>* types);
    System::Reflection::MethodInfo* FindEventMethod(TorvicString* name, System::Object* target);
    ListenerCallBase* CreateCall(System::Object* target, System::Reflection::MethodInfo* method);
};

// The event without arguments.
struct VorunEvent : VorunEventBase
{
    CallArguments* m_ArgumentArray;

    void Construct();
    void AddListener(ListenerDelegate* callback) { AppendAddedCall(WrapCallback(callback)); }
    // Runs every call of the snapshot in order; the count is read again before every entry, and
    // an exception of a call ends the invoke and reaches the caller.
    void Invoke();
    static ListenerCall* WrapCallback(ListenerDelegate* callback);
    System::Reflection::MethodInfo* FindEventMethod(TorvicString* name, System::Object* target);
    ListenerCallBase* CreateCall(System::Object* target, System::Reflection::MethodInfo* method);
};
} // namespace Managed::VorunEngine::Events

namespace Managed::VorunEngine
{
struct DelegateUtility : System::Object
{
    // Raises what the class library raises when the method cannot be bound.
    static System::Delegate* CreateDelegate(System::Reflection::MethodInfo* method, System::Type* type,
                                            System::Object* target);
    // System.NullReferenceException for a null delegate.
    static System::Reflection::MethodInfo* GetMethodInfo(System::Delegate* callback);
    static System::Delegate* CreateDelegate(System::Type* type, System::Reflection::MethodInfo* method);
};
} // namespace Managed::VorunEngine
