// The written Hero driven frame by frame through its graph: the director's preparation steps
// the state machine, the two half-frame callbacks evaluate and write the bones; outputs blend by
// their weights and a layer's mask limits what it overrides.
#include "Runtime/Animation/Animator/AnimatorWrittenHeroFixture.h"
#include "Runtime/Animation/Animator/VintralAnimation.h"
#include "Runtime/Animation/Assets/Avatar.h"
#include "Runtime/Animation/Bindings/AnimatorBindOutput.h"
#include "Runtime/Animation/Bindings/SkeletonTransformBinding.h"
#include "Runtime/Animation/Bindings/TransformPathRecords.h"
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Director/AnimationPlayableOutput.h"
#include "Runtime/Animation/Director/AnimationPosePlayable.h"
#include "Runtime/Animation/Director/AnimationStateMachineMixerPlayable.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Vintral/AvatarEvalRecords.h"
#include "Runtime/Animation/Vintral/BlobTransfer.h"
#include "Runtime/Animation/Vintral/TestSupport/HumanTestRig.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform/TransformMath.h"
#include "Runtime/Director/Core/PlayableFrameData.h"
#include "Runtime/Director/Core/PlayableGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace AnimatorUpdateTests
{

namespace
{
// A segment with flat tangents from v0 at 0 to v1 at length, at t.
float Flat(float v0, float v1, float length, float t)
{
    // The fraction of the segment that has passed, put through the cubic that a Hermite segment
    // becomes when both tangents are zero. Flat(1, 2, 1, 0.1) gives 1 + 0.03 - 0.002 = 1.028.
    // Nothing wraps t, so a caller passes the time within the loop, not the time since the start.
    const float u = t / length;
    return v0 + (v1 - v0) * (3.0f * u * u - 2.0f * u * u * u);
}

// Puts the animation module's lifetime around each test and holds the helpers the other fixtures
// here share. Derived fixtures vary the scene by overriding Bundle and keep the frame step and the
// expected curves.
class AnimatorUpdateTest : public WrittenHeroTest
{
  protected:
    void SetUp() override
    {
        WrittenHeroTest::SetUp();
        InitializeAnimationModule();
    }
    void TearDown() override
    {
        // The base tears down first, so whatever it releases is released while the animation
        // module is still initialised.
        WrittenHeroTest::TearDown();
        CleanupAnimationModule();
    }
    // Every frame stepped this way is 0.1 s long, and the expected times in the tests count on it:
    // after n frames from the start a clip stands at 0.1 * n. The handle is fetched and resolved
    // on each call, so no graph pointer is kept between frames.
    static void Frame(Animator& animator) { animator.GetGraphHandle().Resolve()->EvaluateNow(0.1); }
    // The motion mode of the Animator's motion settings after a frame started with `mode`.
    static int32_t MotionModeAfterAFrame(Animator& animator, int32_t mode)
    {
        Frame(animator);
        vintral::AvatarEvalInput* settings = animator.GetAvatarData().input;
        // Reported as -2 so that missing settings cannot pass for -1, the value expected when the
        // frame takes the mode away.
        if (settings == nullptr)
            return -2;
        // Written between two frames, so the value returned is what the second frame made of it.
        // The first frame has already run the state machine into its default state.
        settings->m_MotionMode = mode;
        Frame(animator);
        return settings->m_MotionMode;
    }
    // The controller's output at its weight beside a second output that plays Walk.
    void BlendWithWalk(Animator& animator, float controllerWeight, float walkWeight)
    {
        PlayableGraph* graph = animator.GetGraphHandle().Resolve();
        auto* clipPlayable = VORUN_NEW(AnimationClipPlayable, kMemDirector)();
        graph->AddPlayable(clipPlayable);
        clipPlayable->SetClip(walk);
        AnimationPlayableOutput* second = CreateAnimatorOutput(*graph, "Second");
        // ASSERT in a void helper leaves the helper alone, not the test that called it; the
        // failure is still recorded against that test.
        ASSERT_TRUE(second->SetSourcePlayable(clipPlayable));
        second->weight = walkWeight;
        animator.GetOutputHandle().Resolve()->weight = controllerWeight;
        // The target is set last, when the second output already has its source and its weight.
        second->SetTarget(&animator);
    }
};

// The walker whose Idle plays no clip.
class AnimatorStillIdleTest : public AnimatorUpdateTest
{
  protected:
    std::string Bundle() const override
    {
        std::string bundle = kWalkerBundle;
        const std::string idle = R"({"name": "Idle", "clip": 0,)";
        // Index -1 in place of 0 leaves the state without a clip while its name and everything
        // after it stay as they were. If the entry's text in the bundle changed, find would return
        // npos and replace would throw, so the test cannot run unnoticed on the unedited walker.
        bundle.replace(bundle.find(idle), idle.size(), R"({"name": "Idle", "clip": -1,)");
        return bundle;
    }
};

TEST_F(AnimatorStillIdleTest, ACurrentStateWithoutMotionTakesTheMotionModeAway)
{
    // Mode 2 goes in and -1 must come out. The next test takes the same steps on the unedited
    // walker and expects 2, so the missing clip is the one difference between them.
    EXPECT_EQ(MotionModeAfterAFrame(MakeHero(true), 2), -1);
}

TEST_F(AnimatorUpdateTest, AMovingCurrentStateKeepsTheMotionMode)
{
    EXPECT_EQ(MotionModeAfterAFrame(MakeHero(true), 2), 2);
}

TEST_F(AnimatorUpdateTest, FramesWriteTheSampledBonesAndBlendThroughTheTransition)
{
    Animator& animator = MakeHero();
    AnimatorControllerPlayable* playable = animator.GetControllerPlayable();
    ASSERT_NE(playable, nullptr);
    // The outputs form a ring through the list's head. With one output, the first step reaches it
    // and the second is back at the head; a second output would be where the second step lands.
    ASSERT_EQ(animator.GetGraphHandle().Resolve()->GetOutputs().GetNext()->GetNext(),
              &animator.GetGraphHandle().Resolve()->GetOutputs())
        << "one output";

    // Idle alone: Hips rises from 1 to 2 over its 1 s, the root moves from 0 to 1 along z.
    for (int frame = 1; frame <= 5; ++frame)
    {
        Frame(animator);
        const float t = 0.1f * float(frame);
        SCOPED_TRACE(frame);
        EXPECT_NEAR(hips->GetLocalPosition().y, Flat(1.0f, 2.0f, 1.0f, t), 1e-4f);
        EXPECT_NEAR(hips->GetLocalPosition().x, 0.0f, 1e-4f);
        EXPECT_NEAR(root->GetLocalPosition().z, Flat(0.0f, 1.0f, 1.0f, t), 1e-4f);
    }
    // Runs Idle on to 0.9 s without checks, so that the next frame is the tenth and ends at 1.0 s.
    for (int frame = 6; frame <= 9; ++frame)
        Frame(animator);

    // Speed set before frame 10 starts the 0.25 s transition there; Walk weighs 0.4 at frame 11.
    const uint32_t speed = controller->GetControllerConstant()->m_Values->m_ValueArray[0].m_ID;
    ASSERT_EQ(playable->SetFloat(speed, 1.0f), AnimatorControllerPlayable::kParameterDone);
    Frame(animator);
    EXPECT_TRUE(playable->IsInTransition(0));
    Frame(animator);
    // Idle at 1.1 s loops to 0.1 s; Walk (x from 0 to 4 over 2 s) is at 0.1 s.
    const float idleY = Flat(1.0f, 2.0f, 1.0f, 0.1f);
    // A tenth of a second is u = 0.05 of Walk's 2 s, so walkX is 4 * (0.0075 - 0.00025) = 0.029.
    // Idle's wrapped time gives idleY = 1.028.
    const float walkX = Flat(0.0f, 4.0f, 2.0f, 0.1f);
    // Idle holds x at 0, so only Walk's share shows: 0.4 * 0.029 = 0.0116. In y both count, with
    // Walk holding height 1: 0.6 * 1.028 + 0.4 = 1.0168.
    EXPECT_NEAR(hips->GetLocalPosition().x, 0.4f * walkX, 1e-4f);
    EXPECT_NEAR(hips->GetLocalPosition().y, 0.6f * idleY + 0.4f * 1.0f, 1e-4f);

    // Walk's weight is 0.2 / 0.25 = 0.8 after this frame. The next one reaches 0.3 s, past the
    // transition's 0.25 s, which ends it and leaves Walk with the whole weight.
    Frame(animator);
    Frame(animator);
    EXPECT_FALSE(playable->IsInTransition(0));
    // Walk alone at 0.3 s.
    EXPECT_NEAR(hips->GetLocalPosition().x, Flat(0.0f, 4.0f, 2.0f, 0.3f), 1e-4f);
    EXPECT_NEAR(hips->GetLocalPosition().y, 1.0f, 1e-4f);
    EXPECT_NEAR(spine->GetLocalScale().x, 1.0f, 1e-5f);
}
TEST_F(AnimatorUpdateTest, AParameterDrivenByACurveTakesTheAnimatedValueAndRefusesWrites)
{
    Animator& animator = MakeHero();
    AnimatorControllerPlayable* playable = animator.GetControllerPlayable();
    ASSERT_NE(playable, nullptr);
    const vintral::ValueArrayConstant& parameters = *controller->GetControllerConstant()->m_Values;
    // The parameters are picked by their place in the array below, Speed at 0 and Lean at 3, so a
    // change to the bundle's parameters has to stop the test here, before a wrong one is read.
    ASSERT_EQ(parameters.m_Count, 4u);
    const uint32_t lean = parameters.m_ValueArray[3].m_ID;
    const uint32_t speed = parameters.m_ValueArray[0].m_ID;
    // No expected value is negative, so a read that reports success without filling the value
    // would show.
    float value = -1.0f;
    EXPECT_EQ(playable->GetFloat(lean, value), AnimatorControllerPlayable::kParameterDone);
    EXPECT_FLOAT_EQ(value, 0.25f) << "the default before any frame";
    for (int frame = 1; frame <= 3; ++frame)
    {
        Frame(animator);
        EXPECT_EQ(playable->GetFloat(lean, value), AnimatorControllerPlayable::kParameterDone);
        // The curve's values are 0.028, 0.104 and 0.216. None is near the default of 0.25, so a
        // parameter that stayed at its default would fail in each frame.
        EXPECT_NEAR(value, Flat(0.0f, 1.0f, 1.0f, 0.1f * float(frame)), 1e-4f) << frame;
    }
    EXPECT_EQ(playable->SetFloat(lean, 5.0f), AnimatorControllerPlayable::kParameterDrivenByCurve);
    // The curve refuses a write of any type before the type is compared.
    EXPECT_EQ(playable->SetInteger(lean, 5), AnimatorControllerPlayable::kParameterDrivenByCurve);
    EXPECT_EQ(playable->SetTrigger(lean), AnimatorControllerPlayable::kParameterDrivenByCurve);
    int32_t integer = -1;
    EXPECT_EQ(playable->GetInteger(lean, integer), AnimatorControllerPlayable::kParameterWrongType)
        << "reads are not refused";
    // Still 0.216, the value of the third frame: the refused writes of 5 left no trace.
    EXPECT_EQ(playable->GetFloat(lean, value), AnimatorControllerPlayable::kParameterDone);
    EXPECT_NEAR(value, Flat(0.0f, 1.0f, 1.0f, 0.3f), 1e-4f);
    EXPECT_EQ(playable->SetFloat(speed, 0.2f), AnimatorControllerPlayable::kParameterDone) << "not driven";
}
// The walker without its root position curve: nothing but the driven Lean reads the motion pass.
class AnimatorDrivenParameterOnlyTest : public AnimatorUpdateTest
{
  protected:
    // Cuts the root's position curve out of the bundle's text. Both search strings begin at an
    // entry's opening brace, so the cut takes whole entries and the list around them stays well
    // formed. The checks are EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    std::string Bundle() const override
    {
        std::string bundle = kWalkerBundle;
        const std::string rootCurve = R"({"path": "", "property": "position")";
        const size_t from = bundle.find(rootCurve);
        const size_t to = bundle.find(R"({"path": "Hips/Spine")", from);
        EXPECT_NE(from, std::string::npos);
        EXPECT_NE(to, std::string::npos);
        bundle.erase(from, to - from);
        return bundle;
    }
};

TEST_F(AnimatorDrivenParameterOnlyTest, ACurveDrivenParameterIsStillEvaluatedWithoutRootValues)
{
    Animator& animator = MakeHero();
    // The test means something only under these two conditions: with root values, motion or a
    // human, the motion pass would have another reason to run and Lean's value would prove
    // nothing.
    ASSERT_EQ(animator.GetEvalConstants().hasRootTransformValues, 0);
    ASSERT_FALSE(animator.GetEvalConstants().MotionOrHuman());
    AnimatorControllerPlayable* playable = animator.GetControllerPlayable();
    ASSERT_NE(playable, nullptr);
    const uint32_t lean = controller->GetControllerConstant()->m_Values->m_ValueArray[3].m_ID;
    float value = -1.0f;
    for (int frame = 1; frame <= 3; ++frame)
    {
        Frame(animator);
        EXPECT_EQ(playable->GetFloat(lean, value), AnimatorControllerPlayable::kParameterDone);
        EXPECT_NEAR(value, Flat(0.0f, 1.0f, 1.0f, 0.1f * float(frame)), 1e-4f) << frame;
        EXPECT_NEAR(hips->GetLocalPosition().y, Flat(1.0f, 2.0f, 1.0f, 0.1f * float(frame)), 1e-4f) << frame;
    }
}

TEST_F(AnimatorUpdateTest, HiddenAnimatorsLeaveTheBonesAndCatchUpWhenShown)
{
    struct Case
    {
        int32_t cullingMode;
        // Idle's time when the renderer is shown: culling completely pauses the graph.
        float shownAt;
    };
    // Each mode gets its own Hero, so neither the time nor the bones of the first case reach the
    // second.
    for (const Case c : {Case{Animator::kCullUpdateTransforms, 0.3f}, Case{Animator::kCullCompletely, 0.0f}})
    {
        SCOPED_TRACE(c.cullingMode);
        Animator& animator = MakeHero();
        // The renderer sits on Spine, below the Animator, and is added before SetupCulling so that
        // it is there to be found. The check on IsVisible makes sure the frames that follow really
        // are hidden ones.
        auto& renderer = objects->Add<PlainTestRenderer>(spine->GetGameObject());
        animator.m_CullingMode = c.cullingMode;
        animator.SetupCulling();
        ASSERT_EQ(animator.IsVisible(), 0);
        for (int frame = 1; frame <= 3; ++frame)
            Frame(animator);
        // 5 is the height Hips has in the scene. Idle would have brought it to between 1 and 2, so
        // a single write would show.
        EXPECT_FLOAT_EQ(hips->GetLocalPosition().y, 5.0f) << "no bone moves while hidden";
        // Becoming visible has to write the bones within this call, with no frame in between. With
        // only the transforms culled the state machine has gone on to 0.3 s and Hips lands at
        // 1.216; with complete culling Idle is still at 0 and Hips lands at 1.
        renderer.RendererBecameVisible();
        EXPECT_NEAR(hips->GetLocalPosition().y, Flat(1.0f, 2.0f, 1.0f, c.shownAt), 1e-4f);
        Frame(animator);
        // Time goes on from where it was when shown, without a jump: 0.4 s gives 1.352 and 0.1 s
        // gives 1.028.
        EXPECT_NEAR(hips->GetLocalPosition().y, Flat(1.0f, 2.0f, 1.0f, c.shownAt + 0.1f), 1e-4f);
    }
}
TEST_F(AnimatorUpdateTest, APoseCaptureIsTakenAtTheNextFramesMotionPass)
{
    Animator& animator = MakeHero();
    Frame(animator);
    Frame(animator);
    AnimatorControllerPlayable* playable = animator.GetControllerPlayable();
    ASSERT_NE(playable, nullptr);
    // Input 2 of the layer's mixer is expected to be the pose playable. The cast yields null for
    // an input of another type, so a changed order of inputs stops the test at the next line.
    auto* pose = dynamic_cast<AnimationPosePlayable*>(FindAnimationInput(playable->GetStateMachineMixer(0, 0), 2));
    ASSERT_NE(pose, nullptr);
    ASSERT_NE(pose->storedPose, nullptr);
    // A marker that the capture overwrites with the layer's last pose.
    const uint32_t hips = 0;
    // hips is here an index into the stored position values and hides the fixture's Transform of
    // the same name. The marker's 9 is far from x = 0, where Idle keeps Hips.
    pose->storedPose->values->m_PositionValues[hips] = vintral::float3(9.0f, 9.0f, 9.0f);
    // The flag is raised by hand, without a transition asking for it. One frame has to take the
    // pose and lower the flag again.
    pose->captureRequested = 1;
    Frame(animator);
    EXPECT_EQ(pose->captureRequested, 0);
    EXPECT_EQ(playable->needsStateMachineUpdate, 0) << "taken by the motion pass";
    EXPECT_NE(pose->storedPose->values->m_PositionValues[hips].x, 9.0f);
}

TEST_F(AnimatorUpdateTest, DisablingKeepsTheStateMachinesStateOnlyWhenAskedTo)
{
    for (const bool keep : {true, false})
    {
        SCOPED_TRACE(keep);
        Animator& animator = MakeHero();
        animator.m_KeepAnimatorControllerStateOnDisable = keep;
        const uint32_t speed = controller->GetControllerConstant()->m_Values->m_ValueArray[0].m_ID;
        // Speed goes in before the first frame, so the transition begins there and Walk stands at
        // 0.4 s after the fifth, with Hips at x = 0.416. Idle never moves Hips in x, which is why
        // a positive x proves that Walk plays.
        ASSERT_EQ(animator.SetFloatByHash(speed, 1.0f), AnimatorControllerPlayable::kParameterDone);
        // The 0.25 s transition to Walk is over after four frames.
        for (int frame = 0; frame < 5; ++frame)
            Frame(animator);
        ASSERT_GT(hips->GetLocalPosition().x, 0.0f) << "Walk plays";
        // No frame runs between disabling and enabling, so what differs between the two cases
        // comes from these two calls alone.
        animator.SetEnabled(false);
        animator.SetEnabled(true);
        Frame(animator);
        AnimatorControllerPlayable::StateInfo state;
        // The state is asked of the Animator and not of a playable pointer taken earlier, since
        // without keeping, enabling replaces the playable and such a pointer would be out of date.
        ASSERT_TRUE(animator.GetAnimatorStateInfo(0, 0, state));
        // Kept: Walk goes on; else enabling made a new controller playable, which starts over in
        // Idle with Speed at its default and is 0.1 s into Idle after the frame.
        EXPECT_EQ(state.nameID, Animator::StringToHash(keep ? "Walk" : "Idle"));
        if (keep)
            EXPECT_GT(hips->GetLocalPosition().x, 0.0f);
        else
        {
            EXPECT_EQ(hips->GetLocalPosition().x, 0.0f);
            EXPECT_NEAR(hips->GetLocalPosition().y, Flat(1.0f, 2.0f, 1.0f, 0.1f), 1e-4f);
        }
    }
}
TEST_F(AnimatorUpdateTest, UnscaledTimeAdvancesWhileTheTimeScaleIsZero)
{
    struct Case
    {
        int32_t updateMode;
        // Idle's time after three frames of 0.1 s unscaled at time scale 0.
        float idleAt;
    };
    for (const Case c : {Case{kAnimatorUpdateNormal, 0.0f}, Case{kAnimatorUpdateUnscaledTime, 0.3f}})
    {
        SCOPED_TRACE(c.updateMode);
        // The update mode is handed over at creation. This test does not use Frame, which passes
        // its own 0.1 s and would leave the choice between scaled and unscaled time untried.
        Animator& animator = MakeHero(false, nullptr, c.updateMode);
        DirectorManager& director = GetDirectorManager();
        director.ProcessCommands();
        // The player loop's frame: the times, the graphs' preparation, then both halves.
        const AnimationOutputPhases phases = GetAnimationOutputPhases(c.updateMode, IsWorldPlaying());
        for (int frame = 0; frame < 3; ++frame)
        {
            // The scaled time stands still while the unscaled time moves by 0.1 s, so the same
            // three frames leave one mode at 0 s and bring the other to 0.3 s.
            director.SampleFrameTime(0.0f, 0.0f, 0.1f, nullptr);
            // The order matters: the graphs are prepared with the times just sampled, the first
            // half evaluates from that preparation, and the second half writes what the first
            // evaluated.
            director.EvaluatePhase(3);
            director.RunPhaseCallbacks(phases.firstHalf);
            director.RunPhaseCallbacks(phases.secondHalf);
        }
        // In Normal mode this is 1 and not the scene's 5: a frame in which no time passes still
        // writes the pose at Idle's start. In unscaled mode it is 1.216.
        EXPECT_NEAR(hips->GetLocalPosition().y, Flat(1.0f, 2.0f, 1.0f, c.idleAt), 1e-4f);
        // The avatar's stages take the frame's time as the Animator ran it.
        EXPECT_NEAR(animator.GetAvatarData().input->m_DeltaTime, c.idleAt / 3.0f, 1e-6f);
    }
}
TEST_F(AnimatorUpdateTest, AnimatorsOfOneBatchAndOneHierarchyAreEachEvaluatedAndWritten)
{
    Animator& first = MakeHero();
    // MakeHero points the fixture's root and hips at the Hero it just made, so the first Hero's
    // transforms are saved before the second is built.
    Transform* firstRoot = root;
    Transform* firstHips = hips;
    Animator& second = MakeHero();
    // The second Hero rides below the first: one hierarchy, one group of writes.
    ASSERT_TRUE(root->SetParent(firstRoot));
    // A precondition of the test: if the two Heroes did not share a hierarchy, their writes would
    // not meet in one group and the case would go untested.
    ASSERT_EQ(firstRoot->GetTransformAccess().hierarchy, root->GetTransformAccess().hierarchy);
    dynamic_array<PlayableOutput*> outputs(kMemTempAlloc);
    outputs.push_back(first.GetOutputHandle().Resolve());
    outputs.push_back(second.GetOutputHandle().Resolve());
    for (int frame = 1; frame <= 3; ++frame)
    {
        // The director's preparation of a new frame of both graphs, then one callback for both.
        for (Animator* animator : {&first, &second})
        {
            PlayableGraph& graph = *animator->GetGraphHandle().Resolve();
            // The frame id is raised by hand because the graph is evaluated directly here; each
            // pass of the loop must count as a new frame to both graphs.
            ++graph.frameId;
            graph.Evaluate(kEvaluateFrame, 0, 0, false, 0.1);
        }
        // Both outputs go through the first half before either goes through the second, so neither
        // Animator's results may be lost or overwritten while the other is evaluated.
        Animator::UpdateFirstHalf(outputs, 3);
        Animator::UpdateSecondHalf(outputs, 4);
        const float expected = Flat(1.0f, 2.0f, 1.0f, 0.1f * float(frame));
        EXPECT_NEAR(firstHips->GetLocalPosition().y, expected, 1e-4f) << frame;
        // Local positions are compared, so the first root's movement along z, which carries the
        // second Hero with it, does not enter the expected value.
        EXPECT_NEAR(hips->GetLocalPosition().y, expected, 1e-4f) << frame;
    }
}
// The walker on an optimised Hero: Hips and Spine flattened below it, the avatar's skeleton
// keeping the original Hero/Hips/Spine, Hips turned a quarter about z in its default pose.
class AnimatorOptimisedHierarchyTest : public AnimatorUpdateTest
{
  protected:
    // Builds the avatar by hand and then a Hero whose bones are all direct children. The place,
    // turn and scale are the root's own, so a test can tell values relative to the Animator from
    // values in the world.
    Animator& MakeOptimisedHero(const Vector3f& place, const Quaternionf& turn, float scale)
    {
        Avatar& avatar = objects->MakeObject<Avatar>();
        vintral::memory::ChainedAllocator& blob = avatar.GetAvatarAllocator();
        auto* constant = vintral::NewBlobRecord<vintral::AvatarConstant>(blob);
        vintral::Skeleton* skeleton = vintral::MakeSkeleton(3, 0, blob);
        const char* names[] = {"Hero", "Hips", "Spine"};
        const uint32_t hipsPath = ChildPathHash(0, "Hips");
        // Each hash is built on its parent's, starting from 0 for the root, so these are the
        // hashes of the empty path, Hips and Hips/Spine.
        const uint32_t ids[] = {0, hipsPath, ChildPathHash(hipsPath, "Spine")};
        auto* nameIds = vintral::NewBlobArray<uint32_t>(blob, 3);
        for (uint32_t i = 0; i < 3; ++i)
        {
            // Gives the parents -1, 0 and 1, a plain chain from Hero to Spine.
            skeleton->m_Node[i].m_ParentId = int32_t(i) - 1;
            skeleton->m_ID[i] = ids[i];
            // The name alone, hashed from 0, differs from the path hash for Spine, which in the
            // scene no longer lies below Hips. The flattened child can be matched by this name but
            // not by the skeleton's path.
            nameIds[i] = ChildPathHash(0, names[i]);
        }
        vintral::SkeletonPose* pose = vintral::NewSkeletonPose(*skeleton, blob);
        pose->m_X[1].t = vintral::float3(0.0f, 5.0f, 0.0f);
        // A quarter turn about z, as (0, 0, sin 45°, cos 45°). Idle does not animate this
        // rotation, so it lasts through every frame and also swings Spine's offset round.
        pose->m_X[1].q = vintral::float4(0.0f, 0.0f, kHalfSqrt2, kHalfSqrt2);
        pose->m_X[2].t = vintral::float3(0.0f, 1.0f, 0.0f);
        constant->m_AvatarSkeleton.Set(skeleton);
        constant->m_AvatarSkeletonPose.Set(pose);
        constant->m_DefaultPose.Set(pose);
        constant->m_SkeletonNameIDCount = 3;
        constant->m_SkeletonNameIDArray.Set(nameIds);
        avatar.SetAvatarConstant(constant, 0, {});

        // The Hero is made inactive and is activated only after its avatar, controller and
        // hierarchy flag are set, so the Animator never becomes active half configured.
        GameObject& hero = objects->MakeGameObject("Hero", false);
        root = hero.QueryTransform();
        root->SetLocalPosition(place);
        root->SetLocalRotation(turn);
        root->SetLocalScale(Vector3f(scale, scale, scale));
        hips = objects->MakeGameObject("Hips").QueryTransform();
        spine = objects->MakeGameObject("Spine").QueryTransform();
        prop = objects->MakeGameObject("Prop").QueryTransform();
        // Prop hangs beside the bones but has no node in the skeleton, which makes it the control:
        // it must be neither exposed nor moved.
        for (Transform* child : {hips, spine, prop})
            EXPECT_TRUE(child->SetParent(root, Transform::kLocalPositionStays));
        prop->SetLocalPosition(Vector3f(3.0f, 0.0f, 0.0f));
        Animator& animator = objects->Add<Animator>(hero);
        animator.m_Avatar = avatar.GetInstanceID();
        animator.m_Controller = controller->GetInstanceID();
        animator.m_HasTransformHierarchy = false;
        hero.Activate();
        animator.Initialize();
        return animator;
    }

    // The sine and cosine of 45°, the two non-zero parts of a quarter turn's quaternion.
    static constexpr float kHalfSqrt2 = 0.70710678f;
    Transform* prop = nullptr;
};

// Compares each component on its own. A tolerance of 0 asks for exact equality, which suits a
// transform that must not have been written at all.
void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(AnimatorOptimisedHierarchyTest, ExposedTransformsTakeTheSkeletonPoseRelativeToTheAnimator)
{
    struct Case
    {
        const char* name;
        Vector3f place;
        Quaternionf turn;
        float scale;
    };
    const Case cases[] = {
        {"at the origin", Vector3f(0.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f},
        {"moved, turned and scaled", Vector3f(10.0f, -2.0f, 4.0f), Quaternionf(0.0f, kHalfSqrt2, 0.0f, kHalfSqrt2),
         2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Animator& animator = MakeOptimisedHero(c.place, c.turn, c.scale);
        ASSERT_NE(animator.GetBindings().bindOutput, nullptr);
        // With no transform bound directly, the bones can move only through the skeleton binding
        // checked next, so the positions below test that path and no other.
        EXPECT_EQ(animator.GetBindings().bindOutput->transformBindingCount, 0u) << "no transform is bound";
        ASSERT_NE(animator.GetAvatarData().skeletonBinding, nullptr);
        EXPECT_EQ(animator.GetAvatarData().skeletonBinding->exposedCount, 2u) << "Hips and Spine, not Prop";
        for (int frame = 1; frame <= 3; ++frame)
        {
            Frame(animator);
            SCOPED_TRACE(frame);
            // Idle's Hips curve under the default turn of Hips: Spine's (0, 1, 0) becomes (-1, 0, 0).
            const float hipsY = Flat(1.0f, 2.0f, 1.0f, 0.1f * float(frame));
            // The expectation holds for both cases, because the root's place, turn and scale must
            // not leak into its children's local positions. In the first frame Hips is at (0,
            // 1.028, 0) and Spine at (-1, 1.028, 0).
            ExpectNear(hips->GetLocalPosition(), Vector3f(0.0f, hipsY, 0.0f), 1e-4f);
            ExpectNear(spine->GetLocalPosition(), Vector3f(-1.0f, hipsY, 0.0f), 1e-4f);
            const Quaternionf q = spine->GetLocalRotation();
            // Spine, now a direct child of the root, has to carry Hips' quarter turn itself. The
            // absolute values are compared because q and -q are the same rotation.
            EXPECT_NEAR(std::fabs(q.z), kHalfSqrt2, 1e-4f);
            EXPECT_NEAR(std::fabs(q.w), kHalfSqrt2, 1e-4f);
            ExpectNear(spine->GetLocalScale(), Vector3f(1.0f, 1.0f, 1.0f), 1e-5f);
            // On the full Hero, Idle's root curve moves the root along z; on this one the root has
            // to stay where it was placed.
            ExpectNear(root->GetLocalPosition(), c.place, 1e-5f);
            ExpectNear(prop->GetLocalPosition(), Vector3f(3.0f, 0.0f, 0.0f), 0.0f);

            // The skinning job reads the written global pose: Spine's node is where Spine is.
            const TransformAccess access = root->GetTransformAccess();
            vintral::float4 rotation;
            vintral::float4 position;
            const vintral::SkeletonPose* pose =
                animator.GetSkinningPose(2, *access.hierarchy, access.index, rotation, position);
            ASSERT_NE(pose, nullptr);
            EXPECT_EQ(animator.GetAvatarData().poseWritten, 1);
            // Compared in the world, so in the second case the pose's position matches only if the
            // root's place, turn and scale are all applied to it.
            ExpectNear(Vector3f(position.x, position.y, position.z), spine->GetPosition(), 1e-4f);
            // Each pose obtained is handed back in the same frame, after its last use.
            animator.FreeSkinningPose(pose);
        }
    }
}

TEST_F(AnimatorUpdateTest, AChangedControllerIsSetUpAgainAndADestroyedOneIsLetGo)
{
    Animator& animator = MakeHero();
    Frame(animator);
    Frame(animator);
    ASSERT_NE(animator.GetControllerPlayable(), nullptr);

    // A change drops what was built from it; the next frame's update builds it anew and writes
    // the start of the default state, the frame after plays on.
    controller->NotifyDependents(kOnDidModifyAnimatorController);
    // Both are gone as soon as the notification returns, before any frame, so nothing built from
    // the old controller is left for the next update to run on.
    EXPECT_EQ(animator.GetControllerPlayable(), nullptr);
    EXPECT_EQ(animator.GetBindings().bindOutput, nullptr);
    Frame(animator);
    ASSERT_NE(animator.GetControllerPlayable(), nullptr);
    // The rebuilding frame shows Idle at time 0, with Hips at 1 and not at 1.028: its 0.1 s does
    // not count towards the new state.
    EXPECT_NEAR(hips->GetLocalPosition().y, 1.0f, 1e-4f);
    Frame(animator);
    EXPECT_NEAR(hips->GetLocalPosition().y, Flat(1.0f, 2.0f, 1.0f, 0.1f), 1e-4f);

    // A destroyed controller leaves nothing behind that points at it.
    DestroySingleObject(controller);
    EXPECT_EQ(animator.GetControllerPlayable(), nullptr);
    // A height no clip produces. With no controller the two frames must write nothing, so it has
    // to survive them.
    hips->SetLocalPosition(Vector3f(0.0f, 9.0f, 0.0f));
    Frame(animator);
    Frame(animator);
    EXPECT_EQ(animator.GetControllerPlayable(), nullptr);
    EXPECT_FLOAT_EQ(hips->GetLocalPosition().y, 9.0f);
}
TEST_F(AnimatorUpdateTest, ClipStatesFollowTheLayersSidesAndTheirWeights)
{
    Animator& animator = MakeHero();
    // The reference may be kept for the whole test because nothing here changes the controller or
    // disables the Animator.
    AnimatorControllerPlayable& playable = *animator.GetControllerPlayable();
    using Found = std::vector<std::pair<const AnimationClip*, float>>;
    auto gather = [&]
    {
        dynamic_array<ClipState> states(kMemTempAlloc);
        // The list is new for each call, so results do not pile up between gatherings. The 0.5
        // stands for the weight of whatever contains the controller and should scale every clip's
        // weight.
        playable.GatherClipStates(states, 0.5f);
        Found found;
        for (const ClipState& state : states)
            found.emplace_back(state.clip, state.weight);
        return found;
    };
    Frame(animator);
    // Only Idle plays; the next side adds nothing. The weight given scales it.
    EXPECT_EQ(gather(), (Found{{idle, 0.5f}}));

    const uint32_t speed = controller->GetControllerConstant()->m_Values->m_ValueArray[0].m_ID;
    ASSERT_EQ(playable.SetFloat(speed, 1.0f), AnimatorControllerPlayable::kParameterDone);
    // The first of these frames starts the transition and the second takes it 0.1 s further.
    Frame(animator);
    Frame(animator);
    // 0.1 s into the 0.25 s transition: Walk weighs 0.4 of the layer.
    const Found during = gather();
    ASSERT_EQ(during.size(), 2u);
    EXPECT_EQ(during[0].first, idle);
    // 0.5 * 0.6 = 0.3 for the state being left and 0.5 * 0.4 = 0.2 for the one being entered.
    // Together they make up the 0.5 passed in, so the transition shares the weight out without
    // losing any.
    EXPECT_NEAR(during[0].second, 0.5f * 0.6f, 1e-5f);
    EXPECT_EQ(during[1].first, walk);
    EXPECT_NEAR(during[1].second, 0.5f * 0.4f, 1e-5f);
}
TEST_F(AnimatorUpdateTest, OutputsBlendByTheirWeights)
{
    // After one 0.1 s frame: Idle lifts Hips to idleY, the second output's Walk moves it to walkX
    // at height 1; what the weights leave below 1 comes from Hips' scene position (0, 5, 0).
    const float idleY = Flat(1.0f, 2.0f, 1.0f, 0.1f);
    const float walkX = Flat(0.0f, 4.0f, 2.0f, 0.1f);
    // With idleY = 1.028 and walkX = 0.029 the heights are 2.028, 1.014 and 3.014. The first shows
    // that weights adding up to more than 1 are not scaled back; the last is 0.514 from Idle and
    // 0.5 * 5 from the scene.
    const struct
    {
        const char* name;
        float controllerWeight;
        float secondWeight;
        Vector3f hips;
    } cases[] = {
        {"both whole", 1.0f, 1.0f, Vector3f(walkX, idleY + 1.0f, 0.0f)},
        {"halves", 0.5f, 0.5f, Vector3f(0.5f * walkX, 0.5f * idleY + 0.5f, 0.0f)},
        {"the controller at half alone", 0.5f, 0.0f, Vector3f(0.0f, 0.5f * idleY + 2.5f, 0.0f)},
    };
    // A new Hero for each case: BlendWithWalk adds an output, and the earlier frame has already
    // moved Hips from its scene position.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Animator& animator = MakeHero();
        BlendWithWalk(animator, c.controllerWeight, c.secondWeight);
        Frame(animator);
        EXPECT_NEAR(hips->GetLocalPosition().x, c.hips.x, 1e-4f);
        EXPECT_NEAR(hips->GetLocalPosition().y, c.hips.y, 1e-4f);
        EXPECT_NEAR(hips->GetLocalPosition().z, c.hips.z, 1e-4f);
    }
}

TEST_F(AnimatorUpdateTest, BlendingKeepsItsBuffersFromFrameToFrameUntilTheBindingsGo)
{
    Animator& single = MakeHero();
    Frame(single);
    // Blend buffers are made only when needed. A lone output of weight 1 can be written as it is,
    // so both pointers stay null.
    EXPECT_EQ(single.GetBindings().blend.scratch, nullptr) << "one whole output blends nothing";
    EXPECT_EQ(single.GetBindings().blend.weights, nullptr);

    // The controller at half alone: Hips takes the other half from its scene position (0, 5, 0)
    // in every frame, each pass summing its weights anew.
    Animator& animator = MakeHero();
    BlendWithWalk(animator, 0.5f, 0.0f);
    Frame(animator);
    // A copy of the pointers, taken after the first blended frame, so that later frames can be
    // compared with it.
    const AnimatorBlendBuffers kept = animator.GetBindings().blend;
    ASSERT_NE(kept.scratch, nullptr);
    ASSERT_NE(kept.weights, nullptr);
    for (int frame = 2; frame <= 3; ++frame)
    {
        Frame(animator);
        // The same address shows that the buffer is reused from frame to frame and not allocated
        // again.
        EXPECT_EQ(animator.GetBindings().blend.scratch, kept.scratch) << frame;
        EXPECT_EQ(animator.GetBindings().blend.weights, kept.weights) << frame;
        // The heights are 3.052 and 3.108. Mixing with the bone's last written position would give
        // about 2.06 in frame 2, and weights carried over from the frame before would leave no
        // share for the scene position.
        EXPECT_NEAR(hips->GetLocalPosition().y, 0.5f * Flat(1.0f, 2.0f, 1.0f, 0.1f * float(frame)) + 2.5f, 1e-4f)
            << frame;
    }
    animator.ClearBindings();
    EXPECT_EQ(animator.GetBindings().blend.scratch, nullptr);
    EXPECT_EQ(animator.GetBindings().blend.weights, nullptr);
}

struct MaskCase
{
    // Also becomes the test's name suffix through the generator below, so it may hold only
    // characters that GoogleTest accepts in a test name.
    const char* name;
    // The layer's "mask" entry, or empty for none.
    const char* mask;
    bool hipsFromUpperLayer;
};

// A second layer of the written walker that plays Walk over Idle: its mask decides which of Hero's
// transforms it takes over.
class AnimatorLayerMaskTest : public AnimatorUpdateTest, public testing::WithParamInterface<MaskCase>
{
  protected:
    std::string Bundle() const override
    {
        std::string bundle = kWalkerBundle;
        const std::string baseLayerEnd = R"("mode": "if"}]}]}]})";
        // The mask's text is put between the name and the states and brings its own trailing
        // comma, so an empty mask still leaves a valid entry. Clip 1 is Walk.
        const std::string upper = std::string(R"(, {"name": "Upper", )") + GetParam().mask +
                                  R"("states": [{"name": "Walking", "clip": 1, "loop": true}]})";
        bundle.insert(bundle.find(baseLayerEnd) + baseLayerEnd.size(), upper);
        return bundle;
    }
};

TEST_P(AnimatorLayerMaskTest, TheUpperLayerOverridesOnlyWhatItsMaskLetsThrough)
{
    Animator& animator = MakeHero();
    // Five frames bring both layers to 0.5 s, where the clips are well apart: Walk puts Hips at
    // (0.625, 1, 0) and Idle at (0, 1.5, 0).
    for (int frame = 0; frame < 5; ++frame)
        animator.GetGraphHandle().Resolve()->EvaluateNow(0.1);
    // At 0.5 s: Walk moves Hips along x from 0 to 4 over 2 s at height 1, Idle lifts it from 1 to
    // 2 over 1 s.
    const Vector3f walk(Flat(0.0f, 4.0f, 2.0f, 0.5f), 1.0f, 0.0f);
    const Vector3f idle(0.0f, Flat(1.0f, 2.0f, 1.0f, 0.5f), 0.0f);
    // One clip's whole position or the other's, never a mixture: the upper layer replaces what its
    // mask covers. These locals hide the fixture's clips of the same names.
    const Vector3f expected = GetParam().hipsFromUpperLayer ? walk : idle;
    const Vector3f hipsAt = hips->GetLocalPosition();
    EXPECT_NEAR(hipsAt.x, expected.x, 1e-4f);
    EXPECT_NEAR(hipsAt.y, expected.y, 1e-4f);
}

// Without a mask the upper layer takes everything, as it does when Hips is listed. Listing only
// Hips/Spine leaves Hips to the base layer, so a mask on a child does not reach its parent.
INSTANTIATE_TEST_SUITE_P(Masks, AnimatorLayerMaskTest,
                         testing::Values(MaskCase{"NoMask", "", true},
                                         MaskCase{"HipsInMask", R"("mask": ["Hips"], )", true},
                                         MaskCase{"OnlySpineInMask", R"("mask": ["Hips/Spine"], )", false}),
                         [](const testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

// A humanoid Hero: the test rig's human on a hierarchy of its own shape, a prop beside it, and a
// controller of three layers whose first and last run the IK pass.
constexpr char kHumanoidBundle[] = R"({"scenes": [{"path": "Assets/Scenes/Human.vorun", "objects": [],
 "assets": [
  {"class": "AnimationClip", "id": 2, "fields": {"m_Name": "Stand"}, "clip": {"sampleRate": 30, "loop": true,
    "curves": [{"path": "Prop", "property": "position", "keys": [
      {"time": 0, "value": [0, 0, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]},
      {"time": 1, "value": [0, 0, 2], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]}]}]}},
  {"class": "AnimationClip", "id": 3, "fields": {"m_Name": "Hold"}, "clip": {"sampleRate": 30, "loop": true,
    "curves": [{"path": "Prop", "property": "scale", "keys": [
      {"time": 0, "value": [1, 1, 1], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]},
      {"time": 1, "value": [1, 1, 1], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]}]}]}},
  {"class": "AnimatorController", "id": 4, "fields": {"m_Name": "Reacher", "m_AnimationClips": [{"ref": 2}, {"ref": 3}]},
   "controller": {"layers": [
    {"name": "Base", "states": [{"name": "Stand", "clip": 0, "loop": true}]},
    {"name": "Arms", "ikPass": false, "states": [{"name": "Hold", "clip": 1, "loop": true}]},
    {"name": "Head", "ikPass": true, "states": [{"name": "Hold", "clip": 1, "loop": true}]}]}}]}]})";

