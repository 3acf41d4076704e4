/*
 * Runs coroutines on a real MonoBehaviour and DelayedCallManager under a clock that moves only
 * when a test advances it. Step functions and frame passes write to one shared log, so the
 * position of an entry among the pass labels shows when a coroutine resumed. A start runs the
 * first step at once, and later steps come from RunFrame or from an operation completed by hand. A
 * test that receives a managed coroutine object also releases its record itself, after the last
 * look at it.
 */
#include "Runtime/Mono/Coroutine.h"

#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/BehaviourManagers.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ManualTimeSource.h"
#include "Runtime/BaseClasses/ScriptRunBehaviours.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Export/AsyncOperationBindings.h"
#include "Runtime/Export/MonoBehaviourCoroutineBindings.h"
#include "Runtime/Misc/AsyncOperations/AsyncOperation.h"
#include "Runtime/Mono/CoroutineTestSupport.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace CoroutineTests
{
using Managed::CoroutineTests::ScriptedRoutine;

// Global because the step functions and the script methods, which have no access to the fixture,
// write here as well. SetUp empties it, and tests with several cases empty it again where labels
// or entries would otherwise mix.
std::vector<std::string> g_Log;

// A script whose "Named" coroutine method runs the step function set before each start.
struct Runner : Managed::System::Object
{
    // Declared so that sizeof(Runner), which becomes the instance size, leaves room for it;
    // RunnerClass registers no field for it.
    void* m_CachedPtr;

    static inline RoutineStep s_NextStep;

    Managed::System::Collections::IEnumerator* Named()
    {
        // The step is copied, not moved, so it stays set for further starts by name. Each call
        // makes a new enumerator whose step count begins at 0.
        return reinterpret_cast<Managed::System::Collections::IEnumerator*>(NewScriptedRoutine(s_NextStep));
    }
    void Plain() { g_Log.push_back("Plain"); }
};

ScriptingClassPtr RunnerClass()
{
    // Defined once and reused by every later test. The first call reads the base class from the
    // core class table, so it has to come after the fixture's scripting scope is constructed.
    static ScriptingClassPtr s_Class = nullptr;
    if (s_Class != nullptr)
        return s_Class;
    s_Class = torvic_class_define(torvic_image_create("CoroutineRunnerTests.dll"), "Game", "Runner",
                                  GetCoreScriptingClasses()->MonoBehaviour, kTorvicTypePublic);
    TorvicClassBuilder<Runner> builder(s_Class);
    builder.Method<&Runner::Named>("Named");
    builder.Method<&Runner::Plain>("Plain");
    s_Class->instanceSize = static_cast<int32_t>(sizeof(Runner));
    return s_Class;
}

// A script whose Start is a two-frame coroutine: it yields null, then the end of its second frame.
struct LifecycleScript : Managed::System::Object
{
    void* m_CachedPtr;

    void Awake() { g_Log.push_back("Awake"); }
    void OnEnable() { g_Log.push_back("OnEnable"); }
    Managed::System::Collections::IEnumerator* Start()
    {
        g_Log.push_back("Start");
        return reinterpret_cast<Managed::System::Collections::IEnumerator*>(NewScriptedRoutine(
            [](ScriptedRoutine& routine)
            {
                // Step 0 leaves current null and so waits for the next frame, step 1 yields the
                // end of the frame, and step 2 returns false. Two yields therefore give three
                // "Routine" entries.
                g_Log.push_back("Routine " + std::to_string(routine.steps));
                if (routine.steps == 1)
                    routine.current = reinterpret_cast<Managed::System::Object*>(
                        NewCoreObject(GetCoreScriptingClasses()->WaitForEndOfFrame));
                return routine.steps < 2;
            }));
    }
    void Update() { g_Log.push_back("Update"); }
    void LateUpdate() { g_Log.push_back("LateUpdate"); }
};

ScriptingClassPtr LifecycleScriptClass()
{
    static ScriptingClassPtr s_Class = nullptr;
    if (s_Class != nullptr)
        return s_Class;
    s_Class = torvic_class_define(torvic_image_create("CoroutineLifecycleTests.dll"), "Game", "LifecycleScript",
                                  GetCoreScriptingClasses()->MonoBehaviour, kTorvicTypePublic);
    TorvicClassBuilder<LifecycleScript> builder(s_Class);
    builder.Method<&LifecycleScript::Awake>("Awake");
    builder.Method<&LifecycleScript::OnEnable>("OnEnable");
    builder.Method<&LifecycleScript::Start>("Start");
    builder.Method<&LifecycleScript::Update>("Update");
    builder.Method<&LifecycleScript::LateUpdate>("LateUpdate");
    s_Class->instanceSize = static_cast<int32_t>(sizeof(LifecycleScript));
    return s_Class;
}

// An operation finished by hand. Setting done only changes what IsDone and GetProgress answer; a
// coroutine already waiting is resumed by the separate InvokeCompletionEvent call.
class LoadingOperation : public AsyncOperation
{
  public:
    explicit LoadingOperation(MemLabelId label) : AsyncOperation(label) {}
    bool IsDone() override { return done; }
    float GetProgress() override { return done ? 1.0f : 0.0f; }
    bool done = false;
};

// Yields what make() returns once, logs "<name> resumed" on the next step and finishes.
RoutineStep YieldOnce(const char* name, std::function<ScriptingObjectPtr()> make)
{
    // The name is captured as a bare pointer and must outlive the routine, which string literals
    // do. The maker is copied along with the closure, but whatever it captured by reference must
    // still be alive when the step runs.
    return [name, make](ScriptedRoutine& routine)
    {
        if (routine.steps == 0)
        {
            // The object is made inside the step, so a maker that starts another coroutine does so
            // while the outer one is in its first MoveNext.
            routine.current = reinterpret_cast<Managed::System::Object*>(make());
            return true;
        }
        // Logged before the routine reports its end, so the entry comes ahead of those of a waiter
        // resumed by that end.
        g_Log.push_back(std::string(name) + " resumed");
        return false;
    };
}

// Logs "<name> <step>" on every step and yields null for ever.
RoutineStep Ticking(const char* name)
{
    return [name](ScriptedRoutine& routine)
    {
        // Never sets current, which MoveNext has cleared, hence the null yield. The step run by
        // the start logs 0, so the first resumption logs 1.
        g_Log.push_back(std::string(name) + " " + std::to_string(routine.steps));
        return true;
    };
}

RoutineStep Throwing()
{
    // The return type is spelled out because the body returns nothing: it would be deduced as
    // void, and the lambda would not convert to a RoutineStep.
    return [](ScriptedRoutine&) -> bool
    { TorvicThrow(TorvicClassOf<Managed::System::InvalidOperationException>(), "step failed"); };
}

class CoroutineTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        g_Log.clear();
        SetTimeSource(&m_Clock);
        // Behaviour managers may already exist in the process. Only a set created here is marked
        // as owned, so TearDown leaves others alone.
        if (GetBehaviourManagerPtr() == nullptr)
        {
            CreateBehaviourManagers();
            m_OwnsManagers = true;
        }
        m_Delayed = &Make<DelayedCallManager>();
        SetManagerPtrInContext(kDelayedCallManager, m_Delayed);
        m_GameObject = &Make<GameObject>();
        m_GameObject->OnCreatedOrLoaded(0);
        EXPECT_TRUE(AddComponent(*m_GameObject, Make<Transform>()));
        // Activated before the behaviour is added, so tests can start coroutines straight away; a
        // start on an inactive object is refused.
        m_GameObject->Activate();
        m_Behaviour = &Make<MonoBehaviour>();
        m_Behaviour->AssignScriptClass(RunnerClass());
        EXPECT_TRUE(AddComponent(*m_GameObject, *m_Behaviour));
    }
    void TearDown() override
    {
        // Components and managers go first, newest first, so the delayed call manager, which was
        // made first, outlives the behaviours. Objects are found again by ID because a test may
        // already have destroyed one, as the destruction case does, and a kept pointer would then
        // dangle.
        for (auto id = m_Made.rbegin(); id != m_Made.rend(); ++id)
            if (Object* object = LookUpRegistered(*id); object != nullptr && !object->Is(GameObject::GetClassType()))
                DestroySingleObject(object);
        // What is left are the game objects the first pass skipped. The lookup again passes over
        // IDs that are no longer registered.
        for (InstanceID id : m_Made)
            if (Object* object = LookUpRegistered(id))
                DestroySingleObject(object);
        SetManagerPtrInContext(kDelayedCallManager, nullptr);
        if (m_OwnsManagers)
            DestroyBehaviourManagers();
        SetTimeSource(nullptr);
    }

    template <typename T> T& Make()
    {
        Object* object = Object::Produce(T::GetClassType(), T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        // Recorded at once, so TearDown also destroys objects of a test that stops early at a
        // failed assertion.
        m_Made.push_back(object->GetInstanceID());
        return *static_cast<T*>(object);
    }

    // Expects the start to be reported as successful. The first step has run by the time this
    // returns, so its log entries and its wait already exist. Tests that expect a refusal call
    // StartCoroutineFromEnumerator directly.
    Coroutine* Start(RoutineStep step)
    {
        Coroutine* started = nullptr;
        EXPECT_TRUE(m_Behaviour->StartCoroutineFromEnumerator(NewScriptedRoutine(std::move(step)), nullptr, &started));
        return started;
    }
    Coroutine* StartNamed(RoutineStep step)
    {
        // The step has to be in place before the start, because Named reads it while the behaviour
        // calls the method by its name.
        Runner::s_NextStep = std::move(step);
        return m_Behaviour->StartCoroutineByName("Named", nullptr);
    }
    ScriptingObjectPtr StartManaged(RoutineStep step)
    {
        return m_Behaviour->StartCoroutineManaged2(NewScriptedRoutine(std::move(step)));
    }
    size_t ListedCount()
    {
        size_t count = 0;
        CoroutineListHead& head = m_Behaviour->GetActiveCoroutines();
        // The list is circular with the head as its end mark: the walk stops on coming back to the
        // head, and an empty list, whose head points to itself, counts 0. A coroutine and the
        // nested one it waits for count as two.
        for (CoroutineListHead* node = head.next; node != &head; node = node->next)
            ++count;
        return count;
    }

    // One frame in player-loop order; each pass is logged as "<frame>:<pass>" before it runs.
    void RunFrame(const std::function<void()>& afterUpdatePass = nullptr)
    {
        // The clock moves before any pass runs, so the calls of a frame see that frame's time and
        // number. Every frame lasts 0.02 seconds.
        ++m_Clock.frameCount;
        m_Clock.fixedClockTime += 0.02;
        m_Clock.frameClockTime += 0.02;
        m_Clock.visibleTime += 0.02;
        const std::string frame = std::to_string(m_Clock.frameCount - m_FirstFrame);
        // "update" and "late" run the same mode twice, standing for the runs after Update and
        // after LateUpdate. The separate labels show which of the two resumed a coroutine.
        const std::pair<const char*, int32_t> passes[] = {{"startup", kRunStartupFrame},
                                                          {"fixed", kRunFixedFrameRate},
                                                          {"update", kRunDynamicFrameRate},
                                                          {"late", kRunDynamicFrameRate},
                                                          {"end", 32}};
        for (const auto& [name, mode] : passes)
        {
            g_Log.push_back(frame + ":" + name);
            m_Delayed->RunDueCalls(mode);
            // Runs between the two update-time passes. A coroutine started here could still be
            // picked up by the "late" pass of the same frame, so the tests can show that a null
            // yield waits for the next frame instead.
            if (afterUpdatePass && std::string(name) == "update")
                afterUpdatePass();
        }
    }
    // Frame labels count from the next frame on.
    void RestartFrameLabels() { m_FirstFrame = m_Clock.frameCount; }
    void RunFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            RunFrame();
    }
    // The pass whose entry precedes the first log entry with the text.
    static std::string PassBefore(const std::string& text)
    {
        // "none" means the text was logged before any pass began, and "never" that it is not in
        // the log at all. With 1:startup, 1:fixed, 1:update, "inner resumed" the answer is
        // "1:update".
        std::string pass = "none";
        for (const std::string& entry : g_Log)
        {
            if (entry == text)
                return pass;
            // A colon is what marks an entry as a pass label, so texts logged by steps and scripts
            // must not contain one.
            if (entry.find(':') != std::string::npos)
                pass = entry;
        }
        return "never";
    }

    // Declared first, so it is constructed before the other members and destroyed after them. The
    // managed side is thus up before SetUp asks for the script class and stays up through
    // TearDown.
    CoroutineTestScope m_Scripting;
    ManualTimeSource m_Clock;
    DelayedCallManager* m_Delayed = nullptr;
    GameObject* m_GameObject = nullptr;
    MonoBehaviour* m_Behaviour = nullptr;
    std::vector<InstanceID> m_Made;
    int32_t m_FirstFrame = 0;
    bool m_OwnsManagers = false;
};

