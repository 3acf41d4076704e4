// An Animator on a hand-built hierarchy with a controller written by the data writer: its avatar
// data, the clip set it binds and the default values it writes back.
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorWrittenHeroFixture.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/Animation/Assets/AnimationSetBindings.h"
#include "Runtime/Animation/Assets/AnimatorController.h"
#include "Runtime/Animation/Assets/Avatar.h"
#include "Runtime/Animation/Bindings/AnimatorBindOutput.h"
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Vintral/AvatarConstant.h"
#include "Runtime/Animation/Vintral/RuntimeStateRecords.h"
#include "Runtime/Animation/Vintral/VintralAllocator.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/TestSupport/TrackedLabel.h"
#include "Runtime/Utilities/CRC32.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Linear search for the first binding that matches both the target transform and the kind. Null
// means no such binding, which the tests use both to demand a binding and to prove that one is
// absent. The result points into the output's own array, so it must not be used once that bind
// output is gone.
const AnimatorTransformBinding* BindingOf(const AnimatorBindOutput& output, const Transform& target, int32_t kind)
{
    for (uint64_t i = 0; i < output.transformBindingCount; ++i)
        if (output.transformBindings[i].target == &target && output.transformBindings[i].kind == kind)
            return &output.transformBindings[i];
    return nullptr;
}

class AnimatorBindingSetupTest : public WrittenHeroTest
{
};

// Covers the simple path: one output played by a controller, with no avatar assigned. The checks
// follow the data from avatar data to bindings to evaluation constants, then confirm that teardown
// clears all three.
TEST_F(AnimatorBindingSetupTest, OneOutputWithAControllerBindsTheControllersSet)
{
    Animator& animator = MakeHero();
    const AnimatorAvatarData& avatar = animator.GetAvatarData();
    // Without an avatar, a default one: root an identity.
    ASSERT_EQ(avatar.ready, 1);
    // ownConstant is the constant the Animator built for itself, avatarConstant the one in use.
    // They are the same here because no avatar supplies one; with an avatar, ownConstant stays
    // null.
    ASSERT_NE(avatar.ownConstant, nullptr);
    EXPECT_EQ(avatar.avatarConstant, avatar.ownConstant);
    EXPECT_EQ(avatar.avatarConstant->m_RootMotionBoneIndex, -1);
    EXPECT_FLOAT_EQ(avatar.avatarConstant->m_RootMotionBoneX.q.w, 1.0f);
    EXPECT_FLOAT_EQ(avatar.avatarConstant->m_RootMotionBoneX.s.x, 1.0f);

    const AnimatorBindings& bindings = animator.GetBindings();
    // Compares pointers, not contents: with one controller output the Animator borrows the
    // controller's set. ownsSet must then be false, since it tells whose set this is.
    EXPECT_EQ(bindings.set, controller->GetAnimationSetBindings());
    EXPECT_FALSE(bindings.ownsSet);
    ASSERT_NE(bindings.bindOutput, nullptr);
    const AnimatorBindOutput& output = *bindings.bindOutput;
    const AnimatorTransformBinding* hipsPosition = BindingOf(output, *hips, kBindPosition);
    ASSERT_NE(hipsPosition, nullptr);
    EXPECT_NE(BindingOf(output, *root, kBindPosition), nullptr);
    EXPECT_NE(BindingOf(output, *spine, kBindScale), nullptr);
    EXPECT_GE(output.rootPositionIndex, 0);

    // The constants follow the bind output; the defaults are the scene's values.
    const AnimationEvalConstants& constants = animator.GetEvalConstants();
    // The constants alias the bind output's layout instead of copying it, hence the pointer
    // comparisons. Whatever drops the bind output must therefore also clear or refill the
    // constants, as the end of this test checks for teardown.
    EXPECT_EQ(constants.valueConstant, output.layout->valueConstant);
    EXPECT_EQ(constants.defaultValues, output.layout->defaultValues);
    EXPECT_EQ(constants.avatarConstant, avatar.avatarConstant);
    EXPECT_EQ(constants.bindOutput, &output);
    EXPECT_EQ(constants.transformIndexMap, output.layout->transformIndex);
    EXPECT_EQ(constants.animator, &animator);
    EXPECT_EQ(constants.genericBindings, animator.GetBindings().set->m_FloatBindings);
    EXPECT_EQ(constants.rootPositionIndex, output.rootPositionIndex);
    EXPECT_EQ(constants.hasRootTransformValues, 1);
    // valueIndex is the slot of a binding in the position values, so the hips' scene height of 5
    // is read through hipsPosition->valueIndex. The workspace is checked through the same index
    // below, because it must start from the defaults.
    EXPECT_FLOAT_EQ(constants.defaultValues->m_PositionValues[hipsPosition->valueIndex].y, 5.0f);
    ASSERT_NE(avatar.workspace->m_Values, nullptr);
    EXPECT_FLOAT_EQ(avatar.workspace->m_Values->m_PositionValues[hipsPosition->valueIndex].y, 5.0f);
    EXPECT_NE(avatar.poseBuffer, nullptr);

    // From here on output and hipsPosition refer to a bind output the Animator has let go, so the
    // remaining checks read everything again through the getters.
    animator.Teardown();
    EXPECT_EQ(animator.GetBindings().bindOutput, nullptr);
    EXPECT_EQ(animator.GetAvatarData().ready, 0);
    EXPECT_EQ(animator.GetEvalConstants().valueConstant, nullptr);
}

