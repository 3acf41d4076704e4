// State machine behaviours of the written walker's states: one instance per Animator (or the
// asset itself for a shared class), and the state messages the frames deliver to them as Speed
// takes the Animator from Idle through the transition into Walk.
#include "Managed/EngineApi/animation/AnimationModuleAnimator.h"
#include "Managed/EngineApi/animation/AnimationModuleControllers.h"
#include "Managed/EngineApi/animation/AnimationModulePlayables.h"
#include "Modules/Animation/AnimationScriptingClasses.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Animation/Animator/AnimatorWrittenHeroFixture.h"
#include "Runtime/Animation/Animator/VintralAnimation.h"
#include "Runtime/Animation/Assets/AnimationAssetsTestClasses.h"
#include "Runtime/Animation/Assets/AnimationEventTestFixture.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Director/StateMachineBehaviourMessages.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/CRC32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
namespace Api = Managed::VorunEngine;

// Compares the hash of the bare state name, without layer or path. An unexpected state becomes "?"
// and so shows up in the recorded calls instead of passing unnoticed.
std::string StateName(const Api::AnimatorStateInfo& info)
{
    if (info.m_NameHash == int32_t(CRC32("Idle", 4)))
        return "Idle";
    return info.m_NameHash == int32_t(CRC32("Walk", 4)) ? "Walk" : "?";
}

// Records the state messages it receives; its exit takes the controller playable too.
struct StateRecorder : Api::StateMachineBehaviour
{
    void OnStateEnter(Api::Animator*, Api::AnimatorStateInfo info, int32_t layer)
    {
        ScriptCalls().push_back("enter " + StateName(info) + " " + std::to_string(layer));
    }
    void OnStateUpdate(Api::Animator*, Api::AnimatorStateInfo info, int32_t)
    {
        ScriptCalls().push_back("update " + StateName(info));
    }
    // The text gains " with playable" only when the handle is filled in, so an empty playable
    // passed to the method would show in the comparison.
    void OnStateExit(Api::Animator*, Api::AnimatorStateInfo info, int32_t,
                     Api::Animations::AnimatorControllerPlayable playable)
    {
        ScriptCalls().push_back("exit " + StateName(info) +
                                (playable.m_Handle.m_Handle != nullptr ? " with playable" : ""));
    }
};

// Records its "OnStateMove", the root motion step's message.
struct MoveRecorder : Api::StateMachineBehaviour
{
    void OnStateMove(Api::Animator*, Api::AnimatorStateInfo info, int32_t)
    {
        ScriptCalls().push_back("move " + StateName(info));
    }
};

// The test assembly's class of that name deriving from StateMachineBehaviour, defined once with
// the methods `add` gives it.
template <class T>
ScriptingClassPtr BehaviourClass(const char* name, void (*add)(TorvicClassBuilder<T>&), bool shared = false)
{
    // A class already in the image is returned as it stands, and then `add` and `shared` have no
    // effect. A name must therefore go with one struct and one sharing choice; a second use with
    // others would silently get the first definition.
    ScriptingImagePtr image = torvic_image_create(kBehaviourTestAssembly);
    if (ScriptingClassPtr existing = ScriptingClassFromName(image, kBehaviourTestNamespace, name))
        return existing;
    ScriptingClassPtr klass = torvic_class_define(
        image, kBehaviourTestNamespace, name, GetAnimationScriptingClasses()->StateMachineBehaviour, kTorvicTypePublic);
    TorvicClassBuilder<T> builder(klass);
    add(builder);
    if (shared)
        builder.Attributes().template Attribute<Api::SharedBetweenAnimatorsAttribute>();
    klass->instanceSize = static_cast<int32_t>(sizeof(T));
    return klass;
}

ScriptingClassPtr MoveRecorderClass()
{
    return BehaviourClass<MoveRecorder>("MoveRecorder", [](TorvicClassBuilder<MoveRecorder>& b)
                                        { b.Method<&MoveRecorder::OnStateMove>("OnStateMove"); });
}

