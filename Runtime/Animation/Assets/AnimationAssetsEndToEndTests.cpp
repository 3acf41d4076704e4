// A bundle written by the data writer, loaded by the player's persistent manager: a looping clip
// of three bones with an event, the generic avatar of those bones and a two-state controller
// playing the clip, whose set bindings are built as it loads.
#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/Animation/Assets/AnimationClipTestSupport.h"
#include "Runtime/Animation/Assets/AnimationEventDelivery.h"
#include "Runtime/Animation/Assets/AnimationEventTestFixture.h"
#include "Runtime/Animation/Assets/AnimationSetBindings.h"
#include "Runtime/Animation/Assets/AnimatorController.h"
#include "Runtime/Animation/Assets/Avatar.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/CRC32.h"
#include "Tools/DataWriter/AnimationAssetsTestBundle.h"
#include "Tools/DataWriter/TestSupport/DataFolderTestWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr const char* kAssetsFile = "sharedassets0.assets";

// CRC32 of the text without its terminating zero. The bindings and the skeleton nodes identify a
// bone by this hash of its path, such as "Hips/Spine".
uint32_t Hash(const char* text) { return CRC32(text, std::strlen(text)); }

// Writes the bundle into a temporary folder of its own for each test and brings up the managers
// needed to load from it.
class AnimationAssetsEndToEndTest : public AnimationEventDeliveryTest
{
  protected:
    void SetUp() override
    {
        AnimationEventDeliveryTest::SetUp();
        CreateAsyncReadManager();
        CreatePersistentManager();
        std::string error;
        ASSERT_TRUE(WriteDescribedDataFolder(kAnimationAssetsBundle, m_Folder.Path(), m_Written, error)) << error;
    }
    void TearDown() override
    {
        // The loaded objects go first, while the persistent manager that loaded them still exists;
        // the managers then go in the reverse order of their creation.
        DestroyLoadedObjects(m_Written);
        DestroyPersistentManager();
        DestroyAsyncReadManager();
        AnimationEventDeliveryTest::TearDown();
    }
    // Loads an object of the written file by its local ID. The result is null if the object has
    // another type, which is why the tests assert on it.
    template <typename T> T* Load(int64_t localID)
    {
        return dynamic_cast<T*>(LoadWrittenObject(m_Folder.Path() + "/" + kAssetsFile, localID, m_Written));
    }

    ScopedTemporaryDirectory m_Folder;
    LoadableObjectIds m_Written;
};