// Covers the change from a borrowed set to an owned one when a second output brings a clip from
// outside the controller, and the links that ClearBindings has to undo.
TEST_F(AnimatorBindingSetupTest, ASecondOutputSwitchesToASetOfItsOwnBuiltFromTheOutputsClips)
{
    Animator& animator = MakeHero();
    PlayableGraph* graph = animator.GetGraphHandle().Resolve();
    ASSERT_NE(graph, nullptr);
    // The playable is added to the graph before it becomes a source, and the output gets its
    // source before AddOutput, so the clip can already be reached when the Animator collects
    // clips.
    auto* clipPlayable = VORUN_NEW(AnimationClipPlayable, kMemDirector)();
    graph->AddPlayable(clipPlayable);
    clipPlayable->SetClip(walk);
    AnimationPlayableOutput* second = CreateAnimatorOutput(*graph, "Second");
    ASSERT_TRUE(second->SetSourcePlayable(clipPlayable));

    // Attaching only invalidates. The bindings stay null until Rebind makes them again, and
    // BindPlayables then binds the playables to the result.
    animator.AddOutput(*second);
    EXPECT_EQ(animator.GetBindings().bindOutput, nullptr) << "attaching clears the bindings";
    animator.Rebind();
    animator.BindPlayables();
    // The controller's clips, then the second output's.
    ASSERT_EQ(animator.GetClips().size(), 3u);
    // The list keeps output order and duplicates: idle and walk come from the controller, then
    // walk again from the second output, giving three entries for two distinct clips.
    EXPECT_EQ(animator.GetClips()[0], idle->GetInstanceID());
    EXPECT_EQ(animator.GetClips()[1], walk->GetInstanceID());
    EXPECT_EQ(animator.GetClips()[2], walk->GetInstanceID());
    const AnimatorBindings& bindings = animator.GetBindings();
    // The set now has to cover both outputs, so it differs from the controller's and the Animator
    // is its owner.
    EXPECT_TRUE(bindings.ownsSet);
    ASSERT_NE(bindings.set, nullptr);
    EXPECT_NE(bindings.set, controller->GetAnimationSetBindings());
    ASSERT_NE(bindings.bindOutput, nullptr);
    EXPECT_NE(BindingOf(*bindings.bindOutput, *hips, kBindPosition), nullptr);
    EXPECT_NE(BindingOf(*bindings.bindOutput, *root, kBindPosition), nullptr) << "Idle moves the root";
    // Walk is linked once per list entry, so 3 clip links plus 1 for the controller make 4.
    EXPECT_EQ(animator.GetClipsLink().GetLinkCount(), 4u) << "three clips and the controller of the first output";
    // Taken before clearing, so the later check asks for a drop of exactly one and does not depend
    // on how many other users the controller has.
    const size_t controllerUsers = controller->GetUsers().GetLinkCount();
    AnimatorControllerPlayable* controllerPlayable = animator.GetControllerPlayable();
    ASSERT_NE(controllerPlayable, nullptr);
    EXPECT_EQ(controllerPlayable->bound, 1);
    EXPECT_EQ(clipPlayable->bound, 1);

    // Clearing must reach outwards too: both playables lose their bound flag and the controller
    // loses this Animator as a user. Otherwise they would keep referring to bindings that no
    // longer exist.
    animator.ClearBindings();
    EXPECT_EQ(controllerPlayable->bound, 0);
    EXPECT_EQ(clipPlayable->bound, 0);
    EXPECT_EQ(animator.GetClipsLink().GetLinkCount(), 0u);
    EXPECT_EQ(controller->GetUsers().GetLinkCount(), controllerUsers - 1) << "both sides of the link go";
    EXPECT_TRUE(animator.GetClips().empty());
}

