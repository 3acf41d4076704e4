#include "Runtime/Mono/MonoBehaviour.h"

#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/BehaviourManagers.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ManualTimeSource.h"
#include "Runtime/BaseClasses/ScriptRunBehaviours.h"
#include "Runtime/Mono/CoroutineTestSupport.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
constexpr int kDelayedCallManagerContextSlot = 8;

std::vector<std::string> g_Calls;

// A script component that records its messages; Awake throws while s_ThrowInAwake is set.
struct LoggingScript : Managed::System::Object
{
    void* m_CachedPtr;

    static inline bool s_ThrowInAwake = false;
    // Start then runs as a two-frame coroutine.
    static inline bool s_StartCoroutine = false;

    void Awake()
    {
        g_Calls.push_back("Awake");
        if (s_ThrowInAwake)
            TorvicThrow(TorvicClassOf<Managed::System::InvalidOperationException>(), "awake failed");
    }
    void OnEnable() { g_Calls.push_back("OnEnable"); }
    Managed::System::Collections::IEnumerator* Start()
    {
        g_Calls.push_back("Start");
        return s_StartCoroutine
                   ? reinterpret_cast<Managed::System::Collections::IEnumerator*>(NewScriptedRoutine(TwoFrameRoutine()))
                   : nullptr;
    }
    // Yields null, then the end of its second frame.
    static RoutineStep TwoFrameRoutine()
    {
        return [](Managed::CoroutineTests::ScriptedRoutine& routine)
        {
            g_Calls.push_back("Routine " + std::to_string(routine.steps));
            if (routine.steps == 1)
                routine.current = reinterpret_cast<Managed::System::Object*>(
                    NewCoreObject(GetCoreScriptingClasses()->WaitForEndOfFrame));
            return routine.steps < 2;
        };
    }
    void Update() { g_Calls.push_back("Update"); }
    void LateUpdate() { g_Calls.push_back("LateUpdate"); }
    void OnDisable() { g_Calls.push_back("OnDisable"); }
    void OnDestroy() { g_Calls.push_back("OnDestroy"); }
    void Receive(float value) { g_Calls.push_back("Receive " + std::to_string(value)); }
    void Tick() { g_Calls.push_back("Tick"); }
};

// Script classes derive from the engine's MonoBehaviour, itself defined at run time.
ScriptingClassPtr LoggingScriptClass()
{
    static ScriptingClassPtr s_Class = nullptr;
    if (s_Class != nullptr)
        return s_Class;
    s_Class = torvic_class_define(torvic_image_create("BehaviourTests.dll"), "Game", "LoggingScript",
                                  GetCoreScriptingClasses()->MonoBehaviour, kTorvicTypePublic);
    TorvicClassBuilder<LoggingScript> builder(s_Class);
    builder.Method<&LoggingScript::Awake>("Awake");
    builder.Method<&LoggingScript::OnEnable>("OnEnable");
    builder.Method<&LoggingScript::Start>("Start");
    builder.Method<&LoggingScript::Update>("Update");
    builder.Method<&LoggingScript::LateUpdate>("LateUpdate");
    builder.Method<&LoggingScript::OnDisable>("OnDisable");
    builder.Method<&LoggingScript::OnDestroy>("OnDestroy");
    builder.Method<&LoggingScript::Receive>("Receive");
    builder.Method<&LoggingScript::Tick>("Tick");
    s_Class->instanceSize = static_cast<int32_t>(sizeof(LoggingScript));
    return s_Class;
}

class MonoBehaviourTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        m_Scripting.emplace();
        g_Calls.clear();
        LoggingScript::s_ThrowInAwake = false;
        LoggingScript::s_StartCoroutine = false;
        SetTimeSource(&m_Clock);
        if (GetBehaviourManagerPtr() == nullptr)
        {
            CreateBehaviourManagers();
            m_OwnsManagers = true;
        }
        m_Delayed = &Make<DelayedCallManager>();
        SetManagerPtrInContext(kDelayedCallManagerContextSlot, m_Delayed);
    }
    void TearDown() override
    {
        for (auto id = m_Made.rbegin(); id != m_Made.rend(); ++id)
            if (Object* object = LookUpRegistered(*id); object != nullptr && !object->Is(GameObject::GetClassType()))
                DestroySingleObject(object);
        for (InstanceID id : m_Made)
            if (Object* object = LookUpRegistered(id))
                DestroySingleObject(object);
        SetManagerPtrInContext(kDelayedCallManagerContextSlot, nullptr);
        if (m_OwnsManagers)
            DestroyBehaviourManagers();
        SetTimeSource(nullptr);
    }

    template <typename T> T& Make()
    {
        Object* object = Object::Produce(T::GetClassType(), T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Made.push_back(object->GetInstanceID());
        return *static_cast<T*>(object);
    }

    GameObject& MakeGameObject(bool active)
    {
        GameObject& gameObject = Make<GameObject>();
        gameObject.OnCreatedOrLoaded(0);
        EXPECT_TRUE(AddComponent(gameObject, Make<Transform>()));
        if (active)
            gameObject.Activate();
        return gameObject;
    }

    MonoBehaviour& MakeScript(GameObject& gameObject)
    {
        MonoBehaviour& behaviour = Make<MonoBehaviour>();
        behaviour.AssignScriptClass(LoggingScriptClass());
        EXPECT_NE(behaviour.GetInstance(), nullptr);
        EXPECT_TRUE(AddComponent(gameObject, behaviour));
        return behaviour;
    }

    // One frame in player-loop order.
    void RunFrame()
    {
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
        m_Delayed->RunDueCalls(kRunDynamicFrameRate);
        m_Delayed->RunDueCalls(32);
    }

    std::optional<CoroutineTestScope> m_Scripting;
    ManualTimeSource m_Clock;
    DelayedCallManager* m_Delayed = nullptr;
    std::vector<InstanceID> m_Made;
    bool m_OwnsManagers = false;
};

TEST_F(MonoBehaviourTest, LifecycleRunsAwakeOnEnableStartThenUpdatesEachFrame)
{
    MakeScript(MakeGameObject(true));
    for (int frame = 0; frame < 2; ++frame)
        RunFrame();
    const std::vector<std::string> expected = {"Awake",      "OnEnable", "Start",     "Update",
                                               "LateUpdate", "Update",   "LateUpdate"};
    EXPECT_EQ(g_Calls, expected);
}

TEST_F(MonoBehaviourTest, StartCoroutineRunsBetweenTheFramePasses)
{
    LoggingScript::s_StartCoroutine = true;
    MakeScript(MakeGameObject(true));
    for (int frame = 0; frame < 5; ++frame)
        RunFrame();
    // Frame 1 runs Start and the first step; frame 2 resumes after Update and again at its end.
    const std::vector<std::string> expected = {
        "Awake",      "OnEnable",  "Start",  "Routine 0",  "Update", "LateUpdate", "Update", "Routine 1",
        "LateUpdate", "Routine 2", "Update", "LateUpdate", "Update", "LateUpdate", "Update", "LateUpdate"};
    EXPECT_EQ(g_Calls, expected);
}

TEST_F(MonoBehaviourTest, InactiveGameObjectGetsNoAwakeUntilActivated)
{
    GameObject& gameObject = MakeGameObject(false);
    MonoBehaviour& behaviour = MakeScript(gameObject);
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_FALSE(behaviour.GetAwakeDone());
    gameObject.Activate();
    RunFrame();
    const std::vector<std::string> expected = {"Awake", "OnEnable", "Start", "Update", "LateUpdate"};
    EXPECT_EQ(g_Calls, expected);
}

TEST_F(MonoBehaviourTest, AwakeThatThrowsDisablesTheBehaviourWithoutOnEnableOrStart)
{
    LoggingScript::s_ThrowInAwake = true;
    LogCapture log;
    MonoBehaviour& behaviour = MakeScript(MakeGameObject(true));
    RunFrame();
    // Awake was attempted, so leaving the managers sends OnDisable.
    const std::vector<std::string> expected = {"Awake", "OnDisable"};
    EXPECT_EQ(g_Calls, expected);
    EXPECT_FALSE(behaviour.GetEnabled());
    EXPECT_EQ(log.GetEntries().size(), 1u);
}

