#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleEvents.h"
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Managed/EngineApi/core/CoreModuleStoredCalls.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gc/gc.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace Managed::EventsTests
{
using namespace Managed::System;
using VorunEngine::Events::ListenerDelegate;
using VorunEngine::Events::VorunEvent;

std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

// What listeners act on while an event runs.
struct Scene
{
    VorunEvent* event = nullptr;
    ListenerDelegate* later = nullptr;
    ListenerDelegate* added = nullptr;
    int nested = 0;
};
Scene& Current()
{
    static Scene scene;
    return scene;
}

struct Recorder : Object
{
    void First() { Log().push_back("R1"); }
    void Second() { Log().push_back("R2"); }
    void Later() { Log().push_back("later"); }
    void Added() { Log().push_back("added"); }
    void Fail()
    {
        Log().push_back("fail");
        TorvicThrow(TorvicClassOf<InvalidOperationException>(), "listener failed");
    }
    void RemoveLater()
    {
        Log().push_back("remove");
        auto* method = VorunEngine::DelegateUtility::GetMethodInfo(Current().later);
        Current().event->RemoveListener(Current().later->m_target, method);
    }
    void AddOne()
    {
        Log().push_back("add");
        Current().event->AddListener(Current().added);
    }
    void InvokeAgain()
    {
        Log().push_back("nested");
        if (Current().nested++ == 0)
        {
            Current().event->AddListener(Current().added);
            Current().event->Invoke();
        }
    }
    void Take(int32_t) {}
    static void Static() { Log().push_back("static"); }
};

// A script object whose native object the test kills by clearing the handle.
struct Script : VorunEngine::Object
{
    void Ping() { Log().push_back("script"); }
};

// Stored-call targets: a private method of the base, and overloads the primitive test sorts.
struct BaseScript : VorunEngine::Object
{
    void Hidden() { Log().push_back("hidden"); }
};
struct StoredScript : BaseScript
{
    void S1() { Log().push_back("S1"); }
    void S2() { Log().push_back("S2"); }
    int32_t Counted() { return 0; }
    void Set(System::Object*) {}
};

TORVIC_CLASS("CoreModuleEventsTests.dll", Recorder, Object, "EventsTests", "Recorder", kTorvicTypePublic)
{
    Method<&Recorder::First>("First");
    Method<&Recorder::Second>("Second");
    Method<&Recorder::Later>("Later");
    Method<&Recorder::Added>("Added");
    Method<&Recorder::Fail>("Fail");
    Method<&Recorder::RemoveLater>("RemoveLater");
    Method<&Recorder::AddOne>("AddOne");
    Method<&Recorder::InvokeAgain>("InvokeAgain");
    Method<&Recorder::Take>("Take");
    Method<&Recorder::Static>("Static", kTorvicMethodPublic | kTorvicMethodStatic);
}

TORVIC_CLASS("CoreModuleEventsTests.dll", Script, VorunEngine::Object, "EventsTests", "Script", kTorvicTypePublic)
{
    Method<&Script::Ping>("Ping");
}

TORVIC_CLASS("CoreModuleEventsTests.dll", BaseScript, VorunEngine::Object, "EventsTests", "BaseScript",
             kTorvicTypePublic)
{
    Method<&BaseScript::Hidden>("Hidden", kTorvicMethodPrivate);
}

TORVIC_CLASS("CoreModuleEventsTests.dll", StoredScript, BaseScript, "EventsTests", "StoredScript", kTorvicTypePublic)
{
    Method<&StoredScript::S1>("S1");
    Method<&StoredScript::S2>("S2");
    Method<&StoredScript::Counted>("Counted");
    Method<&StoredScript::Set>("Set");
}
} // namespace Managed::EventsTests