// Per skeleton node of the test rig, in its order; the root is the Hero.
constexpr const char* kRigNames[] = {"",          "Hips",      "Spine",     "Chest",     "UpperChest", "Neck",
                                     "Head",      "LShoulder", "LUpperArm", "LLowerArm", "LHand",      "RShoulder",
                                     "RUpperArm", "RLowerArm", "RHand",     "LUpperLeg", "LLowerLeg",  "LFoot",
                                     "RUpperLeg", "RLowerLeg", "RFoot"};

// One entry for each callback received. The hand's position is taken on arrival, before that
// callback sets a goal, so it shows what earlier solves have already written.
struct IKCall
{
    int32_t layer;
    Vector3f hand;
};
// The callback is a plain function that gets no pointer to the fixture, so the test and the
// callback share their state through these globals. SetUp empties the lists and TearDown clears
// the pointers.
std::vector<IKCall> g_IKCalls;
Animator* g_Reacher = nullptr;
Transform* g_UpperArm = nullptr;
Transform* g_Hand = nullptr;
// The left hand's goal each IK layer sets, from the upper arm where it is when called.
std::vector<std::pair<int32_t, Vector3f>> g_Reaches;
std::vector<Vector3f> g_Targets;

void ReceiveIK(Object*, int32_t, MessageData& data)
{
    // Until AddIKReceiver has set the pointers, and again after TearDown, a message is ignored and
    // not recorded.
    if (g_Hand == nullptr)
        return;
    const auto layer = static_cast<int32_t>(data.data);
    g_IKCalls.push_back({layer, g_Hand->GetPosition()});
    for (const auto& [reachLayer, offset] : g_Reaches)
    {
        // A layer without an entry in g_Reaches is still recorded above but leaves the goals
        // alone.
        if (reachLayer != layer)
            continue;
        vintral::HumanGoal& goal = g_Reacher->GetAvatarData().workspace->m_HumanPoses[1]->m_GoalArray[2];
        // Measured from the upper arm's position at this moment, since the frame may have moved
        // the body. The result is kept in g_Targets because the test could not work it out
        // afterwards.
        const Vector3f target = g_UpperArm->GetPosition() + offset;
        g_Targets.push_back(target);
        goal.m_X.t = vintral::float3(target.x, target.y, target.z);
        // At full weight the solved hand has to land on the target itself, not part of the way to
        // it.
        goal.m_WeightT = 1.0f;
    }
}

