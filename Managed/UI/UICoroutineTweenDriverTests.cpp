// The tween driver over recording internal calls: the host's coroutine calls, its game object's
// activity and the frame time are the test's; the routine is stepped as the scheduler would.
#include "Managed/UI/UICoroutineTweenDriver.h"

#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Managed/UI/UIAssembly.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Managed::TweenTests
{
// A tween record: applied progresses are noted.
struct TestTween
{
    // Returned by IsTargetAlive. When it is false the routine has to end on its first step without
    // applying a progress.
    bool hasTarget;
    bool realTime;
    float length;

    // Static, so the steps land in one list whichever copy of a record is stepped. SetUp empties
    // it, otherwise one test's progresses would show up in the next.
    static inline std::vector<float> s_Applied;
    bool IsTargetAlive() { return hasTarget; }
    float get_length() { return length; }
    bool get_useRealTime() { return realTime; }
    void ApplyAtProgress(float progress) { s_Applied.push_back(progress); }
};

// Registered as a value type with its fields, so that the driver instance can name it in its
// method signatures and a record can be passed by address through the runtime's invoke call.
TORVIC_CLASS("TweenTests.dll", TestTween, System::ValueType, "TweenTests", "TestTween",
             kTorvicTypePublic | kTorvicTypeSealed | kTorvicTypeSequentialLayout)
{
    Field("hasTarget", &TestTween::hasTarget);
    Field("realTime", &TestTween::realTime);
    Field("length", &TestTween::length);
}
} // namespace Managed::TweenTests

namespace Managed::VorunEngine::UI
{
// The driver instance over the test record, declared as the owner of a record declares its own.
TORVIC_CLASS(kUIAssembly, CoroutineTweenDriver<TweenTests::TestTween>, System::Object, "VorunEngine.UI",
             "CoroutineTweenDriver`1", kUIClass)
{
    // The shared helper fills in the members of this instance. The metadata test below looks up
    // BeginTween and CreateRoutine among them.
    DescribeCoroutineTweenDriver(*this);
}
} // namespace Managed::VorunEngine::UI