namespace CoreModuleEventsTests
{
using namespace Managed::System;
using namespace Managed::EventsTests;
using Managed::VorunEngine::DelegateUtility;
using Managed::VorunEngine::Events::ListenerCall;
using Managed::VorunEngine::Events::ListenerDelegate;
using Managed::VorunEngine::Events::VorunEvent;
using Reflection::MethodInfo;

class VorunEventAdded : public testing::Test
{
  protected:
    void SetUp() override
    {
        torvic_init("TORVIC Root Domain", nullptr);
        Log().clear();
        Current() = Scene{};
        recorder = reinterpret_cast<Recorder*>(torvic_object_new(TorvicClassOf<Recorder>()));
        event = reinterpret_cast<VorunEvent*>(torvic_object_new(TorvicClassOf<VorunEvent>()));
        event->Construct();
        Current().event = event;
    }
    static Type* DelegateType()
    {
        return static_cast<Type*>(torvic_class_get_system_type(TorvicClassOf<ListenerDelegate>()));
    }
    template <auto F> static MethodInfo* Method() { return MethodInfo::New(TorvicMethodOf<F>()); }
    template <auto F> static ListenerDelegate* Bind(Object* target)
    {
        return static_cast<ListenerDelegate*>(DelegateUtility::CreateDelegate(Method<F>(), DelegateType(), target));
    }
    template <auto F> ListenerDelegate* Bind() { return Bind<F>(recorder); }
    using Lines = std::vector<std::string>;
    Lines InvokeOnce()
    {
        Log().clear();
        event->Invoke();
        return Log();
    }