TEST_F(AnimationAssetsEndToEndTest, TheWrittenClipAvatarAndControllerWorkTogetherInThePlayer)
{
    // The local IDs are those the bundle gives its objects: 2 is the clip, 3 the avatar, 4 the
    // controller and 10 the rig's game object.
    AnimatorController* controller = Load<AnimatorController>(4);
    ASSERT_NE(controller, nullptr);
    Avatar* avatar = Load<Avatar>(3);
    ASSERT_NE(avatar, nullptr);
    AnimationClip* clip = Load<AnimationClip>(2);
    ASSERT_NE(clip, nullptr);

    // The written hierarchy below the rig, by path.
    GameObject* rig = Load<GameObject>(10);
    ASSERT_NE(rig, nullptr);
    std::vector<uint32_t> hierarchy;
    ASSERT_NE(rig->QueryTransform(), nullptr);
    // The rig starts with an empty path and is not added itself, so paths begin at its children:
    // "Hips", not the rig's name followed by "Hips".
    std::vector<std::pair<Transform*, std::string>> open = {{rig->QueryTransform(), ""}};
    while (!open.empty())
    {
        // Copied rather than bound by reference, since pop_back destroys the entry while its path
        // is still needed for the children.
        const auto [transform, path] = open.back();
        open.pop_back();
        for (size_t c = 0; c < transform->GetChildCount(); ++c)
        {
            Transform& child = transform->GetChild(c);
            const std::string childPath = (path.empty() ? "" : path + "/") + child.GetGameObject().GetName();
            hierarchy.push_back(Hash(childPath.c_str()));
            open.emplace_back(&child, childPath);
        }
    }
    // The binary search further down needs sorted hashes; the order in which the walk found them
    // doesn't matter.
    std::sort(hierarchy.begin(), hierarchy.end());
    // These objects came in with the rig and not through Load, so they are listed by hand for
    // TearDown to destroy.
    for (int64_t id : {11, 12, 13, 14, 15, 16, 17})
        m_Written.emplace_back(m_Folder.Path() + "/" + kAssetsFile, id);

    // The controller's set bindings, built as it loaded: one animated slot per bone property,
    // each path a transform of the written hierarchy and a node of the avatar's skeleton.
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
        // At least 1 and not 0, because node 0 is the skeleton's root, which stands for the rig
        // itself. The same root accounts for the minus one in the size check below.
        EXPECT_GE(vintral::FindNodeById(skeleton, bindings->m_TransformBindings[i].path), 1);
        EXPECT_TRUE(std::binary_search(hierarchy.begin(), hierarchy.end(), bindings->m_TransformBindings[i].path));
    }
    // Both lists are sorted before they are compared, so the test doesn't depend on the order in
    // which the controller stores its bindings.
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(hierarchy.size(), skeleton.m_Count - 1) << "the avatar's bones are the rig's transforms";
    std::vector<std::pair<uint32_t, uint32_t>> expected = {{Hash("Hips"), kBindPosition},
                                                           {Hash("Hips/Spine"), kBindQuaternionRotation},
                                                           {Hash("Hips/Spine/Head"), kBindScale}};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(slots, expected);
    ASSERT_EQ(bindings->m_ClipSet->m_Count, 1u);
    // The same runtime asset, not an equal one: the controller's reference and the test's own Load
    // must lead to a single clip.
    EXPECT_EQ(bindings->m_ClipSet->m_Entries[0].m_Clip, clip->GetRuntimeAsset());
    EXPECT_EQ(bindings->m_FloatBindingCount, 0u);

    // The loaded clip samples the Hermite keys.
    ASSERT_NE(clip->GetRuntimeAsset(), nullptr);
    const std::vector<float> v = SampleClipValues(*clip->GetRuntimeAsset(), 0.25f);
    // Three position values, four of the rotation and three of the scale. So v[0] is position x,
    // v[4] and v[6] are the rotation's y and w, and v[7] is scale x.
    ASSERT_EQ(v.size(), 10u);
    EXPECT_NEAR(v[0], HermiteAt(0, 0, 2, 1, 1.5f, 0, 0.25f), 1e-5f);
    EXPECT_NEAR(v[1], 1.0f, 1e-5f);
    EXPECT_NEAR(v[4], HermiteAt(0, 0, 0.5f, 1, 0.3826834f, 0.2f, 0.25f), 1e-5f);
    EXPECT_NEAR(v[6], HermiteAt(0, 1, 0, 1, 0.9238795f, -0.1f, 0.25f), 1e-5f);
    EXPECT_NEAR(v[7], HermiteAt(0, 1, 0.5f, 1, 2, 1, 0.25f), 1e-5f);
    EXPECT_NEAR(v[8], 1.0f, 1e-5f);

    // Its event reaches a script behaviour once per loop the window passes.
    GameObject& gameObject = MakeGameObject(true);
    AddEventScript(gameObject);
    AnimationClipEventWindow window;
    // The window starts in the first loop and ends in the third, so the event is passed three
    // times, each with the same float argument.
    window.from = 0.4f;
    window.to = 2.6f;
    ScriptCalls().clear();
    clip->FireAnimationEvents(window, &FireAnimationEvent, &gameObject.GetComponentAtIndex(0));
    EXPECT_EQ(ScriptCalls(), (std::vector<std::string>{"float 1.500000", "float 1.500000", "float 1.500000"}));
}
// The clip the controller loads as its dependency is freed with the objects the test loaded.
TEST_F(AnimationAssetsEndToEndTest, AClipLoadedOnlyForItsControllerIsFreedWithTheLoadedObjects)
{
    ASSERT_NE(Load<AnimatorController>(4), nullptr);
    const std::string path = m_Folder.Path() + "/" + kAssetsFile;
    // The clip is followed by its ID and not by a pointer, so it can be looked up after the
    // destruction without touching freed memory.
    const InstanceID clip = GetPersistentManager()->InstanceIDForPathAndLocalID(path.c_str(), 2);
    ASSERT_NE(dynamic_cast<AnimationClip*>(LookUpRegistered(clip)), nullptr) << "loaded with the controller";
    DestroyLoadedObjects(m_Written);
    EXPECT_EQ(LookUpRegistered(clip), nullptr);
}
} // namespace
