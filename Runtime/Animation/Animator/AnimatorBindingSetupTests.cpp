// An Animator on a hand-built hierarchy with a controller written by the data writer: its avatar
// data, the clip set it binds and the default values it writes back.
#include "Runtime/Animation/Animator/Animator.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/Animation/Assets/AnimationSetBindings.h"
#include "Runtime/Animation/Assets/AnimatorController.h"
#include "Runtime/Animation/Bindings/AnimatorBindOutput.h"
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/TestSupport/ScopedTemporaryDirectory.h"
#include "Tools/DataWriter/DataFolderTestWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
constexpr const char* kAssetsFile = "sharedassets0.assets";

// Idle moves the root, Hips and Spine's scale, Walk only Hips and Spine's scale.
constexpr char kBundle[] = R"({"scenes": [{"path": "Assets/Scenes/Walk.vorun", "objects": [],
 "assets": [
  {"class": "AnimationClip", "id": 2, "fields": {"m_Name": "Idle"}, "clip": {"sampleRate": 30, "loop": true,
    "curves": [{"path": "Hips", "property": "position", "keys": [
      {"time": 0, "value": [0, 1, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]},
      {"time": 1, "value": [0, 2, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]}]},
     {"path": "", "property": "position", "keys": [
      {"time": 0, "value": [0, 0, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]},
      {"time": 1, "value": [0, 0, 1], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]}]},
     {"path": "Hips/Spine", "property": "scale", "keys": [
      {"time": 0, "value": [1, 1, 1], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]},
      {"time": 1, "value": [1, 1, 1], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]}]}]}},
  {"class": "AnimationClip", "id": 3, "fields": {"m_Name": "Walk"}, "clip": {"sampleRate": 30, "loop": true,
    "curves": [{"path": "Hips", "property": "position", "keys": [
      {"time": 0, "value": [0, 1, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]},
      {"time": 2, "value": [4, 1, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]}]},
     {"path": "Hips/Spine", "property": "scale", "keys": [
      {"time": 0, "value": [1, 1, 1], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]},
      {"time": 2, "value": [1, 1, 1], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]}]}]}},
  {"class": "AnimatorController", "id": 4, "fields": {"m_Name": "Walker", "m_AnimationClips": [{"ref": 2}, {"ref": 3}]},
   "controller": {"parameters": [{"name": "Speed", "type": "float", "default": 0}],
    "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [
      {"name": "Idle", "clip": 0, "loop": true, "transitions": []},
      {"name": "Walk", "clip": 1, "loop": true, "transitions": []}]}]}}]}]})";

const AnimatorTransformBinding* BindingOf(const AnimatorBindOutput& output, const Transform& target, int32_t kind)
{
    for (uint64_t i = 0; i < output.transformBindingCount; ++i)
        if (output.transformBindings[i].target == &target && output.transformBindings[i].kind == kind)
            return &output.transformBindings[i];
    return nullptr;
}

class AnimatorBindingSetupTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        CreateAsyncReadManager();
        CreatePersistentManager();
        std::string error;
        ASSERT_TRUE(WriteDescribedDataFolder(kBundle, m_Folder.Path(), m_Written, error)) << error;
        idle = Load<AnimationClip>(2);
        walk = Load<AnimationClip>(3);
        controller = Load<AnimatorController>(4);
        ASSERT_NE(idle, nullptr);
        ASSERT_NE(walk, nullptr);
        ASSERT_NE(controller, nullptr);
    }
    void TearDown() override
    {
        GetDirectorManager().ProcessCommands();
        objects.reset();
        DestroyLoadedObjects(m_Written);
        DestroyPersistentManager();
        DestroyAsyncReadManager();
    }
    template <typename T> T* Load(int64_t localID)
    {
        return dynamic_cast<T*>(LoadWrittenObject(m_Folder.Path() + "/" + kAssetsFile, localID, m_Written));
    }

    // Hero/Hips/Spine, Hips at (0, 5, 0); an Animator on Hero with the controller, activated.
    Animator& MakeHero(bool applyRootMotion = false)
    {
        GameObject& hero = objects->MakeGameObject("Hero", false);
        GameObject& hipsObject = objects->MakeGameObject("Hips");
        GameObject& spineObject = objects->MakeGameObject("Spine");
        root = hero.QueryTransform();
        hips = hipsObject.QueryTransform();
        spine = spineObject.QueryTransform();
        EXPECT_TRUE(hips->SetParent(root));
        EXPECT_TRUE(spine->SetParent(hips));
        hips->SetLocalPosition(Vector3f(0.0f, 5.0f, 0.0f));
        Animator& animator = objects->Add<Animator>(hero);
        animator.m_Controller = controller->GetInstanceID();
        animator.m_ApplyRootMotion = applyRootMotion;
        hero.Activate();
        animator.Initialize();
        return animator;
    }

    ScopedTemporaryDirectory m_Folder;
    LoadableObjectIds m_Written;
    std::unique_ptr<RendererTestObjects> objects = std::make_unique<RendererTestObjects>();
    AnimationClip* idle = nullptr;
    AnimationClip* walk = nullptr;
    AnimatorController* controller = nullptr;
    Transform* root = nullptr;
    Transform* hips = nullptr;
    Transform* spine = nullptr;
};