    Recorder* recorder = nullptr;
    VorunEvent* event = nullptr;
};

TEST_F(VorunEventAdded, CallsRunInTheOrderAddedAndOneRemovalTakesEveryCopy)
{
    EXPECT_EQ(InvokeOnce(), Lines{});
    event->AddListener(Bind<&Recorder::First>());
    event->AddListener(Bind<&Recorder::Second>());
    event->AddListener(Bind<&Recorder::First>());
    EXPECT_EQ(InvokeOnce(), (Lines{"R1", "R2", "R1"}));

    // Never added: nothing goes, and the rebuilt snapshot has the same entries.
    event->RemoveListener(recorder, Method<&Recorder::Later>());
    EXPECT_EQ(InvokeOnce(), (Lines{"R1", "R2", "R1"}));
    // Another target with the same method matches nothing either: targets compare by reference.
    event->RemoveListener(static_cast<Object*>(torvic_object_new(TorvicClassOf<Recorder>())),
                          Method<&Recorder::First>());
    EXPECT_EQ(InvokeOnce(), (Lines{"R1", "R2", "R1"}));

    event->RemoveListener(recorder, Method<&Recorder::First>());
    EXPECT_EQ(InvokeOnce(), Lines{"R2"});
}

TEST_F(VorunEventAdded, ChangesDuringAnInvokeActFromTheNextInvoke)
{
    Current().later = Bind<&Recorder::Later>();
    Current().added = Bind<&Recorder::Added>();
    event->AddListener(Bind<&Recorder::RemoveLater>());
    event->AddListener(Bind<&Recorder::AddOne>());
    event->AddListener(Current().later);
    EXPECT_EQ(InvokeOnce(), (Lines{"remove", "add", "later"}));
    EXPECT_EQ(InvokeOnce(), (Lines{"remove", "add", "added"}));
}

TEST_F(VorunEventAdded, ANestedInvokeRefillsTheSnapshotTheOuterOneContinuesOver)
{
    Current().added = Bind<&Recorder::Added>();
    event->AddListener(Bind<&Recorder::InvokeAgain>());
    event->AddListener(Bind<&Recorder::First>());
    // The nested invoke finds the snapshot stale and refills it with the new entry; the outer
    // walk then goes on over the refilled list.
    EXPECT_EQ(InvokeOnce(), (Lines{"nested", "nested", "R1", "added", "R1", "added"}));
}

TEST_F(VorunEventAdded, AListenerExceptionEndsTheInvokeAndReachesTheCaller)
{
    event->AddListener(Bind<&Recorder::First>());
    event->AddListener(Bind<&Recorder::Fail>());
    event->AddListener(Bind<&Recorder::Second>());
    Log().clear();
    EXPECT_EQ(CorlibRaisedClassName([&] { event->Invoke(); }), "InvalidOperationException");
    EXPECT_EQ(Log(), (Lines{"R1", "fail"}));
}

TEST_F(VorunEventAdded, ANullCallbackRaisesWhenReached)
{
    event->AddListener(Bind<&Recorder::First>());
    event->AddListener(nullptr);
    event->AddListener(Bind<&Recorder::Second>());
    Log().clear();
    EXPECT_EQ(CorlibRaisedClassName([&] { event->Invoke(); }), "NullReferenceException");
    EXPECT_EQ(Log(), Lines{"R1"});
    EXPECT_EQ(CorlibRaisedClassName([&] { event->RemoveListener(recorder, Method<&Recorder::Second>()); }),
              "NullReferenceException");
}

TEST_F(VorunEventAdded, DeadEngineObjectsAreSkippedAndOtherTargetsAlwaysRun)
{
    auto* script = reinterpret_cast<Script*>(torvic_object_new(TorvicClassOf<Script>()));
    event->AddListener(Bind<&Script::Ping>(script));
    event->AddListener(Bind<&Recorder::Static>(nullptr));
    event->AddListener(Bind<&Recorder::First>());
    // The handle was never bound to a native object: it counts as destroyed.
    EXPECT_EQ(InvokeOnce(), (Lines{"static", "R1"}));
}

TEST_F(VorunEventAdded, AnUnchangedEventInvokesWithoutAllocating)
{
    event->AddListener(Bind<&Recorder::First>());
    event->AddListener(Bind<&Recorder::Static>(nullptr));
    event->Invoke();
    Log().reserve(64);
    Log().clear();
    const size_t before = GC_get_total_bytes();
    for (int i = 0; i < 10; ++i)
        event->Invoke();
    EXPECT_EQ(GC_get_total_bytes(), before);
    EXPECT_EQ(Log().size(), 20u);
}

TEST_F(VorunEventAdded, CallsBuiltFromTargetAndMethodCheckTheirArguments)
{
    auto* call = reinterpret_cast<ListenerCall*>(torvic_object_new(TorvicClassOf<ListenerCall>()));
    EXPECT_EQ(CorlibRaisedClassName([&] { call->Construct(nullptr, Method<&Recorder::First>()); }),
              "ArgumentNullException");
    EXPECT_EQ(CorlibRaisedClassName([&] { call->Construct(recorder, nullptr); }), "ArgumentNullException");
    EXPECT_EQ(CorlibRaisedClassName([&] { call->Construct(recorder, Method<&Recorder::Take>()); }),
              "ArgumentException");
    call->Construct(recorder, Method<&Recorder::Second>());
    EXPECT_TRUE(call->Find(recorder, Method<&Recorder::Second>()));
    EXPECT_FALSE(call->Find(recorder, Method<&Recorder::First>()));
    Log().clear();
    call->Invoke();
    EXPECT_EQ(Log(), Lines{"R2"});
    EXPECT_EQ(CorlibRaisedClassName([] { DelegateUtility::GetMethodInfo(nullptr); }), "NullReferenceException");
}

using Managed::VorunEngine::Events::StoredCall;
using Managed::VorunEngine::Events::StoredCallMode;
using Managed::VorunEngine::Events::VorunEventBase;

class VorunEventStored : public VorunEventAdded
{
  protected:
    void SetUp() override
    {
        VorunEventAdded::SetUp();
        script = NewScript();
    }
    static StoredScript* NewScript()
    {
        auto* target = reinterpret_cast<StoredScript*>(torvic_object_new(TorvicClassOf<StoredScript>()));
        // Any non-null native pointer keeps the handle alive; the calls never read through it.
        target->m_CachedPtr = &target->m_CachedPtr;
        return target;
    }
    static StoredCall* Stored(Managed::VorunEngine::Object* target, const char* name, int32_t mode,
                              int32_t runState = 2)
    {
        auto* call = reinterpret_cast<StoredCall*>(torvic_object_new(TorvicClassOf<StoredCall>()));
        call->Construct();
        call->m_TargetObject = target;
        call->m_FunctionName = name != nullptr ? torvic_string_new_utf8(name, std::strlen(name)) : nullptr;
        call->m_CallMode = static_cast<StoredCallMode>(mode);
        call->m_RunState = runState;
        return call;
    }
    void Store(std::initializer_list<StoredCall*> calls)
    {
        for (StoredCall* call : calls)
            event->m_StoredCallGroup->m_StoredCalls->Add(call);
    }