TEST_F(CoroutineTest, ACoroutineStartedByStartRunsBetweenTheFramePassesOfTheLifecycle)
{
    GameObject& gameObject = Make<GameObject>();
    gameObject.OnCreatedOrLoaded(0);
    EXPECT_TRUE(AddComponent(gameObject, Make<Transform>()));
    MonoBehaviour& script = Make<MonoBehaviour>();
    script.AssignScriptClass(LifecycleScriptClass());
    EXPECT_TRUE(AddComponent(gameObject, script));
    // Activation comes last here, unlike in the fixture, so Awake and OnEnable run with the script
    // already attached and are logged before the first frame.
    gameObject.Activate();
    // Five frames in player-loop order: start-up calls, fixed passes, Update, the update-time
    // calls, LateUpdate, the update-time calls again, the end of the frame.
    for (int frame = 0; frame < 5; ++frame)
    {
        // The frame is written out instead of using RunFrame because the script's own Update and
        // LateUpdate must run between the delayed-call passes, and no pass labels may enter the
        // log.
        ++m_Clock.frameCount;
        m_Clock.fixedClockTime += 0.02;
        m_Clock.frameClockTime += 0.02;
        m_Clock.visibleTime += 0.02;
        m_Delayed->RunDueCalls(kRunStartupFrame);
        m_Delayed->RunDueCalls(kRunFixedFrameRate);
        ScriptRunBehaviourFixedUpdate(true);
        ScriptRunBehaviourUpdate();
        m_Delayed->RunDueCalls(kRunDynamicFrameRate);
        ScriptRunBehaviourLateUpdate();
        // In frame 1 this second run leaves the coroutine alone although it has yielded null:
        // "Routine 1" appears only between Update and LateUpdate of frame 2.
        m_Delayed->RunDueCalls(kRunDynamicFrameRate);
        m_Delayed->RunDueCalls(32);
    }
    // Frame 1 runs Start and the first step; frame 2 resumes after Update and again at its end.
    const std::vector<std::string> expected = {
        "Awake",      "OnEnable",  "Start",  "Routine 0",  "Update", "LateUpdate", "Update", "Routine 1",
        "LateUpdate", "Routine 2", "Update", "LateUpdate", "Update", "LateUpdate", "Update", "LateUpdate"};
    EXPECT_EQ(g_Log, expected);
}