// Runs the same write with root motion off and on. Only the Animator's own transform may differ
// between the two passes; the hips go back to their scene position in both.
TEST_F(AnimatorBindingSetupTest, DefaultValuesReturnTheSceneAndRootMotionKeepsTheAnimatorsTransform)
{
    for (const bool applyRootMotion : {false, true})
    {
        // Adds the flag's value to a failure message, since both passes share the same lines.
        SCOPED_TRACE(applyRootMotion);
        Animator& animator = MakeHero(applyRootMotion);
        // Root motion is computed for a generic rig without root motion bone only when asked for.
        EXPECT_EQ(animator.GetBindings().rootMotion, applyRootMotion ? 1 : 0);
        EXPECT_EQ(animator.GetEvalConstants().rootTransformFlag, applyRootMotion ? 1 : 0);
        // Moves both transforms off their defaults so that the write can be seen. The hips go from
        // (3, 3, 3) back to x 0 and y 5; the root's x goes from 7 to 0, or stays 7 with root
        // motion.
        hips->SetLocalPosition(Vector3f(3.0f, 3.0f, 3.0f));
        root->SetLocalPosition(Vector3f(7.0f, 0.0f, 0.0f));
        animator.WriteDefaultValues();
        EXPECT_FLOAT_EQ(hips->GetLocalPosition().x, 0.0f);
        EXPECT_FLOAT_EQ(hips->GetLocalPosition().y, 5.0f);
        EXPECT_FLOAT_EQ(root->GetLocalPosition().x, applyRootMotion ? 7.0f : 0.0f);
    }
}

