/*
 * Builds the managed script class that the delivery tests call, and the events they send.
 * EventScript's methods append a line to ScriptCalls, and EventScriptClass registers them by name
 * so that the delivery code can find them. SetUp prepares the script manager and the coroutine
 * classes before a test adds scripts with AddEventScript. The values set by Event are the ones the
 * expected lines in the tests spell out, so the two must change together.
 */
#include "Runtime/Animation/Assets/AnimationEventTestFixture.h"

#include "Managed/EngineApi/animation/AnimationModuleEvent.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/CoroutineTestSupport.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <string>
#include <utility>
#include <vector>

namespace Managed::AnimationEventTests
{
// Land equals the integer that Event sets, so an enum parameter filled from the event's int is
// recorded as "enum 7".
enum class EventKind : int32_t
{
    Step = 1,
    Land = 7
};
TORVIC_CLASS(kBehaviourTestAssembly, EventKind, System::Enum, "Game", "EventKind",
             kTorvicTypePublic | kTorvicTypeSealed)
{
    Value("Step", EventKind::Step);
    Value("Land", EventKind::Land);
}
} // namespace Managed::AnimationEventTests

namespace
{
// A script whose event methods record what they received.
struct EventScript : Managed::System::Object
{
    // Not read by the methods here, but counted in sizeof(EventScript), which EventScriptClass
    // uses as the instance size.
    void* m_CachedPtr;

    void OnPlain() { ScriptCalls().push_back("plain"); }
    void OnFloat(float value) { ScriptCalls().push_back("float " + std::to_string(value)); }
    void OnInt(int32_t value) { ScriptCalls().push_back("int " + std::to_string(value)); }
    void OnString(TorvicString* value)
    {
        ScriptCalls().push_back("string " + std::string(ScriptingStringToCore(value).c_str()));
    }
    void OnEvent(Managed::VorunEngine::AnimationEvent* value)
    {
        // The order is time, source, state name hash, clip weight; the expected text in the tests
        // depends on it.
        ScriptCalls().push_back("event " + std::to_string(value->m_Time) + " " + std::to_string(value->m_Source) + " " +
                                std::to_string(value->m_AnimatorStateInfo.m_NameHash) + " " +
                                std::to_string(value->m_AnimatorClipInfo.m_Weight));
    }
    void OnTransform(Managed::VorunEngine::Transform* value)
    {
        ScriptCalls().push_back(value == nullptr ? "transform null" : "transform");
    }
    // Exists to be refused for its two parameters. If it were ever called, the recorded "two"
    // would fail the comparison with an empty list.
    void OnTwo(int32_t, int32_t) { ScriptCalls().push_back("two"); }
    void OnKind(Managed::AnimationEventTests::EventKind value)
    {
        ScriptCalls().push_back("enum " + std::to_string(int32_t(value)));
    }
    // Its first step runs when the coroutine starts; the next waits for the next frame.
    Managed::System::Collections::IEnumerator* OnRoutine(float value)
    {
        ScriptCalls().push_back("routine called " + std::to_string(value));
        return reinterpret_cast<Managed::System::Collections::IEnumerator*>(NewScriptedRoutine(
            [](Managed::CoroutineTests::ScriptedRoutine& routine)
            {
                // The step number is recorded before the test on it, so step 0 is logged and
                // returns true to go on, and step 1 is logged and returns false.
                ScriptCalls().push_back("routine step " + std::to_string(routine.steps));
                return routine.steps < 1;
            }));
    }
};

// Defines the class on first use and returns the same one afterwards. A test may add several event
// scripts and the fixture is set up anew for each test, so the lookup has to come before the
// definition.
ScriptingClassPtr EventScriptClass()
{
    ScriptingImagePtr image = torvic_image_create(kBehaviourTestAssembly);
    if (ScriptingClassPtr existing = ScriptingClassFromName(image, kBehaviourTestNamespace, "EventScript"))
        return existing;
    ScriptingClassPtr klass = torvic_class_define(image, kBehaviourTestNamespace, "EventScript",
                                                  GetCoreScriptingClasses()->MonoBehaviour, kTorvicTypePublic);
    TorvicClassBuilder<EventScript> builder(klass);
    // The strings are what an event's function name is matched against, so a method that is left
    // out here is silently skipped by the delivery.
    builder.Method<&EventScript::OnPlain>("OnPlain");
    builder.Method<&EventScript::OnFloat>("OnFloat");
    builder.Method<&EventScript::OnInt>("OnInt");
    builder.Method<&EventScript::OnString>("OnString");
    builder.Method<&EventScript::OnEvent>("OnEvent");
    builder.Method<&EventScript::OnTransform>("OnTransform");
    builder.Method<&EventScript::OnTwo>("OnTwo");
    builder.Method<&EventScript::OnKind>("OnKind");
    builder.Method<&EventScript::OnRoutine>("OnRoutine");
    klass->instanceSize = static_cast<int32_t>(sizeof(EventScript));
    return klass;
}

} // namespace

// The base set-up comes first because the steps after it use m_Manager. The assembly list must be
// in place before OnCreatedOrLoaded is called on the manager.
void AnimationEventDeliveryTest::SetUp()
{
    MonoBehaviourTest::SetUp();
    std::vector<EngineString> names = {EngineString("VorunEngine.dll"), EngineString("VorunEngine.CoreModule.dll"),
                                       EngineString(kBehaviourTestAssembly),
                                       EngineString("VorunEngine.AnimationModule.dll")};
    // One type for each assembly name above, in the same order; both lists hold four entries.
    dynamic_array<int32_t> types;
    for (int32_t type : {0, 2, 0, 2})
        types.push_back(type);
    m_Manager->SetAssemblies(std::move(names), std::move(types));
    {
        // Captures what is logged while the manager loads, and ends with this block so that later
        // messages are not held by it.
        LogCapture quiet;
        m_Manager->OnCreatedOrLoaded(0);
    }
    // Returned enumerators start as coroutines through the stand-ins of the core module.
    InstallCoroutineTestClasses();
}

MonoBehaviour& AnimationEventDeliveryTest::AddEventScript(GameObject& gameObject)
{
    MonoBehaviour& behaviour = Make<MonoBehaviour>();
    // The class is assigned before the behaviour joins the game object, so it is already known
    // when AddComponent runs.
    behaviour.AssignScriptClass(EventScriptClass());
    // An EXPECT is needed here because a fatal assertion cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(AddComponent(gameObject, behaviour));
    return behaviour;
}

// The fields get different values, so a recorded line shows which one was used as the argument.
// The object reference is left for the test to set.
AnimationEvent AnimationEventDeliveryTest::Event(const char* function)
{
    AnimationEvent event;
    event.time = 0.5f;
    event.functionName = function;
    event.data = "hello";
    event.floatParameter = 2.5f;
    event.intParameter = 7;
    return event;
}