TEST_F(CoroutineTest, YieldedValuesWakeTheCoroutineInTheirPass)
{
    const CoreScriptingClasses& core = *GetCoreScriptingClasses();
    // Each routine starts in frame 1, after the update pass, at some time t. Waiting 0.05 seconds
    // makes it due at t + 0.05; frames 2 and 3 reach only t + 0.02 and t + 0.04, and frame 4 at t
    // + 0.06 resumes it. Zero seconds still waits for frame 2, while the end of frame 1 is yet to
    // come and wakes its waiter in the same frame.
    const struct
    {
        const char* name;
        std::function<ScriptingObjectPtr()> yielded;
        const char* expectedPass;
    } kCases[] = {
        {"null", [] { return nullptr; }, "2:update"},
        {"seconds 0", [] { return NewWaitForSeconds(0.0f); }, "2:update"},
        {"seconds 0.05", [] { return NewWaitForSeconds(0.05f); }, "4:update"},
        {"fixed update", [&] { return NewCoreObject(core.WaitForFixedUpdate); }, "2:fixed"},
        {"end of frame", [&] { return NewCoreObject(core.WaitForEndOfFrame); }, "1:end"},
        {"other object", [] { return NewCoreObject(ScriptingClassFromName(ScriptingGetCorlib(), "System", "Object")); },
         "2:update"},
    };
    for (const auto& testCase : kCases)
    {
        SCOPED_TRACE(testCase.name);
        g_Log.clear();
        // The clock runs on from case to case; only the labels start again at 1, so the expected
        // passes hold for every case.
        RestartFrameLabels();
        // Started inside frame 1, after its Update-phase pass.
        RunFrame([&] { Start(YieldOnce("routine", testCase.yielded)); });
        // Frames 2 to 5, one more than the latest expected wake-up needs, so a late one shows up
        // under its own label instead of as "never".
        RunFrames(4);
        EXPECT_EQ(PassBefore("routine resumed"), testCase.expectedPass);
        EXPECT_EQ(ListedCount(), 0u);
    }
}

