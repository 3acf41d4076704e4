#include "Managed/UI/UIComponentTestFixture.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/BehaviourManagers.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptManagerTestSetup.h"
#include "Runtime/TestSupport/LogCapture.h"

namespace
{
void RegisterBehaviourClasses(TypeRegistry& registry)
{
    RegisterMonoBehaviourClass(registry);
    RegisterScriptManagerClasses(registry);
}
const bool g_BehavioursRegistered = (AddCanvasTestClasses(&RegisterBehaviourClasses), true);

// A loaded script manager over the engine's assemblies with the UI module and the UI assembly, so
// managed engine classes map to their native types. The facade assembly is an empty image whose
// lookups fall back to the core and UI modules.
MonoManager* CreateUIScriptManager()
{
    if (!InitializeScriptingRuntime("Data/Managed", "Data/Managed", 0, nullptr))
        return nullptr;
    if (torvic_image_loaded("VorunEngine.dll") == nullptr)
        torvic_image_create("VorunEngine.dll");
    auto* manager = static_cast<MonoManager*>(
        Object::Produce(nullptr, MonoManager::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    std::vector<EngineString> names = {EngineString("VorunEngine.dll"), EngineString("VorunEngine.CoreModule.dll"),
                                       EngineString("VorunEngine.UIModule.dll"), EngineString("VorunEngine.UI.dll"),
                                       EngineString("VorunEngine.PhysicsModule.dll")};
    dynamic_array<int32_t> types;
    for (int32_t type : {0, 2, 2, 0, 2})
        types.push_back(type);
    manager->SetAssemblies(std::move(names), std::move(types));
    manager->OnCreatedOrLoaded(0);
    return manager;
}
} // namespace

void UIComponentTest::SetUp()
{
    {
        // First: its start-up installs a native-to-managed class lookup that the scripting fixture
        // then replaces with its own.
        LogCapture quiet;
        m_Manager = CreateUIScriptManager();
    }
    ASSERT_NE(m_Manager, nullptr);
    UIScriptingTest::SetUp();
    if (GetBehaviourManagerPtr() == nullptr)
    {
        CreateBehaviourManagers();
        m_OwnsManagers = true;
    }
    m_Delayed = &Produce<DelayedCallManager>();
    SetManagerPtrInContext(kDelayedCallManager, m_Delayed);
}

void UIComponentTest::TearDown()
{
    // Scripts first, destroyed as a script's Destroy would: disabled, then detached from their
    // game objects, so nothing they registered outlives the test.
    for (auto it = m_Scripts.rbegin(); it != m_Scripts.rend(); ++it)
        if (Object* object = LookUpRegistered(*it))
            DestroyObjectHighLevel(object, true);
    UIScriptingTest::TearDown();
    SetManagerPtrInContext(kDelayedCallManager, nullptr);
    if (m_Manager != nullptr)
        DestroySingleObject(m_Manager);
    m_Manager = nullptr;
    if (m_OwnsManagers)
        DestroyBehaviourManagers();
    m_OwnsManagers = false;
}

void* UIComponentTest::AddScript(GameObject& gameObject, TorvicClass* klass)
{
    auto* behaviour = static_cast<MonoBehaviour*>(Object::Produce(
        MonoBehaviour::GetClassType(), MonoBehaviour::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    m_Scripts.push_back(behaviour->GetInstanceID());
    behaviour->AssignScriptClass(klass);
    EXPECT_TRUE(AddComponent(gameObject, *behaviour));
    return behaviour->GetInstance();
}
