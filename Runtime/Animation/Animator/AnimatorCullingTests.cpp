/*
 * Tests that an Animator's visibility and the play state of its source follow the visibility
 * events of the renderers below it. The fixture builds a small hierarchy and connects a recording
 * playable to the Animator's output, so pausing can be read from that playable. Each test first
 * applies a culling mode, which subscribes to the renderers, then sends visibility changes or
 * destroys an object and checks the result. Subscriptions are made only when the mode is applied,
 * so this has to come before the events.
 */
#include "Runtime/Animation/Animator/Animator.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/PlayableFrameData.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Director/Core/PlayableTestSupport.h"
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// "Hero" with the Animator, whose graph's output plays a recording playable, and the renderers of
// its children "Body" and "Hat".
class AnimatorCullingTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        GameObject& hero = objects.MakeGameObject("Hero");
        body = &AddRenderer("Body", hero);
        hat = &AddRenderer("Hat", hero);
        animator = &objects.Add<Animator>(hero);
        PlayableGraph& graph = *animator->GetGraphHandle().Resolve();
        source = VORUN_NEW(RecordingPlayable, kMemDirector)();
        graph.AddPlayable(source);
        ASSERT_TRUE(animator->GetOutputHandle().Resolve()->SetSourcePlayable(source));
    }
    // The test framework calls this before the fixture's members are destroyed, so the director's
    // commands are processed while objects still exists.
    void TearDown() override { GetDirectorManager().ProcessCommands(); }

    PlainTestRenderer& AddRenderer(const char* name, GameObject& parent)
    {
        GameObject& child = objects.MakeGameObject(name);
        child.QueryTransform()->SetParent(parent.QueryTransform());
        return objects.Add<PlainTestRenderer>(child);
    }
    // Copies the IDs into a vector so that a whole list, order included, can be compared in one
    // check.
    std::vector<InstanceID> Followed() const
    {
        return {animator->GetCulledRenderers().begin(), animator->GetCulledRenderers().end()};
    }
    // Changing the field alone does nothing to the subscriptions or the play state; SetupCulling
    // applies it.
    void UseCullingMode(int32_t mode)
    {
        animator->m_CullingMode = mode;
        animator->SetupCulling();
    }

    RendererTestObjects objects;
    PlainTestRenderer* body = nullptr;
    PlainTestRenderer* hat = nullptr;
    Animator* animator = nullptr;
    RecordingPlayable* source = nullptr;
};

TEST_F(AnimatorCullingTest, CullingCompletelyPausesWhileEveryRendererIsInvisible)
{
    UseCullingMode(Animator::kCullCompletely);
    // Body comes before Hat because children are collected in the order in which SetUp attached
    // them.
    EXPECT_EQ(Followed(), (std::vector<InstanceID>{body->GetInstanceID(), hat->GetInstanceID()}));
    EXPECT_EQ(animator->IsVisible(), 0);
    EXPECT_EQ(source->playState, kPlayStatePaused) << "hidden from the start";

    struct Step
    {
        const char* name;
        PlainTestRenderer* renderer;
        bool seen;
        int32_t visible;
    };
    // The steps build on each other. After the third, Hat alone keeps the Animator visible, so
    // only the fourth may pause it; the last resumes it.
    const Step steps[] = {
        {"body seen", body, true, 1},
        {"hat seen too", hat, true, 1},
        {"body unseen, hat still seen", body, false, 1},
        {"hat unseen", hat, false, 0},
        {"hat seen again", hat, true, 1},
    };
    for (const Step& step : steps)
    {
        if (step.seen)
            step.renderer->RendererBecameVisible();
        else
            step.renderer->RendererBecameInvisible();
        EXPECT_EQ(animator->IsVisible(), step.visible) << step.name;
        EXPECT_EQ(source->playState, step.visible != 0 ? kPlayStatePlaying : kPlayStatePaused) << step.name;
    }

    // A destroyed renderer is no longer followed, and its visibility no longer counts.
    DestroySingleObject(hat);
    // Hat was the only renderer in view, since Body has been unseen since the third step. Losing
    // it therefore hides the Animator and pauses the source again.
    EXPECT_EQ(Followed(), (std::vector<InstanceID>{body->GetInstanceID()}));
    EXPECT_EQ(animator->IsVisible(), 0);
    EXPECT_EQ(source->playState, kPlayStatePaused);
}

TEST_F(AnimatorCullingTest, OtherModesKeepPlayingAndAlwaysAnimateFollowsNothing)
{
    UseCullingMode(Animator::kCullUpdateTransforms);
    body->RendererBecameVisible();
    body->RendererBecameInvisible();
    // Visibility is still tracked in this mode, but it does not pause the source.
    EXPECT_EQ(animator->IsVisible(), 0);
    EXPECT_EQ(source->playState, kPlayStatePlaying);

    UseCullingMode(Animator::kAlwaysAnimate);
    // Switching modes has to drop the two subscriptions made above. Visibility is then fixed at 1,
    // although both renderers are out of view.
    EXPECT_TRUE(animator->GetCulledRenderers().empty());
    EXPECT_EQ(animator->IsVisible(), 1);
}

TEST_F(AnimatorCullingTest, TheRenderersForgetAnAnimatorThatGoesAway)
{
    // Makes both renderers hold a callback with this Animator as its user data, which its
    // destruction must remove.
    UseCullingMode(Animator::kCullCompletely);
    DestroySingleObject(animator);
    // No callback into the destroyed Animator.
    body->RendererBecameVisible();
    body->RendererBecameInvisible();
}
} // namespace