// Its enter and sub-state machine enter take a wrong type, its update a wrong type in the
// controller playable's place; its exit is as it should be.
struct MistypedRecorder : Api::StateMachineBehaviour
{
    void OnStateEnter(Api::Animator*, float, int32_t) { ScriptCalls().push_back("enter"); }
    // The first three parameters are right, so the mismatch rests on the fourth alone.
    void OnStateUpdate(Api::Animator*, Api::AnimatorStateInfo, int32_t, int32_t) { ScriptCalls().push_back("update"); }
    // Leaving out the trailing playable is accepted, as the exit case of the test shows.
    void OnStateExit(Api::Animator*, Api::AnimatorStateInfo, int32_t) { ScriptCalls().push_back("exit"); }
    void OnStateMachineEnter(Api::Animator*, float) { ScriptCalls().push_back("machine enter"); }
};

ScriptingClassPtr MistypedRecorderClass()
{
    return BehaviourClass<MistypedRecorder>("MistypedRecorder",
                                            [](TorvicClassBuilder<MistypedRecorder>& b)
                                            {
                                                // All four are registered under their message names,
                                                // so a method that is not called was refused for its
                                                // parameters and not for a missing name.
                                                b.Method<&MistypedRecorder::OnStateEnter>("OnStateEnter");
                                                b.Method<&MistypedRecorder::OnStateUpdate>("OnStateUpdate");
                                                b.Method<&MistypedRecorder::OnStateExit>("OnStateExit");
                                                b.Method<&MistypedRecorder::OnStateMachineEnter>("OnStateMachineEnter");
                                            });
}

// Records its OnEnable, OnDisable and OnDestroy.
struct LifecycleRecorder : Api::StateMachineBehaviour
{
    void OnEnable() { ScriptCalls().push_back("OnEnable"); }
    void OnDisable() { ScriptCalls().push_back("OnDisable"); }
    void OnDestroy() { ScriptCalls().push_back("OnDestroy"); }
};

ScriptingClassPtr LifecycleRecorderClass()
{
    return BehaviourClass<LifecycleRecorder>("LifecycleRecorder",
                                             [](TorvicClassBuilder<LifecycleRecorder>& b)
                                             {
                                                 b.Method<&LifecycleRecorder::OnEnable>("OnEnable");
                                                 b.Method<&LifecycleRecorder::OnDisable>("OnDisable");
                                                 b.Method<&LifecycleRecorder::OnDestroy>("OnDestroy");
                                             });
}

// Records the sub-state machine messages it receives.
struct MachineRecorder : Api::StateMachineBehaviour
{
    // `key` is the state machine's full path id as an int; the suffix tells a null Animator from a
    // real one in the recorded text.
    void OnStateMachineEnter(Api::Animator* animator, int32_t key)
    {
        ScriptCalls().push_back("machine enter " + std::to_string(key) +
                                (animator != nullptr ? " of an animator" : ""));
    }
    void OnStateMachineExit(Api::Animator*, int32_t key, Api::Animations::AnimatorControllerPlayable playable)
    {
        ScriptCalls().push_back("machine exit " + std::to_string(key) +
                                (playable.m_Handle.m_Handle != nullptr ? " with playable" : ""));
    }
};

ScriptingClassPtr MachineRecorderClass()
{
    return BehaviourClass<MachineRecorder>("MachineRecorder",
                                           [](TorvicClassBuilder<MachineRecorder>& b)
                                           {
                                               b.Method<&MachineRecorder::OnStateMachineEnter>("OnStateMachineEnter");
                                               b.Method<&MachineRecorder::OnStateMachineExit>("OnStateMachineExit");
                                           });
}