TEST_F(CoroutineTest, NaNSecondsLogsAndNeverResumesWhileOtherWakeUpsRun)
{
    LogCapture log;
    // Started first, ahead of the ticking one, so the test shows that an endless wait does not
    // hold up the wake-ups that follow it.
    Start(YieldOnce("stuck", [] { return NewWaitForSeconds(std::numeric_limits<float>::quiet_NaN()); }));
    Start(Ticking("ticking"));
    RunFrames(3);
    EXPECT_EQ(log.CountMessage("float.NaN has been passed into WaitForSeconds which will result in an infinite wait "
                               "time."),
              1u);
    EXPECT_EQ(PassBefore("stuck resumed"), "never");
    // Step 0 ran in the start, so frames 1, 2 and 3 log steps 1, 2 and 3.
    EXPECT_EQ(PassBefore("ticking 3"), "3:update");
    // Neither coroutine ends by itself: one waits for ever and the other always returns true. The
    // stop is what empties the list.
    m_Behaviour->StopAllCoroutines();
    EXPECT_EQ(ListedCount(), 0u);
}

TEST_F(CoroutineTest, NestedCoroutineResumesItsWaiterInsideItsFinishingStep)
{
    // The inner coroutine yields null once, so it finishes in frame 1's Update-phase pass.
    const struct
    {
        const char* name;
        bool throughManagedObject;
    } kCases[] = {{"yielded enumerator", false}, {"yielded managed coroutine", true}};
    for (const auto& testCase : kCases)
    {
        SCOPED_TRACE(testCase.name);
        g_Log.clear();
        RestartFrameLabels();
        MonoBehaviour* behaviour = m_Behaviour;
        const bool managed = testCase.throughManagedObject;
        ScriptingObjectPtr handle = nullptr;
        Start(YieldOnce("outer",
                        [&, behaviour, managed]
                        {
                            // The inner routine is made within the outer one's first step. Yielded
                            // as an enumerator it is started by the wait itself; otherwise it is
                            // started here and the outer one yields the resulting managed object.
                            ScriptingObjectPtr inner = NewScriptedRoutine(YieldOnce("inner", [] { return nullptr; }));
                            if (!managed)
                                return inner;
                            handle = behaviour->StartCoroutineManaged2(inner);
                            return handle;
                        }));
        EXPECT_EQ(ListedCount(), 2u);
        RunFrames(2);
        // "outer resumed" directly follows "inner resumed" and precedes 1:late: the waiter
        // continues inside the step that finished the inner coroutine, not through a delayed call
        // of its own.
        const std::vector<std::string> expected = {"1:startup",     "1:fixed",  "1:update", "inner resumed",
                                                   "outer resumed", "1:late",   "1:end",    "2:startup",
                                                   "2:fixed",       "2:update", "2:late",   "2:end"};
        EXPECT_EQ(g_Log, expected);
        EXPECT_EQ(ListedCount(), 0u);
        // Only the managed case sets the handle. Its finished record is kept for the managed
        // object until this release.
        if (handle != nullptr)
            Coroutine::ReleaseManagedReference(static_cast<Coroutine*>(ScriptingObjectGetCachedPtr(handle)));
    }
}

