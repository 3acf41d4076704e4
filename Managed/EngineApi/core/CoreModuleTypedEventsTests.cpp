/*
 * Drives typed events and typed listener calls end to end and compares what the target script
 * wrote to one shared log with the expected lines. A test builds an event, gives it stored calls,
 * added callbacks or both, invokes it and reads the log back; a few tests call a listener call or
 * the stored arguments directly. The log outlives a single test, so it has to be cleared before a
 * measured invoke. Events over reference types run through the code for G0, while the class given
 * at allocation carries the real argument type, so the two have to agree.
 */
#include "Managed/EngineApi/core/CoreModuleStoredCalls.h"
#include "Managed/EngineApi/core/CoreModuleTypedEvents.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gc/gc.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace Managed::TypedEventsTests
{
using namespace Managed::System;
using G0 = TorvicGenericParameter<0>*;

// The transcript shared by the script methods and the tests. The order of its lines is the order
// in which the listeners ran, which the comparisons rely on.
std::vector<std::string>& Log()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}

// Narrows each UTF-16 unit to one char, so only ASCII text comes through unchanged. A null string
// reads as "null", the same as a string with that content.
std::string Text(TorvicString* text)
{
    if (text == nullptr)
        return "null";
    std::string utf8;
    for (int32_t i = 0; i < text->length; ++i)
        utf8 += static_cast<char>(text->chars[i]);
    return utf8;
}

// %g drops trailing zeros, so 2.0f gives "2" and 0.5f gives "0.5"; the expected lines are written
// in that form.
std::string Number(float value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

// A live engine object that is not a TypedScript, for the cases where the type of a fixed object
// matters.
struct OtherScript : VorunEngine::Object
{
};

// The target of the calls. Each On method appends exactly one line, so a missing line means the
// call did not run and a doubled one that it ran twice.
struct TypedScript : VorunEngine::Object
{
    void OnFloat(float value) { Log().push_back("float " + Number(value)); }
    void OnInt(int32_t value) { Log().push_back("int " + std::to_string(value)); }
    void OnNothing() { Log().push_back("none"); }
    void OnString(TorvicString* text) { Log().push_back("string " + Text(text)); }
    void OnBool(bool value) { Log().push_back(value ? "bool true" : "bool false"); }
    void OnObject(VorunEngine::Object* object) { Log().push_back(std::string("object ") + Describe(object)); }
    void OnScript(TypedScript* script) { Log().push_back(std::string("script ") + Describe(script)); }
    // Takes the widest reference type. The fixed int case aims at it and expects no line, so a
    // parameter that could hold a boxed int is still not a match for an int call.
    void OnAnything(System::Object*) { Log().push_back("anything"); }
    void OnChar(char16_t) { Log().push_back("char"); }
    void OnPair(float a, float b) { Log().push_back("pair " + Number(a) + " " + Number(b)); }
    void OnSelection(TorvicString* text, int32_t from, int32_t to)
    {
        Log().push_back("selection " + Text(text) + " " + std::to_string(from) + " " + std::to_string(to));
    }
    // Compares identity, not type: "self" means this very script, and another TypedScript would
    // read as "other".
    const char* Describe(VorunEngine::Object* object)
    {
        if (object == nullptr)
            return "null";
        return object == this ? "self" : "other";
    }
};

TORVIC_CLASS("CoreModuleTypedEventsTests.dll", OtherScript, VorunEngine::Object, "TypedEventsTests", "OtherScript",
             kTorvicTypePublic)
{
}

// The namespace and name given here, with the assembly name, form the text
// "TypedEventsTests.TypedScript, CoreModuleTypedEventsTests" that the fixed object cases store.
// Changing one without the other makes those names unresolvable.
TORVIC_CLASS("CoreModuleTypedEventsTests.dll", TypedScript, VorunEngine::Object, "TypedEventsTests", "TypedScript",
             kTorvicTypePublic)
{
    // Stored calls name their method by text, so these strings must equal the names the tests pass
    // to Stored.
    Method<&TypedScript::OnFloat>("OnFloat");
    Method<&TypedScript::OnInt>("OnInt");
    Method<&TypedScript::OnNothing>("OnNothing");
    Method<&TypedScript::OnString>("OnString");
    Method<&TypedScript::OnBool>("OnBool");
    Method<&TypedScript::OnObject>("OnObject");
    Method<&TypedScript::OnScript>("OnScript");
    Method<&TypedScript::OnAnything>("OnAnything");
    Method<&TypedScript::OnChar>("OnChar");
    Method<&TypedScript::OnPair>("OnPair");
    Method<&TypedScript::OnSelection>("OnSelection");
}
} // namespace Managed::TypedEventsTests

