/*
 * Builds the surroundings a script behaviour needs, namely a script manager, the behaviour
 * managers, a delayed-call manager and a clock, and steps them by hand one frame at a time. What
 * the factory methods make is noted in m_Made by instance ID, so TearDown can look up whatever
 * still exists and destroy it. Scripts and the native probe write to one shared list,
 * ScriptCalls(), which SetUp empties. SetUp has to run before the factories and RunFrame.
 */
#include "Runtime/Mono/MonoBehaviourTestFixture.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/BehaviourManagers.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ScriptRunBehaviours.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TestSupport/ScriptManagerTestSetup.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"

using Managed::BehaviourTests::LoggingScript;

namespace
{
constexpr PersistentTypeID kFirstBehaviourTestClassID = 950000;
constexpr int32_t kEndOfFramePass = 32;
constexpr double kFrameSeconds = 0.02;
} // namespace

IMPLEMENT_OBJECT_CLASS(ScriptOrderProbe, Vorun::Component, "Core", kFirstBehaviourTestClassID, kClassFlagsNone)

void ScriptOrderProbe::OnCreatedOrLoaded(int32_t mode)
{
    Vorun::Component::OnCreatedOrLoaded(mode);
    ScriptCalls().push_back("probe");
}

void RegisterMonoBehaviourTestClasses(TypeRegistry& registry) { REGISTER_CLASS(ScriptOrderProbe); }

void RegisterScriptTestClasses(TypeRegistry& registry)
{
    RegisterMonoScriptClass(registry);
    RegisterMonoBehaviourClass(registry);
    RegisterMonoBehaviourTestClasses(registry);
}

void MonoBehaviourTest::SetUp()
{
    EnsureTestScriptingRuntime();
    ScriptCalls().clear();
    LoggingScript::s_ThrowInAwake = false;
    LoggingScriptClass("LoggingScript");
    LoggingScriptClass("SecondScript");

    {
        // The capture ends with this block, so it takes only what is logged while the script
        // manager is created.
        LogCapture quiet;
        m_Manager = CreateLoadedScriptManager(kBehaviourTestAssembly);
    }
    // A failure here skips the test body, but gtest still calls TearDown, which therefore checks
    // m_Manager for null.
    ASSERT_NE(m_Manager, nullptr);

    SetTimeSource(&m_Clock);
    // Managers that exist already are used as they are; only those created here are destroyed in
    // TearDown.
    if (GetBehaviourManagerPtr() == nullptr)
    {
        CreateBehaviourManagers();
        m_OwnsManagers = true;
    }
    // Made before a test's own objects, so TearDown's reverse walk destroys it after the
    // components and assets made later.
    m_Delayed = &Make<DelayedCallManager>();
    SetManagerPtrInContext(kDelayedCallManager, m_Delayed);
}

void MonoBehaviourTest::TearDown()
{
    // Components and assets first (a component detaches itself from its game object).
    for (auto id = m_Made.rbegin(); id != m_Made.rend(); ++id)
        if (Object* object = LookUpRegistered(*id); object != nullptr && !object->Is(GameObject::GetClassType()))
            DestroySingleObject(object);
    // What is left now is game objects; IDs destroyed in the first pass no longer resolve and are
    // skipped.
    for (InstanceID id : m_Made)
        if (Object* object = LookUpRegistered(id))
            DestroySingleObject(object);
    SetManagerPtrInContext(kDelayedCallManager, nullptr);
    if (m_OwnsManagers)
        DestroyBehaviourManagers();
    SetTimeSource(nullptr);
    if (m_Manager != nullptr)
        DestroySingleObject(m_Manager);
}

Object& MonoBehaviourTest::Make(const RuntimeType* type)
{
    Object* object = Object::Produce(type, type, 0, kMemBaseObject, kCreateObjectDefault);
    Adopt(*object);
    return *object;
}

GameObject& MonoBehaviourTest::MakeGameObject(bool active)
{
    GameObject& gameObject = Make<GameObject>();
    gameObject.OnCreatedOrLoaded(0);
    EXPECT_TRUE(AddComponent(gameObject, Make<Transform>()));
    // Activated last, so that the Transform is already there when the object becomes active.
    if (active)
        gameObject.Activate();
    return gameObject;
}

MonoBehaviour& MonoBehaviourTest::MakeScript(GameObject& gameObject, const char* className)
{
    MonoBehaviour& behaviour = Make<MonoBehaviour>();
    // The class is bound before the component is added, because adding it to an active game object
    // runs Awake and OnEnable at once.
    behaviour.AssignScriptClass(LoggingScriptClass(className));
    EXPECT_NE(behaviour.GetInstance(), nullptr);
    EXPECT_TRUE(AddComponent(gameObject, behaviour));
    return behaviour;
}

MonoScript& MonoBehaviourTest::MakeScriptAsset(const char* className, int32_t executionOrder)
{
    MonoScript& script = Make<MonoScript>();
    // The names must be in before the post-load call, after which the script is expected to have
    // its class.
    script.Initialize(className, className, kBehaviourTestNamespace, kBehaviourTestAssembly, false);
    script.m_ExecutionOrder = executionOrder;
    script.OnCreatedOrLoaded(kAddedComponentToGameObject);
    EXPECT_NE(script.GetClass(), nullptr);
    return script;
}

void MonoBehaviourTest::RunFrame()
{
    // The clock moves before the first pass, so the whole frame sees one time: after 3 frames each
    // time has grown by 0.06 s.
    ++m_Clock.frameCount;
    m_Clock.fixedClockTime += kFrameSeconds;
    m_Clock.frameClockTime += kFrameSeconds;
    m_Clock.visibleTime += kFrameSeconds;
    m_Delayed->RunDueCalls(kRunStartupFrame);
    m_Delayed->RunDueCalls(kRunFixedFrameRate);
    ScriptRunBehaviourFixedUpdate(true);
    ScriptRunBehaviourUpdate();
    m_Delayed->RunDueCalls(kRunDynamicFrameRate);
    ScriptRunBehaviourLateUpdate();
    m_Delayed->RunDueCalls(kRunDynamicFrameRate);
    m_Delayed->RunDueCalls(kEndOfFramePass);
}