namespace
{
using namespace Managed;
using TweenTests::TestTween;
using Driver = VorunEngine::UI::CoroutineTweenDriver<TestTween>;

// What the fake internal calls answer and record. The started and stopped lists hold the routine
// pointers themselves, so a test can check that the routine being stopped is the very one that was
// started.
struct HostState
{
    bool active = true;
    std::vector<System::Collections::IEnumerator*> started;
    std::vector<System::Collections::IEnumerator*> stopped;
    // Only its address is used, as a non-null m_CachedPtr for the game object.
    int gameObject = 0;
};
HostState g_Host;
VorunEngine::GameObject* g_GameObject = nullptr;

VorunEngine::GameObject* GetGameObject(VorunEngine::Component*) { return g_GameObject; }
bool GetActiveInHierarchy(VorunEngine::GameObject*) { return g_Host.active; }
bool IsMonoBehaviour(VorunEngine::Object*) { return true; }
// Records the routine and runs nothing. No step happens until a test calls MoveNext itself, so a
// tween that was only begun leaves s_Applied empty.
VorunEngine::Coroutine* Start(VorunEngine::MonoBehaviour*, System::Collections::IEnumerator* routine)
{
    g_Host.started.push_back(routine);
    return nullptr;
}
void Stop(VorunEngine::MonoBehaviour*, System::Collections::IEnumerator* routine) { g_Host.stopped.push_back(routine); }
// The two clocks differ so that the frame count shows which one was read: a 1 s tween takes 4
// frames at 0.25 and 2 at 0.5. Both values are exact in binary, so the summed progresses can be
// compared with ==.
float DeltaTime() { return 0.25f; }
float UnscaledDeltaTime() { return 0.5f; }

// Returns the first method of that name in the class's own list, or null. Overloads are not told
// apart.
const TorvicMethod* MethodNamed(TorvicClass* klass, const char* name)
{
    for (const TorvicMethod* method : klass->methods)
        if (std::string(method->name) == name)
            return method;
    return nullptr;
}

// Each entry of args follows the runtime's convention: the object pointer itself for a reference
// type (m_Host), the address of the value for a value type (&record). A missing method or a raised
// exception fails the test, but the call still returns.
TorvicObject* Invoke(TorvicClass* klass, const char* name, TorvicObject* target, std::vector<void*> args = {})
{
    const TorvicMethod* method = MethodNamed(klass, name);
    EXPECT_NE(method, nullptr) << name;
    if (method == nullptr)
        return nullptr;
    TorvicObject* exception = nullptr;
    TorvicObject* result = torvic_runtime_invoke_api(method, target, args.data(), &exception);
    EXPECT_EQ(exception, nullptr) << name;
    return result;
}

class CoroutineTweenDriverTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        CoreModuleValueTests::AddTestInternalCalls({
            {"VorunEngine.Component::get_gameObject", reinterpret_cast<const void*>(&GetGameObject)},
            {"VorunEngine.GameObject::get_activeInHierarchy", reinterpret_cast<const void*>(&GetActiveInHierarchy)},
            {"VorunEngine.MonoBehaviour::IsObjectMonoBehaviour", reinterpret_cast<const void*>(&IsMonoBehaviour)},
            {"VorunEngine.MonoBehaviour::StartCoroutineManaged2", reinterpret_cast<const void*>(&Start)},
            {"VorunEngine.MonoBehaviour::StopCoroutineFromEnumeratorManaged", reinterpret_cast<const void*>(&Stop)},
            {"VorunEngine.Time::get_deltaTime", reinterpret_cast<const void*>(&DeltaTime)},
            {"VorunEngine.Time::get_unscaledDeltaTime", reinterpret_cast<const void*>(&UnscaledDeltaTime)},
            {"VorunEngine.DebugLogHandler::Internal_Log",
             reinterpret_cast<const void*>(&CoreModuleValueTests::RecordLogEntry)},
        });
        // Reset by assignment, so the address of g_Host stays the same while its lists become
        // empty and active returns to true.
        g_Host = HostState{};
        CoreModuleValueTests::g_LoggedEntries.clear();
        TestTween::s_Applied.clear();
        g_GameObject =
            reinterpret_cast<VorunEngine::GameObject*>(torvic_object_new(TorvicClassOf<VorunEngine::GameObject>()));
        // The engine objects are given non-null native pointers; the fakes never read through
        // them.
        g_GameObject->m_CachedPtr = &g_Host.gameObject;
        m_Host = reinterpret_cast<VorunEngine::MonoBehaviour*>(
            torvic_object_new(TorvicClassOf<VorunEngine::MonoBehaviour>()));
        m_Host->m_CachedPtr = &g_Host;
    }
    // Steps the routine as the scheduler does, through the interface; the number of steps that
    // asked for another frame.
    static int32_t RunToEnd(System::Collections::IEnumerator* routine)
    {
        // Counts only the steps that returned true. The closing step, which applies the final
        // progress and returns false, is not included: a 1 s tween at 0.25 s gives 4 frames but 5
        // applied values.
        int32_t frames = 0;
        while (TorvicCallVirtual<&System::Collections::IEnumerator::MoveNext>(routine))
        {
            // A null Current asks for nothing but the next frame.
            EXPECT_EQ(TorvicCallVirtual<&System::Collections::IEnumerator::get_Current>(routine), nullptr);
            ++frames;
        }
        return frames;
    }

    VorunEngine::MonoBehaviour* m_Host = nullptr;
};

TEST_F(CoroutineTweenDriverTest, ATweenAppliesOneStepPerFrameAndAFinalFullStep)
{
    // The last 1.0 in the first two rows is the closing step: progress has already reached 1 in
    // the loop and is applied once more. With length 0 only that closing step is left, and without
    // a target not even that.
    const struct
    {
        const char* what;
        TestTween record;
        int32_t frames;
        std::vector<float> applied;
    } cases[] = {
        {"1 s at 0.25 s frames", {true, false, 1.0f}, 4, {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}},
        {"1 s at 0.5 s of real time", {true, true, 1.0f}, 2, {0.5f, 1.0f, 1.0f}},
        {"no target", {false, false, 1.0f}, 0, {}},
        {"length 0", {true, false, 0.0f}, 0, {1.0f}},
    };
    for (const auto& c : cases)
    {
        // Run again for each row, since started[0] and s_Applied must belong to the current case
        // and not to an earlier one.
        SetUp();
        Driver* driver = Driver::New();
        driver->SetHost(m_Host);
        driver->BeginTween(c.record);
        // An assertion rather than an expectation, because the following lines index started[0].
        ASSERT_EQ(g_Host.started.size(), 1u) << c.what;
        EXPECT_EQ(RunToEnd(g_Host.started[0]), c.frames) << c.what;
        EXPECT_EQ(TestTween::s_Applied, c.applied) << c.what;
        EXPECT_FALSE(TorvicCallVirtual<&System::Collections::IEnumerator::MoveNext>(g_Host.started[0]))
            << c.what << ": an ended routine stays ended";
    }
}

