#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleEvents.h"
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gc/gc.h>
#include <gtest/gtest.h>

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
} // namespace Managed::EventsTests

namespace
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
} // namespace
