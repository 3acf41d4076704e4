/*
 * Describes the generic listener delegates, calls, events and cached calls to the scripting
 * runtime, once for each combination of argument types that has code of its own. Each registration
 * body passes itself to a shared Describe template, which works out the argument types from the
 * class being described, marks it as the generic definition or as an instance of it, and binds its
 * members. Two lookup functions serve the other direction at run time: one reads the type
 * arguments a class was closed over, the other builds an instance from such arguments.
 */
#include "Managed/EngineApi/core/CoreModuleTypedEvents.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"

#include <type_traits>

namespace Managed::VorunEngine::Events
{
using System::Reflection::MethodInfo;

// Finds the type arguments with which klass, or its nearest ancestor, closes the given generic
// definition. A class derived from an event over int thus yields the single argument int, although
// the derived class is not generic itself.
const std::vector<TorvicClass*>& ClosedArgumentsOf(const TorvicClass* klass, const TorvicClass* definition)
{
    // The function returns a reference, so the empty answer has to live as long as the program.
    static const std::vector<TorvicClass*> s_None;
    // Without this test a null definition would match the first class whose genericDefinition is
    // null, that is, one that is no generic instance.
    if (definition == nullptr)
        return s_None;
    // Starts with klass itself and goes up through the parents; the first match wins. A null klass
    // skips the loop and gets the empty list.
    for (const TorvicClass* c = klass; c != nullptr; c = c->parent)
        if (c->genericDefinition == definition)
            return c->genericArguments;
    // No match gives an empty list, which InstanceOver in turn answers with the bare definition.
    return s_None;
}

// The counterpart of ClosedArgumentsOf: the arguments found on one class can be used to close
// another definition over the same types.
TorvicClass* InstanceOver(TorvicClass* definition, const std::vector<TorvicClass*>& arguments)
{
    if (arguments.empty())
        return definition;
    TorvicClass* instance = torvic_class_inflate(definition, arguments.data(), arguments.size());
    // If the runtime cannot build the instance, the caller gets the open definition instead of
    // null, so a result equal to definition does not mean that arguments was empty.
    return instance != nullptr ? instance : definition;
}

namespace
{
using G0 = TorvicGenericParameter<0>*;
using G1 = TorvicGenericParameter<1>*;
using G2 = TorvicGenericParameter<2>*;
using G3 = TorvicGenericParameter<3>*;

// The definition itself, or an instance of it with code of its own.
template <class B, template <class...> class C, class... A> void DeclareGeneric(B& b, C<A...>*)
{
    using Open = GenericDefinitionOf<C, sizeof...(A)>;
    // Open is the template over its own parameters. For VorunEventOf<bool> it is VorunEventOf<G0>;
    // the two differ, so the class is declared as the instance of that definition over bool. The
    // pointer argument is never read and only carries the type for deduction.
    if constexpr (std::is_same_v<C<A...>, Open>)
        b.SetGenericDefinition();
    else
        b.template GenericInstance<Open, A...>();
}
// The same choice for CachedListenerCallOf, which takes exactly one type where DeclareGeneric
// expects a template with a parameter pack.
template <class B, class T> void DeclareCachedGeneric(B& b, CachedListenerCallOf<T>*)
{
    if constexpr (std::is_same_v<T, G0>)
        b.SetGenericDefinition();
    else
        b.template GenericInstance<CachedListenerCallOf<G0>, T>();
}

// Shared body of the delegate registrations. Self is the class being described, so one template
// serves any number of arguments.
template <class B> void DescribeCallback(B& b)
{
    using L = typename B::Self;
    DeclareGeneric(b, static_cast<L*>(nullptr));
    b.template Method<&L::Invoke>("Invoke", kTorvicMethodPublic | kTorvicMethodVirtual);
}

// Shared body of the listener call registrations. The second parameter is a typed null pointer
// whose only use is to let the compiler deduce the argument types T.
template <class B, class... T> void DescribeCall(B& b, ListenerCallOf<T...>*)
{
    using L = ListenerCallOf<T...>;
    DeclareGeneric(b, static_cast<L*>(nullptr));
    b.Field("m_Callback", &L::m_Callback, kTorvicFieldPrivate);
    // Two ways to build a call: from a target object and a reflected method, or from a ready
    // delegate. Construct is overloaded, hence the casts.
    b.template Constructor<static_cast<void (L::*)(System::Object*, MethodInfo*)>(&L::Construct)>();
    b.template Constructor<static_cast<void (L::*)(typename L::Callback*)>(&L::Construct)>();
    b.template Method<&L::AddCallback>("AddCallback");
    b.template Method<&L::RemoveCallback>("RemoveCallback");
    // The untyped form takes its arguments as an array, whatever their number, and is virtual so
    // that it can be run through the base class.
    b.template Virtual<static_cast<void (L::*)(CallArguments*)>(&L::Invoke)>("Invoke");
    // Only the one-argument call's typed Invoke is virtual: the fixed-argument call overrides it.
    if constexpr (sizeof...(T) == 1)
        b.template Virtual<static_cast<void (L::*)(T...)>(&L::Invoke)>("Invoke");
    else
        b.template Method<static_cast<void (L::*)(T...)>(&L::Invoke)>("Invoke");
    b.template Virtual<&L::Find>("Find");
}
// Recovers the argument types from Self, so that registrations need not repeat them.
template <class B> void DescribeCall(B& b) { DescribeCall(b, static_cast<typename B::Self*>(nullptr)); }

// Describes a one-argument call that carries a fixed value. It overrides both the array form and
// the typed form of Invoke, so either way of raising the event ends in the cached class.
template <class B, class T> void DescribeCachedCall(B& b, CachedListenerCallOf<T>*)
{
    using L = CachedListenerCallOf<T>;
    DeclareCachedGeneric(b, static_cast<L*>(nullptr));
    b.Field("m_FixedValue", &L::m_FixedValue, kTorvicFieldPrivate);
    b.template Constructor<&L::Construct>();
    b.template Virtual<static_cast<void (L::*)(CallArguments*)>(&L::Invoke)>("Invoke");
    // Relies on the typed Invoke being virtual in the parent, which DescribeCall arranges for
    // exactly one argument. Were it an ordinary method there, a caller holding the parent type
    // would bypass this override.
    b.template Virtual<static_cast<void (L::*)(T)>(&L::Invoke)>("Invoke");
}
template <class B> void DescribeCachedCall(B& b) { DescribeCachedCall(b, static_cast<typename B::Self*>(nullptr)); }

// Shared body of the event registrations, for one to four arguments.
template <class B> void DescribeEvent(B& b)
{
    using L = typename B::Self;
    DeclareGeneric(b, static_cast<L*>(nullptr));
    // Registered as private but still described, so the runtime knows that the object holds this
    // field.
    b.Field("m_ArgumentArray", &L::m_ArgumentArray, kTorvicFieldPrivate);
    b.template Constructor<&L::Construct>();
    b.template Method<&L::AddListener>("AddListener");
    b.template Method<&L::RemoveListener>("RemoveListener");
    b.template Method<&L::Invoke>("Invoke");
    // Static, so it is registered with explicit flags and takes no event instance.
    b.template Method<&L::WrapCallback>("WrapCallback", kTorvicMethodPrivate | kTorvicMethodStatic);
    // These two are virtual so that code holding only the event base class reaches the version
    // that knows the argument types.
    b.template Virtual<&L::FindEventMethod>("FindEventMethod");
    b.template Virtual<&L::CreateCall>("CreateCall");
}
} // namespace

// The definitions and the instances the program runs, by argument types; the definitions'
// code serves reference types.
using Callback1 = ListenerDelegateOf<G0>;
using Call1 = ListenerCallOf<G0>;
using Event1 = VorunEventOf<G0>;
using CallbackBool = ListenerDelegateOf<bool>;
using CallBool = ListenerCallOf<bool>;
using EventBool = VorunEventOf<bool>;
using CallbackInt = ListenerDelegateOf<int32_t>;
using CallInt = ListenerCallOf<int32_t>;
using EventInt = VorunEventOf<int32_t>;
using CallbackFloat = ListenerDelegateOf<float>;
using CallFloat = ListenerCallOf<float>;
using EventFloat = VorunEventOf<float>;
using CallbackColor = ListenerDelegateOf<Color>;
using CallColor = ListenerCallOf<Color>;
using EventColor = VorunEventOf<Color>;
using CallbackVector2 = ListenerDelegateOf<Vector2>;
using CallVector2 = ListenerCallOf<Vector2>;
using EventVector2 = VorunEventOf<Vector2>;
using Callback2 = ListenerDelegateOf<G0, G1>;
using Call2 = ListenerCallOf<G0, G1>;
using Event2 = VorunEventOf<G0, G1>;
using CallbackCharInt = ListenerDelegateOf<char16_t, int32_t>;
using CallCharInt = ListenerCallOf<char16_t, int32_t>;
using EventCharInt = VorunEventOf<char16_t, int32_t>;
using CallbackFloatFloat = ListenerDelegateOf<float, float>;
using CallFloatFloat = ListenerCallOf<float, float>;
using EventFloatFloat = VorunEventOf<float, float>;
using Callback3 = ListenerDelegateOf<G0, G1, G2>;
using Call3 = ListenerCallOf<G0, G1, G2>;
using Event3 = VorunEventOf<G0, G1, G2>;
using CallbackRefIntInt = ListenerDelegateOf<G0, int32_t, int32_t>;
using CallRefIntInt = ListenerCallOf<G0, int32_t, int32_t>;
using EventRefIntInt = VorunEventOf<G0, int32_t, int32_t>;
using CallbackRefRefInt = ListenerDelegateOf<G0, G1, int32_t>;
using CallRefRefInt = ListenerCallOf<G0, G1, int32_t>;
using EventRefRefInt = VorunEventOf<G0, G1, int32_t>;
using CallbackFloatFloatFloat = ListenerDelegateOf<float, float, float>;
using CallFloatFloatFloat = ListenerCallOf<float, float, float>;
using EventFloatFloatFloat = VorunEventOf<float, float, float>;
using Callback4 = ListenerDelegateOf<G0, G1, G2, G3>;
using Call4 = ListenerCallOf<G0, G1, G2, G3>;
using Event4 = VorunEventOf<G0, G1, G2, G3>;

// The open one-argument definition. The digit after the backquote in a registered name is the
// number of type parameters, and it has to agree with the number of arguments in the alias.
TORVIC_CLASS(kCoreModuleAssembly, Callback1, System::MulticastDelegate, "VorunEngine.Events", "ListenerDelegate`1",
             kCoreModuleClass | kTorvicTypeSealed)
{
    DescribeCallback(*this);
}
// Shares its registered name with the definition; what tells them apart is the instance
// declaration made inside DescribeCallback. Value types need code of their own because their size
// and the way they are passed differ from those of a reference.
TORVIC_CLASS(kCoreModuleAssembly, CallbackBool, System::MulticastDelegate, "VorunEngine.Events", "ListenerDelegate`1",
             kCoreModuleClass | kTorvicTypeSealed)
{
    DescribeCallback(*this);
}
TORVIC_CLASS(kCoreModuleAssembly, CallbackInt, System::MulticastDelegate, "VorunEngine.Events", "ListenerDelegate`1",
             kCoreModuleClass | kTorvicTypeSealed)
{
    DescribeCallback(*this);
}
TORVIC_CLASS(kCoreModuleAssembly, CallbackFloat, System::MulticastDelegate, "VorunEngine.Events", "ListenerDelegate`1",
             kCoreModuleClass | kTorvicTypeSealed)
{
    DescribeCallback(*this);
}
TORVIC_CLASS(kCoreModuleAssembly, CallbackColor, System::MulticastDelegate, "VorunEngine.Events", "ListenerDelegate`1",
             kCoreModuleClass | kTorvicTypeSealed)
{
    DescribeCallback(*this);
}
TORVIC_CLASS(kCoreModuleAssembly, CallbackVector2, System::MulticastDelegate, "VorunEngine.Events",
             "ListenerDelegate`1", kCoreModuleClass | kTorvicTypeSealed)
{
    DescribeCallback(*this);
}
// The open two-argument definition; its instances follow it under the same name.
TORVIC_CLASS(kCoreModuleAssembly, Callback2, System::MulticastDelegate, "VorunEngine.Events", "ListenerDelegate`2",
             kCoreModuleClass | kTorvicTypeSealed)
{
    DescribeCallback(*this);
}
TORVIC_CLASS(kCoreModuleAssembly, CallbackCharInt, System::MulticastDelegate, "VorunEngine.Events",
             "ListenerDelegate`2", kCoreModuleClass | kTorvicTypeSealed)
{
    DescribeCallback(*this);
}
TORVIC_CLASS(kCoreModuleAssembly, CallbackFloatFloat, System::MulticastDelegate, "VorunEngine.Events",
             "ListenerDelegate`2", kCoreModuleClass | kTorvicTypeSealed)
{
    DescribeCallback(*this);
}
TORVIC_CLASS(kCoreModuleAssembly, Callback3, System::MulticastDelegate, "VorunEngine.Events", "ListenerDelegate`3",
             kCoreModuleClass | kTorvicTypeSealed)
{
    DescribeCallback(*this);
}
// A mixed instance: the first argument stays a type parameter while the other two are fixed to
// int. As with the definitions, the code for the open position serves reference types.
TORVIC_CLASS(kCoreModuleAssembly, CallbackRefIntInt, System::MulticastDelegate, "VorunEngine.Events",
             "ListenerDelegate`3", kCoreModuleClass | kTorvicTypeSealed)
{
    DescribeCallback(*this);
}
// Here two positions stay open and only the last one is fixed.
TORVIC_CLASS(kCoreModuleAssembly, CallbackRefRefInt, System::MulticastDelegate, "VorunEngine.Events",
             "ListenerDelegate`3", kCoreModuleClass | kTorvicTypeSealed)
{
    DescribeCallback(*this);
}
TORVIC_CLASS(kCoreModuleAssembly, CallbackFloatFloatFloat, System::MulticastDelegate, "VorunEngine.Events",
             "ListenerDelegate`3", kCoreModuleClass | kTorvicTypeSealed)
{
    DescribeCallback(*this);
}
TORVIC_CLASS(kCoreModuleAssembly, Callback4, System::MulticastDelegate, "VorunEngine.Events", "ListenerDelegate`4",
             kCoreModuleClass | kTorvicTypeSealed)
{
    DescribeCallback(*this);
}
// The call classes are not public, unlike the delegates and events. Each set of argument types has
// a delegate, a call and an event, and a new set needs all three.
TORVIC_CLASS(kCoreModuleAssembly, Call1, ListenerCallBase, "VorunEngine.Events", "ListenerCall`1", kTorvicTypeNotPublic)
{
    DescribeCall(*this);
}
// As with other one-argument calls, the typed Invoke is registered as virtual here, which the
// cached call over bool depends on.
TORVIC_CLASS(kCoreModuleAssembly, CallBool, ListenerCallBase, "VorunEngine.Events", "ListenerCall`1",
             kTorvicTypeNotPublic)
{
    DescribeCall(*this);
}
TORVIC_CLASS(kCoreModuleAssembly, CallInt, ListenerCallBase, "VorunEngine.Events", "ListenerCall`1",
             kTorvicTypeNotPublic)
{
    DescribeCall(*this);
}
TORVIC_CLASS(kCoreModuleAssembly, CallFloat, ListenerCallBase, "VorunEngine.Events", "ListenerCall`1",
             kTorvicTypeNotPublic)
{
    DescribeCall(*this);
}
TORVIC_CLASS(kCoreModuleAssembly, CallColor, ListenerCallBase, "VorunEngine.Events", "ListenerCall`1",
             kTorvicTypeNotPublic)
{
    DescribeCall(*this);
}
TORVIC_CLASS(kCoreModuleAssembly, CallVector2, ListenerCallBase, "VorunEngine.Events", "ListenerCall`1",
             kTorvicTypeNotPublic)
{
    DescribeCall(*this);
}
// From two arguments on, DescribeCall registers the typed Invoke as an ordinary method; no cached
// call derives from these classes.
TORVIC_CLASS(kCoreModuleAssembly, Call2, ListenerCallBase, "VorunEngine.Events", "ListenerCall`2", kTorvicTypeNotPublic)
{
    DescribeCall(*this);
}
TORVIC_CLASS(kCoreModuleAssembly, CallCharInt, ListenerCallBase, "VorunEngine.Events", "ListenerCall`2",
             kTorvicTypeNotPublic)
{
    DescribeCall(*this);
}
TORVIC_CLASS(kCoreModuleAssembly, CallFloatFloat, ListenerCallBase, "VorunEngine.Events", "ListenerCall`2",
             kTorvicTypeNotPublic)
{
    DescribeCall(*this);
}
TORVIC_CLASS(kCoreModuleAssembly, Call3, ListenerCallBase, "VorunEngine.Events", "ListenerCall`3", kTorvicTypeNotPublic)
{
    DescribeCall(*this);
}
TORVIC_CLASS(kCoreModuleAssembly, CallRefIntInt, ListenerCallBase, "VorunEngine.Events", "ListenerCall`3",
             kTorvicTypeNotPublic)
{
    DescribeCall(*this);
}
TORVIC_CLASS(kCoreModuleAssembly, CallRefRefInt, ListenerCallBase, "VorunEngine.Events", "ListenerCall`3",
             kTorvicTypeNotPublic)
{
    DescribeCall(*this);
}
TORVIC_CLASS(kCoreModuleAssembly, CallFloatFloatFloat, ListenerCallBase, "VorunEngine.Events", "ListenerCall`3",
             kTorvicTypeNotPublic)
{
    DescribeCall(*this);
}
TORVIC_CLASS(kCoreModuleAssembly, Call4, ListenerCallBase, "VorunEngine.Events", "ListenerCall`4", kTorvicTypeNotPublic)
{
    DescribeCall(*this);
}
// Events are public and serializable and, unlike the delegates, not sealed: a program may derive
// its own event class, which is why ClosedArgumentsOf searches the parents too.
TORVIC_CLASS(kCoreModuleAssembly, Event1, VorunEventBase, "VorunEngine.Events", "VorunEvent`1",
             kCoreModuleClass | kTorvicTypeSerializable)
{
    DescribeEvent(*this);
}
// The argument type comes from the alias alone, so the name and flags match those of the
// definition.
TORVIC_CLASS(kCoreModuleAssembly, EventBool, VorunEventBase, "VorunEngine.Events", "VorunEvent`1",
             kCoreModuleClass | kTorvicTypeSerializable)
{
    DescribeEvent(*this);
}
TORVIC_CLASS(kCoreModuleAssembly, EventInt, VorunEventBase, "VorunEngine.Events", "VorunEvent`1",
             kCoreModuleClass | kTorvicTypeSerializable)
{
    DescribeEvent(*this);
}
TORVIC_CLASS(kCoreModuleAssembly, EventFloat, VorunEventBase, "VorunEngine.Events", "VorunEvent`1",
             kCoreModuleClass | kTorvicTypeSerializable)
{
    DescribeEvent(*this);
}
TORVIC_CLASS(kCoreModuleAssembly, EventColor, VorunEventBase, "VorunEngine.Events", "VorunEvent`1",
             kCoreModuleClass | kTorvicTypeSerializable)
{
    DescribeEvent(*this);
}
TORVIC_CLASS(kCoreModuleAssembly, EventVector2, VorunEventBase, "VorunEngine.Events", "VorunEvent`1",
             kCoreModuleClass | kTorvicTypeSerializable)
{
    DescribeEvent(*this);
}
TORVIC_CLASS(kCoreModuleAssembly, Event2, VorunEventBase, "VorunEngine.Events", "VorunEvent`2",
             kCoreModuleClass | kTorvicTypeSerializable)
{
    DescribeEvent(*this);
}
TORVIC_CLASS(kCoreModuleAssembly, EventCharInt, VorunEventBase, "VorunEngine.Events", "VorunEvent`2",
             kCoreModuleClass | kTorvicTypeSerializable)
{
    DescribeEvent(*this);
}
TORVIC_CLASS(kCoreModuleAssembly, EventFloatFloat, VorunEventBase, "VorunEngine.Events", "VorunEvent`2",
             kCoreModuleClass | kTorvicTypeSerializable)
{
    DescribeEvent(*this);
}
TORVIC_CLASS(kCoreModuleAssembly, Event3, VorunEventBase, "VorunEngine.Events", "VorunEvent`3",
             kCoreModuleClass | kTorvicTypeSerializable)
{
    DescribeEvent(*this);
}
// Matches the delegate and the call over the same mixed arguments, with a reference first and two
// ints after it.
TORVIC_CLASS(kCoreModuleAssembly, EventRefIntInt, VorunEventBase, "VorunEngine.Events", "VorunEvent`3",
             kCoreModuleClass | kTorvicTypeSerializable)
{
    DescribeEvent(*this);
}
TORVIC_CLASS(kCoreModuleAssembly, EventRefRefInt, VorunEventBase, "VorunEngine.Events", "VorunEvent`3",
             kCoreModuleClass | kTorvicTypeSerializable)
{
    DescribeEvent(*this);
}
TORVIC_CLASS(kCoreModuleAssembly, EventFloatFloatFloat, VorunEventBase, "VorunEngine.Events", "VorunEvent`3",
             kCoreModuleClass | kTorvicTypeSerializable)
{
    DescribeEvent(*this);
}
// Four is the largest number of arguments described, and only the open definition exists for it,
// with no value-type instance.
TORVIC_CLASS(kCoreModuleAssembly, Event4, VorunEventBase, "VorunEngine.Events", "VorunEvent`4",
             kCoreModuleClass | kTorvicTypeSerializable)
{
    DescribeEvent(*this);
}
// The parent is the one-argument call over the same type, not ListenerCallBase, so the cached call
// inherits the callback field and can stand wherever that call is expected.
TORVIC_CLASS(kCoreModuleAssembly, CachedListenerCallOf<G0>, Call1, "VorunEngine.Events", "CachedListenerCall`1",
             kTorvicTypeNotPublic)
{
    DescribeCachedCall(*this);
}
// Parent and argument have to agree: a cached bool needs the call over bool, whose typed Invoke
// takes the same parameter.
TORVIC_CLASS(kCoreModuleAssembly, CachedListenerCallOf<bool>, CallBool, "VorunEngine.Events", "CachedListenerCall`1",
             kTorvicTypeNotPublic)
{
    DescribeCachedCall(*this);
}
TORVIC_CLASS(kCoreModuleAssembly, CachedListenerCallOf<int32_t>, CallInt, "VorunEngine.Events", "CachedListenerCall`1",
             kTorvicTypeNotPublic)
{
    DescribeCachedCall(*this);
}
// Cached calls exist for references, bool, int and float; the Color and Vector2 calls have no
// cached counterpart.
TORVIC_CLASS(kCoreModuleAssembly, CachedListenerCallOf<float>, CallFloat, "VorunEngine.Events", "CachedListenerCall`1",
             kTorvicTypeNotPublic)
{
    DescribeCachedCall(*this);
}
} // namespace Managed::VorunEngine::Events
