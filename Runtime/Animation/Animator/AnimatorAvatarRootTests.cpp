#include "Runtime/Animation/Animator/AnimatorAvatarRoot.h"

#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/Skeleton.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"
#include "Runtime/Utilities/CRC32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
uint32_t Hash(const char* text) { return CRC32(text, std::strlen(text)); }

// A skeleton of nodes given by their paths from the root; the parent of "A/B" is "A", of "A"
// the root.
class SkeletonOfPaths
{
  public:
    explicit SkeletonOfPaths(const std::vector<std::string>& paths)
    {
        skeleton = vintral::MakeSkeleton(static_cast<uint32_t>(paths.size() + 1), 0, allocator);
        std::map<std::string, int32_t> index{{"", 0}};
        skeleton->m_Node[0].m_ParentId = -1;
        skeleton->m_ID[0] = Hash("");
        for (size_t i = 0; i < paths.size(); ++i)
        {
            const std::string& path = paths[i];
            const size_t slash = path.rfind('/');
            const auto node = static_cast<int32_t>(i + 1);
            skeleton->m_Node[node].m_ParentId = index.at(slash == std::string::npos ? "" : path.substr(0, slash));
            skeleton->m_ID[node] = Hash(path.c_str());
            index[path] = node;
        }
    }
    ~SkeletonOfPaths() { vintral::FreeSkeleton(skeleton, allocator); }

    vintral::memory::ChainedAllocator allocator{kMemAnimation};
    vintral::Skeleton* skeleton = nullptr;
};

class AnimatorAvatarRootTest : public testing::Test
{
  protected:
    // Game objects, each under the parent named second in its pair. A key's name ends before any
    // '#', so that two objects may share a name.
    Transform& Build(const std::vector<std::pair<const char*, const char*>>& childAndParent)
    {
        Transform* first = nullptr;
        for (const auto& [name, parent] : childAndParent)
        {
            const std::string key = name;
            Transform& transform = *objects.MakeGameObject(key.substr(0, key.find('#')).c_str()).QueryTransform();
            if (parent != nullptr)
                transform.SetParent(m_Made.at(parent));
            m_Made[key] = &transform;
            first = first != nullptr ? first : &transform;
        }
        return *first;
    }
    Transform* Made(const char* name) { return m_Made.at(name); }

    RendererTestObjects objects;
    std::map<std::string, Transform*> m_Made;
};

// Hero -> Model -> Armature -> Hips -> {Spine -> Head, LeftLeg}, the siblings out of the
// skeleton's order; the skeleton's root is Armature, two levels below the start.
TEST_F(AnimatorAvatarRootTest, ByStructureTheSkeletonRootTwoLevelsDownIsFound)
{
    Transform& hero = Build({{"Hero", nullptr},
                             {"Model", "Hero"},
                             {"Armature", "Model"},
                             {"Hips", "Armature"},
                             {"LeftLeg", "Hips"},
                             {"Spine", "Hips"},
                             {"Head", "Spine"}});
    const SkeletonOfPaths rig({"Hips", "Hips/Spine", "Hips/Spine/Head", "Hips/LeftLeg"});
    EXPECT_EQ(FindAvatarRoot(*rig.skeleton, nullptr, 0, hero, true), Made("Armature"));
    // Started below the skeleton's root, nothing matches.
    EXPECT_EQ(FindAvatarRoot(*rig.skeleton, nullptr, 0, *Made("Hips"), true), nullptr);

    const SkeletonOfPaths unrelated({"Pelvis", "Pelvis/Chest"});
    EXPECT_EQ(FindAvatarRoot(*unrelated.skeleton, nullptr, 0, hero, true), nullptr);
}

TEST_F(AnimatorAvatarRootTest, ByStructureTheMostMatchedNodesWinAndTiesKeepTheEarlier)
{
    // Two copies of the rig: "Low" matches Hips only, "High" matches Hips and Spine.
    Transform& hero = Build({{"Hero", nullptr},
                             {"Low", "Hero"},
                             {"Hips", "Low"},
                             {"High", "Hero"},
                             {"Hips#2", "High"},
                             {"Spine", "Hips#2"}});
    const SkeletonOfPaths rig({"Hips", "Hips/Spine"});
    EXPECT_EQ(FindAvatarRoot(*rig.skeleton, nullptr, 0, hero, true), Made("High"));

    const SkeletonOfPaths single({"Hips"});
    EXPECT_EQ(FindAvatarRoot(*single.skeleton, nullptr, 0, hero, true), Made("Low"));
}

TEST_F(AnimatorAvatarRootTest, ByNamesTheParentOfTheMostNamedChildrenWins)
{
    Transform& hero = Build({{"Hero", nullptr},
                             {"Armature", "Hero"},
                             {"Hips", "Armature"},
                             {"Spine", "Armature"},
                             {"Props", "Hero"},
                             {"Sword", "Props"}});
    const SkeletonOfPaths rig({"Hips"});
    const uint32_t names[] = {Hash("Hips"), Hash("Spine"), Hash("Shield")};
    EXPECT_EQ(FindAvatarRoot(*rig.skeleton, names, 3, hero, false), Made("Armature"));
    const uint32_t none[] = {Hash("Shield")};
    EXPECT_EQ(FindAvatarRoot(*rig.skeleton, none, 1, hero, false), nullptr);
}
} // namespace
