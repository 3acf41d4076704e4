/*
 * Keeps an event's listeners and calls them. Calls come from two sources: stored ones, which
 * StoredCallGroup rebuilds from serialized data, and ones added at run time. ListenerCallList
 * holds both parts and merges them into a snapshot that VorunEvent::Invoke walks. Two flags put
 * off the work: m_StoredCallsDirty asks for the stored part to be rebuilt, m_SnapshotStale for the
 * merge, and a change to either part must set the second. Stored methods are found by name and
 * parameter types through ResolveStoredCallMethod, and delegates are bound through
 * DelegateUtility.
 */
#include "Managed/EngineApi/core/CoreModuleEvents.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleDelegateField.h"
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/EngineApi/core/CoreModuleStoredCalls.h"
#include "Managed/EngineApi/internals/SharedInternalsFormatUtility.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"

#include <initializer_list>

namespace Managed::VorunEngine
{
using System::Reflection::MethodInfo;

// The arguments are reordered for the class library. The final true makes a method that does not
// fit the delegate type raise an exception instead of giving null.
System::Delegate* DelegateUtility::CreateDelegate(MethodInfo* method, System::Type* type, System::Object* target)
{
    return System::Delegate::CreateDelegate(type, target, method, true);
}

// Compare the result with Equals, as CallbackMatches does, not by address.
MethodInfo* DelegateUtility::GetMethodInfo(System::Delegate* callback)
{
    if (callback == nullptr)
        TorvicRaiseNullReference();
    return MethodInfo::New(callback->method);
}

// Binds no target, unlike the overload above; note that the type comes first here.
System::Delegate* DelegateUtility::CreateDelegate(System::Type* type, MethodInfo* method)
{
    return System::Delegate::CreateDelegate(type, method);
}

TORVIC_CLASS(kCoreModuleAssembly, DelegateUtility, System::Object, "VorunEngine", "DelegateUtility",
             kCoreModuleStaticClass)
{
    Method<static_cast<System::Delegate* (*)(MethodInfo*, System::Type*, System::Object*)>(
        &DelegateUtility::CreateDelegate)>("CreateDelegate");
    Method<&DelegateUtility::GetMethodInfo>("GetMethodInfo");
    Method<static_cast<System::Delegate* (*)(System::Type*, MethodInfo*)>(&DelegateUtility::CreateDelegate)>(
        "CreateDelegate");
}
} // namespace Managed::VorunEngine

namespace Managed::VorunEngine::Events
{
namespace
{
// For a class known only at run time, where the TypeOf template needs the type at compile time.
System::Type* TypeOf(TorvicClass* klass) { return static_cast<System::Type*>(torvic_class_get_system_type(klass)); }

// Raises OutOfMemoryException rather than returning null. It runs no constructor, so callers must
// call Construct on the result.
template <class T> T* New()
{
    T* object = reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>()));
    if (object == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    return object;
}

} // namespace

void ListenerDelegate::Invoke() { System::TorvicInvokeDelegate(this); }

// Only checks its arguments and stores nothing; the derived class binds them. A method without a
// target therefore cannot come in this way, only as a finished delegate.
void ListenerCallBase::Construct(System::Object* target, MethodInfo* method)
{
    if (target == nullptr)
        TorvicRaiseArgumentNull("target");
    if (method == nullptr)
        TorvicRaiseArgumentNull("method");
}

// With count = 1, an array of two elements raises ArgumentException; a null array raises a null
// reference before its length is read.
void ListenerCallBase::CheckArgumentCount(CallArguments* arguments, int32_t count)
{
    if (arguments == nullptr)
        TorvicRaiseNullReference();
    if (TorvicArrayLength(arguments) != count)
        TorvicThrow(TorvicClassOf<System::ArgumentException>(), "Passed argument count does not match the call.");
}