// Callers pick a different name for the shared form, since BehaviourClass returns an existing
// class without adding the attribute.
ScriptingClassPtr RecorderClass(const char* name, bool shared)
{
    return BehaviourClass<StateRecorder>(
        name,
        [](TorvicClassBuilder<StateRecorder>& b)
        {
            b.Method<&StateRecorder::OnStateEnter>("OnStateEnter");
            b.Method<&StateRecorder::OnStateUpdate>("OnStateUpdate");
            b.Method<&StateRecorder::OnStateExit>("OnStateExit");
        },
        shared);
}

// Adds behaviours to the written walker's controller. The usual order is to assign a script class
// to a MonoBehaviour, wrap it with ControllerWith and pass that to MakeHero, which leaves an
// Animator whose playable already holds the behaviour instances; Frame then advances it.
class AnimatorStateMachineBehavioursTest : public WrittenHeroTestOf<AnimationEventDeliveryTest>
{
  protected:
    // A controller with the walker's states and clips whose Idle and Walk both have the behaviour.
    TestController& ControllerWith(MonoBehaviour& behaviour)
    {
        auto& played = Make<TestController>();
        // The constant, bindings and clips are taken from the fixture's controller, while the
        // behaviour tables are filled in on the new one, so a test can extend them without
        // touching the walker's own controller.
        played.m_Constant = controller->GetControllerConstant();
        played.m_SetBindings = controller->GetAnimationSetBindings();
        for (const InstanceID clip : controller->GetAnimationClips())
            played.m_ClipIDs.push_back(clip);
        played.m_BehaviourIDs.push_back(behaviour.GetInstanceID());
        const vintral::StateMachineConstant& machine = *played.m_Constant->m_StateMachineArray[0];
        std::vector<uint32_t> states;
        for (uint32_t i = 0; i < machine.m_StateConstantCount; ++i)
            states.push_back(machine.m_StateConstantArray[i]->m_FullPathID);
        // Ranges are kept in ascending order of state id. Whoever adds one later has to restore
        // the order, as the sub-state machine test does.
        std::sort(states.begin(), states.end());
        played.m_Behaviours.m_StateMachineBehaviourIndices.push_back(0);
        // The key is {state, layer 0} and the range {0, 1} covers the single index entry above,
        // whose value 0 picks the first behaviour id. Idle and Walk thus share one behaviour, and
        // one instance of it in a playable.
        for (const uint32_t state : states)
            played.m_Behaviours.m_StateMachineBehaviourRanges.push_back({{state, 0}, {0, 1}});
        return played;
    }
    MonoBehaviour& BehaviourAsset(bool shared)
    {
        auto& behaviour = Make<MonoBehaviour>();
        behaviour.AssignScriptClass(RecorderClass(shared ? "SharedStateRecorder" : "StateRecorder", shared));
        return behaviour;
    }
    // Evaluates the Animator's graph at once with a step of 0.1 s, so the messages of that step
    // are recorded when the call returns.
    static void Frame(Animator& animator) { animator.GetGraphHandle().Resolve()->EvaluateNow(0.1); }
};

TEST_F(AnimatorStateMachineBehavioursTest, EachAnimatorGetsAHiddenCloneUnlessTheClassIsShared)
{
    for (const bool shared : {false, true})
    {
        SCOPED_TRACE(shared ? "shared" : "cloned");
        MonoBehaviour& asset = BehaviourAsset(shared);
        Animator& animator = MakeHero(false, &ControllerWith(asset));
        AnimatorControllerPlayable* playable = animator.GetControllerPlayable();
        ASSERT_NE(playable, nullptr);
        // Two states refer to the behaviour, yet there is one id, because both ranges point at the
        // same entry.
        ASSERT_EQ(playable->GetBehaviourIds().size(), 1u);
        // The id is taken before DestroyBehaviours empties the list, so that it can be resolved
        // again afterwards to see whether the object lives on.
        const InstanceID id = playable->GetBehaviourIds()[0];
        auto* instance = static_cast<MonoBehaviour*>(ResolvePPtr(id));
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(id == asset.GetInstanceID(), shared);
        EXPECT_EQ(instance->GetClass(), asset.GetClass());
        EXPECT_EQ(instance->GetHideFlags(), shared ? 0 : 61);

        // The clones go with the playable's behaviours; the shared asset stays.
        playable->DestroyBehaviours();
        EXPECT_FALSE(playable->HasBehaviours());
        EXPECT_EQ(ResolvePPtr(id) != nullptr, shared);
        EXPECT_NE(ResolvePPtr(asset.GetInstanceID()), nullptr);
    }
}

