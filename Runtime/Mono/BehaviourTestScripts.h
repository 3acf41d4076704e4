#pragma once
// Test-only: script classes whose methods record their calls, in the assembly
// "BehaviourTests.dll", namespace "Game". The behaviour tests run them; the serialized-file fuzz
// target resolves the scripts of its seed files to them.
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <string>
#include <vector>

class MonoBehaviour;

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
    void OnRenderObject() { Record("OnRenderObject"); }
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