    StoredScript* script = nullptr;
};

TEST_F(VorunEventStored, StoredCallsRunBeforeAddedOnesEachInTheirOrder)
{
    Store({Stored(script, "S1", 0), Stored(script, "S2", 1)});
    event->AddListener(Bind<&Recorder::First>());
    event->AddListener(Bind<&Recorder::Second>());
    EXPECT_EQ(InvokeOnce(), (Lines{"S1", "S2", "R1", "R2"}));
    EXPECT_EQ(InvokeOnce(), (Lines{"S1", "S2", "R1", "R2"}));
}

struct SkipCase
{
    const char* description;
    // 0: a live target, 1: no target, 2: a destroyed target.
    int target;
    const char* name;
    int32_t mode;
    int32_t runState;
    bool runs;
};

void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.description; }

class StoredCallBuild : public VorunEventStored, public testing::WithParamInterface<SkipCase>
{
};

TEST_P(StoredCallBuild, BadEntriesAreSkippedAndTheOthersStillBuilt)
{
    const SkipCase& c = GetParam();
    StoredScript* targets[] = {script, nullptr, NewScript()};
    targets[2]->m_CachedPtr = nullptr;
    Store({Stored(targets[c.target], c.name, c.mode, c.runState), Stored(script, "S2", 1)});
    EXPECT_EQ(InvokeOnce(), c.runs ? (Lines{"S1", "S2"}) : Lines{"S2"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredCallBuild,
    testing::Values(SkipCase{"run state 2", 0, "S1", 0, 2, true}, SkipCase{"run state 1", 0, "S1", 1, 1, true},
                    SkipCase{"run state 0", 0, "S1", 0, 0, false}, SkipCase{"mode 7", 0, "S1", 7, 2, false},
                    SkipCase{"mode -1", 0, "S1", -1, 2, false}, SkipCase{"no target", 1, "S1", 0, 2, false},
                    SkipCase{"destroyed target", 2, "S1", 0, 2, false}, SkipCase{"null name", 0, nullptr, 0, 2, false},
                    SkipCase{"empty name", 0, "", 0, 2, false}, SkipCase{"unknown method", 0, "S9", 1, 2, false},
                    SkipCase{"method with a parameter", 0, "Set", 1, 2, false}),
    [](const testing::TestParamInfo<SkipCase>& info)
    {
        std::string name;
        for (const char* c = info.param.description; *c != '\0'; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST_F(VorunEventStored, APrivateMethodOfABaseClassIsFoundAndCalled)
{
    Store({Stored(script, "Hidden", 1)});
    EXPECT_EQ(InvokeOnce(), Lines{"hidden"});
}

TEST_F(VorunEventStored, TheLookupRejectsAParameterThatDisagreesInBeingPrimitive)
{
    auto types = [](TorvicClass* klass)
    {
        auto* list = reinterpret_cast<TorvicArrayOf<Type*>*>(torvic_array_new(TorvicClassOf<Type>(), 1));
        TorvicArrayAt(list, 0) = static_cast<Type*>(torvic_class_get_system_type(klass));
        return list;
    };
    TorvicString* set = torvic_string_new_utf8("Set", 3);
    EXPECT_EQ(VorunEventBase::LookUpInstanceMethod(script, set, types(TorvicClassOf<int32_t>())), nullptr);
    MethodInfo* byString = VorunEventBase::LookUpInstanceMethod(script, set, types(TorvicClassOf<TorvicString>()));
    ASSERT_NE(byString, nullptr);
    EXPECT_EQ(byString->_method, TorvicMethodOf<&StoredScript::Set>());
    EXPECT_EQ(CorlibRaisedClassName(
                  [&] { VorunEventBase::LookUpInstanceMethod(nullptr, set, types(TorvicClassOf<int32_t>())); }),
              "NullReferenceException");
}

TEST_F(VorunEventStored, StoredCallsAreBuiltOnceAndAgainOnlyAfterARead)
{
    Store({Stored(script, "S1", 1)});
    EXPECT_EQ(InvokeOnce(), Lines{"S1"});
    // A change to the stored data has no effect until it is read again.
    event->m_StoredCallGroup->m_StoredCalls->Clear();
    Store({Stored(script, "S2", 1)});
    EXPECT_EQ(InvokeOnce(), Lines{"S1"});
    TorvicCallVirtual<&VorunEventBase::OnAfterDeserialize>(static_cast<VorunEventBase*>(event));
    EXPECT_EQ(InvokeOnce(), Lines{"S2"});
}

TEST_F(VorunEventStored, ARefreshBuildsTheStoredCallsOnceBeforeAnyInvoke)
{
    Store({Stored(script, "S1", 1), Stored(script, "S2", 1)});
    event->RefreshStoredCalls();
    EXPECT_FALSE(event->m_StoredCallsDirty);
    EXPECT_EQ(event->m_CallList->m_StoredPart->get_Count(), 2);
    EXPECT_EQ(Log(), Lines{});
    // Clean: a second refresh and the invoke's own refresh build nothing more.
    event->RefreshStoredCalls();
    EXPECT_EQ(InvokeOnce(), (Lines{"S1", "S2"}));
    EXPECT_EQ(event->m_CallList->m_StoredPart->get_Count(), 2);
}

TEST_F(VorunEventStored, ABuildThatFailsPartWayIsRetriedWithoutDoubling)
{
    // Counted returns a value, which the argument-less callback type does not take.
    StoredCall* failing = Stored(script, "Counted", 0);
    Store({Stored(script, "S1", 0), failing});
    event->AddListener(Bind<&Recorder::First>());
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        Log().clear();
        EXPECT_EQ(CorlibRaisedClassName([&] { event->Invoke(); }), "ArgumentException");
        EXPECT_EQ(Log(), Lines{});
    }
    failing->m_FunctionName = torvic_string_new_utf8("S2", 2);
    EXPECT_EQ(InvokeOnce(), (Lines{"S1", "S2", "R1"}));
}

TEST_F(VorunEventStored, TheEventNamesItsOwnClass)
{
    const std::string expected =
        "VorunEngine.Events.VorunEvent, VorunEngine.CoreModule, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    auto text = [](TorvicString* name)
    {
        std::string utf8;
        for (int32_t i = 0; i < name->length; ++i)
            utf8 += static_cast<char>(name->chars[i]);
        return utf8;
    };
    EXPECT_EQ(text(event->m_EventTypeName), expected);
    event->m_EventTypeName = torvic_string_new_utf8("other", 5);
    TorvicCallVirtual<&VorunEventBase::OnAfterDeserialize>(static_cast<VorunEventBase*>(event));
    EXPECT_EQ(text(event->m_EventTypeName), expected);
    // The text conversion is the event's override, reached through the object's slot.
    EXPECT_EQ(text(TorvicCallVirtual<&Object::ToString>(static_cast<Object*>(event))),
              "VorunEngine.Events.VorunEvent VorunEngine.Events.VorunEvent");
}
} // namespace CoreModuleEventsTests
