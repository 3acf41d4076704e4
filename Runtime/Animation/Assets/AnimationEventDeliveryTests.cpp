/*
 * Drives FireAnimationEvent against game objects carrying recording scripts and compares the
 * shared ScriptCalls list with the expected text. The tests cover the choice of argument, refused
 * signatures and their log entries, coroutines started from a returned enumerator, targets that
 * receive nothing, and a clip that fires its events through the same function. ScriptCalls is
 * shared, so it is cleared before each delivery whose calls are compared.
 */
#include "Runtime/Animation/Assets/AnimationEventDelivery.h"

#include "Runtime/Animation/Assets/AnimationClipTestSupport.h"
#include "Runtime/Animation/Assets/AnimationEventTestFixture.h"

#include "Managed/EngineApi/animation/AnimationModuleEvent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/ScriptMethodCache.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// Two event scripts and one script of another class share the object. An accepted event is
// therefore recorded twice and a refused one logs two errors, while the third script adds neither.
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
    // Any live object's id will do here: NewManagedEvent checks just that it resolves, and the
    // script records the weight, not the id.
    Managed::VorunEngine::AnimatorClipInfo clip{animator.GetInstanceID(), 0.25f};

    struct Case
    {
        const char* function;
        InstanceID object;
        std::vector<std::string> calls;
        size_t errors;
    };
    // The OnEvent text reads time 0.5, source 2, name hash 9 and weight 0.25; the source is 2
    // because clip info is passed without a state sender. OnTransform appears three times: no
    // reference passes null, a transform is accepted, and a game object is refused.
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
        {"OnKind", 0, {"enum 7", "enum 7"}, 0},
        {"Missing", 0, {}, 0},
    };
    for (const Case& c : cases)
    {
        // The object id is part of the trace because the function name alone does not tell the
        // OnTransform cases apart.
        SCOPED_TRACE(std::string(c.function) + " " + std::to_string(c.object));
        ScriptCalls().clear();
        AnimationEvent event = Event(c.function);
        event.objectReferenceParameter = c.object;
        LogCapture capture;
        // The result is true even for refused signatures and for a missing method, since it
        // reports just that the object was active.
        EXPECT_TRUE(FireAnimationEvent(event, &animator, nullptr, &state, &clip));
        EXPECT_EQ(ScriptCalls(), c.calls);
        // This has to stop the test on a mismatch, because the first entry is read below.
        ASSERT_EQ(capture.GetCount(), c.errors);
        if (c.errors != 0)
        {
            const CapturedLogEntry entry = capture.GetEntries()[0];
            EXPECT_EQ(entry.message, "Failed to call AnimationEvent " + std::string(c.function) +
                                         " of class EventScript.\nThe function must have either 0 or 1 parameters "
                                         "and the parameter can only be: string, float, int, enum, Object and "
                                         "AnimationEvent.");
            EXPECT_EQ(entry.type, kLogTypeError);
            // Components are visited in order, so the first error belongs to the script added
            // first.
            EXPECT_EQ(entry.instanceID, first.GetInstanceID());
        }
        EXPECT_EQ(event.animatorStateInfo, nullptr) << "the context is set only during delivery";
        EXPECT_EQ(event.animatorClipInfo, nullptr);
    }
}

TEST_F(AnimationEventDeliveryTest, AReturnedEnumeratorRunsAsACoroutineOfTheBehaviour)
{
    GameObject& gameObject = MakeGameObject(true);
    AddEventScript(gameObject);
    ScriptCalls().clear();
    AnimationEvent event = Event("OnRoutine");
    // Emptied first so that the count of 1 below can come from this delivery alone.
    ClearScriptMethodCache();
    EXPECT_TRUE(FireAnimationEvent(event, &gameObject.GetComponentAtIndex(0), nullptr, nullptr, nullptr));
    EXPECT_EQ(ScriptCalls(), (std::vector<std::string>{"routine called 2.500000", "routine step 0"}))
        << "the coroutine's first step runs as it starts";
    EXPECT_EQ(GetScriptMethodCacheEntryCount(), 1u) << "the event's method is found through the method cache";
    RunFrame();
    EXPECT_EQ(ScriptCalls(), (std::vector<std::string>{"routine called 2.500000", "routine step 0", "routine step 1"}))
        << "and it resumes the next frame";
}

TEST_F(AnimationEventDeliveryTest, AnInactiveGameObjectReceivesNothing)
{
    GameObject& gameObject = MakeGameObject(false);
    AddEventScript(gameObject);
    ScriptCalls().clear();
    AnimationEvent event = Event("OnPlain");
    // The object does carry a script with the method, so the inactive state is what stops the
    // call.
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
    // The window is longer than the looping one-second clip. The event at 0.5 is passed at 0.5,
    // 1.5 and 2.5, which gives three calls on the single script.
    window.from = 0.4f;
    window.to = 2.6f;
    ScriptCalls().clear();
    clip.FireAnimationEvents(window, &FireAnimationEvent, &gameObject.GetComponentAtIndex(0));
    EXPECT_EQ(ScriptCalls(), (std::vector<std::string>{"float 5.000000", "float 5.000000", "float 5.000000"}));
}
} // namespace