class AnimatorHumanoidTest : public AnimatorUpdateTest
{
  protected:
    std::string Bundle() const override { return kHumanoidBundle; }
    void SetUp() override
    {
        AnimatorUpdateTest::SetUp();
        // The globals outlive each test, so calls and goals left by the one before would otherwise
        // count in this one.
        g_IKCalls.clear();
        g_Reaches.clear();
        g_Targets.clear();
    }
    void TearDown() override
    {
        // Cleared before the base tears down, so that a late message cannot reach transforms that
        // are being destroyed.
        g_Reacher = nullptr;
        g_UpperArm = g_Hand = nullptr;
        AnimatorUpdateTest::TearDown();
    }

    // Optimised: the Hero keeps only LHand and Head, flattened below it, and the avatar names its
    // nodes for the lookup by name.
    Animator& MakeHumanoid(bool optimised = false)
    {
        const vintral::Skeleton& human = *rig.skeleton;
        const uint32_t count = human.m_Count;
        // The clip's pose bends the left elbow a little: a straight limb has no plane to bend in.
        const int32_t elbowAxes = human.m_Node[rig.Node(vintral::kLeftLowerArm)].m_AxesId;
        // About 33° about z, since 2 * atan(0.3) = 0.58 rad. It is assigned and not added, so a
        // test that builds two Heroes from the one rig gives both the same elbow.
        rig.skeleton->m_AxesArray[elbowAxes].m_PreQ = vintral::QuatNormalize(vintral::float4(0.0f, 0.0f, 0.3f, 1.0f));
        // The names are looked up by node index below, so the table needs exactly one entry for
        // each node of the rig.
        EXPECT_EQ(count, std::size(kRigNames));
        Avatar& avatar = objects->MakeObject<Avatar>();
        vintral::memory::ChainedAllocator& blob = avatar.GetAvatarAllocator();
        auto* constant = vintral::NewBlobRecord<vintral::AvatarConstant>(blob);
        vintral::Skeleton* skeleton = vintral::MakeSkeleton(count, 0, blob);
        auto* indices = vintral::NewBlobArray<int32_t>(blob, count);
        auto* reverse = vintral::NewBlobArray<int32_t>(blob, count);
        auto* names = vintral::NewBlobArray<uint32_t>(blob, count);
        GameObject& hero = objects->MakeGameObject("Hero", false);
        std::vector<Transform*> transforms{hero.QueryTransform()};
        std::vector<uint32_t> paths{0};
        skeleton->m_Node[0].m_ParentId = -1;
        skeleton->m_ID[0] = 0;
        names[0] = ChildPathHash(0, "Hero");
        // Relies on each parent coming before its children in the rig: transforms[parent] and
        // paths[parent] have to be filled by the time a child uses them. Node 0, the Hero, is set
        // up above.
        for (uint32_t i = 1; i < count; ++i)
        {
            const int32_t parent = human.m_Node[i].m_ParentId;
            const bool exposed = std::string(kRigNames[i]) == "LHand" || std::string(kRigNames[i]) == "Head";
            Transform* transform = nullptr;
            if (!optimised || exposed)
            {
                transform = objects->MakeGameObject(kRigNames[i]).QueryTransform();
                // The full Hero repeats the rig's shape; the optimised one hangs the kept bones
                // straight below the Hero, whatever their parent in the skeleton.
                EXPECT_TRUE(transform->SetParent(optimised ? transforms[0] : transforms[uint32_t(parent)]));
                const vintral::float4& t = rig.reference->m_X[i].t;
                transform->SetLocalPosition(Vector3f(t.x, t.y, t.z));
            }
            // A null is stored for a bone that is left out, so that the list's indices stay those
            // of the skeleton's nodes.
            transforms.push_back(transform);
            // The path always follows the skeleton, even for an optimised Hero whose transforms
            // are flat; the name hash below is what still matches those.
            paths.push_back(ChildPathHash(paths[uint32_t(parent)], kRigNames[i]));
            skeleton->m_Node[i].m_ParentId = parent;
            skeleton->m_ID[i] = paths[i];
            names[i] = ChildPathHash(0, kRigNames[i]);
        }
        // The avatar's skeleton has the same nodes in the same order as the human's, so the map is
        // the identity in both directions.
        for (uint32_t i = 0; i < count; ++i)
            indices[i] = reverse[i] = int32_t(i);
        vintral::SkeletonPose* pose = vintral::NewSkeletonPose(*skeleton, blob);
        vintral::PoseCopyPrefix(*rig.reference, *pose);
        constant->m_AvatarSkeleton.Set(skeleton);
        constant->m_AvatarSkeletonPose.Set(pose);
        constant->m_DefaultPose.Set(pose);
        // The human belongs to the fixture's rig and not to the avatar's allocator. The rig is a
        // member and is destroyed after TearDown, so it is still there while the avatar is in use.
        constant->m_Human.Set(&rig.human);
        constant->m_HumanSkeletonIndexCount = count;
        constant->m_HumanSkeletonIndexArray.Set(indices);
        constant->m_HumanSkeletonReverseIndexCount = count;
        constant->m_HumanSkeletonReverseIndexArray.Set(reverse);
        constant->m_SkeletonNameIDCount = count;
        constant->m_SkeletonNameIDArray.Set(names);
        avatar.SetAvatarConstant(constant, 0, {});

        prop = objects->MakeGameObject("Prop").QueryTransform();
        EXPECT_TRUE(prop->SetParent(hero.QueryTransform()));
        // Null for an optimised Hero, which does not keep this bone; the hand on the next line is
        // kept in both forms. A test that sets goals through ReceiveIK therefore needs the full
        // Hero.
        upperArm = transforms[uint32_t(rig.Node(vintral::kLeftUpperArm))];
        hand = transforms[uint32_t(rig.Node(vintral::kLeftHand))];
        Animator& animator = objects->Add<Animator>(hero);
        animator.m_Avatar = avatar.GetInstanceID();
        animator.m_Controller = controller->GetInstanceID();
        animator.m_HasTransformHierarchy = !optimised;
        hero.Activate();
        animator.Initialize();
        return animator;
    }
    RendererTestRecorder& AddIKReceiver(Animator& animator)
    {
        MessageHandler& handler = GetMessageHandler();
        // The callback is registered and resolved before the component is added, so the receiver's
        // class already handles the message when its first object appears.
        handler.SetMessageCallback(RendererTestRecorder::GetClassType(), kOnAnimatorIK, &ReceiveIK, &BuiltinType::Int);
        handler.ResolveCallbacks();
        g_Reacher = &animator;
        g_UpperArm = upperArm;
        g_Hand = hand;
        return objects->Add<RendererTestRecorder>(animator.GetGameObject());
    }

