/*
 * Surrounds the UI scripting fixture with the managers that script components need. SetUp makes
 * the script manager, runs the base SetUp and then adds the remaining managers; TearDown destroys
 * the scripts while all of that still stands, runs the base TearDown and only then takes the
 * managers away.
 */
#include "Managed/UI/UIComponentTestFixture.h"

#include "Managed/UI/TestSupport/UIManagedWorld.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/BehaviourManagers.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/TestSupport/LogCapture.h"

namespace
{
void RegisterBehaviourClasses(TypeRegistry& registry)
{
    RegisterMonoBehaviourClass(registry);
    RegisterScriptManagerClasses(registry);
}
// Exists for its side effect: the comma expression hands the callback over during static
// initialization.
const bool g_BehavioursRegistered = (AddCanvasTestClasses(&RegisterBehaviourClasses), true);
} // namespace

void UIComponentTest::SetUp()
{
    {
        // First: its start-up installs a native-to-managed class lookup that the scripting fixture
        // then replaces with its own.
        LogCapture quiet;
        m_Manager = CreateUIScriptManager();
    }
    // A failure returns from SetUp at once, yet gtest still calls TearDown, which is why m_Manager
    // is tested for null there.
    ASSERT_NE(m_Manager, nullptr);
    UIScriptingTest::SetUp();
    // Behaviour managers that already exist are used as they are. m_OwnsManagers records that this
    // fixture made them, so TearDown destroys no others.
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
    // The id is kept instead of the pointer, so TearDown can look the script up and pass over one
    // that the test has already destroyed.
    m_Scripts.push_back(behaviour->GetInstanceID());
    behaviour->AssignScriptClass(klass);
    EXPECT_TRUE(AddComponent(gameObject, *behaviour));
    return behaviour->GetInstance();
}
