/*
 * Checks the life of the Animator's graph and what hangs on it, through real GameObjects and
 * frames. The first fixture uses a bare Animator and looks at creating, stopping and destroying
 * the graph. The second drives the written Hero: Frame evaluates its graph by 0.1 s, which also
 * sets a torn-down Animator up again, and outputs of foreign graphs are pointed at it to watch the
 * order of its bindings. Messages, teardown listeners and renderers are then followed to what they
 * drop or start. Destroyed graphs and outputs go only when the director processes its commands, so
 * tests that check this call it themselves.
 */
#include "Runtime/Animation/Animator/Animator.h"

#include "Runtime/Animation/Animator/AnimatorWrittenHeroFixture.h"
#include "Runtime/Animation/Animator/VintralAnimation.h"
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"
#include "Runtime/Utilities/CRC32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
class AnimatorGraphTest : public testing::Test
{
  protected:
    // Carries out the destructions still queued, so no graph of one test reaches the next.
    void TearDown() override { GetDirectorManager().ProcessCommands(); }

    // An Animator added to an inactive "Hero", given the update mode, then activated.
    Animator& MakeActiveAnimator(int32_t updateMode = kAnimatorUpdateNormal)
    {
        // Inactive at first, because the update mode is read only when the graph is made; set
        // after activation, it would not reach the graph.
        GameObject& hero = objects.MakeGameObject("Hero", false);
        Animator& animator = objects.Add<Animator>(hero);
        animator.m_UpdateMode = updateMode;
        EXPECT_FALSE(animator.GetGraphHandle().IsValid());
        hero.Activate();
        return animator;
    }

    RendererTestObjects objects;
};

TEST_F(AnimatorGraphTest, AnActiveAnimatorPlaysAGraphNamedAfterItsGameObject)
{
    struct Case
    {
        int32_t updateMode;
        int32_t timeUpdateMode;
        int32_t updatePhase;
    };
    // The physics case differs from the normal one only in its phase, 0 instead of 3, and the
    // unscaled case only in its clock.
    const Case cases[] = {
        {kAnimatorUpdateNormal, kTimeUpdateGameTime, 3},
        {kAnimatorUpdateAnimatePhysics, kTimeUpdateGameTime, 0},
        {kAnimatorUpdateUnscaledTime, kTimeUpdateUnscaledGameTime, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.updateMode);
        Animator& animator = MakeActiveAnimator(c.updateMode);
        PlayableGraph* graph = animator.GetGraphHandle().Resolve();
        ASSERT_NE(graph, nullptr);
        EXPECT_STREQ(graph->name.c_str(), "Hero.Animator");
        EXPECT_TRUE(graph->HasFlag(kGraphPlaying));
        EXPECT_EQ(graph->timeUpdateMode, c.timeUpdateMode);
        EXPECT_EQ(graph->updatePhase, c.updatePhase);
        PlayableOutput* output = animator.GetOutputHandle().Resolve();
        ASSERT_NE(output, nullptr);
        EXPECT_NE(dynamic_cast<AnimationPlayableOutput*>(output), nullptr);
        EXPECT_EQ(output->graph, graph);
        // The hash is stored signed, so it is cast back before the comparison with the unsigned
        // CRC32.
        EXPECT_EQ(static_cast<uint32_t>(output->nameHash), CRC32("AnimatorOuput", std::strlen("AnimatorOuput")));
        // The output names its Animator, whose update mode picks the phases of its callbacks.
        auto* animationOutput = static_cast<AnimationPlayableOutput*>(output);
        EXPECT_EQ(animationOutput->GetTarget(), &animator);
        // The Animator's output is the first in its graph's list.
        EXPECT_EQ(OutputOfElement(graph->GetOutputs().GetNext()), output);
    }
}

TEST_F(AnimatorGraphTest, DisablingStopsTheGraphAndEnablingPlaysTheSameGraph)
{
    Animator& animator = MakeActiveAnimator();
    // The handle taken here is compared later: it must still resolve to the same graph after
    // disabling and enabling, which shows that the graph was stopped and not made again.
    const HPlayableGraph handle = animator.GetGraphHandle();
    animator.SetEnabled(false);
    ASSERT_TRUE(handle.IsValid());
    EXPECT_FALSE(handle.Resolve()->HasFlag(kGraphPlaying));
    animator.SetEnabled(true);
    EXPECT_EQ(animator.GetGraphHandle().Resolve(), handle.Resolve());
    EXPECT_TRUE(handle.Resolve()->HasFlag(kGraphPlaying));
    // Deactivating the GameObject stops the graph as disabling the component does.
    animator.GetGameObject().Deactivate(0);
    EXPECT_FALSE(handle.Resolve()->HasFlag(kGraphPlaying));
}

