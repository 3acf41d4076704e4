// A bundle written by the data writer, loaded by the player's persistent manager: a looping clip
// of three bones with an event, the generic avatar of those bones and a two-state controller
// playing the clip, whose set bindings are built as it loads.
#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/Animation/Assets/AnimationEventDelivery.h"
#include "Runtime/Animation/Assets/AnimationEventTestFixture.h"
#include "Runtime/Animation/Assets/AnimationSetBindings.h"
#include "Runtime/Animation/Assets/AnimatorController.h"
#include "Runtime/Animation/Assets/Avatar.h"
#include "Runtime/Animation/Vintral/ClipSampling.h"
#include "Runtime/Animation/Vintral/RecordingAllocator.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/CRC32.h"
#include "Tools/DataWriter/DataFolderTestWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr const char* kAssetsFile = "sharedassets0.assets";

const char* const kBundle = R"({"scenes": [{"path": "Assets/Scenes/Walk.vorun", "objects": [], "assets": [
  {"class": "AnimationClip", "id": 2, "fields": {"m_Name": "Walk"}, "clip": {"sampleRate": 30, "loop": true,
    "curves": [
      {"path": "Hips", "property": "position", "keys": [
        {"time": 0, "value": [0, 1, 0], "inTangent": [0, 0, 0], "outTangent": [2, 0, 0]},
        {"time": 1, "value": [1.5, 1, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]}]},
      {"path": "Hips/Spine", "property": "rotation", "keys": [
        {"time": 0, "value": [0, 0, 0, 1], "inTangent": [0, 0, 0, 0], "outTangent": [0, 0.5, 0, 0]},
        {"time": 1, "value": [0, 0.3826834, 0, 0.9238795], "inTangent": [0, 0.2, 0, -0.1], "outTangent": [0, 0, 0, 0]}]},
      {"path": "Hips/Spine/Head", "property": "scale", "keys": [
        {"time": 0, "value": [1, 1, 1], "inTangent": [0, 0, 0], "outTangent": [0.5, 0, 0]},
        {"time": 1, "value": [2, 1, 1], "inTangent": [1, 0, 0], "outTangent": [0, 0, 0]}]}],
    "events": [{"time": 0.5, "function": "OnFloat", "float": 1.5}]}},
  {"class": "Avatar", "id": 3, "fields": {"m_Name": "Rig"}, "avatar": {"bones": [
    {"path": "Hips", "position": [0, 1, 0]}, {"path": "Hips/Spine", "position": [0, 0.4, 0]},
    {"path": "Hips/Spine/Head", "position": [0, 0.5, 0]}]}},
  {"class": "AnimatorController", "id": 4, "fields": {"m_Name": "Walker", "m_AnimationClips": [{"ref": 2}]},
   "controller": {"parameters": [{"name": "Speed", "type": "float"}],
    "layers": [{"name": "Base Layer", "states": [
      {"name": "Idle", "clip": 0, "loop": true, "transitions": [
        {"to": "Walk", "duration": 0.25, "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.1}]}]},
      {"name": "Walk", "clip": 0, "speed": 2, "transitions": [
        {"to": "Idle", "duration": 0.25, "conditions": [{"parameter": "Speed", "mode": "less", "threshold": 0.1}]}]}]}]}}]}]})";

uint32_t Hash(const char* text) { return CRC32(text, std::strlen(text)); }

// The Hermite segment from (t0, v0, out-tangent m0) to (t1, v1, in-tangent m1) at t.
float Hermite(float t0, float v0, float m0, float t1, float v1, float m1, float t)
{
    const float dt = t1 - t0;
    const float s = (t - t0) / dt;
    const float s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * v0 + (s3 - 2 * s2 + s) * dt * m0 + (-2 * s3 + 3 * s2) * v1 + (s3 - s2) * dt * m1;
}

class AnimationAssetsEndToEndTest : public AnimationEventDeliveryTest
{
  protected:
    void SetUp() override
    {
        AnimationEventDeliveryTest::SetUp();
        CreateAsyncReadManager();
        CreatePersistentManager();
        std::string error;
        ASSERT_TRUE(WriteDescribedDataFolder(kBundle, m_Folder.Path(), m_Written, error)) << error;
    }
    void TearDown() override
    {
        DestroyLoadedObjects(m_Written);
        DestroyPersistentManager();
        DestroyAsyncReadManager();
        AnimationEventDeliveryTest::TearDown();
    }
    template <typename T> T* Load(int64_t localID)
    {
        const std::string path = m_Folder.Path() + "/" + kAssetsFile;
        m_Written.emplace_back(path, localID);
        return dynamic_cast<T*>(
            ResolvePPtr(GetPersistentManager()->InstanceIDForPathAndLocalID(path.c_str(), localID)));
    }

