/*
 * Tests how an avatar loads, checks, repairs and announces its constant. Most tests build a
 * constant by hand in a ConstantBuilder, turn it into stored bytes with StoredAvatar and read
 * those into a fresh Avatar, so the checks run as part of a real read. The errors are then counted
 * through a LogCapture, which has to exist before the read that logs them. The expected values
 * \"Hero\", 512 and id 7 \"Hips\" come from StoredAvatar.
 */
#include "Runtime/Animation/Assets/Avatar.h"

#include "Runtime/Animation/Assets/AnimationAssetsTestFixture.h"
#include "Runtime/Animation/Vintral/TestSupport/HumanTestRig.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vintral;

namespace
{
using AvatarTest = AnimationAssetsTest;

// Builds a chain in which each node's parent is the node before it. Ids {9, 7} give node 0 with id
// 9 and parent -1, the root, and node 1 with id 7 and parent 0. An empty list gives a skeleton
// without nodes.
Skeleton* SkeletonWithIds(memory::ChainedAllocator& allocator, std::initializer_list<uint32_t> ids)
{
    Skeleton* skeleton = MakeSkeleton(uint32_t(ids.size()), 0, allocator);
    uint32_t i = 0;
    for (const uint32_t id : ids)
    {
        skeleton->m_Node[i].m_ParentId = int32_t(i) - 1;
        skeleton->m_ID[i++] = id;
    }
    return skeleton;
}

// The stored form of an avatar holding the constant, as a type tree and bytes of "Base".
StoredLayout StoredAvatar(AvatarConstant& constant, memory::ChainedAllocator& allocator)
{
    return MakeStoredLayout("Avatar", 1,
                            [&](auto& transfer)
                            {
                                TransferStoredBlobAsset(transfer, "Hero", "m_AvatarSize", 512, "m_Avatar", &constant,
                                                        allocator, {{7, EngineString("Hips")}});
                            });
}

// The allocator must stay declared before the constant: members are initialized in declaration
// order, and the constant is made from the allocator.
struct ConstantBuilder
{
    memory::ChainedAllocator allocator{kMemAnimation};
    AvatarConstant* constant = NewBlobRecord<AvatarConstant>(allocator);
};
} // namespace

// Covers a rebuilt map and the two early ways out, no human and a human skeleton without nodes,
// where the count stays 0.
TEST_F(AvatarTest, ConsistencyRebuildsTheHumanIndexMapOnlyWhenItsSizeDoesNotFit)
{
    struct Case
    {
        const char* name;
        bool withHuman;
        std::initializer_list<uint32_t> humanIds;
        std::vector<int32_t> expected;
    };
    // In the first case human id 7 is avatar node 1, id 9 is node 0, and id 11 has no match and
    // becomes -1.
    const Case cases[] = {
        {"ids 7 9 11 over 9 7", true, {7, 9, 11}, {1, 0, -1}},
        {"no human", false, {}, {}},
        {"a human skeleton without nodes", true, {}, {}},
    };
    for (const Case& test : cases)
    {
        // No index map is set on the constant, so a human with three nodes meets a count that does
        // not fit and forces the rebuild.
        ConstantBuilder built;
        built.constant->m_AvatarSkeleton.Set(SkeletonWithIds(built.allocator, {9, 7}));
        built.constant->m_AvatarSkeletonPose.Set(NewSkeletonPose(*built.constant->m_AvatarSkeleton, built.allocator));
        Human* human = nullptr;
        if (test.withHuman)
        {
            human = NewBlobRecord<Human>(built.allocator);
            human->m_Skeleton.Set(SkeletonWithIds(built.allocator, test.humanIds));
            built.constant->m_Human.Set(human);
        }
        Avatar& avatar = Make<Avatar>();
        // The three-node human lacks the bones a human needs: its error is not what this checks.
        LogCapture log;
        ReadStoredLayout(StoredAvatar(*built.constant, built.allocator), avatar);
        avatar.CheckConsistency();
        // The dereference relies on a failed human leaving the constant usable; only a corrupt
        // constant would give null here.
        const AvatarConstant& loaded = *avatar.GetAvatarConstant();
        ASSERT_EQ(loaded.m_HumanSkeletonIndexCount, test.expected.size()) << test.name;
        for (size_t i = 0; i < test.expected.size(); ++i)
            EXPECT_EQ(loaded.m_HumanSkeletonIndexArray[uint32_t(i)], test.expected[i]) << test.name << " " << i;
        // False for a different reason in each case: required bones missing, no human at all, and
        // a human with zero nodes.
        EXPECT_FALSE(avatar.IsHuman()) << test.name;
    }
}

// Writing has to produce a constant even when there is none, and ConstantForTransfer makes it on
// demand.
TEST_F(AvatarTest, AnAvatarThatNeverHeldAConstantWritesADefaultOne)
{
    Avatar& empty = Make<Avatar>();
    EXPECT_EQ(empty.GetAvatarConstant(), nullptr);
    EXPECT_FALSE(empty.IsHuman());
    Avatar& copy = Make<Avatar>();
    CopyObjectThroughStream(empty, copy);
    // The source is checked as well as the copy, because writing it created its constant too. The
    // size stays 0, since creating the constant does not set m_AvatarSize.
    for (const Avatar* avatar : {&empty, &copy})
    {
        const AvatarConstant* constant = avatar->GetAvatarConstant();
        ASSERT_NE(constant, nullptr);
        EXPECT_EQ(avatar->GetAvatarSize(), 0u);
        EXPECT_EQ(constant->m_RootMotionBoneIndex, -1);
        EXPECT_EQ(constant->m_RootMotionBoneX.q, kQuaternionIdentity);
        EXPECT_EQ(constant->m_RootMotionBoneX.s, float4(1, 1, 1, 0));
        EXPECT_FALSE(avatar->IsHuman()) << "a default human has no nodes";
    }
}