TEST_F(AnimatorGraphTest, DestroyingTheAnimatorInvalidatesItsGraphAtOnce)
{
    Animator& animator = MakeActiveAnimator();
    const HPlayableGraph graph = animator.GetGraphHandle();
    const HPlayableOutput output = animator.GetOutputHandle();
    DestroySingleObject(&animator);
    // Checked before the commands are processed: the handle is already dead although the graph has
    // yet to be freed.
    EXPECT_FALSE(graph.IsValid());
    // The output goes with the graph when the director processes its commands.
    GetDirectorManager().ProcessCommands();
    EXPECT_FALSE(output.IsValid());
}

TEST_F(AnimatorGraphTest, AnAnimatorOfAnInactiveGameObjectHasNoGraph)
{
    GameObject& hero = objects.MakeGameObject("Hero", false);
    Animator& animator = objects.Add<Animator>(hero);
    // Called directly, Initialize still returns at its check for an active GameObject, before
    // CreateGraph.
    animator.Initialize();
    EXPECT_FALSE(animator.GetGraphHandle().IsValid());
}

// The written Hero with the animation module, driven by its graph's frames.
class AnimatorOutputsTest : public WrittenHeroTest
{
  protected:
    void SetUp() override
    {
        WrittenHeroTest::SetUp();
        InitializeAnimationModule();
    }
    void TearDown() override
    {
        // The foreign graphs belong to the test, not to an Animator, so nothing else destroys
        // them. They go while the Hero's assets and the animation module still exist.
        for (PlayableGraph* graph : foreignGraphs)
            GetDirectorManager().DestroyGraph(graph->GetHandle());
        WrittenHeroTest::TearDown();
        CleanupAnimationModule();
    }
    static void Frame(Animator& animator) { animator.GetGraphHandle().Resolve()->EvaluateNow(0.1); }

    // An output of a graph of its own playing Walk.
    AnimationPlayableOutput& ForeignOutput()
    {
        // The output returned has a source but no target, so it is bound to no Animator until the
        // test sets one.
        PlayableGraph* graph = PlayableGraph::Create("Foreign");
        foreignGraphs.push_back(graph);
        auto* clip = VORUN_NEW(AnimationClipPlayable, kMemDirector)();
        graph->AddPlayable(clip);
        clip->SetClip(walk);
        AnimationPlayableOutput* output = CreateAnimatorOutput(*graph, "Foreign");
        EXPECT_TRUE(output->SetSourcePlayable(clip));
        return *output;
    }
    // Keeps the order of the bindings, which the tests compare; an output that no longer exists
    // would show up as null.
    static std::vector<PlayableOutput*> Bound(const Animator& animator)
    {
        std::vector<PlayableOutput*> outputs;
        for (const AnimatorOutputBinding& binding : animator.GetBoundOutputs())
            outputs.push_back(binding.output.Resolve());
        return outputs;
    }

    std::vector<PlayableGraph*> foreignGraphs;
};

