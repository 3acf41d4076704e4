// The written Hero's Idle with two events, delivered to a script behaviour of Hero as the frames
// play through them, with the state and the clip they were played for.
#include "Runtime/Animation/Animator/AnimatorWrittenHeroFixture.h"
#include "Runtime/Animation/Animator/VintralAnimation.h"
#include "Runtime/Animation/Assets/AnimationAssetsTestClasses.h"
#include "Runtime/Animation/Assets/AnimationEventTestFixture.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Mono/MonoBehaviourTestFixture.h"
#include "Runtime/Utilities/CRC32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class AnimatorEventsEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        StartRendererTestRuntime(
            [](TypeRegistry& registry)
            {
                RegisterScriptTestClasses(registry);
                RegisterAnimatorTestClasses(registry);
                REGISTER_CLASS(TestController);
            });
        InitializeAnimationModule();
    }
    void TearDown() override
    {
        CleanupAnimationModule();
        StopRendererTestRuntime();
    }
};
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new AnimatorEventsEnvironment);

class AnimatorEventsTest : public WrittenHeroTestOf<AnimationEventDeliveryTest>
{
  protected:
    // Idle's events: a plain one at 0.25 s and one with its record at 0.35 s.
    virtual std::string Events() const
    {
        return R"([{"time": 0.35, "function": "OnEvent"}, {"time": 0.25, "function": "OnPlain"}])";
    }
    std::string Bundle() const override
    {
        std::string bundle = kWalkerBundle;
        const std::string idle = R"("m_Name": "Idle"}, "clip": {)";
        bundle.insert(bundle.find(idle) + idle.size(), R"("events": )" + Events() + ", ");
        return bundle;
    }
    static void Frame(Animator& animator) { animator.GetGraphHandle().Resolve()->EvaluateNow(0.1); }
};

TEST_F(AnimatorEventsTest, FramesDeliverTheEventsTheyPlayThroughOnce)
{
    Animator& animator = MakeHero();
    AddEventScript(root->GetGameObject());
    const std::string idle = std::to_string(int32_t(CRC32("Idle", 4)));
    const std::vector<std::vector<std::string>> expected = {
        {},
        {},
        {"plain"},
        // Time, source (2, an Animator), the state's name id and the clip's weight.
        {"event 0.350000 2 " + idle + " 1.000000"},
        {},
    };
    for (size_t frame = 0; frame < expected.size(); ++frame)
    {
        ScriptCalls().clear();
        Frame(animator);
        EXPECT_EQ(ScriptCalls(), expected[frame]) << "frame " << frame + 1;
    }
    // The looping clip fires them again in its second pass, at 1.25 s and 1.35 s.
    for (int frame = 6; frame <= 12; ++frame)
        Frame(animator);
    ScriptCalls().clear();
    Frame(animator);
    Frame(animator);
    const std::vector<std::string> secondPass = {"plain", "event 0.350000 2 " + idle + " 1.000000"};
    EXPECT_EQ(ScriptCalls(), secondPass);
}

TEST_F(AnimatorEventsTest, AnAnimatorCulledFromTransformUpdatesStillFiresItsEvents)
{
    Animator& animator = MakeHero();
    AddEventScript(root->GetGameObject());
    objects->Add<PlainTestRenderer>(spine->GetGameObject());
    animator.m_CullingMode = Animator::kCullUpdateTransforms;
    animator.SetupCulling();
    ASSERT_EQ(animator.IsVisible(), 0);
    for (int frame = 1; frame <= 3; ++frame)
        Frame(animator);
    EXPECT_EQ(ScriptCalls(), std::vector<std::string>{"plain"});
    EXPECT_FLOAT_EQ(hips->GetLocalPosition().y, 5.0f) << "no bone moves";
}
class AnimatorStartEventTest : public AnimatorEventsTest
{
  protected:
    std::string Events() const override { return R"([{"time": 0, "function": "OnPlain"}])"; }
};

TEST_F(AnimatorStartEventTest, AnEventAtTheStartFiresOnEveryPassOfTheLoopingClip)
{
    Animator& animator = MakeHero();
    AddEventScript(root->GetGameObject());
    Frame(animator);
    EXPECT_EQ(ScriptCalls(), std::vector<std::string>{"plain"}) << "entering the state";
    // The one-second clip starts its second pass at the tenth or the eleventh frame.
    ScriptCalls().clear();
    for (int frame = 2; frame <= 9; ++frame)
        Frame(animator);
    EXPECT_TRUE(ScriptCalls().empty());
    for (int frame = 10; frame <= 15; ++frame)
        Frame(animator);
    EXPECT_EQ(ScriptCalls(), std::vector<std::string>{"plain"});
}
} // namespace