TEST_F(AvatarTest, LoadsTellTheUsersOnceAndDestructionOnceMore)
{
    // The rig owns the human that the constant points to, so it must live until StoredAvatar has
    // written the bytes.
    HumanTestRig rig;
    ConstantBuilder built;
    built.constant->m_AvatarSkeleton.Set(rig.skeleton);
    built.constant->m_AvatarSkeletonPose.Set(rig.reference);
    built.constant->m_Human.Set(&rig.human);
    const StoredLayout stored = StoredAvatar(*built.constant, built.allocator);

    Avatar& avatar = Make<Avatar>();
    TestControllerUser& user = Make<TestControllerUser>();
    avatar.AddUser(user.m_Link);
    // The read itself sends no message; the single one counted below comes from OnCreatedOrLoaded.
    InMemoryTransfer::ReadStreamOf(stored.bytes, ObjectRoot{avatar});
    avatar.OnCreatedOrLoaded(0);
    EXPECT_STREQ(avatar.GetName(), "Hero");
    EXPECT_EQ(avatar.GetAvatarSize(), 512u);
    EXPECT_EQ(avatar.GetTableOfStrings().at(7), "Hips");
    EXPECT_TRUE(avatar.IsHuman());
    ASSERT_EQ(GetAnimationMessages().size(), 1u);
    EXPECT_EQ(GetAnimationMessages()[0].receiver, &user);
    EXPECT_EQ(GetAnimationMessages()[0].message, "OnDidModifyAvatar");

    // The user unlinks itself in its handler, as an animator drops its bindings.
    user.m_UnlinkOnMessage = true;
    // The avatar was made before the user, so its entry is the first. It is taken off the list
    // because the test destroys the avatar itself.
    m_Made.erase(m_Made.begin());
    DestroySingleObject(&avatar);
    ASSERT_EQ(GetAnimationMessages().size(), 2u);
    EXPECT_EQ(GetAnimationMessages()[1].message, "OnDidModifyAvatar");
    EXPECT_EQ(user.m_Link.GetNode(), nullptr);
}

// Each case builds a full rig minus one bone, so the error must name exactly that bone. Only the
// human part is rejected: IsHuman turns false while GetAvatarConstant still returns the constant.
TEST_F(AvatarTest, AHumanLackingABoneItsRulesReadIsNotHumanWithAnError)
{
    struct Case
    {
        int32_t missing;
        const char* error;
    };
    for (const Case& test : {Case{kLeftHand, "Avatar 'Hero' is not human: it has no LeftHand bone."},
                             Case{kSpine, "Avatar 'Hero' is not human: it has no Spine bone."},
                             Case{kRightFoot, "Avatar 'Hero' is not human: it has no RightFoot bone."}})
    {
        HumanTestRig rig({test.missing});
        ConstantBuilder built;
        built.constant->m_AvatarSkeleton.Set(rig.skeleton);
        built.constant->m_AvatarSkeletonPose.Set(rig.reference);
        built.constant->m_Human.Set(&rig.human);
        Avatar& avatar = Make<Avatar>();
        LogCapture log;
        ReadStoredLayout(StoredAvatar(*built.constant, built.allocator), avatar);
        EXPECT_FALSE(avatar.IsHuman()) << test.error;
        EXPECT_NE(avatar.GetAvatarConstant(), nullptr) << "the generic part stays usable";
        EXPECT_EQ(log.CountMessage(test.error), 1u) << test.error;
    }
}

// A map entry out of range condemns the whole constant, unlike a faulty human, so
// GetAvatarConstant must return null.
TEST_F(AvatarTest, AnIndexMapPastItsSkeletonLeavesTheConstantUnused)
{
    ConstantBuilder built;
    built.constant->m_AvatarSkeleton.Set(SkeletonWithIds(built.allocator, {1, 2}));
    built.constant->m_AvatarSkeletonPose.Set(NewSkeletonPose(*built.constant->m_AvatarSkeleton, built.allocator));
    Human* human = NewBlobRecord<Human>(built.allocator);
    // One human node fits the map's single entry; what fails is the entry's value.
    human->m_Skeleton.Set(SkeletonWithIds(built.allocator, {1}));
    built.constant->m_Human.Set(human);
    int32_t* map = NewBlobArray<int32_t>(built.allocator, 1);
    // The avatar skeleton has 2 nodes, so -1, 0 and 1 would be accepted and 5 is not.
    map[0] = 5;
    built.constant->m_HumanSkeletonIndexCount = 1;
    built.constant->m_HumanSkeletonIndexArray.Set(map);
    Avatar& avatar = Make<Avatar>();
    LogCapture log;
    ReadStoredLayout(StoredAvatar(*built.constant, built.allocator), avatar);
    EXPECT_EQ(avatar.GetAvatarConstant(), nullptr);
    EXPECT_FALSE(avatar.IsHuman());
    // This human lacks bones too, but a corrupt constant is reported without checking its human.
    EXPECT_EQ(log.CountMessage("Avatar 'Hero' is corrupt and is not used: an index map points past its skeleton."), 1u);
}
