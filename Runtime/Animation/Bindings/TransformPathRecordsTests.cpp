#include "Runtime/Animation/Bindings/TransformPathRecords.h"

#include "Runtime/Animation/Vintral/AvatarConstant.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Mono/MonoBehaviourTestFixture.h"
#include "Runtime/Utilities/CRC32.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class TransformPathRecordsTest : public MonoBehaviourTest
{
  protected:
    Transform& Named(const char* name, Transform* parent)
    {
        GameObject& gameObject = MakeGameObject(true);
        gameObject.SetName(name);
        Transform& transform = *gameObject.QueryComponent<Transform>();
        if (parent != nullptr)
            EXPECT_TRUE(transform.SetParent(parent));
        return transform;
    }
};

uint32_t Crc(const char* text) { return CRC32(text, std::strlen(text)); }

TEST_F(TransformPathRecordsTest, PathsHashTheNamesBelowTheRootDepthFirst)
{
    Transform& root = Named("Character", nullptr);
    Transform& hips = Named("Hips", &root);
    Transform& spine = Named("Spine", &hips);
    Transform& leg = Named("Leg", &root);

    vintral::memory::ChainedAllocator blob(kMemAnimation);
    auto* avatar = vintral::NewBlobRecord<vintral::AvatarConstant>(blob);
    uint32_t* names = vintral::NewBlobArray<uint32_t>(blob, 2);
    names[0] = Crc("Hips/Spine");
    names[1] = Crc("Leg");
    avatar->m_SkeletonNameIDArray = names;
    avatar->m_SkeletonNameIDCount = 2;

    dynamic_array<TransformPathRecord> records(kMemTempAlloc);
    CollectTransformPaths(root, 0, records, avatar, false);
    ASSERT_EQ(records.size(), 4u);
    const Transform* order[] = {&root, &hips, &spine, &leg};
    const uint32_t hashes[] = {0, Crc("Hips"), Crc("Hips/Spine"), Crc("Leg")};
    const int32_t skeleton[] = {-1, -1, 0, 1};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(records[i].transform, order[i]) << i;
        EXPECT_EQ(records[i].pathHash, hashes[i]) << i;
        EXPECT_EQ(records[i].skeletonIndex, skeleton[i]) << i;
    }
    // Without an avatar no transform has a node.
    records.clear();
    CollectTransformPaths(root, 0, records, nullptr, true);
    EXPECT_EQ(records[2].skeletonIndex, -1);
}
} // namespace