// Follows one foreign output through each way the list can change: a new target, a controller made
// again, a source taken away and given back, and the Animator's end.
TEST_F(AnimatorOutputsTest, OutputsTargetingTheAnimatorAreBoundWithItsOwnControllerOutputFirst)
{
    Animator& animator = MakeHero();
    PlayableOutput* own = animator.GetOutputHandle().Resolve();
    ASSERT_EQ(Bound(animator), std::vector<PlayableOutput*>{own});

    AnimationPlayableOutput& foreign = ForeignOutput();
    foreign.SetTarget(&animator);
    EXPECT_EQ(Bound(animator), (std::vector<PlayableOutput*>{own, &foreign}));
    EXPECT_EQ(animator.GetBindings().bindOutput, nullptr) << "a new output clears the bindings";

    // The controller playable made again goes to the front, before the output already bound.
    controller->NotifyDependents(kOnDidModifyAnimatorController);
    // The controller's message destroys the Animator's own playable, which unbinds its output. The
    // foreign output plays a clip and depends on no controller, so it stays.
    EXPECT_EQ(animator.GetControllerPlayable(), nullptr);
    EXPECT_EQ(own->GetSourcePlayable(), nullptr);
    EXPECT_EQ(Bound(animator), std::vector<PlayableOutput*>{&foreign});
    // The frame makes the controller playable again. Its output is bound last but inserted in
    // front, giving own, foreign instead of foreign, own.
    Frame(animator);
    ASSERT_NE(animator.GetControllerPlayable(), nullptr);
    EXPECT_EQ(Bound(animator), (std::vector<PlayableOutput*>{own, &foreign}));
    // Only the Hero's own playable counts, since the foreign output is fed by a clip playable.
    EXPECT_EQ(animator.GetControllerPlayables().size(), 1u);
    EXPECT_EQ(animator.GetMaxLayerCount(), animator.GetControllerPlayable()->GetLayerCount());

    // A new source detaches and attaches again, now behind the controller's output.
    Playable* walking = foreign.GetSourcePlayable();
    // Without a source the output is unbound although its target is unchanged, so giving the
    // source back is enough to bind it again.
    foreign.SetSourcePlayable(nullptr);
    EXPECT_EQ(Bound(animator), std::vector<PlayableOutput*>{own});
    foreign.SetSourcePlayable(walking);
    EXPECT_EQ(Bound(animator), (std::vector<PlayableOutput*>{own, &foreign}));

    // The Animator going away lets the other graph's output go.
    DestroySingleObject(&animator);
    EXPECT_EQ(foreign.GetTarget(), nullptr);
}

TEST_F(AnimatorOutputsTest, AnOutputOfADestroyedGraphIsNoLongerBound)
{
    Animator& animator = MakeHero();
    PlayableOutput* own = animator.GetOutputHandle().Resolve();
    AnimationPlayableOutput& foreign = ForeignOutput();
    foreign.SetTarget(&animator);
    ASSERT_EQ(animator.GetBoundOutputs().size(), 2u);
    GetDirectorManager().DestroyGraph(foreignGraphs.back()->GetHandle());
    // Taken off the list so that TearDown does not destroy the same graph a second time.
    foreignGraphs.pop_back();
    GetDirectorManager().ProcessCommands();
    EXPECT_EQ(Bound(animator), std::vector<PlayableOutput*>{own});
}

TEST_F(AnimatorOutputsTest, EachMessageDropsWhatDependsOnWhatChanged)
{
    struct Case
    {
        const MessageIdentifier* message;
        bool keepsControllerPlayable;
        bool usersTornDown;
    };
    // Avatar and motion messages keep the controller playable; the controller and override clip
    // messages drop it. Only the two motion messages reach the Animator's users.
    const Case cases[] = {
        {&kOnDidModifyAvatar, true, false},        {&kOnDidModifyMotion, true, true},
        {&kOnDidDeleteMotion, true, true},         {&kOnDidModifyAnimatorController, false, false},
        {&kOnDidModifyOverrideClip, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message->GetName());
        Animator& animator = MakeHero();
        // A user of the Animator: another Animator, which a deleted motion tears down as well.
        GameObject& other = objects->MakeGameObject("Other", false);
        Animator& user = objects->Add<Animator>(other);
        // Set while the object is inactive, so that activation already finds the controller.
        user.m_Controller = controller->GetInstanceID();
        other.Activate();
        user.Initialize();
        ASSERT_EQ(user.GetAvatarData().ready, 1);
        // Makes the other Animator a user of the first, the link by which a motion message is
        // passed on to it.
        UserLinkSlot slot(&user);
        animator.GetUsers().AttachSlot(slot);
        // One frame first, so that there is a full set-up for the message to tear down.
        Frame(animator);
        AnimatorControllerPlayable* playable = animator.GetControllerPlayable();
        ASSERT_NE(playable, nullptr);

        MessageData none;
        GetMessageHandler().SendMessageToObject(&animator, *c.message, none);
        EXPECT_EQ(animator.GetAvatarData().ready, 0) << "torn down";
        EXPECT_EQ(animator.GetBindings().bindOutput, nullptr);
        // Compared with the playable from before the message, so one destroyed and made again
        // would not pass as kept.
        EXPECT_EQ(animator.GetControllerPlayable(), c.keepsControllerPlayable ? playable : nullptr);
        EXPECT_EQ(user.GetAvatarData().ready, c.usersTornDown ? 0 : 1);
        // The next frame sets the Animator up again.
        Frame(animator);
        // Ready again after a single frame in all cases, whether the playable was kept or had to
        // be made anew.
        EXPECT_EQ(animator.GetAvatarData().ready, 1);
        EXPECT_NE(animator.GetControllerPlayable(), nullptr);
        slot.Detach();
    }
}