    vintral::HumanTestRig rig;
    Transform* prop = nullptr;
    Transform* upperArm = nullptr;
    Transform* hand = nullptr;
};

float Distance(const Vector3f& a, const Vector3f& b)
{
    const Vector3f d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

TEST_F(AnimatorHumanoidTest, DefaultValuesReturnTheHumanBonesToTheAvatarsDefaultPose)
{
    Animator& animator = MakeHumanoid();
    const vintral::SkeletonPose* pose = vintral::AvatarDefaultPose(*animator.GetAvatarData().avatarConstant);
    ASSERT_NE(pose, nullptr);
    const vintral::float4 q = pose->m_X[uint32_t(rig.Node(vintral::kLeftUpperArm))].q;
    // A rotation unlike the default one, without which the comparison would pass even if nothing
    // were written. No frame is run: WriteDefaultValues alone has to restore the bone.
    upperArm->SetLocalRotation(NormalizeRotationSafe(Quaternionf(0.3f, 0.4f, 0.1f, 0.8f)));
    animator.WriteDefaultValues();
    const Quaternionf written = upperArm->GetLocalRotation();
    EXPECT_NEAR(written.x, q.x, 1e-5f);
    EXPECT_NEAR(written.y, q.y, 1e-5f);
    EXPECT_NEAR(written.z, q.z, 1e-5f);
    EXPECT_NEAR(written.w, q.w, 1e-5f);
}

TEST_F(AnimatorHumanoidTest, EachIKLayersCallbackIsFollowedByASolveAndAWrite)
{
    Animator& animator = MakeHumanoid();
    ASSERT_NE(animator.GetAvatarData().skeletonBinding, nullptr) << "the human's bones are bound";
    AddIKReceiver(animator);
    // Both offsets are about 0.41 long and point to different sides of the upper arm, so a hand
    // that reached one goal cannot be taken for having reached the other.
    const Vector3f toA(-0.2f, -0.3f, 0.2f);
    const Vector3f toB(-0.25f, 0.2f, -0.25f);
    g_Reaches = {{0, toA}, {2, toB}};
    Frame(animator);

    // Layers 0 and 2 run the IK pass, layer 1 does not.
    ASSERT_EQ(g_IKCalls.size(), 2u);
    // Layer 1 sets ikPass to false, so the recorded layers jump from 0 to 2. The numbers are the
    // controller's layer indices, not a count of the IK layers.
    EXPECT_EQ(g_IKCalls[0].layer, 0);
    EXPECT_EQ(g_IKCalls[1].layer, 2);
    ASSERT_EQ(g_Targets.size(), 2u);
    const Vector3f goalA = g_Targets[0];
    const Vector3f goalB = g_Targets[1];
    EXPECT_GT(Distance(g_IKCalls[0].hand, goalA), 0.1f) << "no goal before the first callback";
    // Layer 0's goal was solved and written before layer 2 was called, layer 2's after it.
    EXPECT_LT(Distance(g_IKCalls[1].hand, goalA), 1e-3f);
    // Read after the frame, so it shows that the last layer's goal is solved and written too,
    // although no further callback follows it.
    EXPECT_LT(Distance(hand->GetPosition(), goalB), 1e-3f);
    // 2 * 0.028 = 0.056. The prop is no bone of the human, so its curve has to reach it alongside
    // the two solves.
    EXPECT_NEAR(prop->GetLocalPosition().z, Flat(0.0f, 2.0f, 1.0f, 0.1f), 1e-4f) << "generic curves still write";

    // Without goals the next frame retargets the clip's pose again and the arm hangs as before.
    const Vector3f rest = g_IKCalls[0].hand;
    g_Reaches.clear();
    g_IKCalls.clear();
    Frame(animator);
    ASSERT_EQ(g_IKCalls.size(), 2u);
    // Had the last solved pose been carried over as the start of this frame, the hand would still
    // be near goalB when layer 0 is called.
    EXPECT_LT(Distance(g_IKCalls[0].hand, rest), 1e-4f);
    EXPECT_LT(Distance(hand->GetPosition(), rest), 1e-4f);
}

TEST_F(AnimatorHumanoidTest, AHumanoidOfTwoOutputsIsEvaluatedSolvedAndCalledOncePerFrame)
{
    // Hold beside the controller writes the prop's scale only: its position stays Stand's.
    Animator& animator = MakeHumanoid();
    BlendWithWalk(animator, 1.0f, 1.0f);
    AddIKReceiver(animator);
    for (int frame = 1; frame <= 2; ++frame)
    {
        SCOPED_TRACE(frame);
        // Emptied before each frame, so the count of two belongs to that frame alone. Running the
        // IK pass once for each output would give four.
        g_IKCalls.clear();
        Frame(animator);
        ASSERT_EQ(g_IKCalls.size(), 2u);
        EXPECT_EQ(g_IKCalls[0].layer, 0);
        EXPECT_EQ(g_IKCalls[1].layer, 2);
        EXPECT_NEAR(prop->GetLocalPosition().z, Flat(0.0f, 2.0f, 1.0f, 0.1f * float(frame)), 1e-4f);
    }
    // Confirms that the blending path was taken, without which the two outputs would not have been
    // tested together.
    EXPECT_NE(animator.GetBindings().blend.scratch, nullptr);
}

TEST_F(AnimatorHumanoidTest, AnOptimisedHumanoidExposesTheRetargetedPoseOfItsBones)
{
    // The same avatar and clip with every bone and without: the hand and the head the optimised
    // Hero exposes stand where the full Hero's are.
    Animator& full = MakeHumanoid();
    // MakeHumanoid overwrites the fixture's hand, so the full Hero's is saved before the optimised
    // one is built.
    Transform* fullHand = hand;
    Transform* fullHead = full.GetGameObject().QueryTransform()->Find("Hips/Spine/Chest/UpperChest/Neck/Head");
    ASSERT_NE(fullHead, nullptr);
    Animator& optimised = MakeHumanoid(true);
    ASSERT_NE(optimised.GetAvatarData().skeletonBinding, nullptr);
    ASSERT_EQ(optimised.GetAvatarData().skeletonBinding->exposedCount, 2u);
    Transform* optimisedHead = optimised.GetGameObject().QueryTransform()->Find("Head");
    ASSERT_NE(optimisedHead, nullptr);
    const Vector3f rest = fullHand->GetPosition();
    for (int frame = 1; frame <= 2; ++frame)
    {
        SCOPED_TRACE(frame);
        Frame(full);
        Frame(optimised);
        // Local on one side and world on the other: the full Hero is never moved from the origin,
        // so its bones' world positions are also their positions relative to the Hero, which is
        // what a direct child's local position gives.
        ExpectNear(hand->GetLocalPosition(), fullHand->GetPosition(), 1e-4f);
        ExpectNear(optimisedHead->GetLocalPosition(), fullHead->GetPosition(), 1e-4f);
    }
    // The limit is on the squared distance, so it stands for a move of more than 0.001. Without
    // it, two Heroes that both stayed in their first pose would also agree.
    EXPECT_GT(SqrMagnitude(fullHand->GetPosition() - rest), 1e-6f) << "the clip moved the hand";
}
} // namespace

} // namespace AnimatorUpdateTests