// The counterpart of the default avatar case: with no avatar and m_HasTransformHierarchy false, no
// default constant is built either.
TEST_F(AnimatorBindingSetupTest, WithoutAvatarOrOwnHierarchyThereAreNoAvatarData)
{
    // Created inactive so that the fields below are set before Activate and Initialize run.
    GameObject& hero = objects->MakeGameObject("Hero", false);
    Animator& animator = objects->Add<Animator>(hero);
    animator.m_HasTransformHierarchy = false;
    animator.m_Controller = controller->GetInstanceID();
    hero.Activate();
    animator.Initialize();
    EXPECT_EQ(animator.GetAvatarData().ready, 0);
    EXPECT_EQ(animator.GetAvatarData().avatarConstant, nullptr);
    EXPECT_EQ(animator.GetAvatarDataForSkinning(), nullptr);
    // A controller alone is not enough: without avatar data no bind output is made.
    EXPECT_EQ(animator.GetBindings().bindOutput, nullptr);
}
TEST_F(AnimatorBindingSetupTest, AnAvatarWhoseSkeletonStartsBelowTheAnimatorBindsFromThere)
{
    // The skeleton names Spine as the child of its root: the root is Hips.
    Avatar& avatar = objects->MakeObject<Avatar>();
    // The constant, the skeleton and its pose all come from the avatar's own allocator, so they
    // share the avatar's lifetime and the test frees none of them.
    vintral::memory::ChainedAllocator& blob = avatar.GetAvatarAllocator();
    auto* constant = vintral::NewBlobRecord<vintral::AvatarConstant>(blob);
    vintral::Skeleton* skeleton = vintral::MakeSkeleton(2, 0, blob);
    // A parent of -1 marks the root; node 1 hangs below node 0.
    skeleton->m_Node[0].m_ParentId = -1;
    skeleton->m_Node[1].m_ParentId = 0;
    skeleton->m_ID[0] = 0;
    // The ID is the CRC32 of the path below the skeleton's root, with 5 as the length of "Spine".
    // It is not "Hips/Spine", which is what makes Hips the starting point.
    skeleton->m_ID[1] = CRC32("Spine", 5);
    constant->m_AvatarSkeleton.Set(skeleton);
    constant->m_AvatarSkeletonPose.Set(vintral::NewSkeletonPose(*skeleton, blob));
    avatar.SetAvatarConstant(constant, 0, {});
    ASSERT_NE(avatar.GetAvatarConstant(), nullptr);

    // Builds Hero > Hips > Spine. Of these only Hips has a child called Spine, so the skeleton's
    // root can match Hips but not Hero.
    GameObject& hero = objects->MakeGameObject("Hero", false);
    GameObject& hipsObject = objects->MakeGameObject("Hips");
    GameObject& spineObject = objects->MakeGameObject("Spine");
    ASSERT_TRUE(hipsObject.QueryTransform()->SetParent(hero.QueryTransform()));
    ASSERT_TRUE(spineObject.QueryTransform()->SetParent(hipsObject.QueryTransform()));
    Animator& animator = objects->Add<Animator>(hero);
    animator.m_Avatar = avatar.GetInstanceID();
    animator.m_Controller = controller->GetInstanceID();
    hero.Activate();
    animator.Initialize();
    EXPECT_EQ(animator.GetAvatarRoot(), hipsObject.QueryTransform());
    EXPECT_EQ(animator.GetAvatarData().avatarConstant, avatar.GetAvatarConstant());
    EXPECT_EQ(animator.GetAvatarData().ownConstant, nullptr);
    // Paths start at Hips: the root's curves move Hips, "Hips/Spine" names nothing.
    const AnimatorBindOutput* output = animator.GetBindings().bindOutput;
    ASSERT_NE(output, nullptr);
    const AnimatorTransformBinding* rootPosition = BindingOf(*output, *hipsObject.QueryTransform(), kBindPosition);
    ASSERT_NE(rootPosition, nullptr);
    // The curves written for the root now land on Hips, and the bind output's root position index
    // names that same slot.
    EXPECT_EQ(rootPosition->valueIndex, output->rootPositionIndex);
    // Seen from Hips, the spine's path is "Spine", so a curve addressed to "Hips/Spine" finds no
    // transform. Hero lies above the avatar's root and therefore gets no binding at all.
    EXPECT_EQ(BindingOf(*output, *spineObject.QueryTransform(), kBindScale), nullptr);
    EXPECT_EQ(BindingOf(*output, *hero.QueryTransform(), kBindPosition), nullptr);
    EXPECT_EQ(animator.GetAvatarDataForSkinning(), avatar.GetAvatarConstant());
}
// The evaluation records of a default avatar constant, made as the Animator makes them, all go
// back to the allocator; null does nothing.
TEST(AnimatorEvaluationData, DestroyingItFreesEveryRecordTheRuntimeBuilt)
{
    // Counts the blocks still allocated through this label, which lets the test detect a leaked
    // record.
    TrackedLabel label;
    vintral::memory::VintralAllocator allocator(label);
    DestroyAnimatorEvaluationData(nullptr, allocator);

    AnimatorAvatarData data;
    data.ownConstant = vintral::BuildRuntimeAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1,
                                                           vintral::IdentityXformW1(), allocator);
    ASSERT_NE(data.ownConstant, nullptr);
    // Both fields point at one record, as for an Animator without an avatar. Destruction has to
    // free it once and still null both.
    data.avatarConstant = data.ownConstant;
    data.state = vintral::CreateAvatarRuntimeState(allocator);
    data.input = vintral::CreateAvatarEvalInput(allocator);
    // The human poses and the workspace are created from the constant, so it has to exist before
    // them.
    data.humanPoses = vintral::CreateHumanWorkPoses(*data.ownConstant, allocator);
    data.workspace = vintral::CreateAvatarEvalOutput(*data.ownConstant, false, allocator);
    data.ready = 1;
    // Makes sure something was allocated; otherwise the zero expected after destruction would
    // prove nothing.
    ASSERT_GT(label.live_blocks(), 0);

    // The struct itself lives on the stack, so only the records it points to are freed. Its
    // pointers and the ready flag are reset, leaving it in the state of an Animator without avatar
    // data.
    DestroyAnimatorEvaluationData(&data, allocator);
    EXPECT_EQ(label.live_blocks(), 0);
    EXPECT_EQ(data.ownConstant, nullptr);
    EXPECT_EQ(data.avatarConstant, nullptr);
    EXPECT_EQ(data.workspace, nullptr);
    EXPECT_EQ(data.ready, 0);
}
} // namespace