TEST_F(AnimatorOutputsTest, TeardownTellsTheAnimatorsListeners)
{
    Animator& animator = MakeHero();
    std::vector<int32_t> events;
    const ObjectEventCallback record = [](void* list, Object*, int32_t kind)
    { static_cast<std::vector<int32_t>*>(list)->push_back(kind); };
    Object::AddEvent(&animator, record, &events);
    animator.Teardown();
    // Removed while the list still exists: the Animator is torn down again when it is destroyed,
    // and would otherwise write to a vector that is gone.
    Object::RemoveEvent(&animator, record, &events);
    // The value of kObjectEventBindingsFreed, raised exactly once by one Teardown.
    EXPECT_EQ(events, std::vector<int32_t>{3});
}

TEST_F(AnimatorOutputsTest, ARendererAddedToTheAnimatorsObjectIsFollowed)
{
    Animator& animator = MakeHero();
    animator.m_CullingMode = Animator::kCullCompletely;
    animator.SetupCulling();
    EXPECT_TRUE(animator.GetCulledRenderers().empty());
    // Adding the component is enough: the message reaches OnComponentAdded, which sets the culling
    // up again without a call from the test.
    auto& renderer = objects->Add<PlainTestRenderer>(animator.GetGameObject());
    EXPECT_EQ(animator.GetCulledRenderers().size(), 1u);
    EXPECT_EQ(animator.GetCulledRenderers()[0], renderer.GetInstanceID());
    // Other components change nothing.
    objects->Add<Animator>(*hips->GetGameObjectPtr());
    EXPECT_EQ(animator.GetCulledRenderers().size(), 1u);
}

TEST_F(AnimatorOutputsTest, AShownAnimatorIsEvaluatedAtOnceOnlyWhenEnabledAfterAFrame)
{
    struct Case
    {
        const char* name;
        int framesBefore;
        bool enabled;
        bool evaluated;
    };
    // The last case separates the two effects: with no frame before, the source starts to play but
    // the bones stay where they are.
    const Case cases[] = {
        {"enabled after a frame", 1, true, true},
        {"disabled", 1, false, false},
        {"no frame yet: no delta", 0, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Animator& animator = MakeHero();
        GameObject& bodyObject = objects->MakeGameObject("Body");
        // Placed below the Hero's root so that SetupCulling finds the renderer and follows it.
        bodyObject.QueryTransform()->SetParent(root);
        auto& body = objects->Add<PlainTestRenderer>(bodyObject);
        animator.m_CullingMode = Animator::kCullCompletely;
        animator.SetupCulling();
        for (int frame = 0; frame < c.framesBefore; ++frame)
            Frame(animator);
        Playable* source = animator.GetOutputHandle().Resolve()->GetSourcePlayable();
        ASSERT_NE(source, nullptr);
        // Nothing is visible yet, so complete culling has paused the source even where frames were
        // run.
        EXPECT_EQ(source->playState, kPlayStatePaused);
        animator.SetEnabled(c.enabled);
        // A position the animation does not produce serves as a marker: if hips has left it after
        // the renderer is shown, the Animator was evaluated at once, without another frame.
        hips->SetLocalPosition(Vector3f(9.0f, 9.0f, 9.0f));
        body.RendererBecameVisible();
        EXPECT_EQ(hips->GetLocalPosition() != Vector3f(9.0f, 9.0f, 9.0f), c.evaluated);
        // Disabling tears the Animator down and destroys its controller playable, so the source
        // pointer may be read only in the enabled cases.
        if (c.enabled)
        {
            EXPECT_EQ(source->playState, kPlayStatePlaying);
        }
    }
}
} // namespace