TEST_F(CoroutineTest, WaitingForFinishedWorkResumesAtTheRightTime)
{
    // An enumerator that finishes in its first step resumes the outer coroutine next frame.
    RunFrame([&]
             { Start(YieldOnce("outer", [] { return NewScriptedRoutine([](ScriptedRoutine&) { return false; }); })); });
    // Frame 2. The inner enumerator was already finished when the outer one came to wait, and the
    // outer one is continued by the next update pass rather than at once.
    RunFrame();
    EXPECT_EQ(PassBefore("outer resumed"), "2:update");

    // A managed coroutine that has finished already resumes its waiter within the same step.
    g_Log.clear();
    ScriptingObjectPtr finished = StartManaged(YieldOnce("first", [] { return nullptr; }));
    RunFrame();
    // The rest of the test needs a coroutine that is over before anyone waits for it. It was
    // started between frames and yielded null once, so frame 3 has finished it.
    ASSERT_TRUE(static_cast<Coroutine*>(ScriptingObjectGetCachedPtr(finished))->m_Done);
    RunFrame([&] { Start(YieldOnce("waiter", [&] { return finished; })); });
    // The waiter starts after the update pass of frame 4 and its resumption is logged before
    // 4:late, so no delayed call lies between. Labels were not restarted and count on from the
    // first half.
    EXPECT_EQ(PassBefore("waiter resumed"), "4:update");
    Coroutine::ReleaseManagedReference(static_cast<Coroutine*>(ScriptingObjectGetCachedPtr(finished)));
}

TEST_F(CoroutineTest, SecondWaiterOfACoroutineIsRefusedAndNeverResumed)
{
    LogCapture log;
    ScriptingObjectPtr awaited = StartManaged(YieldOnce("awaited", [] { return nullptr; }));
    Start(YieldOnce("first", [&] { return awaited; }));
    // The order of the two starts decides the outcome: a coroutine has a single waiter slot, and
    // "first" has taken it.
    Start(YieldOnce("second", [&] { return awaited; }));
    RunFrames(3);
    EXPECT_EQ(log.CountMessage("Another coroutine is already waiting for this coroutine!\nCurrently only one "
                               "coroutine can wait for another coroutine!"),
              1u);
    EXPECT_EQ(PassBefore("first resumed"), "1:update");
    EXPECT_EQ(PassBefore("second resumed"), "never");
    // The refused waiter holds nothing and has already ended.
    EXPECT_EQ(ListedCount(), 0u);
    Coroutine::ReleaseManagedReference(static_cast<Coroutine*>(ScriptingObjectGetCachedPtr(awaited)));
}

TEST_F(CoroutineTest, OperationResumesItsOneWaiterOnCompletionAndTheSecondNextFrame)
{
    LogCapture log;
    auto* operation = VORUN_NEW(LoadingOperation, kMemDefault)(kMemDefault);
    ScriptingObjectPtr wrapper = CreateScriptingAsyncOperation(*operation, GetCoreScriptingClasses()->AsyncOperation);
    ASSERT_NE(wrapper, nullptr);
    Start(YieldOnce("first", [&] { return wrapper; }));
    // The operation already has its waiter, so this start logs the message and the coroutine
    // carries on in frame 1's update pass, as though it had yielded null.
    Start(YieldOnce("second", [&] { return wrapper; }));
    EXPECT_EQ(log.CountMessage("This asynchronous operation is already being yielded from another coroutine. An "
                               "asynchronous operation can only be yielded once."),
              1u);
    RunFrames(2);
    EXPECT_EQ(PassBefore("second resumed"), "1:update");
    EXPECT_EQ(PassBefore("first resumed"), "never");
    operation->done = true;
    // Completion resumes the waiter within this very call, outside any frame pass, so the log and
    // the list can be checked right after it.
    operation->InvokeCompletionEvent();
    EXPECT_EQ(g_Log.back(), "first resumed");
    EXPECT_EQ(ListedCount(), 0u);

    // Already done: the next frame.
    g_Log.clear();
    // Yields the same wrapper after completion. Two frames have run and clearing the log does not
    // reset the labels, so the next frame is 3.
    Start(YieldOnce("late", [&] { return wrapper; }));
    RunFrame();
    EXPECT_EQ(PassBefore("late resumed"), "3:update");
    AsyncOperationInternalDestroy(wrapper);
}

