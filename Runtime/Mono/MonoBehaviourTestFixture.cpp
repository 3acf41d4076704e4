#include "Runtime/Mono/MonoBehaviourTestFixture.h"

#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/BehaviourManagers.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ScriptRunBehaviours.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingRuntimeStartup.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Transform/Transform.h"

#include <cstring>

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

std::vector<std::string>& ScriptCalls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

void LoggingScript::Awake()
{
    Record("Awake");
    if (s_ThrowInAwake)
        TorvicThrow(TorvicClassOf<System::InvalidOperationException>(), "awake failed");
}

void LoggingScript::Record(const std::string& call)
{
    const EngineString text = label != nullptr ? ScriptingStringToCore(label) : EngineString();
    ScriptCalls().push_back(text.empty() ? call : call + " " + text.c_str());
}

ScriptingClassPtr LoggingScriptClass(const char* name)
{
    ScriptingImagePtr image = torvic_image_create(kBehaviourTestAssembly);
    if (ScriptingClassPtr existing = ScriptingClassFromName(image, kBehaviourTestNamespace, name))
        return existing;
    ScriptingClassPtr klass = torvic_class_define(image, kBehaviourTestNamespace, name,
                                                  GetCoreScriptingClasses()->MonoBehaviour, kTorvicTypePublic);
    TorvicClassBuilder<LoggingScript> builder(klass);
    builder.Field("health", &LoggingScript::health);
    builder.Field("speed", &LoggingScript::speed);
    builder.Field("label", &LoggingScript::label);
    builder.Constructor<&LoggingScript::Construct>();
    builder.Method<&LoggingScript::Awake>("Awake");
    builder.Method<&LoggingScript::OnEnable>("OnEnable");
    builder.Method<&LoggingScript::Start>("Start");
    builder.Method<&LoggingScript::Update>("Update");
    builder.Method<&LoggingScript::LateUpdate>("LateUpdate");
    builder.Method<&LoggingScript::OnDisable>("OnDisable");
    builder.Method<&LoggingScript::OnDestroy>("OnDestroy");
    builder.Method<&LoggingScript::Receive>("Receive");
    builder.Method<&LoggingScript::Tick>("Tick");
    klass->instanceSize = static_cast<int32_t>(sizeof(LoggingScript));
    return klass;
}

LoggingScript& ScriptInstance(const MonoBehaviour& behaviour)
{
    return *reinterpret_cast<LoggingScript*>(behaviour.GetInstance());
}

void SetScriptLabel(const MonoBehaviour& behaviour, const char* label)
{
    ScriptInstance(behaviour).label = reinterpret_cast<TorvicString*>(ScriptingStringNew(label));
}

void MonoBehaviourTest::SetUp()
{
    EnsureTestScriptingRuntime();
    ScriptCalls().clear();
    LoggingScript::s_ThrowInAwake = false;
    LoggingScriptClass("LoggingScript");
    LoggingScriptClass("SecondScript");

    // The script manager's load sequence installs the managed-field transfers.
    ASSERT_TRUE(InitializeScriptingRuntime("Data/Managed", "Data/Managed", 0, nullptr));
    m_Manager = static_cast<MonoManager*>(
        Object::Produce(nullptr, MonoManager::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    std::vector<EngineString> names = {EngineString("VorunEngine.dll"), EngineString("VorunEngine.CoreModule.dll"),
                                       EngineString(kBehaviourTestAssembly)};
    dynamic_array<int32_t> types;
    for (int32_t type : {0, 2, 0})
        types.push_back(type);
    m_Manager->SetAssemblies(std::move(names), std::move(types));
    {
        LogCapture quiet;
        m_Manager->OnCreatedOrLoaded(0);
    }

    SetTimeSource(&m_Clock);
    if (GetBehaviourManagerPtr() == nullptr)
    {
        CreateBehaviourManagers();
        m_OwnsManagers = true;
    }
    m_Delayed = &Make<DelayedCallManager>();
    SetManagerPtrInContext(kDelayedCallManager, m_Delayed);
}

void MonoBehaviourTest::TearDown()
{
    // Components and assets first (a component detaches itself from its game object).
    for (auto id = m_Made.rbegin(); id != m_Made.rend(); ++id)
        if (Object* object = LookUpRegistered(*id); object != nullptr && !object->Is(GameObject::GetClassType()))
            DestroySingleObject(object);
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
    if (active)
        gameObject.Activate();
    return gameObject;
}

MonoBehaviour& MonoBehaviourTest::MakeScript(GameObject& gameObject, const char* className)
{
    MonoBehaviour& behaviour = Make<MonoBehaviour>();
    behaviour.AssignScriptClass(LoggingScriptClass(className));
    EXPECT_NE(behaviour.GetInstance(), nullptr);
    EXPECT_TRUE(AddComponent(gameObject, behaviour));
    return behaviour;
}

MonoScript& MonoBehaviourTest::MakeScriptAsset(const char* className, int32_t executionOrder)
{
    MonoScript& script = Make<MonoScript>();
    script.Initialize(className, className, kBehaviourTestNamespace, kBehaviourTestAssembly, false);
    script.m_ExecutionOrder = executionOrder;
    script.OnCreatedOrLoaded(kAddedComponentToGameObject);
    EXPECT_NE(script.GetClass(), nullptr);
    return script;
}

void MonoBehaviourTest::RunFrame()
{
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
