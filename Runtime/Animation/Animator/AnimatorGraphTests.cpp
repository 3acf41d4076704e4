#include "Runtime/Animation/Animator/Animator.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"
#include "Runtime/Utilities/CRC32.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class AnimatorGraphTest : public testing::Test
{
  protected:
    void TearDown() override { GetDirectorManager().ProcessCommands(); }

    // An Animator added to an inactive "Hero", given the update mode, then activated.
    Animator& MakeActiveAnimator(int32_t updateMode = kAnimatorUpdateNormal)
    {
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
        EXPECT_EQ(static_cast<uint32_t>(output->nameHash), CRC32("AnimatorOuput", std::strlen("AnimatorOuput")));
        // The output names its Animator, whose update mode picks the phases of its callbacks.
        auto* animationOutput = static_cast<AnimationPlayableOutput*>(output);
        EXPECT_EQ(animationOutput->target, animator.GetInstanceID());
        EXPECT_EQ(animationOutput->targetUpdateMode, c.updateMode);
        EXPECT_EQ(OutputOfElement(graph->GetOutputs().GetNext()), output);
    }
}

TEST_F(AnimatorGraphTest, DisablingStopsTheGraphAndEnablingPlaysTheSameGraph)
{
    Animator& animator = MakeActiveAnimator();
    const HPlayableGraph handle = animator.GetGraphHandle();
    animator.SetEnabled(false);
    ASSERT_TRUE(handle.IsValid());
    EXPECT_FALSE(handle.Resolve()->HasFlag(kGraphPlaying));
    animator.SetEnabled(true);
    EXPECT_EQ(animator.GetGraphHandle().Resolve(), handle.Resolve());
    EXPECT_TRUE(handle.Resolve()->HasFlag(kGraphPlaying));
    animator.GetGameObject().Deactivate(0);
    EXPECT_FALSE(handle.Resolve()->HasFlag(kGraphPlaying));
}

TEST_F(AnimatorGraphTest, DestroyingTheAnimatorInvalidatesItsGraphAtOnce)
{
    Animator& animator = MakeActiveAnimator();
    const HPlayableGraph graph = animator.GetGraphHandle();
    const HPlayableOutput output = animator.GetOutputHandle();
    DestroySingleObject(&animator);
    EXPECT_FALSE(graph.IsValid());
    // The output goes with the graph when the director processes its commands.
    GetDirectorManager().ProcessCommands();
    EXPECT_FALSE(output.IsValid());
}

TEST_F(AnimatorGraphTest, AnAnimatorOfAnInactiveGameObjectHasNoGraph)
{
    GameObject& hero = objects.MakeGameObject("Hero", false);
    Animator& animator = objects.Add<Animator>(hero);
    animator.Initialize();
    EXPECT_FALSE(animator.GetGraphHandle().IsValid());
}
} // namespace