// A clone's subscriptions made in OnEnable can be undone: it is disabled and destroyed as a
// behaviour without a game object is.
TEST_F(AnimatorStateMachineBehavioursTest, ClonesAreEnabledWhenMadeAndDisabledThenDestroyedWithThePlayables)
{
    auto& asset = Make<MonoBehaviour>();
    asset.AssignScriptClass(LifecycleRecorderClass());
    // Cleared before the Animator is made, so the single OnEnable below belongs to the clone and
    // not to the asset set up above.
    ScriptCalls().clear();
    Animator& animator = MakeHero(false, &ControllerWith(asset));
    AnimatorControllerPlayable* playable = animator.GetControllerPlayable();
    ASSERT_NE(playable, nullptr);
    ASSERT_EQ(playable->GetBehaviourIds().size(), 1u);
    EXPECT_EQ(ScriptCalls(), std::vector<std::string>{"OnEnable"});
    const InstanceID clone = playable->GetBehaviourIds()[0];
    ScriptCalls().clear();
    playable->DestroyBehaviours();
    EXPECT_EQ(ScriptCalls(), (std::vector<std::string>{"OnDisable", "OnDestroy"}));
    EXPECT_EQ(ResolvePPtr(clone), nullptr);
}

TEST_F(AnimatorStateMachineBehavioursTest, FramesDeliverEnterUpdateAndExitThroughTheTransition)
{
    Animator& animator = MakeHero(false, &ControllerWith(BehaviourAsset(false)));
    const uint32_t speed = CRC32("Speed", 5);
    // 0.1 s frames; Speed 1 before frame 3 starts the 0.25 s transition, which runs from the
    // next frame on and is done in frame 6.
    const std::vector<std::vector<std::string>> expected = {
        {"enter Idle 0", "update Idle"},
        {"update Idle"},
        {"update Idle", "enter Walk 0", "update Walk"},
        {"update Idle", "update Walk"},
        {"update Idle", "update Walk"},
        {"update Walk", "exit Idle with playable"},
        {"update Walk"},
    };
    // The transition time reaches 0.1, 0.2 and 0.3 s in frames 4, 5 and 6, and 0.3 passes 0.25, so
    // Idle exits in frame 6. During the overlap the messages of the current state come before
    // those of the next one; in frame 6 Walk has become the current state, so its update comes
    // ahead of Idle's exit.
    for (size_t frame = 0; frame < expected.size(); ++frame)
    {
        // Index 2 is the third frame. The parameter is set between steps, so the evaluation that
        // follows is the first to see it.
        if (frame == 2)
        {
            EXPECT_EQ(animator.SetFloatByHash(speed, 1.0f), AnimatorControllerPlayable::kParameterDone);
        }
        ScriptCalls().clear();
        Frame(animator);
        EXPECT_EQ(ScriptCalls(), expected[frame]) << "frame " << frame + 1;
    }
}

TEST_F(AnimatorStateMachineBehavioursTest, StateMoveReachesTheBehaviourOnceAFrameWithRootMotion)
{
    auto& behaviour = Make<MonoBehaviour>();
    behaviour.AssignScriptClass(MoveRecorderClass());
    Animator& animator = MakeHero(true, &ControllerWith(behaviour));
    ScriptCalls().clear();
    // Speed is not set here, so the Animator stays in Idle, and the recorder has no other method;
    // three frames must therefore leave three equal entries.
    for (int frame = 0; frame < 3; ++frame)
        Frame(animator);
    EXPECT_EQ(ScriptCalls(), std::vector<std::string>(3, "move Idle"));
}