TEST_F(MonoBehaviourTest, DisablingSendsOnDisableAndReenablingOnlyOnEnable)
{
    MonoBehaviour& behaviour = MakeScript(MakeGameObject(true));
    RunFrame();
    g_Calls.clear();
    behaviour.SetEnabled(false);
    RunFrame();
    behaviour.SetEnabled(true);
    RunFrame();
    const std::vector<std::string> expected = {"OnDisable", "OnEnable", "Update", "LateUpdate"};
    EXPECT_EQ(g_Calls, expected);
}

TEST_F(MonoBehaviourTest, SendMessageConvertsAnIntToAFloatParameter)
{
    MonoBehaviour& behaviour = MakeScript(MakeGameObject(true));
    g_Calls.clear();
    const int32_t value = 3;
    ScriptingObjectPtr boxed =
        torvic_value_box(ScriptingClassFromName(ScriptingGetCorlib(), "System", "Int32"), &value);
    behaviour.CallMessageOrStartCoroutine(behaviour.FindInstanceMethod("Receive"), boxed);
    EXPECT_EQ(g_Calls, std::vector<std::string>{"Receive " + std::to_string(3.0f)});
}

TEST_F(MonoBehaviourTest, SendMessageWithoutAValueToAOneParameterMethodIsRefused)
{
    MonoBehaviour& behaviour = MakeScript(MakeGameObject(true));
    g_Calls.clear();
    LogCapture log;
    behaviour.CallMessageOrStartCoroutine(behaviour.FindInstanceMethod("Receive"), nullptr);
    EXPECT_TRUE(g_Calls.empty());
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_NE(log.GetEntries()[0].message.find("with no parameters but the function requires 1"), std::string::npos);
}

TEST_F(MonoBehaviourTest, InvokeRunsTheNamedMethodOnceInTheFirstTimedPass)
{
    MonoBehaviour& behaviour = MakeScript(MakeGameObject(true));
    RunFrame();
    g_Calls.clear();
    behaviour.InvokeDelayed("Tick", 0.0f, 0.0f);
    EXPECT_TRUE(behaviour.IsInvoking("Tick"));
    EXPECT_FALSE(behaviour.IsInvoking("Tock"));
    RunFrame();
    RunFrame();
    EXPECT_FALSE(behaviour.IsInvokingAll());
    const std::vector<std::string> expected = {"Tick", "Update", "LateUpdate", "Update", "LateUpdate"};
    EXPECT_EQ(g_Calls, expected);
}

TEST_F(MonoBehaviourTest, CancelledInvokeNeverRuns)
{
    MonoBehaviour& behaviour = MakeScript(MakeGameObject(true));
    behaviour.InvokeDelayed("Tick", 0.01f, 0.01f);
    behaviour.InvokeDelayed("Receive", 0.0f, 0.0f);
    behaviour.CancelInvoke("Tick");
    EXPECT_FALSE(behaviour.IsInvoking("Tick"));
    EXPECT_TRUE(behaviour.IsInvokingAll());
    behaviour.CancelInvokeAll();
    EXPECT_FALSE(behaviour.IsInvokingAll());
    g_Calls.clear();
    RunFrame();
    const std::vector<std::string> expected = {"Start", "Update", "LateUpdate"};
    EXPECT_EQ(g_Calls, expected);
}

TEST_F(MonoBehaviourTest, DestroyingSendsOnDisableThenOnDestroy)
{
    MonoBehaviour& behaviour = MakeScript(MakeGameObject(true));
    RunFrame();
    g_Calls.clear();
    behaviour.SetEnabled(false);
    behaviour.OnBeforeDestroy();
    const std::vector<std::string> expected = {"OnDisable", "OnDestroy"};
    EXPECT_EQ(g_Calls, expected);
}
} // namespace