    ScopedTemporaryDirectory m_Folder;
    LoadableObjectIds m_Written;
};

TEST_F(AnimationAssetsEndToEndTest, TheWrittenClipAvatarAndControllerWorkTogetherInThePlayer)
{
    AnimatorController* controller = Load<AnimatorController>(4);
    ASSERT_NE(controller, nullptr);
    Avatar* avatar = Load<Avatar>(3);
    ASSERT_NE(avatar, nullptr);
    AnimationClip* clip = Load<AnimationClip>(2);
    ASSERT_NE(clip, nullptr);

    // The controller's set bindings, built as it loaded: one animated slot per bone property,
    // each path a node of the avatar's hierarchy.
    const AnimationSetBindings* bindings = controller->GetAnimationSetBindings();
    ASSERT_NE(bindings, nullptr);
    ASSERT_NE(controller->GetControllerConstant(), nullptr);
    EXPECT_EQ(controller->GetStringForHash(Hash("Base Layer.Walk")), std::string("Base Layer.Walk"));
    ASSERT_EQ(bindings->m_TransformBindingCount, 3u);
    EXPECT_EQ(bindings->m_AnimatedTransformCount, 3);
    std::vector<std::pair<uint32_t, uint32_t>> slots;
    const vintral::Skeleton& skeleton = *avatar->GetAvatarConstant()->m_AvatarSkeleton;
    for (uint64_t i = 0; i < bindings->m_TransformBindingCount; ++i)
    {
        slots.emplace_back(bindings->m_TransformBindings[i].path, bindings->m_TransformBindings[i].attribute);
        EXPECT_GE(vintral::FindNodeById(skeleton, bindings->m_TransformBindings[i].path), 1);
    }
    std::sort(slots.begin(), slots.end());
    std::vector<std::pair<uint32_t, uint32_t>> expected = {{Hash("Hips"), kBindPosition},
                                                           {Hash("Hips/Spine"), kBindQuaternionRotation},
                                                           {Hash("Hips/Spine/Head"), kBindScale}};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(slots, expected);
    ASSERT_EQ(bindings->m_ClipSet->m_Count, 1u);
    EXPECT_EQ(bindings->m_ClipSet->m_Entries[0].m_Clip, clip->GetRuntimeAsset());
    EXPECT_EQ(bindings->m_FloatBindingCount, 0u);

    // The loaded clip samples the Hermite keys.
    const vintral::ClipMuscleConstant* constant = clip->GetRuntimeAsset();
    ASSERT_NE(constant, nullptr);
    vintral::memory::RecordingAllocator allocator;
    const vintral::Clip& curves = *constant->m_Clip;
    vintral::ClipCursor* cursor = vintral::CreateClipCursor(curves, vintral::ClipCurveCount(curves), allocator);
    vintral::ClipSampleBuffer* output = vintral::CreateClipSampleBuffer(curves, allocator);
    vintral::SampleClipCurves(curves, 0.25f, *cursor, *output);
    const float* v = output->m_Values;
    EXPECT_NEAR(v[0], Hermite(0, 0, 2, 1, 1.5f, 0, 0.25f), 1e-5f);
    EXPECT_NEAR(v[1], 1.0f, 1e-5f);
    EXPECT_NEAR(v[4], Hermite(0, 0, 0.5f, 1, 0.3826834f, 0.2f, 0.25f), 1e-5f);
    EXPECT_NEAR(v[6], Hermite(0, 1, 0, 1, 0.9238795f, -0.1f, 0.25f), 1e-5f);
    EXPECT_NEAR(v[7], Hermite(0, 1, 0.5f, 1, 2, 1, 0.25f), 1e-5f);
    vintral::DestroyClipSampleBuffer(output, allocator);
    vintral::DestroyClipCursor(cursor, allocator);

    // Its event reaches a script behaviour once per loop the window passes.
    GameObject& gameObject = MakeGameObject(true);
    AddEventScript(gameObject);
    AnimationClipEventWindow window;
    window.from = 0.4f;
    window.to = 2.6f;
    ScriptCalls().clear();
    clip->FireAnimationEvents(window, &FireAnimationEvent, &gameObject.GetComponentAtIndex(0));
    EXPECT_EQ(ScriptCalls(), (std::vector<std::string>{"float 1.500000", "float 1.500000", "float 1.500000"}));
}
} // namespace
