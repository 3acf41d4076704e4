/*
 * Carries script calls on behaviours and data assets over to the engine. Public members check
 * their arguments where a check is needed and raise a managed exception on failure; what passes
 * goes to a thin forwarder. A forwarder keeps a function-local static slot typed as the engine
 * function and has TorvicInternalCall supply the function for a full signature text, then calls it
 * with the object first. No coroutine or timer state is held here, so results come straight from
 * the engine. The registration blocks at the end publish the same members to the runtime by name.
 */
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleDebug.h"

#include <atomic>

namespace Managed::VorunEngine
{
namespace
{
// The literal is above the int32 maximum, so it is written unsigned and cast: 0x80004003 becomes
// -2147467261, the signed form that _HResult takes.
constexpr int32_t kPointerResultCode = static_cast<int32_t>(0x80004003u);

// Builds the exception by hand, so that VorunException::Construct sets both the message and the
// result code before the raise. Callers may rely on it not returning and need no code after the
// call.
[[noreturn]] void RaiseEngineException(const char* message)
{
    auto* exception = reinterpret_cast<VorunException*>(torvic_object_new(TorvicClassOf<VorunException>()));
    // This must come before Construct, which writes into the new object. With no memory for the
    // engine's own exception, System.OutOfMemoryException is raised in its place.
    if (exception == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    exception->Construct(torvic_string_new_utf8(message, std::char_traits<char>::length(message)));
    torvic_raise_exception(exception);
}

// One text for all four start and stop members.
void RequireScriptComponent(MonoBehaviour* self)
{
    // The engine decides what counts as a script component; the C++ type of self is not enough to
    // pass.
    if (!MonoBehaviour::IsObjectMonoBehaviour(self))
        TorvicThrow(TorvicClassOf<System::ArgumentException>(),
                    "Coroutines can only be started and stopped on a MonoBehaviour script component.");
}

// Takes an untyped pointer so that one check serves both enumerators and Coroutine objects; only
// the address is compared, nothing is read through it.
void RequireRoutine(const void* routine)
{
    if (routine == nullptr)
        TorvicThrow(TorvicClassOf<System::NullReferenceException>(), "The routine to start or stop is null.");
}
} // namespace

// Goes through the message overload, so the result code is set in one place.
void VorunException::Construct()
{
    // sizeof counts the closing zero, hence the minus one: the array has 31 bytes and the string
    // gets 30 characters.
    static constexpr char kText[] = "A Vorun engine error occurred.";
    Construct(torvic_string_new_utf8(kText, sizeof(kText) - 1));
}

// Writes the two fields directly without running a System::Exception constructor. A null message
// is stored as null; the default text comes only from the overload without arguments.
void VorunException::Construct(TorvicString* message)
{
    _message = message;
    _HResult = kPointerResultCode;
}

void MonoBehaviour::InvokeRepeatedly(TorvicString* methodName, float time, float repeatRate)
{
    // A rate of 0 gives the same engine call as InvokeAfter, which also passes 0. For example 0.5
    // and 0 pass, while 0.000005, -1 and 0.00001 itself raise. NaN fails both comparisons and
    // raises too, so keep the test in this positive form: a reversed one such as "rate below the
    // limit" would let NaN through. The method name and the start time are not checked here.
    if (repeatRate > 1e-5f || repeatRate == 0.0f)
        InvokeDelayed(this, methodName, time, repeatRate);
    else
        RaiseEngineException("The repeat rate of InvokeRepeatedly must be 0 or greater than 0.00001.");
}

// Shared end point of InvokeAfter and InvokeRepeatedly. The object is an explicit parameter
// because the engine's signature lists it.
void MonoBehaviour::InvokeDelayed(MonoBehaviour* self, TorvicString* methodName, float time, float repeatRate)
{
    static std::atomic<void (*)(MonoBehaviour*, TorvicString*, float, float)> slot;
    // The text selects the engine function while the slot's type decides how it is called. The
    // compiler cannot compare the two, so change them together: System.Single stands for float,
    // System.String for TorvicString*.
    TorvicInternalCall(slot, "VorunEngine.MonoBehaviour::InvokeDelayed(VorunEngine.MonoBehaviour,System.String,"
                             "System.Single,System.Single)")(self, methodName, time, repeatRate);
}

void MonoBehaviour::Internal_CancelInvokeAll(MonoBehaviour* self)
{
    static std::atomic<void (*)(MonoBehaviour*)> slot;
    TorvicInternalCall(slot, "VorunEngine.MonoBehaviour::Internal_CancelInvokeAll(VorunEngine.MonoBehaviour)")(self);
}

// Static partner of the one-argument member with the same name, which calls it with this. The two
// differ only in their parameter lists, so the explicit self is what selects this one.
void MonoBehaviour::CancelInvoke(MonoBehaviour* self, TorvicString* methodName)
{
    static std::atomic<void (*)(MonoBehaviour*, TorvicString*)> slot;
    TorvicInternalCall(slot, "VorunEngine.MonoBehaviour::CancelInvoke(VorunEngine.MonoBehaviour,System.String)")(
        self, methodName);
}

bool MonoBehaviour::Internal_IsInvokingAll(MonoBehaviour* self)
{
    static std::atomic<bool (*)(MonoBehaviour*)> slot;
    return TorvicInternalCall(slot,
                              "VorunEngine.MonoBehaviour::Internal_IsInvokingAll(VorunEngine.MonoBehaviour)")(self);
}

// Asks about one method name, where Internal_IsInvokingAll asks about the whole object; the answer
// is the engine's, as no list of pending calls is kept on this side.
bool MonoBehaviour::IsInvoking(MonoBehaviour* self, TorvicString* methodName)
{
    static std::atomic<bool (*)(MonoBehaviour*, TorvicString*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.MonoBehaviour::IsInvoking(VorunEngine.MonoBehaviour,System.String)")(
        self, methodName);
}

Coroutine* MonoBehaviour::StartCoroutine(TorvicString* methodName, System::Object* value)
{
    // The null test must stay first, since length is read through the pointer. An empty name is
    // treated like a null one and raises the same exception, even on an object that would also
    // fail the component check.
    if (methodName == nullptr || methodName->length == 0)
        TorvicThrow(TorvicClassOf<System::NullReferenceException>(), "The coroutine's method name is null or empty.");
    // Runs after the name check, which fixes which exception a caller sees when both conditions
    // fail.
    RequireScriptComponent(this);
    return StartCoroutineManaged(methodName, value);
}

// The enumerator form has no method name or extra value, so it ends in a different engine function
// from the string form. StartCoroutine_Auto arrives here as well.
Coroutine* MonoBehaviour::StartCoroutine(System::Collections::IEnumerator* routine)
{
    RequireRoutine(routine);
    RequireScriptComponent(this);
    return StartCoroutineManaged2(routine);
}

// Stops by the enumerator that was passed to the start call, for callers that did not keep the
// returned Coroutine.
void MonoBehaviour::StopCoroutine(System::Collections::IEnumerator* routine)
{
    RequireRoutine(routine);
    RequireScriptComponent(this);
    StopCoroutineFromEnumeratorManaged(routine);
}

// Same checks as the enumerator overload, but identified by the Coroutine that a start call
// returned. A literal nullptr would be ambiguous among the three overloads, so a caller needs a
// typed pointer.
void MonoBehaviour::StopCoroutine(Coroutine* routine)
{
    RequireRoutine(routine);
    RequireScriptComponent(this);
    StopCoroutineManaged(routine);
}

// Calls the engine directly: the name and the component are not checked on this side, so neither
// exception of the other overloads is raised here.
void MonoBehaviour::StopCoroutine(TorvicString* methodName)
{
    static std::atomic<void (*)(MonoBehaviour*, TorvicString*)> slot;
    TorvicInternalCall(slot, "VorunEngine.MonoBehaviour::StopCoroutine(System.String)")(this, methodName);
}

void MonoBehaviour::StopAllCoroutines()
{
    static std::atomic<void (*)(MonoBehaviour*)> slot;
    TorvicInternalCall(slot, "VorunEngine.MonoBehaviour::StopAllCoroutines()")(this);
}

// Reached from StartCoroutine after its checks; it makes none of its own. The value is null when
// the caller used the overload with only a name.
Coroutine* MonoBehaviour::StartCoroutineManaged(TorvicString* methodName, System::Object* value)
{
    static std::atomic<Coroutine* (*)(MonoBehaviour*, TorvicString*, System::Object*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.MonoBehaviour::StartCoroutineManaged(System.String,System.Object)")(
        this, methodName, value);
}

// Has its own name rather than being an overload, and that name is part of the text the engine
// function is found by. The routine has already been checked for null by StartCoroutine.
Coroutine* MonoBehaviour::StartCoroutineManaged2(System::Collections::IEnumerator* enumerator)
{
    static std::atomic<Coroutine* (*)(MonoBehaviour*, System::Collections::IEnumerator*)> slot;
    return TorvicInternalCall(
        slot, "VorunEngine.MonoBehaviour::StartCoroutineManaged2(System.Collections.IEnumerator)")(this, enumerator);
}

void MonoBehaviour::StopCoroutineFromEnumeratorManaged(System::Collections::IEnumerator* routine)
{
    static std::atomic<void (*)(MonoBehaviour*, System::Collections::IEnumerator*)> slot;
    TorvicInternalCall(
        slot, "VorunEngine.MonoBehaviour::StopCoroutineFromEnumeratorManaged(System.Collections.IEnumerator)")(this,
                                                                                                               routine);
}

void MonoBehaviour::StopCoroutineManaged(Coroutine* routine)
{
    static std::atomic<void (*)(MonoBehaviour*, Coroutine*)> slot;
    TorvicInternalCall(slot, "VorunEngine.MonoBehaviour::StopCoroutineManaged(VorunEngine.Coroutine)")(this, routine);
}

// Accepts any engine Object, so the question can be asked before the object is treated as a
// script.
bool MonoBehaviour::IsObjectMonoBehaviour(Object* obj)
{
    static std::atomic<bool (*)(Object*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.MonoBehaviour::IsObjectMonoBehaviour(VorunEngine.Object)")(obj);
}

bool MonoBehaviour::get_useGUILayout()
{
    static std::atomic<bool (*)(MonoBehaviour*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.MonoBehaviour::get_useGUILayout()")(this);
}

void MonoBehaviour::set_useGUILayout(bool value)
{
    static std::atomic<void (*)(MonoBehaviour*, bool)> slot;
    TorvicInternalCall(slot, "VorunEngine.MonoBehaviour::set_useGUILayout(System.Boolean)")(this, value);
}

TorvicString* MonoBehaviour::GetScriptClassName()
{
    static std::atomic<TorvicString* (*)(MonoBehaviour*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.MonoBehaviour::GetScriptClassName()")(this);
}

void MonoBehaviour::PrintMessage(System::Object* message) { Debug::Log(message); }

// Used by Construct, with an object that already exists. CreateInstance takes the other way: there
// the engine is given a type and returns the object.
void ScriptableObject::CreateScriptableObject(ScriptableObject* self)
{
    static std::atomic<void (*)(ScriptableObject*)> slot;
    TorvicInternalCall(slot,
                       "VorunEngine.ScriptableObject::CreateScriptableObject(VorunEngine.ScriptableObject)")(self);
}

// The typed CreateInstance template also comes through here and casts the result to its T.
ScriptableObject* ScriptableObject::CreateInstance(System::Type* type)
{
    return CreateScriptableObjectInstanceFromType(type);
}

ScriptableObject* ScriptableObject::CreateScriptableObjectInstanceFromType(System::Type* type)
{
    static std::atomic<ScriptableObject* (*)(System::Type*)> slot;
    return TorvicInternalCall(
        slot, "VorunEngine.ScriptableObject::CreateScriptableObjectInstanceFromType(System.Type)")(type);
}

// Registers the exception under its managed name and base. Construct is overloaded, so each line
// needs a cast to say which one it means.
TORVIC_CLASS(kCoreModuleAssembly, VorunException, System::Exception, "VorunEngine", "VorunException", kCoreModuleClass)
{
    Constructor<static_cast<void (VorunException::*)()>(&VorunException::Construct)>();
    Constructor<static_cast<void (VorunException::*)(TorvicString*)>(&VorunException::Construct)>();
}

// Makes the members callable by name from managed code. A renamed or added member needs its line
// here too, and the string is the name the runtime sees.
TORVIC_CLASS(kCoreModuleAssembly, MonoBehaviour, Behaviour, "VorunEngine", "MonoBehaviour", kCoreModuleClass)
{
    Constructor<&MonoBehaviour::Construct>();
    Method<&MonoBehaviour::InvokeAfter>("InvokeAfter");
    Method<&MonoBehaviour::InvokeRepeatedly>("InvokeRepeatedly");
    Method<static_cast<void (MonoBehaviour::*)()>(&MonoBehaviour::CancelInvoke)>("CancelInvoke");
    Method<static_cast<void (MonoBehaviour::*)(TorvicString*)>(&MonoBehaviour::CancelInvoke)>("CancelInvoke");
    Method<static_cast<bool (MonoBehaviour::*)()>(&MonoBehaviour::IsInvoking)>("IsInvoking");
    Method<static_cast<bool (MonoBehaviour::*)(TorvicString*)>(&MonoBehaviour::IsInvoking)>("IsInvoking");
    Method<&MonoBehaviour::InvokeDelayed>("InvokeDelayed", kTorvicMethodPrivate);
    Method<&MonoBehaviour::Internal_CancelInvokeAll>("Internal_CancelInvokeAll", kTorvicMethodPrivate);
    // The cast is to a plain function pointer because this overload is static; the public
    // overloads of the same name above are cast to member pointers. The private flag keeps the
    // static one apart from them.
    Method<static_cast<void (*)(MonoBehaviour*, TorvicString*)>(&MonoBehaviour::CancelInvoke)>("CancelInvoke",
                                                                                               kTorvicMethodPrivate);
    Method<&MonoBehaviour::Internal_IsInvokingAll>("Internal_IsInvokingAll", kTorvicMethodPrivate);
    Method<static_cast<bool (*)(MonoBehaviour*, TorvicString*)>(&MonoBehaviour::IsInvoking)>("IsInvoking",
                                                                                             kTorvicMethodPrivate);
    Method<static_cast<Coroutine* (MonoBehaviour::*)(TorvicString*)>(&MonoBehaviour::StartCoroutine)>("StartCoroutine");
    Method<static_cast<Coroutine* (MonoBehaviour::*)(TorvicString*, System::Object*)>(&MonoBehaviour::StartCoroutine)>(
        "StartCoroutine");
    Method<static_cast<Coroutine* (MonoBehaviour::*)(System::Collections::IEnumerator*)>(
        &MonoBehaviour::StartCoroutine)>("StartCoroutine");
    Method<&MonoBehaviour::StartCoroutine_Auto>("StartCoroutine_Auto");
    Method<static_cast<void (MonoBehaviour::*)(System::Collections::IEnumerator*)>(&MonoBehaviour::StopCoroutine)>(
        "StopCoroutine");
    Method<static_cast<void (MonoBehaviour::*)(Coroutine*)>(&MonoBehaviour::StopCoroutine)>("StopCoroutine");
    Method<static_cast<void (MonoBehaviour::*)(TorvicString*)>(&MonoBehaviour::StopCoroutine)>("StopCoroutine");
    Method<&MonoBehaviour::StopAllCoroutines>("StopAllCoroutines");
    Method<&MonoBehaviour::StartCoroutineManaged>("StartCoroutineManaged", kTorvicMethodPrivate);
    Method<&MonoBehaviour::StartCoroutineManaged2>("StartCoroutineManaged2", kTorvicMethodPrivate);
    Method<&MonoBehaviour::StopCoroutineFromEnumeratorManaged>("StopCoroutineFromEnumeratorManaged",
                                                               kTorvicMethodPrivate);
    Method<&MonoBehaviour::StopCoroutineManaged>("StopCoroutineManaged", kTorvicMethodPrivate);
    Method<&MonoBehaviour::IsObjectMonoBehaviour>("IsObjectMonoBehaviour", kTorvicMethodPrivate);
    Method<&MonoBehaviour::get_useGUILayout>("get_useGUILayout", kCoreModuleAccessor);
    Method<&MonoBehaviour::set_useGUILayout>("set_useGUILayout", kCoreModuleAccessor);
    Method<&MonoBehaviour::GetScriptClassName>("GetScriptClassName", kTorvicMethodPrivate);
    Method<&MonoBehaviour::PrintMessage>("PrintMessage");
}

TORVIC_CLASS(kCoreModuleAssembly, ScriptableObject, Object, "VorunEngine", "ScriptableObject", kCoreModuleClass)
{
    Constructor<&ScriptableObject::Construct>();
    Method<&ScriptableObject::CreateScriptableObject>("CreateScriptableObject", kTorvicMethodPrivate);
    // The cast picks the overload that takes a type. The C++ template of the same name is not
    // registered.
    Method<static_cast<ScriptableObject* (*)(System::Type*)>(&ScriptableObject::CreateInstance)>("CreateInstance");
    Method<&ScriptableObject::CreateScriptableObjectInstanceFromType>("CreateScriptableObjectInstanceFromType",
                                                                      kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