TEST_F(AnimatorBindingSetupTest, OneOutputWithAControllerBindsTheControllersSet)
{
    Animator& animator = MakeHero();
    const AnimatorAvatarData& avatar = animator.GetAvatarData();
    // Without an avatar, a default one: root an identity.
    ASSERT_EQ(avatar.ready, 1);
    ASSERT_NE(avatar.ownConstant, nullptr);
    EXPECT_EQ(avatar.avatarConstant, avatar.ownConstant);
    EXPECT_EQ(avatar.avatarConstant->m_RootMotionBoneIndex, -1);
    EXPECT_FLOAT_EQ(avatar.avatarConstant->m_RootMotionBoneX.q.w, 1.0f);
    EXPECT_FLOAT_EQ(avatar.avatarConstant->m_RootMotionBoneX.s.x, 1.0f);

    const AnimatorBindings& bindings = animator.GetBindings();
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
    EXPECT_EQ(constants.valueConstant, output.layout->valueConstant);
    EXPECT_EQ(constants.defaultValues, output.layout->defaultValues);
    EXPECT_EQ(constants.avatarConstant, avatar.avatarConstant);
    EXPECT_EQ(constants.rootPositionIndex, output.rootPositionIndex);
    EXPECT_EQ(constants.hasRootTransformValues, 1);
    EXPECT_FLOAT_EQ(constants.defaultValues->m_PositionValues[hipsPosition->valueIndex].y, 5.0f);
    ASSERT_NE(avatar.workspace->m_Values, nullptr);
    EXPECT_FLOAT_EQ(avatar.workspace->m_Values->m_PositionValues[hipsPosition->valueIndex].y, 5.0f);
    EXPECT_NE(avatar.poseBuffer, nullptr);

    animator.Teardown();
    EXPECT_EQ(animator.GetBindings().bindOutput, nullptr);
    EXPECT_EQ(animator.GetAvatarData().ready, 0);
    EXPECT_EQ(animator.GetEvalConstants().valueConstant, nullptr);
}

TEST_F(AnimatorBindingSetupTest, ASecondOutputSwitchesToASetOfItsOwnBuiltFromTheOutputsClips)
{
    Animator& animator = MakeHero();
    PlayableGraph* graph = animator.GetGraphHandle().Resolve();
    ASSERT_NE(graph, nullptr);
    auto* clipPlayable = VORUN_NEW(AnimationClipPlayable, kMemDirector)();
    graph->AddPlayable(clipPlayable);
    clipPlayable->SetClip(walk);
    AnimationPlayableOutput* second = CreateAnimatorOutput(*graph, "Second");
    ASSERT_TRUE(second->SetSourcePlayable(clipPlayable));

    animator.AddOutput(*second);
    EXPECT_EQ(animator.GetBindings().bindOutput, nullptr) << "attaching clears the bindings";
    animator.Rebind();
    animator.BindPlayables();
    ASSERT_EQ(animator.GetClips().size(), 1u);
    EXPECT_EQ(animator.GetClips()[0], walk->GetInstanceID());
    const AnimatorBindings& bindings = animator.GetBindings();
    EXPECT_TRUE(bindings.ownsSet);
    ASSERT_NE(bindings.set, nullptr);
    EXPECT_NE(bindings.set, controller->GetAnimationSetBindings());
    ASSERT_NE(bindings.bindOutput, nullptr);
    EXPECT_NE(BindingOf(*bindings.bindOutput, *hips, kBindPosition), nullptr);
    EXPECT_EQ(BindingOf(*bindings.bindOutput, *root, kBindPosition), nullptr) << "Walk leaves the root alone";
    EXPECT_EQ(animator.GetClipsLink().GetLinkCount(), 1u);
    EXPECT_EQ(clipPlayable->bound, 1);

    animator.ClearBindings();
    EXPECT_EQ(clipPlayable->bound, 0);
    EXPECT_EQ(animator.GetClipsLink().GetLinkCount(), 0u);
    EXPECT_TRUE(animator.GetClips().empty());
}

TEST_F(AnimatorBindingSetupTest, DefaultValuesReturnTheSceneAndRootMotionKeepsTheAnimatorsTransform)
{
    for (const bool applyRootMotion : {false, true})
    {
        SCOPED_TRACE(applyRootMotion);
        Animator& animator = MakeHero(applyRootMotion);
        // Root motion is computed for a generic rig without root motion bone only when asked for.
        EXPECT_EQ(animator.GetBindings().rootMotion, applyRootMotion ? 1 : 0);
        EXPECT_EQ(animator.GetEvalConstants().rootTransformFlag, applyRootMotion ? 1 : 0);
        hips->SetLocalPosition(Vector3f(3.0f, 3.0f, 3.0f));
        root->SetLocalPosition(Vector3f(7.0f, 0.0f, 0.0f));
        animator.WriteDefaultValues();
        EXPECT_FLOAT_EQ(hips->GetLocalPosition().x, 0.0f);
        EXPECT_FLOAT_EQ(hips->GetLocalPosition().y, 5.0f);
        EXPECT_FLOAT_EQ(root->GetLocalPosition().x, applyRootMotion ? 7.0f : 0.0f);
    }
}

TEST_F(AnimatorBindingSetupTest, WithoutAvatarOrOwnHierarchyThereAreNoAvatarData)
{
    GameObject& hero = objects->MakeGameObject("Hero", false);
    Animator& animator = objects->Add<Animator>(hero);
    animator.m_HasTransformHierarchy = false;
    animator.m_Controller = controller->GetInstanceID();
    hero.Activate();
    animator.Initialize();
    EXPECT_EQ(animator.GetAvatarData().ready, 0);
    EXPECT_EQ(animator.GetAvatarData().avatarConstant, nullptr);
    EXPECT_EQ(animator.GetAvatarDataForSkinning(), nullptr);
    EXPECT_EQ(animator.GetBindings().bindOutput, nullptr);
}
} // namespace