// Null passes whatever class is expected, and so does an object of a class assignable to it.
// Otherwise this does not return: it raises an ArgumentException naming both types.
void ListenerCallBase::CheckArgumentType(TorvicClass* expected, System::Object* element)
{
    if (element == nullptr || torvic_class_is_assignable_from(expected, element->klass))
        return;
    // The order matters: index 0 is the type passed and index 1 the type expected, matching {0}
    // and {1} in the format.
    auto* values = System::Collections::Generic::TorvicNewArrayOf<System::Object*>(2);
    // A type's text is its full name.
    TorvicArrayAt(values, 0) = reinterpret_cast<System::Object*>(TypeOf(element->klass)->get_FullName());
    TorvicArrayAt(values, 1) = reinterpret_cast<System::Object*>(TypeOf(expected)->get_FullName());
    static constexpr char kFormat[] = "Passed argument is of the wrong type. Type:{0} Expected:{1}";
    TorvicString* message = FormatUtility::Format(torvic_string_new_utf8(kFormat, sizeof kFormat - 1), values);
    auto* exception =
        reinterpret_cast<System::Exception*>(torvic_object_new(TorvicClassOf<System::ArgumentException>()));
    if (exception == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    // The exception was allocated without running a constructor, so its message is set directly.
    exception->_message = message;
    torvic_raise_exception(reinterpret_cast<TorvicObject*>(exception));
}

// Reads the declared type of the field named m_Callback, which tells the delegate class a call
// type needs. It relies on that exact name in the class's registration and gives null when there
// is no such field.
TorvicClass* ListenerCallBase::CallbackClassOf(TorvicClass* callClass)
{
    TorvicField* field = torvic_class_get_field_from_name(callClass, "m_Callback");
    return field != nullptr ? torvic_class_from_type(field->type) : nullptr;
}

System::Delegate* ListenerCallBase::BindCallback(TorvicClass* callbackClass, System::Object* target, MethodInfo* method)
{
    auto* type = static_cast<System::Type*>(torvic_class_get_system_type(callbackClass));
    return DelegateUtility::CreateDelegate(method, type, target);
}

// The target must be the same object, while the method is compared by Equals. The same method on
// two targets thus counts as two listeners.
bool ListenerCallBase::CallbackMatches(System::Delegate* callback, System::Object* target, MethodInfo* method)
{
    if (callback == nullptr)
        TorvicRaiseNullReference();
    return callback->m_target == target && TorvicCallVirtual<&System::Object::Equals>(
                                               static_cast<System::Object*>(DelegateUtility::GetMethodInfo(callback)),
                                               static_cast<System::Object*>(method));
}

// A call without a target is permitted, as is one on an ordinary object. For a VorunEngine::Object
// its own conversion to bool decides, and on false ListenerCall::Invoke skips the call without an
// error.
bool ListenerCallBase::TargetPermitsCall(System::Delegate* callback)
{
    if (callback == nullptr)
        TorvicRaiseNullReference();
    System::Object* target = callback->m_target;
    if (target == nullptr)
        return true;
    if (torvic_class_has_parent(target->klass, TorvicClassOf<VorunEngine::Object>()))
        return VorunEngine::Object::op_Implicit(static_cast<VorunEngine::Object*>(target));
    return true;
}

void ListenerCall::Construct(System::Object* target, MethodInfo* method)
{
    // The checks run first, so a null target or method is reported by name before binding is
    // tried.
    ListenerCallBase::Construct(target, method);
    AddCallback(static_cast<ListenerDelegate*>(BindCallback(TorvicClassOf<ListenerDelegate>(), target, method)));
}

void ListenerCall::Construct(ListenerDelegate* callback)
{
    // The base constructor without arguments makes no checks, so a delegate that has no target is
    // accepted here.
    ListenerCallBase::Construct();
    AddCallback(callback);
}

// Adding and removing share SwapCallback; the last argument selects which, true here and false in
// RemoveCallback.
void ListenerCall::AddCallback(ListenerDelegate* callback)
{
    SwapCallback(m_Callback, TorvicClassOf<ListenerDelegate>(), callback, true);
}

void ListenerCall::RemoveCallback(ListenerDelegate* callback)
{
    SwapCallback(m_Callback, TorvicClassOf<ListenerDelegate>(), callback, false);
}

void ListenerCall::Invoke()
{
    // A null m_Callback raises inside TargetPermitsCall, before it is used on the next line.
    if (TargetPermitsCall(m_Callback))
        m_Callback->Invoke();
}

bool ListenerCall::Find(System::Object* target, MethodInfo* method)
{
    return CallbackMatches(m_Callback, target, method);
}

void ListenerCallList::Construct()
{
    m_StoredPart = CallList::New();
    m_AddedPart = CallList::New();
    m_InvokeSnapshot = CallList::New();
    // Starts stale so that the first TakeInvokeSnapshot performs a merge.
    m_SnapshotStale = true;
}

// Stored calls are kept apart from added ones so that DropStoredPart can discard them without
// losing run-time listeners.
void ListenerCallList::AppendStoredCall(ListenerCallBase* call)
{
    m_StoredPart->Add(call);
    m_SnapshotStale = true;
}

void ListenerCallList::AddListener(ListenerCallBase* call)
{
    m_AddedPart->Add(call);
    m_SnapshotStale = true;
}

// Removes every added call that matches, not just the first; stored calls are not searched. If the
// added calls are X, Y, Z and both X and Z match, the second loop removes index 2, then index 0,
// and Y remains.
void ListenerCallList::RemoveListener(System::Object* target, MethodInfo* method)
{
    CallList* matches = CallList::New();
    for (int32_t i = 0; i < m_AddedPart->get_Count(); ++i)
    {
        ListenerCallBase* call = m_AddedPart->get_Item(i);
        if (TorvicCallVirtual<&ListenerCallBase::Find>(call, target, method))
            matches->Add(call);
    }
    // Runs backwards because RemoveAt shifts the later elements down; going forwards would skip
    // the one after each removal.
    for (int32_t i = m_AddedPart->get_Count() - 1; i >= 0; --i)
        if (matches->Contains(m_AddedPart->get_Item(i)))
            m_AddedPart->RemoveAt(i);
    m_SnapshotStale = true;
}

void ListenerCallList::DropStoredPart()
{
    m_StoredPart->Clear();
    m_SnapshotStale = true;
}

// Returns the list's own snapshot, not a copy, so callers must not change it. Stored calls come
// before added ones. Adding or removing a listener only sets the flag and leaves the snapshot as
// it is until the next call here.
CallList* ListenerCallList::TakeInvokeSnapshot()
{
    if (m_SnapshotStale)
    {
        // The same list object is emptied and refilled, so no new list is allocated for each
        // change.
        m_InvokeSnapshot->Clear();
        for (int32_t i = 0; i < m_StoredPart->get_Count(); ++i)
            m_InvokeSnapshot->Add(m_StoredPart->get_Item(i));
        for (int32_t i = 0; i < m_AddedPart->get_Count(); ++i)
            m_InvokeSnapshot->Add(m_AddedPart->get_Item(i));
        m_SnapshotStale = false;
    }
    return m_InvokeSnapshot;
}

// Position i describes parameter i, and a count of 0 gives an empty array, which stands for a
// method without parameters.
TorvicArrayOf<System::Type*>* TypeListOf(TorvicClass* const* classes, size_t count)
{
    auto* types = System::Collections::Generic::TorvicNewArrayOf<System::Type*>(static_cast<int32_t>(count));
    for (size_t i = 0; i < count; ++i)
        TorvicArrayAt(types, static_cast<int64_t>(i)) = TypeOf(classes[i]);
    return types;
}

namespace
{
TorvicArrayOf<System::Type*>* TypeList(std::initializer_list<TorvicClass*> classes)
{
    return TypeListOf(classes.begin(), classes.size());
}
} // namespace

void VorunEventBase::Construct()
{
    // Makes the first invocation read the stored calls, which are not in the call list yet.
    m_StoredCallsDirty = true;
    m_CallList = New<ListenerCallList>();
    m_CallList->Construct();
    m_StoredCallGroup = New<StoredCallGroup>();
    m_StoredCallGroup->Construct();
    // Taken from the object's actual class, so a derived event records its own name and not that
    // of this base.
    m_EventTypeName = static_cast<System::Type*>(torvic_class_get_system_type(klass))->get_AssemblyQualifiedName();
}

// The order matters: refreshing changes the stored part, and a snapshot taken before it would miss
// those calls.
CallList* VorunEventBase::CollectCallsForInvoke()
{
    RefreshStoredCalls();
    return m_CallList->TakeInvokeSnapshot();
}

void VorunEventBase::RefreshStoredCalls()
{
    if (!m_StoredCallsDirty)
        return;
    // Empties the part before filling it; otherwise calls from an earlier fill would run twice.
    m_CallList->DropStoredPart();
    if (m_StoredCallGroup != nullptr)
        m_StoredCallGroup->Initialize(m_CallList, this);
    // Cleared last: if Initialize raises, the event stays dirty and the next attempt starts again
    // from an empty part.
    m_StoredCallsDirty = false;
}

// Drops the old stored calls at once and leaves the rebuilding to the next RefreshStoredCalls.
// Added listeners stay.
void VorunEventBase::MarkStoredCallsDirty()
{
    m_CallList->DropStoredPart();
    m_StoredCallsDirty = true;
}

// The stored calls may have been replaced by the loaded data, so those built earlier are
// discarded. The type name is also set again from the actual class, whatever value was loaded.
void VorunEventBase::OnAfterDeserialize()
{
    MarkStoredCallsDirty();
    m_EventTypeName = TypeOf(klass)->get_AssemblyQualifiedName();
}

TorvicString* VorunEventBase::ToString()
{
    static constexpr char kFormat[] = "{0} {1}";
    // The qualified call reaches System::Object's version directly; an unqualified one would call
    // this method again without end.
    return System::StringMethods::Format(torvic_string_new_utf8(kFormat, sizeof kFormat - 1),
                                         reinterpret_cast<System::Object*>(System::Object::ToString()),
                                         reinterpret_cast<System::Object*>(TypeOf(klass)->get_FullName()));
}

MethodInfo* VorunEventBase::ResolveStoredCallMethod(StoredCall* call)
{
    // Resolved for every mode, though only the fixed-object mode reads it.
    System::Type* argumentType = TypeOf(TorvicClassOf<VorunEngine::Object>());
    // Falls back to VorunEngine::Object when there are no fixed arguments or their type name does
    // not resolve.
    if (call->m_FixedArguments != nullptr)
        if (System::Type* resolved = ResolveObjectTypeName(call->m_FixedArguments->m_ObjectValueTypeName))
            argumentType = resolved;
    return ResolveStoredCallMethod(call->m_FunctionName, call->m_TargetObject, call->m_CallMode, argumentType);
}

// The mode decides which parameter list to look for: FixedInt with the name "SetCount" finds
// SetCount(int), NoArgument finds SetCount(). FromEvent leaves the signature to the derived event.
// A mode outside the listed ones gives null.
MethodInfo* VorunEventBase::ResolveStoredCallMethod(TorvicString* name, System::Object* target, StoredCallMode mode,
                                                    System::Type* argumentType)
{
    switch (mode)
    {
    case StoredCallMode::FromEvent: return TorvicCallVirtual<&VorunEventBase::FindEventMethod>(this, name, target);
    case StoredCallMode::NoArgument: return LookUpInstanceMethod(target, name, TypeList({}));
    case StoredCallMode::FixedObject:
        return LookUpInstanceMethod(
            target, name,
            TypeList({argumentType != nullptr ? argumentType->_impl : TorvicClassOf<VorunEngine::Object>()}));
    case StoredCallMode::FixedInt: return LookUpInstanceMethod(target, name, TypeList({TorvicClassOf<int32_t>()}));
    case StoredCallMode::FixedFloat: return LookUpInstanceMethod(target, name, TypeList({TorvicClassOf<float>()}));
    case StoredCallMode::FixedString:
        return LookUpInstanceMethod(target, name, TypeList({TorvicClassOf<TorvicString>()}));
    case StoredCallMode::FixedBool: return LookUpInstanceMethod(target, name, TypeList({TorvicClassOf<bool>()}));
    }
    return nullptr;
}

// Searches the target's class first and then its parents, stopping before System::Object, so the
// most derived match wins and System::Object's own methods cannot be found. Null means no match; a
// null target raises.
MethodInfo* VorunEventBase::LookUpInstanceMethod(System::Object* target, TorvicString* name,
                                                 TorvicArrayOf<System::Type*>* types)
{
    if (target == nullptr)
        TorvicRaiseNullReference();
    constexpr auto kInstanceMethods = static_cast<System::Reflection::BindingFlags>(52);
    for (TorvicClass* t = target->klass; t != nullptr && t != TorvicClassOf<System::Object>(); t = t->parent)
    {
        MethodInfo* method = TypeOf(t)->GetMethod(name, kInstanceMethods, nullptr, types, nullptr);
        if (method == nullptr)
            continue;
        // GetMethod can return a method whose parameters merely accept the requested types, so
        // each pair must also be both primitive or both not. A request for int does not settle for
        // a method taking object: int is primitive, object is not, and the search moves on to the
        // parent class. A method without parameters agrees at once.
        bool agree = true;
        for (size_t i = 0; agree && i < method->_method->parameters.size(); ++i)
        {
            System::Type* parameter = TypeOf(torvic_class_from_type(method->_method->parameters[i]));
            agree = parameter->get_IsPrimitive() == TorvicArrayAt(types, static_cast<int32_t>(i))->get_IsPrimitive();
        }
        if (agree)
            return method;
    }
    return nullptr;
}

// This event passes no arguments, so a method fed by it must take none.
MethodInfo* VorunEvent::FindEventMethod(TorvicString* name, System::Object* target)
{
    return LookUpInstanceMethod(target, name, TypeList({}));
}

ListenerCallBase* VorunEvent::CreateCall(System::Object* target, MethodInfo* method)
{
    auto* call = New<ListenerCall>();
    call->Construct(target, method);
    return call;
}

void VorunEvent::Construct()
{
    // Created by Invoke only when a call needs it.
    m_ArgumentArray = nullptr;
    VorunEventBase::Construct();
}

// A ListenerCall, or a class derived from it, runs directly without an argument array; other calls
// get an empty array through the virtual Invoke. An exception from a listener is not caught here,
// so the calls after it do not run.
void VorunEvent::Invoke()
{
    CallList* calls = CollectCallsForInvoke();
    for (int32_t i = 0; i < calls->get_Count(); ++i)
    {
        ListenerCallBase* call = calls->get_Item(i);
        // The null test protects the read of klass; a null entry falls through and raises a null
        // reference below.
        if (call != nullptr && torvic_class_has_parent(call->klass, TorvicClassOf<ListenerCall>()))
        {
            static_cast<ListenerCall*>(call)->Invoke();
            continue;
        }
        // Kept for later invocations; having no elements, it can be reused without being reset.
        if (m_ArgumentArray == nullptr)
            m_ArgumentArray = System::Collections::Generic::TorvicNewArrayOf<System::Object*>(0);
        if (call == nullptr)
            TorvicRaiseNullReference();
        TorvicCallVirtual<&ListenerCallBase::Invoke>(call, m_ArgumentArray);
    }
}

// Takes a finished delegate, so unlike CreateCall it does not look at a target or method.
ListenerCall* VorunEvent::WrapCallback(ListenerDelegate* callback)
{
    auto* call = New<ListenerCall>();
    call->Construct(callback);
    return call;
}

TORVIC_CLASS(kCoreModuleAssembly, ListenerDelegate, System::MulticastDelegate, "VorunEngine.Events", "ListenerDelegate",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Method<&ListenerDelegate::Invoke>("Invoke", kTorvicMethodPublic | kTorvicMethodVirtual);
}

// Invoke and Find are abstract, so each kind of call supplies its own; ListenerCallList works
// through them without knowing the kind.
TORVIC_CLASS(kCoreModuleAssembly, ListenerCallBase, System::Object, "VorunEngine.Events", "ListenerCallBase",
             kTorvicTypeNotPublic | kTorvicTypeAbstract)
{
    Constructor<static_cast<void (ListenerCallBase::*)()>(&ListenerCallBase::Construct)>();
    Constructor<static_cast<void (ListenerCallBase::*)(System::Object*, MethodInfo*)>(&ListenerCallBase::Construct)>();
    Abstract<&ListenerCallBase::Invoke>("Invoke");
    Abstract<&ListenerCallBase::Find>("Find");
    Method<&ListenerCallBase::TargetPermitsCall>("TargetPermitsCall", kTorvicMethodFamily | kTorvicMethodStatic);
}

TORVIC_CLASS(kCoreModuleAssembly, ListenerCall, ListenerCallBase, "VorunEngine.Events", "ListenerCall",
             kTorvicTypeNotPublic)
{
    // CallbackClassOf looks this field up by name, so the string must stay as it is.
    Field("m_Callback", &ListenerCall::m_Callback, kTorvicFieldPrivate);
    Constructor<static_cast<void (ListenerCall::*)(System::Object*, MethodInfo*)>(&ListenerCall::Construct)>();
    Constructor<static_cast<void (ListenerCall::*)(ListenerDelegate*)>(&ListenerCall::Construct)>();
    Method<&ListenerCall::AddCallback>("AddCallback");
    Method<&ListenerCall::RemoveCallback>("RemoveCallback");
    // Two methods share the name: the one taking an argument array fills the base class's abstract
    // slot, while the one without is an ordinary method that VorunEvent::Invoke calls directly.
    Virtual<static_cast<void (ListenerCall::*)(CallArguments*)>(&ListenerCall::Invoke)>("Invoke");
    Method<static_cast<void (ListenerCall::*)()>(&ListenerCall::Invoke)>("Invoke");
    Virtual<&ListenerCall::Find>("Find");
}

TORVIC_CLASS(kCoreModuleAssembly, ListenerCallList, System::Object, "VorunEngine.Events", "ListenerCallList",
             kTorvicTypeNotPublic)
{
    Field("m_StoredPart", &ListenerCallList::m_StoredPart, kTorvicFieldPrivate);
    Field("m_AddedPart", &ListenerCallList::m_AddedPart, kTorvicFieldPrivate);
    Field("m_InvokeSnapshot", &ListenerCallList::m_InvokeSnapshot, kTorvicFieldPrivate);
    Field("m_SnapshotStale", &ListenerCallList::m_SnapshotStale, kTorvicFieldPrivate);
    Constructor<&ListenerCallList::Construct>();
    Method<&ListenerCallList::AppendStoredCall>("AppendStoredCall");
    Method<&ListenerCallList::AddListener>("AddListener");
    Method<&ListenerCallList::RemoveListener>("RemoveListener");
    Method<&ListenerCallList::DropStoredPart>("DropStoredPart");
    Method<&ListenerCallList::TakeInvokeSnapshot>("TakeInvokeSnapshot");
}

TORVIC_CLASS(kCoreModuleAssembly, VorunEventBase, System::Object, "VorunEngine.Events", "VorunEventBase",
             kCoreModuleClass | kTorvicTypeAbstract | kTorvicTypeSerializable)
{
    // This interface brings in OnAfterDeserialize, which marks the stored calls for rebuilding
    // after a load.
    Implements<ISerializationCallbackReceiver>();
    Field("m_CallList", &VorunEventBase::m_CallList, kTorvicFieldPrivate);
    // The older key lets data saved under the field's former name still load into it.
    Field("m_StoredCallGroup", &VorunEventBase::m_StoredCallGroup, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<Serialization::FormerlySerializedAsAttribute>(OlderKey("m_PersistentListeners"));
    Field("m_EventTypeName", &VorunEventBase::m_EventTypeName, kTorvicFieldPrivate).Attribute<SerializeField>();
    // Not marked for serialization, like the call list: both are working state that is rebuilt
    // from the stored group.
    Field("m_StoredCallsDirty", &VorunEventBase::m_StoredCallsDirty, kTorvicFieldPrivate);
    Constructor<&VorunEventBase::Construct>();
    Virtual<&VorunEventBase::ToString>("ToString");
    Virtual<&VorunEventBase::OnBeforeSerialize>("OnBeforeSerialize");
    Virtual<&VorunEventBase::OnAfterDeserialize>("OnAfterDeserialize");
    // A concrete event supplies these two: the signature it accepts, and the call object made from
    // a target and a method.
    Abstract<&VorunEventBase::FindEventMethod>("FindEventMethod");
    Abstract<&VorunEventBase::CreateCall>("CreateCall");
    Method<&VorunEventBase::AppendAddedCall>("AppendAddedCall", kTorvicMethodFamily);
    Method<&VorunEventBase::RemoveListener>("RemoveListener", kTorvicMethodFamily);
    Method<&VorunEventBase::CollectCallsForInvoke>("CollectCallsForInvoke", kTorvicMethodFamily);
    Method<&VorunEventBase::RefreshStoredCalls>("RefreshStoredCalls", kTorvicMethodFamily);
    Method<&VorunEventBase::MarkStoredCallsDirty>("MarkStoredCallsDirty", kTorvicMethodFamily);
    // The casts choose between the two overloads, which are registered under one name.
    Method<static_cast<MethodInfo* (VorunEventBase::*)(StoredCall*)>(&VorunEventBase::ResolveStoredCallMethod)>(
        "ResolveStoredCallMethod", kTorvicMethodFamily);
    Method<static_cast<MethodInfo* (VorunEventBase::*)(TorvicString*, System::Object*, StoredCallMode, System::Type*)>(
        &VorunEventBase::ResolveStoredCallMethod)>("ResolveStoredCallMethod", kTorvicMethodFamily);
    Method<&VorunEventBase::LookUpInstanceMethod>("LookUpInstanceMethod", kTorvicMethodFamily | kTorvicMethodStatic);
}

TORVIC_CLASS(kCoreModuleAssembly, VorunEvent, VorunEventBase, "VorunEngine.Events", "VorunEvent",
             kCoreModuleClass | kTorvicTypeSerializable)
{
    // Carries no SerializeField, since it is only a cache for Invoke.
    Field("m_ArgumentArray", &VorunEvent::m_ArgumentArray, kTorvicFieldPrivate);
    Constructor<&VorunEvent::Construct>();
    Method<&VorunEvent::AddListener>("AddListener");
    Method<&VorunEvent::Invoke>("Invoke");
    Method<&VorunEvent::WrapCallback>("WrapCallback", kTorvicMethodPrivate | kTorvicMethodStatic);
    Virtual<&VorunEvent::FindEventMethod>("FindEventMethod");
    Virtual<&VorunEvent::CreateCall>("CreateCall");
}
} // namespace Managed::VorunEngine::Events
