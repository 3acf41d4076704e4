#include "Runtime/Animation/Assets/AnimationEventDelivery.h"

#include "Runtime/Animation/Assets/AnimationClipTestSupport.h"

#include "Managed/EngineApi/animation/AnimationModuleEvent.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviourTestFixture.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// A script whose event methods record what they received.
struct EventScript : Managed::System::Object
{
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
        ScriptCalls().push_back("event " + std::to_string(value->m_Time) + " " + std::to_string(value->m_Source) + " " +
                                std::to_string(value->m_AnimatorStateInfo.m_NameHash) + " " +
                                std::to_string(value->m_AnimatorClipInfo.m_Weight));
    }
    void OnTransform(Managed::VorunEngine::Transform* value)
    {
        ScriptCalls().push_back(value == nullptr ? "transform null" : "transform");
    }
    void OnTwo(int32_t, int32_t) { ScriptCalls().push_back("two"); }
};

ScriptingClassPtr EventScriptClass()
{
    ScriptingImagePtr image = torvic_image_create(kBehaviourTestAssembly);
    if (ScriptingClassPtr existing = ScriptingClassFromName(image, kBehaviourTestNamespace, "EventScript"))
        return existing;
    ScriptingClassPtr klass = torvic_class_define(image, kBehaviourTestNamespace, "EventScript",
                                                  GetCoreScriptingClasses()->MonoBehaviour, kTorvicTypePublic);
    TorvicClassBuilder<EventScript> builder(klass);
    builder.Method<&EventScript::OnPlain>("OnPlain");
    builder.Method<&EventScript::OnFloat>("OnFloat");
    builder.Method<&EventScript::OnInt>("OnInt");
    builder.Method<&EventScript::OnString>("OnString");
    builder.Method<&EventScript::OnEvent>("OnEvent");
    builder.Method<&EventScript::OnTransform>("OnTransform");
    builder.Method<&EventScript::OnTwo>("OnTwo");
    klass->instanceSize = static_cast<int32_t>(sizeof(EventScript));
    return klass;
}

class AnimationEventDeliveryTest : public MonoBehaviourTest
{
  protected:
    // The script manager also lists the animation module's assembly, as the player's does.
    void SetUp() override
    {
        MonoBehaviourTest::SetUp();
        std::vector<EngineString> names = {EngineString("VorunEngine.dll"), EngineString("VorunEngine.CoreModule.dll"),
                                           EngineString(kBehaviourTestAssembly),
                                           EngineString("VorunEngine.AnimationModule.dll")};
        dynamic_array<int32_t> types;
        for (int32_t type : {0, 2, 0, 2})
            types.push_back(type);
        m_Manager->SetAssemblies(std::move(names), std::move(types));
        LogCapture quiet;
        m_Manager->OnCreatedOrLoaded(0);
    }
    MonoBehaviour& AddEventScript(GameObject& gameObject)
    {
        MonoBehaviour& behaviour = Make<MonoBehaviour>();
        behaviour.AssignScriptClass(EventScriptClass());
        EXPECT_TRUE(AddComponent(gameObject, behaviour));
        return behaviour;
    }
    static AnimationEvent Event(const char* function)
    {
        AnimationEvent event;
        event.time = 0.5f;
        event.functionName = function;
        event.data = "hello";
        event.floatParameter = 2.5f;
        event.intParameter = 7;
        return event;
    }
};

TEST_F(AnimationEventDeliveryTest, TheArgumentFollowsTheParameterAndOtherSignaturesAreRefused)
{
    GameObject& gameObject = MakeGameObject(true);
    // The game object's first component, its transform, stands in for the animator.
    Vorun::Component& animator = gameObject.GetComponentAtIndex(0);
    MonoBehaviour& first = AddEventScript(gameObject);
    AddEventScript(gameObject);
    MakeScript(gameObject, "LoggingScript");
    Managed::VorunEngine::AnimatorStateInfo state{};
    state.m_NameHash = 9;
    Managed::VorunEngine::AnimatorClipInfo clip{animator.GetInstanceID(), 0.25f};

    struct Case
    {
        const char* function;
        InstanceID object;
        std::vector<std::string> calls;
        size_t errors;
    };
    const Case cases[] = {
        {"OnPlain", 0, {"plain", "plain"}, 0},
        {"OnFloat", 0, {"float 2.500000", "float 2.500000"}, 0},
        {"OnInt", 0, {"int 7", "int 7"}, 0},
        {"OnString", 0, {"string hello", "string hello"}, 0},
        {"OnEvent", 0, {"event 0.500000 2 9 0.250000", "event 0.500000 2 9 0.250000"}, 0},
        {"OnTransform", 0, {"transform null", "transform null"}, 0},
        {"OnTransform", animator.GetInstanceID(), {"transform", "transform"}, 0},
        {"OnTransform", gameObject.GetInstanceID(), {}, 2},
        {"OnTwo", 0, {}, 2},
        {"Missing", 0, {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.function) + " " + std::to_string(c.object));
        ScriptCalls().clear();
        AnimationEvent event = Event(c.function);
        event.objectReferenceParameter = c.object;
        LogCapture capture;
        EXPECT_TRUE(FireAnimationEvent(event, &animator, nullptr, &state, &clip));
        EXPECT_EQ(ScriptCalls(), c.calls);
        ASSERT_EQ(capture.GetCount(), c.errors);
        if (c.errors != 0)
        {
            const CapturedLogEntry entry = capture.GetEntries()[0];
            EXPECT_EQ(entry.message, "Failed to call AnimationEvent " + std::string(c.function) +
                                         " of class EventScript.\nThe function must have either 0 or 1 parameters "
                                         "and the parameter can only be: string, float, int, enum, Object and "
                                         "AnimationEvent.");
            EXPECT_EQ(entry.type, kLogTypeError);
            EXPECT_EQ(entry.instanceID, first.GetInstanceID());
        }
        EXPECT_EQ(event.animatorStateInfo, nullptr) << "the context is set only during delivery";
        EXPECT_EQ(event.animatorClipInfo, nullptr);
    }
}

TEST_F(AnimationEventDeliveryTest, AnInactiveGameObjectReceivesNothing)
{
    GameObject& gameObject = MakeGameObject(false);
    AddEventScript(gameObject);
    ScriptCalls().clear();
    AnimationEvent event = Event("OnPlain");
    EXPECT_FALSE(FireAnimationEvent(event, &gameObject.GetComponentAtIndex(0), nullptr, nullptr, nullptr));
    EXPECT_TRUE(ScriptCalls().empty());
    // Not a component: no game object to deliver to.
    EXPECT_FALSE(FireAnimationEvent(event, &gameObject, nullptr, nullptr, nullptr));
}

TEST_F(AnimationEventDeliveryTest, AClipsWindowCallsTheBehavioursOncePerEventItPassed)
{
    GameObject& gameObject = MakeGameObject(true);
    AddEventScript(gameObject);
    AnimationClip& clip = Make<AnimationClip>();
    GiveClipConstant(clip, 0.0f, 1.0f, true);
    GiveClipEvents(clip, {0.5f});
    clip.m_Events[0].functionName = "OnFloat";
    AnimationClipEventWindow window;
    window.from = 0.4f;
    window.to = 2.6f;
    ScriptCalls().clear();
    clip.FireAnimationEvents(window, &FireAnimationEvent, &gameObject.GetComponentAtIndex(0));
    EXPECT_EQ(ScriptCalls(), (std::vector<std::string>{"float 5.000000", "float 5.000000", "float 5.000000"}));
}
} // namespace