TEST_F(AnimatorStateMachineBehavioursTest, UnknownIdsAreReportedPerEnabledBehaviour)
{
    Animator& animator = MakeHero(false, &ControllerWith(BehaviourAsset(false)));
    // One step puts the Animator in Idle before its state is read.
    Frame(animator);
    AnimatorControllerPlayable& playable = *animator.GetControllerPlayable();
    AnimatorControllerPlayable::StateInfo idle;
    ASSERT_TRUE(playable.GetStateInfo(0, 0, idle));
    // The instance is looked up through the playable because the class is not shared: messages go
    // to the clone, so the clone has to be switched off and not the asset.
    auto& behaviour = *static_cast<MonoBehaviour*>(ResolvePPtr(playable.GetBehaviourIds()[0]));
    for (const bool enabled : {true, false})
    {
        behaviour.SetEnabled(enabled);
        // A new capture in each round keeps the report of the enabled round out of the count for
        // the disabled one.
        LogCapture log;
        ScriptCalls().clear();
        // Message ids are single bits, while 3 has two bits set, so it names no message. A
        // disabled behaviour is passed over without judging the id, so that round logs nothing.
        EXPECT_FALSE(
            SendStateMachineBehaviourMessage(playable.GetBehaviourContext(), uint32_t(idle.fullPathID), 0, &idle, 3));
        EXPECT_EQ(log.CountMessage("Unknow Message ID: 3"), enabled ? 1u : 0u);
        // A known id reaches only an enabled behaviour.
        EXPECT_EQ(SendStateMachineBehaviourMessage(playable.GetBehaviourContext(), uint32_t(idle.fullPathID), 0, &idle,
                                                   kStateMessageEnter),
                  enabled);
        EXPECT_EQ(ScriptCalls().size(), enabled ? 1u : 0u);
    }
}