namespace CoreModuleTypedEventsTests
{
using namespace Managed::System;
using namespace Managed::TypedEventsTests;
using namespace Managed::VorunEngine::Events;
using Managed::VorunEngine::DelegateUtility;
using Reflection::MethodInfo;
using Lines = std::vector<std::string>;

// T selects the native code and layout, klass the runtime class. They differ for reference
// arguments: VorunEventOf<G0> is constructed on a class inflated over the string type. The cast is
// unchecked, so klass must be an instance of the definition T stands for.
template <class T> T* Construct(TorvicClass* klass)
{
    auto* object = reinterpret_cast<T*>(torvic_object_new(klass));
    object->Construct();
    return object;
}

// Gives the instance of a generic definition over exact classes, needed where the C++ type says no
// more than G0.
TorvicClass* Inflate(TorvicClass* definition, std::initializer_list<TorvicClass*> arguments)
{
    return torvic_class_inflate(definition, arguments.begin(), arguments.size());
}

TorvicString* String(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
// Passes any object where shared code expects its type parameter. Nothing is checked here; the
// caller has to pass an object that fits the class argument of the event.
G0 Reference(void* object) { return static_cast<G0>(object); }

class TypedEvents : public testing::Test
{
  protected:
    // The runtime must be up before the script can be allocated, and the log still holds the lines
    // of the previous test.
    void SetUp() override
    {
        torvic_init("TORVIC Root Domain", nullptr);
        Log().clear();
        script = NewScript<TypedScript>();
    }
    template <class S> static S* NewScript()
    {
        // Allocates without running a constructor; the handle set below is the one field given a
        // value here.
        auto* target = reinterpret_cast<S*>(torvic_object_new(TorvicClassOf<S>()));
        // Any non-null native pointer keeps the handle alive; the calls never read through it.
        target->m_CachedPtr = &target->m_CachedPtr;
        return target;
    }
    // Leaves the fixed arguments as StoredCall's Construct made them, so a caller sets the one its
    // mode uses afterwards. With FixedFloat and nothing set, the listener receives 0.
    static StoredCall* Stored(Managed::VorunEngine::Object* target, const char* name, StoredCallMode mode)
    {
        auto* call = Construct<StoredCall>(TorvicClassOf<StoredCall>());
        call->m_TargetObject = target;
        call->m_FunctionName = String(name);
        call->m_CallMode = mode;
        return call;
    }
    // Binds method F of the fixture's script. T gives the arguments in their shared form and
    // callbackClass the exact type: for OnString that is G0 together with the callback class over
    // the string type. Each call makes a new binding, which the removal test depends on.
    template <auto F, class... T> ListenerDelegateOf<T...>* Bind(TorvicClass* callbackClass)
    {
        auto* type = static_cast<Type*>(torvic_class_get_system_type(callbackClass));
        return static_cast<ListenerDelegateOf<T...>*>(
            DelegateUtility::CreateDelegate(MethodInfo::New(TorvicMethodOf<F>()), type, script));
    }
    // Clears first, so the result holds the lines of this one invoke. It is a copy and stays valid
    // when the log changes later.
    template <class Event, class... A> Lines InvokeOnce(Event* event, A... arguments)
    {
        Log().clear();
        event->Invoke(arguments...);
        return Log();
    }

    TypedScript* script = nullptr;
};

// One row of the mode table: how the stored call is set up and which lines a single invoke must
// then produce.
struct ModeCase
{
    const char* what;
    const char* method;
    StoredCallMode mode;
    // Fills the fixed arguments; `script` is the target, `other` another live object.
    void (*fill)(StoredCallArguments* arguments, TypedScript* script, OtherScript* other);
    // Empty when the stored call must not reach the method at all.
    Lines expected;
};

// The event is invoked with 0.5, a value no row stores, so "float 0.5" can come from the event
// alone and every other line from the fixed arguments.
TEST_F(TypedEvents, AFloatEventReachesEachStoredModeWithItsOwnArgument)
{
    auto none = [](StoredCallArguments*, TypedScript*, OtherScript*) {};
    const ModeCase cases[] = {
        {"from the event", "OnFloat", StoredCallMode::FromEvent, none, {"float 0.5"}},
        {"no argument", "OnNothing", StoredCallMode::NoArgument, none, {"none"}},
        {"fixed float",
         "OnFloat",
         StoredCallMode::FixedFloat,
         [](StoredCallArguments* a, TypedScript*, OtherScript*) { a->m_FloatValue = 2; },
         {"float 2"}},
        {"fixed int",
         "OnInt",
         StoredCallMode::FixedInt,
         [](StoredCallArguments* a, TypedScript*, OtherScript*) { a->m_IntValue = 3; },
         {"int 3"}},
        {"fixed string",
         "OnString",
         StoredCallMode::FixedString,
         [](StoredCallArguments* a, TypedScript*, OtherScript*) { a->m_StringValue = String("hi"); },
         {"string hi"}},
        {"fixed bool",
         "OnBool",
         StoredCallMode::FixedBool,
         [](StoredCallArguments* a, TypedScript*, OtherScript*) { a->m_BoolValue = true; },
         {"bool true"}},
        {"fixed bool stored as another nonzero byte",
         "OnBool",
         StoredCallMode::FixedBool,
         [](StoredCallArguments* a, TypedScript*, OtherScript*)
         { reinterpret_cast<unsigned char&>(a->m_BoolValue) = 114; },
         {"bool true"}},
        {"fixed object, no type name",
         "OnObject",
         StoredCallMode::FixedObject,
         [](StoredCallArguments* a, TypedScript* s, OtherScript*) { a->m_ObjectValue = s; },
         {"object self"}},
        {"fixed object of the named type",
         "OnScript",
         StoredCallMode::FixedObject,
         [](StoredCallArguments* a, TypedScript* s, OtherScript*)
         {
             // The named type is the parameter type of OnScript, and the stored object is of that
             // type, so it arrives unchanged.
             a->m_ObjectValue = s;
             a->m_ObjectValueTypeName = String("TypedEventsTests.TypedScript, CoreModuleTypedEventsTests");
         },
         {"script self"}},
        {"fixed object of another type",
         "OnScript",
         StoredCallMode::FixedObject,
         [](StoredCallArguments* a, TypedScript*, OtherScript* o)
         {
             // The object is not of the named type. The call still runs, but with null in place of
             // the object.
             a->m_ObjectValue = o;
             a->m_ObjectValueTypeName = String("TypedEventsTests.TypedScript, CoreModuleTypedEventsTests");
         },
         {"script null"}},
        {"unresolved type name",
         "OnObject",
         StoredCallMode::FixedObject,
         [](StoredCallArguments* a, TypedScript*, OtherScript* o)
         {
             // A name that resolves to nothing does not drop the call: the object is passed on and
             // fits OnObject's plain object parameter.
             a->m_ObjectValue = o;
             a->m_ObjectValueTypeName = String("TypedEventsTests.Missing, CoreModuleTypedEventsTests");
         },
         {"object other"}},
        {"fixed int on an object parameter", "OnAnything", StoredCallMode::FixedInt, none, {}},
        {"fixed object naming a value type with a fixed call",
         "OnInt",
         StoredCallMode::FixedObject,
         [](StoredCallArguments* a, TypedScript* s, OtherScript*)
         {
             // The name selects a call over int, for which the stored object is no value, so OnInt
             // runs with 0. The next row names a type for which no such call exists and expects no
             // line.
             a->m_ObjectValue = s;
             a->m_ObjectValueTypeName = String("System.Int32");
         },
         {"int 0"}},
        {"fixed object naming a value type without one",
         "OnChar",
         StoredCallMode::FixedObject,
         [](StoredCallArguments* a, TypedScript*, OtherScript*) { a->m_ObjectValueTypeName = String("System.Char"); },
         {}},
    };
    OtherScript* other = NewScript<OtherScript>();
    for (const ModeCase& c : cases)
    {
        // A new event for each row, so the log shows that row's single stored call and nothing
        // left from earlier rows.
        auto* event = Construct<VorunEventOf<float>>(TorvicClassOf<VorunEventOf<float>>());
        StoredCall* stored = Stored(script, c.method, c.mode);
        c.fill(stored->m_FixedArguments, script, other);
        event->m_StoredCallGroup->m_StoredCalls->Add(stored);
        EXPECT_EQ(InvokeOnce(event, 0.5f), c.expected) << c.what;
    }
}

// A fixed float call has the same argument list as the event, {float}, so Invoke takes the typed
// branch and never creates the array. A fixed int call has {int}, matches neither the typed nor
// the argument-less branch, and so makes the event create and fill it.
TEST_F(TypedEvents, OnlyCallsOfAnotherKindSeeTheArgumentArray)
{
    auto* event = Construct<VorunEventOf<float>>(TorvicClassOf<VorunEventOf<float>>());
    event->m_StoredCallGroup->m_StoredCalls->Add(Stored(script, "OnFloat", StoredCallMode::FixedFloat));
    InvokeOnce(event, 0.5f);
    EXPECT_EQ(event->m_ArgumentArray, nullptr);

    StoredCall* fixedInt = Stored(script, "OnInt", StoredCallMode::FixedInt);
    fixedInt->m_FixedArguments->m_IntValue = 3;
    event->m_StoredCallGroup->m_StoredCalls->Add(fixedInt);
    // The event has already been invoked and has collected its calls, so the addition to the
    // stored list has to be announced before the next invoke.
    event->MarkStoredCallsDirty();
    // The fixed float was never set, so the first line shows 0 and not the event's 0.5.
    EXPECT_EQ(InvokeOnce(event, 0.5f), (Lines{"float 0", "int 3"}));
    ASSERT_NE(event->m_ArgumentArray, nullptr);
    ASSERT_EQ(TorvicArrayLength(event->m_ArgumentArray), 1);
    // The array holds the event's own value, although the int call ignores it and passes its fixed
    // 3.
    EXPECT_EQ(UnboxArgument<float>(TorvicArrayAt(event->m_ArgumentArray, 0)), 0.5f);
}

// RemoveListener hands on the target and method of the callback, not the callback itself. A third,
// separately made binding therefore matches both added ones, and a single removal leaves the event
// empty.
TEST_F(TypedEvents, AddedTypedListenersRunAndAnEqualCallbackRemovesThem)
{
    auto* event = Construct<VorunEventOf<float>>(TorvicClassOf<VorunEventOf<float>>());
    TorvicClass* callbackClass = TorvicClassOf<ListenerDelegateOf<float>>();
    event->AddListener(Bind<&TypedScript::OnFloat, float>(callbackClass));
    event->AddListener(Bind<&TypedScript::OnFloat, float>(callbackClass));
    EXPECT_EQ(InvokeOnce(event, 1.5f), (Lines{"float 1.5", "float 1.5"}));
    event->RemoveListener(Bind<&TypedScript::OnFloat, float>(callbackClass));
    EXPECT_EQ(InvokeOnce(event, 1.5f), Lines{});
    EXPECT_EQ(CorlibRaisedClassName([&] { event->RemoveListener(nullptr); }), "NullReferenceException");
}

// Looks the methods up through their member pointers, for the argument-less call and for an
// instance of the template, and expects the registered names to be the same in both.
TEST_F(TypedEvents, CallsCombineAndRemoveCallbacksUnderTheirOwnNames)
{
    using Managed::VorunEngine::Events::ListenerCall;
    using Managed::VorunEngine::Events::ListenerCallOf;
    EXPECT_STREQ(TorvicMethodOf<&ListenerCall::AddCallback>()->name, "AddCallback");
    EXPECT_STREQ(TorvicMethodOf<&ListenerCall::RemoveCallback>()->name, "RemoveCallback");
    EXPECT_STREQ(TorvicMethodOf<&ListenerCallOf<float>::AddCallback>()->name, "AddCallback");
    EXPECT_STREQ(TorvicMethodOf<&ListenerCallOf<float>::RemoveCallback>()->name, "RemoveCallback");
}

// The first invoke does the one-time work, such as collecting the calls, and stays outside the
// measurement. Both listeners are typed calls over float, so the loop boxes nothing and needs no
// argument array.
TEST_F(TypedEvents, AnUnchangedTypedEventInvokesWithoutAllocating)
{
    auto* event = Construct<VorunEventOf<float>>(TorvicClassOf<VorunEventOf<float>>());
    event->m_StoredCallGroup->m_StoredCalls->Add(Stored(script, "OnFloat", StoredCallMode::FromEvent));
    event->AddListener(Bind<&TypedScript::OnFloat, float>(TorvicClassOf<ListenerDelegateOf<float>>()));
    InvokeOnce(event, 1.0f);
    // The loop adds 20 lines; with room for 64 the vector does not grow while the bytes are being
    // counted, and clear keeps that room.
    Log().reserve(64);
    Log().clear();
    const size_t before = GC_get_total_bytes();
    for (int i = 0; i < 10; ++i)
        event->Invoke(2.0f);
    EXPECT_EQ(GC_get_total_bytes(), before);
    // Ten invokes times two listeners, one stored and one added, which shows that the loop did
    // reach both.
    EXPECT_EQ(Log().size(), 20u);
}

// Both events run the same VorunEventOf<G0> code and differ in their class alone. That class
// decides which methods a stored call may name and which calls count as typed.
TEST_F(TypedEvents, AReferenceEventSharesItsCodeAndKeepsItsArgumentType)
{
    TorvicClass* eventClass = Inflate(TorvicClassOf<VorunEventOf<G0>>(), {TorvicClassOf<TorvicString>()});
    auto* event = Construct<VorunEventOf<G0>>(eventClass);
    StoredCall* fixed = Stored(script, "OnString", StoredCallMode::FixedString);
    fixed->m_FixedArguments->m_StringValue = String("fixed");
    event->m_StoredCallGroup->m_StoredCalls->Add(Stored(script, "OnString", StoredCallMode::FromEvent));
    event->m_StoredCallGroup->m_StoredCalls->Add(fixed);
    TorvicClass* callbackClass = Inflate(TorvicClassOf<ListenerDelegateOf<G0>>(), {TorvicClassOf<TorvicString>()});
    event->AddListener(Bind<&TypedScript::OnString, G0>(callbackClass));
    // Stored calls run before added listeners, in the order they were stored.
    EXPECT_EQ(InvokeOnce(event, Reference(String("given"))), (Lines{"string given", "string fixed", "string given"}));
    // The fixed string call is a typed call over the same type, so no array was needed.
    EXPECT_EQ(event->m_ArgumentArray, nullptr);
    // A method over another reference type does not fit the event's own parameter list.
    auto* ofScripts =
        Construct<VorunEventOf<G0>>(Inflate(TorvicClassOf<VorunEventOf<G0>>(), {TorvicClassOf<TypedScript>()}));
    // FindEventMethod looks for a method taking the event's own argument, here TypedScript.
    // OnString has no such parameter and contributes nothing, so a single line is expected.
    ofScripts->m_StoredCallGroup->m_StoredCalls->Add(Stored(script, "OnString", StoredCallMode::FromEvent));
    ofScripts->m_StoredCallGroup->m_StoredCalls->Add(Stored(script, "OnScript", StoredCallMode::FromEvent));
    EXPECT_EQ(InvokeOnce(ofScripts, Reference(script)), Lines{"script self"});
}

// The pair event covers the typed and the argument-less branch; the selection event mixes a shared
// reference position with value types and adds a call that needs the array.
TEST_F(TypedEvents, WiderEventsPassEveryArgumentToTheirTypedCalls)
{
    auto* pair = Construct<VorunEventOf<float, float>>(TorvicClassOf<VorunEventOf<float, float>>());
    pair->m_StoredCallGroup->m_StoredCalls->Add(Stored(script, "OnPair", StoredCallMode::FromEvent));
    pair->m_StoredCallGroup->m_StoredCalls->Add(Stored(script, "OnNothing", StoredCallMode::NoArgument));
    EXPECT_EQ(InvokeOnce(pair, 1.0f, 2.5f), (Lines{"pair 1 2.5", "none"}));

    using Selection = VorunEventOf<G0, int32_t, int32_t>;
    // The definition is inflated over string, int and int, while the C++ type runs the code for
    // G0, int32_t and int32_t. Value types must be the same in both lists; position 0 is the one
    // where they may differ.
    auto* selection = Construct<Selection>(
        Inflate(TorvicClassOf<GenericDefinitionOf<VorunEventOf, 3>>(),
                {TorvicClassOf<TorvicString>(), TorvicClassOf<int32_t>(), TorvicClassOf<int32_t>()}));
    StoredCall* fixed = Stored(script, "OnInt", StoredCallMode::FixedInt);
    fixed->m_FixedArguments->m_IntValue = 9;
    selection->m_StoredCallGroup->m_StoredCalls->Add(Stored(script, "OnSelection", StoredCallMode::FromEvent));
    selection->m_StoredCallGroup->m_StoredCalls->Add(fixed);
    EXPECT_EQ(InvokeOnce(selection, Reference(String("word")), 2, 6), (Lines{"selection word 2 6", "int 9"}));
    ASSERT_NE(selection->m_ArgumentArray, nullptr);
    // The length follows the event's three arguments, not the one argument of the fixed int call
    // that caused the array to be made.
    EXPECT_EQ(TorvicArrayLength(selection->m_ArgumentArray), 3);
    EXPECT_EQ(UnboxArgument<int32_t>(TorvicArrayAt(selection->m_ArgumentArray, 2)), 6);
}

// Calls the untyped Invoke directly, as an event does for a call over other arguments, and pins
// down which exception wins when an array is wrong in several ways.
TEST_F(TypedEvents, UntypedInvokeChecksCountThenEachElementInOrder)
{
    using PairCall = ListenerCallOf<float, float>;
    // Allocated by hand because this Construct takes a target and a method, unlike the one the
    // helper calls.
    auto* call = reinterpret_cast<PairCall*>(torvic_object_new(TorvicClassOf<PairCall>()));
    call->Construct(script, MethodInfo::New(TorvicMethodOf<&TypedScript::OnPair>()));
    auto array = [](std::initializer_list<Object*> elements)
    {
        auto* made = Collections::Generic::TorvicNewArrayOf<Object*>(static_cast<int32_t>(elements.size()));
        int64_t i = 0;
        for (Object* element : elements)
            TorvicArrayAt(made, i++) = element;
        return made;
    };
    Object* one = BoxArgument(1.0f);
    Object* whole = BoxArgument(int32_t{4});
    Object* text = reinterpret_cast<Object*>(String("x"));
    struct Case
    {
        const char* what;
        CallArguments* arguments;
        const char* raised;
    };
    // The count is checked before any element, so short and long arrays fail even though their
    // elements are floats. A boxed int is not converted to float but refused. Null in a value-type
    // position raises the null reference exception, as UnboxArgument does, and not the argument
    // exception.
    const Case cases[] = {
        {"null array", nullptr, "NullReferenceException"},
        {"one element", array({one}), "ArgumentException"},
        {"three elements", array({one, one, one}), "ArgumentException"},
        {"wrong second element", array({one, whole}), "ArgumentException"},
        {"null for a value type", array({one, nullptr}), "NullReferenceException"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CorlibRaisedClassName([&] { call->Invoke(c.arguments); }), c.raised) << c.what;

    // Both elements are wrong: the exception concerns the first.
    std::string message;
    try
    {
        // The checks run from left to right and stop at the first failure, so the message has to
        // speak of the string and must not mention the int. If nothing were thrown, the message
        // would stay empty and the first expectation below would fail.
        call->Invoke(array({text, whole}));
    }
    catch (const TorvicManagedException& e)
    {
        message = Text(reinterpret_cast<Exception*>(e.GetObject())->_message);
    }
    EXPECT_NE(message.find("System.String"), std::string::npos) << message;
    EXPECT_EQ(message.find("System.Int32"), std::string::npos) << message;

    Log().clear();
    call->Invoke(array({one, BoxArgument(2.0f)}));
    EXPECT_EQ(Log(), Lines{"pair 1 2"});
}

// G0 says nothing about the real type, so the element check takes it from the class of the call,
// here string. A null element passes and reaches the method as null, while a script object is
// refused.
TEST_F(TypedEvents, AOneArgumentReferenceCallPassesANullElementOn)
{
    TorvicClass* callClass = Inflate(TorvicClassOf<ListenerCallOf<G0>>(), {TorvicClassOf<TorvicString>()});
    auto* call = reinterpret_cast<ListenerCallOf<G0>*>(torvic_object_new(callClass));
    call->Construct(script, MethodInfo::New(TorvicMethodOf<&TypedScript::OnString>()));
    auto* arguments = Collections::Generic::TorvicNewArrayOf<Object*>(1);
    Log().clear();
    call->Invoke(arguments);
    EXPECT_EQ(Log(), Lines{"string null"});
    TorvicArrayAt(arguments, 0) = reinterpret_cast<Object*>(script);
    EXPECT_EQ(CorlibRaisedClassName([&] { call->Invoke(arguments); }), "ArgumentException");
    // A method whose parameter is another type does not bind to the callback type.
    auto* wrong = reinterpret_cast<ListenerCallOf<G0>*>(torvic_object_new(callClass));
    // Binding happens in Construct, so a method with the wrong parameter type fails there and not
    // at the first invoke.
    EXPECT_EQ(CorlibRaisedClassName(
                  [&] { wrong->Construct(script, MethodInfo::New(TorvicMethodOf<&TypedScript::OnScript>())); }),
              "ArgumentException");
}

TEST_F(TypedEvents, ObjectTypeNamesAreTidiedAndStillResolve)
{
    struct Case
    {
        const char* stored;
        const char* tidied;
        TorvicClass* resolves;
    };
    TorvicClass* object = TorvicClassOf<Managed::VorunEngine::Object>();
    // Tidying cuts the version, culture and key parts and turns the assembly name VorunEngine into
    // VorunEngine.CoreModule. A name without an assembly stays as it is and still resolves. The
    // rewriting works on the text alone: the Missing row is tidied too, though no such type is
    // found.
    const Case cases[] = {
        {"VorunEngine.Object, VorunEngine, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null",
         "VorunEngine.Object, VorunEngine.CoreModule", object},
        {"VorunEngine.Object, VorunEngine.CoreModule, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null",
         "VorunEngine.Object, VorunEngine.CoreModule", object},
        {"VorunEngine.Object", "VorunEngine.Object", object},
        {"TypedEventsTests.TypedScript, CoreModuleTypedEventsTests, PublicKeyToken=null",
         "TypedEventsTests.TypedScript, CoreModuleTypedEventsTests", TorvicClassOf<TypedScript>()},
        {"VorunEngine.Missing, VorunEngine", "VorunEngine.Missing, VorunEngine.CoreModule", nullptr},
        {"", "", nullptr},
    };
    auto* arguments = Construct<StoredCallArguments>(TorvicClassOf<StoredCallArguments>());
    for (const Case& c : cases)
    {
        // One arguments object serves all rows, so each row has to store its name again before the
        // tidying runs.
        arguments->m_ObjectValueTypeName = String(c.stored);
        TorvicCallVirtual<&StoredCallArguments::OnAfterDeserialize>(arguments);
        EXPECT_EQ(Text(arguments->m_ObjectValueTypeName), c.tidied) << c.stored;
        Type* type = ResolveObjectTypeName(arguments->m_ObjectValueTypeName);
        // Compares the class behind the resolved type, with null standing for a name that does not
        // resolve.
        EXPECT_EQ(type != nullptr ? type->_impl : nullptr, c.resolves) << c.stored;
    }
    // A null name is accepted and stays null; it does not become an empty string.
    arguments->m_ObjectValueTypeName = nullptr;
    arguments->StripTypeNameQualifiers();
    EXPECT_EQ(arguments->m_ObjectValueTypeName, nullptr);
}
} // namespace CoreModuleTypedEventsTests
