#pragma once
// Test-only: a native component that records its post-load call, and a fixture with a script
// manager listing the test scripts' assembly, the behaviour managers, a delayed-call manager and a
// clock that advances one player-loop frame at a time.
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/ManualTimeSource.h"
#include "Runtime/Mono/BehaviourTestScripts.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <gtest/gtest.h>

#include <vector>

class DelayedCallManager;
class GameObject;
class MonoManager;
class MonoScript;
class TypeRegistry;

// Records "probe" when it gets its post-load call.
class ScriptOrderProbe : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(ScriptOrderProbe)
  public:
    ScriptOrderProbe(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode) {}
    void OnCreatedOrLoaded(int32_t mode) override;
};

void RegisterMonoBehaviourTestClasses(TypeRegistry& registry);
// The script and behaviour classes with the behaviour tests' classes, as script test
// environments register them first.
void RegisterScriptTestClasses(TypeRegistry& registry);

class MonoBehaviourTest : public testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    template <typename T> T& Make() { return static_cast<T&>(Make(T::GetClassType())); }
    Object& Make(const RuntimeType* type);
    // The fixture destroys it with the objects it made.
    void Adopt(Object& object) { m_Made.push_back(object.GetInstanceID()); }

    GameObject& MakeGameObject(bool active);
    // A behaviour of the class (no script asset), added to the game object.
    MonoBehaviour& MakeScript(GameObject& gameObject, const char* className = "LoggingScript");
    // A resolved script asset of the class, known to the script manager.
    MonoScript& MakeScriptAsset(const char* className, int32_t executionOrder = 0);

    // One frame in player-loop order: the start-up delayed pass, the fixed passes, Update, the
    // dynamic-rate pass, LateUpdate, the dynamic-rate pass again and the end-of-frame pass.
    void RunFrame();

    ManualTimeSource m_Clock;
    DelayedCallManager* m_Delayed = nullptr;
    MonoManager* m_Manager = nullptr;
    std::vector<InstanceID> m_Made;
    bool m_OwnsManagers = false;
};