TEST_F(CoroutineTest, StopByNameEndsEveryDelayedWaiterButOnlyTheOldestOtherWaiter)
{
    LogCapture log;
    auto* first = VORUN_NEW(LoadingOperation, kMemDefault)(kMemDefault);
    auto* second = VORUN_NEW(LoadingOperation, kMemDefault)(kMemDefault);
    ScriptingObjectPtr firstWrapper = CreateScriptingAsyncOperation(*first, GetCoreScriptingClasses()->AsyncOperation);
    ScriptingObjectPtr secondWrapper =
        CreateScriptingAsyncOperation(*second, GetCoreScriptingClasses()->AsyncOperation);
    // Four coroutines share the method name: two wait for delayed calls and two for operations.
    // The start order matters, as only the older of the two operation waiters is to be ended.
    StartNamed(YieldOnce("delayed A", [] { return nullptr; }));
    StartNamed(YieldOnce("delayed B", [] { return NewWaitForSeconds(0.0f); }));
    StartNamed(YieldOnce("operation A", [&] { return firstWrapper; }));
    StartNamed(YieldOnce("operation B", [&] { return secondWrapper; }));
    // Started from an enumerator, so it has no method to match and must survive the stop although
    // it waits for a delayed call like the first two.
    Start(YieldOnce("unnamed", [] { return nullptr; }));
    m_Behaviour->StopCoroutineByName("Named");
    // Five were started; both delayed ones and "operation A" are gone, leaving "operation B" and
    // the unnamed one.
    EXPECT_EQ(ListedCount(), 2u);
    RunFrame();
    // Both operations complete, also the one whose waiter was stopped, to show that its completion
    // no longer resumes anything.
    first->done = second->done = true;
    first->InvokeCompletionEvent();
    second->InvokeCompletionEvent();
    const std::vector<std::string> resumed = {"unnamed resumed", "operation B resumed"};
    // Keeps the resumptions only, since RunFrame has added its pass labels to the log.
    std::vector<std::string> seen;
    for (const std::string& entry : g_Log)
        if (entry.find("resumed") != std::string::npos)
            seen.push_back(entry);
    EXPECT_EQ(seen, resumed);
    EXPECT_EQ(ListedCount(), 0u);
    AsyncOperationInternalDestroy(firstWrapper);
    AsyncOperationInternalDestroy(secondWrapper);
}

TEST_F(CoroutineTest, StoppingByEnumeratorOrHandleEndsTheNestedPair)
{
    ScriptingObjectPtr outer =
        NewScriptedRoutine(YieldOnce("outer", [] { return NewScriptedRoutine(Ticking("inner")); }));
    Coroutine* started = nullptr;
    ASSERT_TRUE(m_Behaviour->StartCoroutineFromEnumerator(outer, nullptr, &started));
    ScriptingObjectPtr handle =
        StartManaged(YieldOnce("handled", [] { return NewScriptedRoutine(Ticking("inner2")); }));
    // Two pairs: each outer coroutine and the ticking one it waits for are listed separately. Each
    // stop below names only the outer one and has to end both.
    EXPECT_EQ(ListedCount(), 4u);
    m_Behaviour->StopCoroutineByEnumerator(outer);
    MonoBehaviourStopCoroutineManaged(m_Behaviour->GetInstance(), handle);
    EXPECT_EQ(ListedCount(), 0u);
    g_Log.clear();
    RunFrames(2);
    // Step 0 of each inner routine ran during the start and was cleared from the log, so step 1 is
    // the next that could appear.
    EXPECT_EQ(PassBefore("inner 1"), "never");
    EXPECT_EQ(PassBefore("inner2 1"), "never");
    CoroutineReleaseCoroutine(ScriptingObjectGetCachedPtr(handle));
}

TEST_F(CoroutineTest, DeactivationStopsCoroutinesForGoodWhileDisablingDoesNot)
{
    Start(Ticking("tick"));
    // Disabling the behaviour leaves the coroutine scheduled: frame 1 still logs step 1. Only the
    // deactivation of the game object below ends it.
    m_Behaviour->SetEnabled(false);
    RunFrame();
    EXPECT_EQ(PassBefore("tick 1"), "1:update");
    m_GameObject->Deactivate(0);
    EXPECT_EQ(ListedCount(), 0u);
    // Active again before the frames run, so the missing step 2 shows that activation does not
    // bring a stopped coroutine back.
    m_GameObject->Activate();
    g_Log.clear();
    RunFrames(2);
    EXPECT_EQ(PassBefore("tick 2"), "never");
}