TEST_F(AnimatorStateMachineBehavioursTest, OnlyMessagesTakingTheirListedTypesAreCalled)
{
    auto& behaviour = Make<MonoBehaviour>();
    behaviour.AssignScriptClass(MistypedRecorderClass());
    Animator& animator = MakeHero(false, &ControllerWith(behaviour));
    AnimatorControllerPlayable& playable = *animator.GetControllerPlayable();
    Frame(animator);
    AnimatorControllerPlayable::StateInfo idle;
    ASSERT_TRUE(playable.GetStateInfo(0, 0, idle));
    const struct
    {
        uint32_t id;
        bool called;
    } cases[] = {
        {kStateMessageEnter, false},
        {kStateMessageUpdate, false},
        {kStateMessageExit, true},
    };
    for (const auto& c : cases)
    {
        ScriptCalls().clear();
        // Calling the sender directly tries the ids one by one. A method with wrong types counts
        // as missing, so the result is false and nothing runs.
        EXPECT_EQ(
            SendStateMachineBehaviourMessage(playable.GetBehaviourContext(), uint32_t(idle.fullPathID), 0, &idle, c.id),
            c.called)
            << c.id;
        EXPECT_EQ(ScriptCalls().size(), c.called ? 1u : 0u) << c.id;
    }
    ScriptCalls().clear();
    // A sub-state machine message comes with no state info, hence the null. The recorder's method
    // takes a float where the int key belongs, so it is refused as well.
    EXPECT_FALSE(SendStateMachineBehaviourMessage(playable.GetBehaviourContext(), uint32_t(idle.fullPathID), 0, nullptr,
                                                  kStateMachineMessageEnter));
    EXPECT_TRUE(ScriptCalls().empty());
}
TEST_F(AnimatorStateMachineBehavioursTest, NewScriptClassesLearnWhetherTheyAreBehavioursSharedBetweenAnimators)
{
    const struct
    {
        const char* name;
        ScriptingClassPtr klass;
        bool behaviour, shared;
    } cases[] = {
        {"behaviour", RecorderClass("StateRecorder", false), true, false},
        {"shared behaviour", RecorderClass("SharedStateRecorder", true), true, true},
        {"other script", LoggingScriptClass(), false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto& behaviour = Make<MonoBehaviour>();
        behaviour.AssignScriptClass(c.klass);
        const MonoScriptCache* cache = behaviour.GetScriptCache();
        ASSERT_NE(cache, nullptr);
        EXPECT_EQ(cache->DerivesFromStateMachineBehaviour(), c.behaviour);
        EXPECT_EQ(cache->HasSharedBetweenAnimatorsAttribute(), c.shared);
    }
    // Without the module nobody tells a new class: a shared class then plays as a clone.
    CleanupAnimationModule();
    // This call defines LateSharedRecorder and the later one finds the same class, so the two
    // caches differ just in whether the animation module was running when they were made. The
    // flags are settled at creation: starting the module afterwards does not change the first
    // cache.
    MonoScriptCacheHandle unflagged = CreateMonoScriptCache(RecorderClass("LateSharedRecorder", true));
    // The module has to be running again before the test ends, since later tests in the process
    // use it too.
    InitializeAnimationModule();
    EXPECT_FALSE(unflagged->DerivesFromStateMachineBehaviour() || unflagged->HasSharedBetweenAnimatorsAttribute());
    MonoScriptCacheHandle flagged = CreateMonoScriptCache(RecorderClass("LateSharedRecorder", true));
    EXPECT_TRUE(flagged->DerivesFromStateMachineBehaviour() && flagged->HasSharedBetweenAnimatorsAttribute());
}
TEST_F(AnimatorStateMachineBehavioursTest, TheBehaviourContextCarriesSubStateMachineMessagesToTheBehaviours)
{
    auto& behaviour = Make<MonoBehaviour>();
    behaviour.AssignScriptClass(MachineRecorderClass());
    TestController& played = ControllerWith(behaviour);
    // A sub-state machine of full path id 7 on layer 0 holds the behaviour too.
    auto& ranges = played.m_Behaviours.m_StateMachineBehaviourRanges;
    ranges.push_back({{7, 0}, {0, 1}});
    // The new key landed at the end, so the table is sorted again by state id and then by layer.
    // This has to be done before MakeHero builds the playable from the controller.
    std::sort(ranges.begin(), ranges.end(),
              [](const StateBehaviourRange& a, const StateBehaviourRange& b)
              {
                  return a.first.m_StateID != b.first.m_StateID ? a.first.m_StateID < b.first.m_StateID
                                                                : a.first.m_LayerIndex < b.first.m_LayerIndex;
              });
    Animator& animator = MakeHero(false, &played);
    Frame(animator);
    StateMachineBehaviourContext& context = animator.GetControllerPlayable()->GetBehaviourContext();
    ASSERT_TRUE(context.IsControllerValid());
    ASSERT_TRUE(context.HasStateMachineBehaviours());
    EXPECT_EQ(ResolvePPtr(context.animator), &animator);
    ScriptCalls().clear();
    // Sent straight through the context, so no graph has to enter such a machine; 7 and 0 are the
    // state id and layer of the key added above.
    context.SendStateMachineMessage(7, 0, vintral::ControllerBehaviourContext::kEntryMessage);
    context.SendStateMachineMessage(7, 0, vintral::ControllerBehaviourContext::kExitMessage);
    context.SendStateMachineMessage(7, 1, vintral::ControllerBehaviourContext::kEntryMessage);
    // The enter text has no " of an animator", so the Animator argument arrives null on this path,
    // while the exit does get a playable. The third message finds no key {7, 1} and adds nothing.
    EXPECT_EQ(ScriptCalls(), (std::vector<std::string>{"machine enter 7", "machine exit 7 with playable"}))
        << "nothing for another layer";
}
} // namespace
