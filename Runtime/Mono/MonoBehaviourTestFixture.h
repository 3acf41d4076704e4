#pragma once
// Test-only: script classes whose methods record their calls, a native component that records its
// post-load call, and a fixture with a script manager listing the scripts' assembly, the behaviour
// managers, a delayed-call manager and a clock that advances one player-loop frame at a time.
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/ManualTimeSource.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/InstanceID.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class DelayedCallManager;
class GameObject;
class MonoManager;
class MonoScript;
class TypeRegistry;

inline constexpr char kBehaviourTestAssembly[] = "BehaviourTests.dll";
inline constexpr char kBehaviourTestNamespace[] = "Game";

// What the test scripts and the probe recorded, in call order.
std::vector<std::string>& ScriptCalls();

namespace Managed::BehaviourTests
{
// A script component. Each call is recorded as its name, followed by " " and the label when the
// label field is set; Awake throws while s_ThrowInAwake is set. The constructor sets health to
// 100, so a read that fills the fields shows as another value.
struct LoggingScript : System::Object
{
    void* m_CachedPtr;
    int32_t health;
    float speed;
    TorvicString* label;

    static inline bool s_ThrowInAwake = false;

    void Construct() { health = 100; }
    void Awake();
    void OnEnable() { Record("OnEnable"); }
    void Start() { Record("Start"); }
    void Update() { Record("Update"); }
    void LateUpdate() { Record("LateUpdate"); }
    void OnDisable() { Record("OnDisable"); }
    void OnDestroy() { Record("OnDestroy"); }
    void Receive(float value) { Record("Receive " + std::to_string(value)); }
    void Tick() { Record("Tick"); }

    void Record(const std::string& call);
};
} // namespace Managed::BehaviourTests

// Script classes derive from the engine's MonoBehaviour, itself defined at run time, so they are
// defined at run time too: "LoggingScript" and "SecondScript" share the layout and methods above
// (two classes, so that they can carry different execution orders).
ScriptingClassPtr LoggingScriptClass(const char* name = "LoggingScript");
Managed::BehaviourTests::LoggingScript& ScriptInstance(const MonoBehaviour& behaviour);
void SetScriptLabel(const MonoBehaviour& behaviour, const char* label);

// Records "probe" when it gets its post-load call.
class ScriptOrderProbe : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(ScriptOrderProbe)
  public:
    explicit ScriptOrderProbe(MemLabelId label) : Vorun::Component(label) {}
    void OnCreatedOrLoaded(int32_t mode) override;
};

void RegisterMonoBehaviourTestClasses(TypeRegistry& registry);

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