TEST_F(CoroutineTweenDriverTest, BeginningCancelsTheRunningTweenAndAnInactiveHostJumpsToTheEnd)
{
    Driver* driver = Driver::New();
    driver->SetHost(m_Host);
    driver->BeginTween({true, false, 1.0f});
    // Neither routine is stepped, so whatever s_Applied holds later in this test comes from the
    // inactive host alone.
    driver->BeginTween({true, false, 2.0f});
    ASSERT_EQ(g_Host.started.size(), 2u);
    ASSERT_EQ(g_Host.stopped.size(), 1u);
    EXPECT_EQ(g_Host.stopped[0], g_Host.started[0]);

    // Now the driver has to cancel the second routine, start none and apply progress 1 directly.
    // That is why stopped grows to 2 while started stays at 2.
    g_Host.active = false;
    driver->BeginTween({true, false, 1.0f});
    EXPECT_EQ(g_Host.started.size(), 2u) << "no coroutine on an inactive host";
    EXPECT_EQ(g_Host.stopped.size(), 2u) << "the running one is still cancelled";
    EXPECT_EQ(TestTween::s_Applied, std::vector<float>{1.0f});
    // No reference to the cancelled routine may remain, or a later cancel would stop it again.
    EXPECT_EQ(driver->routine, nullptr);

    // SetHost is left out on purpose. The driver has to log one entry and return before touching
    // the record, so s_Applied keeps its single value from the inactive host.
    Driver* hostless = Driver::New();
    hostless->BeginTween({true, false, 1.0f});
    ASSERT_EQ(CoreModuleValueTests::g_LoggedEntries.size(), 1u);
    EXPECT_EQ(CoreModuleValueTests::g_LoggedEntries[0].substr(0, 2), "2 ") << "a warning";
    EXPECT_EQ(TestTween::s_Applied.size(), 1u) << "nothing applied without a host";
}

TEST_F(CoroutineTweenDriverTest, ADisposedRoutineEndsAfterItsStepAndResetIsRefused)
{
    System::Collections::IEnumerator* routine = Driver::CreateRoutine({true, false, 1.0f});
    // Disposed before its first step, so MoveNext has to return false without applying even the
    // final progress.
    TorvicCallVirtual<&System::IDisposable::Dispose>(reinterpret_cast<System::IDisposable*>(routine));
    EXPECT_FALSE(TorvicCallVirtual<&System::Collections::IEnumerator::MoveNext>(routine));
    EXPECT_TRUE(TestTween::s_Applied.empty());
    EXPECT_EQ(CorlibRaisedClassName([&] { TorvicCallVirtual<&System::Collections::IEnumerator::Reset>(routine); }),
              "NotSupportedException");
}
// Through the metadata: the definition has the members that do not take the record, the
// declared instance all of them, and a tween begun and cancelled through it reaches the host.
TEST_F(CoroutineTweenDriverTest, TheDeclaredInstanceRunsATweenThroughItsMetadata)
{
    // The open generic type, as opposed to the instance over TestTween. Members whose signature
    // needs the record type can exist only on the instance.
    TorvicClass* definition = TorvicClassOf<VorunEngine::UI::CoroutineTweenDriver_1>();
    TorvicClass* instance = Driver::Class();
    ASSERT_EQ(instance, TorvicClassOf<Driver>());
    EXPECT_EQ(instance->genericDefinition, definition);
    for (const char* name : {".ctor", "SetHost", "CancelTween"})
        EXPECT_NE(MethodNamed(definition, name), nullptr) << name;
    for (const char* name : {"BeginTween", "CreateRoutine"})
        EXPECT_EQ(MethodNamed(definition, name), nullptr) << name << " takes the record";
    ASSERT_NE(MethodNamed(instance, "BeginTween"), nullptr);
    EXPECT_EQ(torvic_class_from_type(MethodNamed(instance, "BeginTween")->parameters[0]), TorvicClassOf<TestTween>());
    EXPECT_EQ(torvic_class_from_type(MethodNamed(instance, "CreateRoutine")->returnType),
              TorvicClassOf<System::Collections::IEnumerator>());

    // Allocation does not run the constructor, so .ctor is invoked separately, before any other
    // method.
    TorvicObject* driver = torvic_object_new(instance);
    Invoke(instance, ".ctor", driver);
    Invoke(instance, "SetHost", driver, {m_Host});
    TestTween record{true, false, 1.0f};
    Invoke(instance, "BeginTween", driver, {&record});
    ASSERT_EQ(g_Host.started.size(), 1u);
    EXPECT_EQ(g_Host.started[0]->klass->declaringType, instance) << "the routine is nested in the instance";
    Invoke(instance, "CancelTween", driver);
    // Comparing the whole lists checks both that there was exactly one stop and that it named the
    // started routine.
    EXPECT_EQ(g_Host.stopped, g_Host.started);
    EXPECT_EQ(reinterpret_cast<Driver*>(driver)->routine, nullptr);
}
} // namespace