TEST_F(CoroutineTest, StartsThatCannotRunAreReported)
{
    LogCapture log;
    Coroutine* started = nullptr;
    ScriptingObjectPtr notAnEnumerator =
        NewCoreObject(ScriptingClassFromName(ScriptingGetCorlib(), "System", "Object"));
    EXPECT_FALSE(m_Behaviour->StartCoroutineFromEnumerator(notAnEnumerator, nullptr, &started));
    ASSERT_EQ(log.GetCount(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "Coroutine couldn't be started!");
    EXPECT_EQ(log.GetEntries()[0].mode, kLogModeLog);
    EXPECT_EQ(log.GetEntries()[0].instanceID, m_Behaviour->GetInstanceID());

    // An exception in the first step is logged once and reported as a failed start.
    log.Clear();
    EXPECT_FALSE(m_Behaviour->StartCoroutineFromEnumerator(NewScriptedRoutine(Throwing()), nullptr, &started));
    // The single entry is the exception itself; no "couldn't be started" message follows it.
    EXPECT_EQ(log.GetCount(), 1u);
    EXPECT_EQ(started, nullptr);

    log.Clear();
    EXPECT_EQ(m_Behaviour->StartCoroutineByName("Missing", nullptr), nullptr);
    EXPECT_TRUE(log.Contains("Coroutine 'Missing' couldn't be started!"));
    // A method that returns no enumerator is simply called.
    EXPECT_EQ(m_Behaviour->StartCoroutineByName("Plain", nullptr), nullptr);
    EXPECT_EQ(g_Log, std::vector<std::string>{"Plain"});

    // On an inactive object both kinds of start return null and log a message; only the start by
    // name can include the method's name.
    m_GameObject->Deactivate(0);
    log.Clear();
    EXPECT_EQ(m_Behaviour->StartCoroutineByName("Named", nullptr), nullptr);
    EXPECT_EQ(m_Behaviour->StartCoroutineManaged2(NewScriptedRoutine(Ticking("never"))), nullptr);
    EXPECT_TRUE(log.Contains("Coroutine 'Named' couldn't be started because the the game object '' is inactive!"));
    EXPECT_TRUE(log.Contains("Coroutine couldn't be started because the the game object '' is inactive!"));
    EXPECT_EQ(ListedCount(), 0u);
}

// A nested start that fails keeps its waiter listed and unresumed until a stop drops the reference.
TEST_F(CoroutineTest, EveryStopFreesACoroutineWhoseNestedStartFailed)
{
    // Destruction has to stay last: it takes the fixture's behaviour away, and the loop ends
    // there.
    const char* const kStops[] = {"name", "handle", "enumerator", "all", "deactivation", "destruction"};
    for (const char* stop : kStops)
    {
        SCOPED_TRACE(stop);
        LogCapture quiet;
        const std::string kind = stop;
        RoutineStep failing = YieldOnce("outer", [] { return NewScriptedRoutine(Throwing()); });
        ScriptingObjectPtr enumerator = nullptr;
        ScriptingObjectPtr handle = nullptr;
        if (kind == "name")
            StartNamed(failing);
        else if (kind == "handle")
            handle = StartManaged(failing);
        else
        {
            enumerator = NewScriptedRoutine(failing);
            Coroutine* started = nullptr;
            EXPECT_TRUE(m_Behaviour->StartCoroutineFromEnumerator(enumerator, nullptr, &started));
        }
        // Only the outer coroutine is listed, since the nested one threw in its first step.
        // Nothing is left to wake the outer one, which is why the frame that follows changes
        // neither the count nor the log of resumptions.
        EXPECT_EQ(ListedCount(), 1u);
        RunFrame();
        EXPECT_EQ(ListedCount(), 1u);

        if (kind == "name")
            m_Behaviour->StopCoroutineByName("Named");
        else if (kind == "handle")
            m_Behaviour->StopCoroutineByRecord(static_cast<Coroutine*>(ScriptingObjectGetCachedPtr(handle)));
        else if (kind == "enumerator")
            m_Behaviour->StopCoroutineByEnumerator(enumerator);
        else if (kind == "all")
            m_Behaviour->StopAllCoroutines();
        else if (kind == "deactivation")
        {
            m_GameObject->Deactivate(0);
            // Activated again so that the next kind can start its coroutine on the same object.
            m_GameObject->Activate();
        }
        // The destruction case has not stopped anything yet, so its coroutine is still listed
        // here; the behaviour is destroyed only after the count has been read from it.
        EXPECT_EQ(ListedCount(), kind == "destruction" ? 1u : 0u);
        if (kind == "destruction")
            DestroySingleObject(m_Behaviour);
        // A handle exists only in the case that started through the managed call. Its record
        // outlives the stop and can be inspected until the release below, after which it must not
        // be read.
        if (handle != nullptr)
        {
            auto* record = static_cast<Coroutine*>(ScriptingObjectGetCachedPtr(handle));
            // Released by the stop: only the managed object keeps it now.
            EXPECT_EQ(record->m_RefCount, 0);
            EXPECT_FALSE(record->m_Enumerator.HasTarget());
            Coroutine::ReleaseManagedReference(record);
        }
        if (kind == "destruction")
            break;
        // The log is not cleared between kinds, so this covers the coroutines of the earlier
        // rounds as well.
        EXPECT_EQ(PassBefore("outer resumed"), "never");
    }
}

TEST_F(CoroutineTest, FinaliserThreadReleaseWaitsForTheMainThread)
{
    // One record is still running and one is done when the release arrives, because the two end
    // differently: the running one only loses its managed reference, the done one is freed.
    ScriptingObjectPtr running = StartManaged(Ticking("running"));
    ScriptingObjectPtr finished = StartManaged(YieldOnce("finished", [] { return nullptr; }));
    RunFrame();
    auto* runningRecord = static_cast<Coroutine*>(ScriptingObjectGetCachedPtr(running));
    auto* finishedRecord = static_cast<Coroutine*>(ScriptingObjectGetCachedPtr(finished));
    ASSERT_TRUE(finishedRecord->m_Done);
    std::thread finaliser(
        [&]
        {
            CoroutineReleaseCoroutine(runningRecord);
            CoroutineReleaseCoroutine(finishedRecord);
        });
    // Joined before the records are read, so both releases have been queued by then and the check
    // does not race with the thread.
    finaliser.join();
    // Nothing was touched off the main thread.
    EXPECT_EQ(runningRecord->m_IsReferencedFromManaged, 1);
    // Frees the finished record, so from here on only the running one may be read.
    Coroutine::ProcessQueuedManagedReleases();
    EXPECT_EQ(runningRecord->m_IsReferencedFromManaged, 0);
    // The finished record is gone; the running one is freed once it is stopped.
    m_Behaviour->StopAllCoroutines();
    EXPECT_EQ(ListedCount(), 0u);
}

TEST_F(CoroutineTest, CoroutineThatStopsItselfWhenItsOperationResumesItEndsOnce)
{
    auto* operation = VORUN_NEW(LoadingOperation, kMemDefault)(kMemDefault);
    ScriptingObjectPtr wrapper = CreateScriptingAsyncOperation(*operation, GetCoreScriptingClasses()->AsyncOperation);
    MonoBehaviour* behaviour = m_Behaviour;
    StartNamed(
        [&, behaviour](ScriptedRoutine& routine)
        {
            // The first step waits for the operation. The second runs inside the completion call,
            // ends its own coroutine and still returns true, so the step must notice the stop
            // rather than schedule another wake-up.
            if (routine.steps == 0)
            {
                routine.current = reinterpret_cast<Managed::System::Object*>(wrapper);
                return true;
            }
            behaviour->StopCoroutineByName("Named");
            g_Log.push_back("stopped itself");
            return true;
        });
    operation->done = true;
    operation->InvokeCompletionEvent();
    EXPECT_EQ(g_Log.back(), "stopped itself");
    // The stop removed the coroutine from the list while its MoveNext was still running, and the
    // true it returned did not put it back.
    EXPECT_EQ(ListedCount(), 0u);
    RunFrames(2);
    EXPECT_EQ(g_Log.back(), "2:end");
    AsyncOperationInternalDestroy(wrapper);
}

// A coroutine waiting on one started by name is never continued when that one is stopped by name,
// neither when it would have finished nor later; a waiter started again later runs once.
TEST_F(CoroutineTest, ACoroutineStoppedByNameNeverContinuesItsWaiter)
{
    ScriptingObjectPtr handle = nullptr;
    MonoBehaviour* behaviour = m_Behaviour;
    Start(YieldOnce("waiter",
                    [&, behaviour]
                    {
                        // Set by hand inside the waiter's step, because the start below goes
                        // through the managed entry point and not through StartNamed.
                        Runner::s_NextStep = YieldOnce("delay", [] { return NewWaitForSeconds(0.05f); });
                        handle = MonoBehaviourStartCoroutineManaged(behaviour->GetInstance(),
                                                                    ScriptingStringNew("Named"), nullptr);
                        return handle;
                    }));
    ASSERT_NE(handle, nullptr);
    // One frame advances 0.02 of the 0.05 seconds, so the stop by name arrives while the delay is
    // still pending.
    RunFrame();
    MonoBehaviourStopCoroutine(m_Behaviour->GetInstance(), ScriptingStringNew("Named"));
    // Ten frames add 0.2 seconds, well past the moment the delay would have ended, so neither it
    // nor its waiter may have logged a resumption.
    RunFrames(10);
    for (const std::string& entry : g_Log)
        EXPECT_EQ(entry.find("resumed"), std::string::npos) << entry;

    // The delay begun again by name, on its own: it runs to its end once.
    g_Log.clear();
    StartNamed(YieldOnce("again", [] { return NewWaitForSeconds(0.05f); }));
    RunFrames(10);
    // Due in the third frame, at 0.06 seconds after the start. The other seven frames would reveal
    // a second run, so the count must be exactly one.
    EXPECT_EQ(std::count(g_Log.begin(), g_Log.end(), std::string("again resumed")), 1);
    CoroutineReleaseCoroutine(ScriptingObjectGetCachedPtr(handle));
}

TEST_F(CoroutineTest, ManagedStartByNameReturnsAHandleThatStops)
{
    Runner::s_NextStep = Ticking("named");
    ScriptingObjectPtr handle =
        MonoBehaviourStartCoroutineManaged(m_Behaviour->GetInstance(), ScriptingStringNew("Named"), nullptr);
    ASSERT_NE(handle, nullptr);
    // The handle has to be an instance of the class installed in the core table, from which its
    // record is then reached through the cached pointer.
    EXPECT_TRUE(ScriptingClassDerivesFrom(ScriptingObjectGetClass(handle), GetCoreScriptingClasses()->Coroutine));
    MonoBehaviourStopCoroutine(m_Behaviour->GetInstance(), ScriptingStringNew("Named"));
    EXPECT_EQ(ListedCount(), 0u);
    // The stop emptied the list, but the record stays for the managed object until it is released
    // here.
    CoroutineReleaseCoroutine(ScriptingObjectGetCachedPtr(handle));
}
} // namespace CoroutineTests
