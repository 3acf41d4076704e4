/*
 * Exercises the avatar constant's transfers and its run-time builder. Typically a test writes a
 * record to bytes in the current layout, then reads it back either as a plain stream or through
 * the checked read, which also takes a type tree describing the stored layout. Older data is
 * imitated by editing that tree or the bytes, not by a second writer. The records live in a
 * ChainedAllocator, handed to the transfers as user data so that reads can allocate; the builder's
 * own blocks go to a recording allocator that can count them.
 */
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Animation/Vintral/AnimationRenamedFields.h"
#include "Runtime/Animation/Vintral/AvatarConstant.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/RecordingAllocator.h"
#include "Runtime/Serialize/Transfer/ConversionTable.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

using namespace vintral;
using InMemoryTransfer::Bytes;
using memory::ChainedAllocator;

namespace
{
// Turns a record into a callable that transfers it under the name Base. One callable serves
// writing, reading and tree building, since its operator is a template over the transfer kind.
template <typename R> struct Root
{
    R& record;
    ChainedAllocator& allocator;
    template <typename Kind> void operator()(Kind& transfer) const
    {
        // Passed as the interface type, which is what BlobAllocatorOf gives back; the version
        // upgrades of the avatar are skipped without an allocator.
        transfer.SetUserData(static_cast<memory::Allocator*>(&allocator));
        transfer.Transfer("Base", record);
    }
};

template <typename R> TypeTree TreeOf(R& record, ChainedAllocator& allocator)
{
    TypeTree tree;
    TypeTreeBuilder builder(tree, 0);
    Root<R>{record, allocator}(builder);
    return tree;
}

// Marks every node of the type as stored at the given version, without touching the bytes. A
// checked read then takes the upgrade branches for that version.
void SetVersionOf(TypeTree& tree, const char* type, uint16_t version)
{
    for (uint32_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeIterator it(&tree, i);
        if (std::strcmp(it.GetType(), type) == 0)
            tree.Node(it).m_Version = version;
    }
}

void Append(Bytes& bytes, int32_t word)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&word);
    bytes.insert(bytes.end(), p, p + 4);
}

// An avatar of a three-node skeleton with a human of two nodes mapped to avatar nodes 2 and 0,
// a root-motion bone and a root-motion skeleton of one node.
struct Avatar
{
    // Declared before constant, so it outlives the record whose pointers lead into its blocks.
    ChainedAllocator allocator{kMemAnimation};
    AvatarConstant constant;
    Avatar()
    {
        Skeleton* skeleton = MakeSkeleton(3, 0, allocator);
        for (uint32_t i = 0; i < 3; ++i)
            skeleton->m_ID[i] = 10 + i;
        skeleton->m_Node[1].m_ParentId = 0;
        skeleton->m_Node[2].m_ParentId = 1;
        constant.m_AvatarSkeleton.Set(skeleton);
        SkeletonPose* pose = NewSkeletonPose(*skeleton, allocator);
        pose->m_X[2].t = float3(0, 2, 0);
        constant.m_AvatarSkeletonPose.Set(pose);
        Human* human = NewBlobRecord<Human>(allocator);
        human->m_Skeleton.Set(MakeSkeleton(2, 0, allocator));
        // Entry 9 is the one that the version 1 upgrade sets to -1, and 24 is the last, so these
        // two reveal a shift.
        human->m_HumanBoneIndex[9] = 5;
        human->m_HumanBoneIndex[24] = 7;
        human->m_HandlesCount = 1;
        human->m_Handles.Set(NewBlobArray<Handle>(allocator, 1));
        human->m_Handles[0].m_ID = 42;
        constant.m_Human.Set(human);
        constant.m_HumanSkeletonIndexCount = 2;
        constant.m_HumanSkeletonIndexArray.Set(NewBlobArray<int32_t>(allocator, 2));
        constant.m_HumanSkeletonIndexArray[0] = 2;
        constant.m_HumanSkeletonIndexArray[1] = 0;
        // Anything but -1 here lets a version 1 read rebuild the root-motion skeleton; the single
        // node below tells the stored one from a rebuilt one of three.
        constant.m_RootMotionBoneIndex = 1;
        constant.m_RootMotionSkeleton.Set(MakeSkeleton(1, 0, allocator));
    }
};
// Sends one blob array and nothing else, so that its size in the stream can be checked alone.
struct Handles
{
    uint32_t count = 1;
    OffsetPtr<Handle> handles;
    uint32_t colliderCount = 1;
    OffsetPtr<Collider> colliders;
    static const char* GetTypeString() { return "Handles"; }
    template <typename T> void Transfer(T& transfer) { TransferBlobArray(transfer, "m_Handles", count, handles); }
};
// Hides the base's Transfer to send the colliders instead; the call is resolved on the static
// type, as Transfer is a template.
struct Colliders : Handles
{
    template <typename T> void Transfer(T& transfer)
    {
        TransferBlobArray(transfer, "m_ColliderArray", colliderCount, colliders);
    }
};
// A hand, then a marker word that must be read from its right place.
struct HandThenMarker
{
    Hand hand;
    int32_t marker = 0;
    static const char* GetTypeString() { return "HandThenMarker"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("m_Hand", hand);
        transfer.Transfer("m_Marker", marker);
    }
};
struct HumanRoot
{
    Human human;
    static const char* GetTypeString() { return "HumanRoot"; }
    template <typename T> void Transfer(T& transfer) { transfer.Transfer("m_Human", human); }
};
} // namespace

// The written constant has null pointers throughout, yet the pointed-to records checked here come
// back as blocks holding default values. Arrays differ: a count of 0 comes back as a null array.
TEST(AvatarConstant, BinaryReadsMakeDefaultRecordsForNullPointers)
{
    ChainedAllocator allocator(kMemAnimation);
    AvatarConstant empty;
    const Bytes bytes = InMemoryTransfer::WriteStreamOf(Root<AvatarConstant>{empty, allocator});
    AvatarConstant read;
    InMemoryTransfer::ReadStreamOf(bytes, Root<AvatarConstant>{read, allocator});
    ASSERT_FALSE(read.m_AvatarSkeleton.IsNull());
    ASSERT_FALSE(read.m_Human.IsNull());
    ASSERT_FALSE(read.m_RootMotionSkeletonPose.IsNull());
    EXPECT_EQ(read.m_AvatarSkeleton->m_Count, 0u);
    EXPECT_EQ(read.m_Human->m_HumanBoneIndex[9], -1);
    EXPECT_FLOAT_EQ(read.m_Human->m_ArmTwist, 0.5f);
    ASSERT_FALSE(read.m_Human->m_LeftHand.IsNull());
    EXPECT_EQ(read.m_Human->m_LeftHand->m_HandBoneIndex[14], -1);
    // Count 0 reads back with a null pointer.
    EXPECT_EQ(read.m_SkeletonNameIDCount, 0u);
    EXPECT_TRUE(read.m_SkeletonNameIDArray.IsNull());
    EXPECT_EQ(read.m_RootMotionBoneIndex, -1);
}

TEST(AvatarConstant, BinaryRoundTripAndStreamSizes)
{
    Avatar a;
    const Bytes bytes = InMemoryTransfer::WriteStreamOf(Root<AvatarConstant>{a.constant, a.allocator});
    AvatarConstant read;
    InMemoryTransfer::ReadStreamOf(bytes, Root<AvatarConstant>{read, a.allocator});
    EXPECT_EQ(read.m_AvatarSkeleton->m_ID[2], 12u);
    EXPECT_EQ(read.m_AvatarSkeletonPose->m_X[2].t, float4(0, 2, 0, 0));
    EXPECT_EQ(read.m_Human->m_HumanBoneIndex[24], 7);
    EXPECT_EQ(read.m_Human->m_Handles[0].m_ID, 42u);
    EXPECT_EQ(read.m_Human->m_Handles[0].m_ParentHumanIndex, 0xFFFFFFFFu);
    EXPECT_EQ(read.m_RootMotionSkeleton->m_Count, 1u);
    // Writing the read copy again must give the same bytes, which compares every transferred field
    // at once.
    EXPECT_EQ(InMemoryTransfer::WriteStreamOf(Root<AvatarConstant>{read, a.allocator}), bytes);

    Handles h;
    h.handles.Set(NewBlobArray<Handle>(a.allocator, 1));
    // One count word of 4 bytes, then 48 bytes for a handle; a collider below takes 72.
    EXPECT_EQ(InMemoryTransfer::WriteStreamOf(Root<Handles>{h, a.allocator}).size(), 4u + 48u);
    Colliders c;
    c.colliders.Set(NewBlobArray<Collider>(a.allocator, 1));
    EXPECT_EQ(c.colliders[0].m_Type, 1u);
    EXPECT_EQ(InMemoryTransfer::WriteStreamOf(Root<Colliders>{c, a.allocator}).size(), 4u + 72u);
}

// Covers stored counts below and above what the hand can hold. With 10 stored, entries 0 to 9 read
// 100 to 109 and the rest keep -1; with 17, the surplus words must still be consumed or marker
// would not read 77.
TEST(AvatarConstant, HandsKeepTheirCapacity)
{
    for (int32_t stored : {10, 15, 17})
    {
        Bytes bytes;
        Append(bytes, stored);
        for (int32_t i = 0; i < stored; ++i)
            Append(bytes, 100 + i);
        Append(bytes, 77);
        ChainedAllocator allocator(kMemAnimation);
        HandThenMarker read;
        InMemoryTransfer::ReadStreamOf(bytes, Root<HandThenMarker>{read, allocator});
        for (int32_t i = 0; i < kHandBoneCount; ++i)
            EXPECT_EQ(read.hand.m_HandBoneIndex[i], i < stored ? 100 + i : -1) << stored << " entry " << i;
        EXPECT_EQ(read.marker, 77) << stored;
    }
}

// Lowers the versions in the type tree and leaves the stream as written, so the differences in the
// result come from the upgrade steps alone. Version 1 passes through both avatar upgrades, version
// 2 only through the one for the reverse map.
TEST(AvatarConstant, UpgradesOfOlderStoredVersions)
{
    struct Case
    {
        uint16_t avatarVersion;
        uint16_t humanVersion;
        bool rootMotionRebuilt;
        bool boneShifted;
    };
    for (const Case& test : {Case{3, 2, false, false}, Case{2, 2, false, false}, Case{1, 1, true, true}})
    {
        Avatar a;
        // A version-1 human stored 24 bone indices: drop the last from the stream's count.
        const Bytes bytes = InMemoryTransfer::WriteStreamOf(Root<AvatarConstant>{a.constant, a.allocator});
        TypeTree tree = TreeOf(a.constant, a.allocator);
        SetVersionOf(tree, "AvatarConstant", test.avatarVersion);
        SetVersionOf(tree, "Human", test.humanVersion);
        AvatarConstant read;
        InMemoryTransfer::ReadCheckedOf(tree, bytes, Root<AvatarConstant>{read, a.allocator});
        ASSERT_FALSE(read.m_RootMotionSkeleton.IsNull());
        EXPECT_EQ(read.m_RootMotionSkeleton->m_Count, test.rootMotionRebuilt ? 3u : 1u) << test.avatarVersion;
        if (test.rootMotionRebuilt)
        {
            EXPECT_EQ(read.m_RootMotionSkeleton->m_ID[2], 12u);
            EXPECT_EQ(read.m_RootMotionSkeletonPose->m_X[2].t, float4(0, 2, 0, 0));
            ASSERT_EQ(read.m_RootMotionSkeletonIndexCount, 3u);
            EXPECT_EQ(read.m_RootMotionSkeletonIndexArray[2], 2);
        }
        // At version 2 or lower the reverse map is rebuilt from the human's index map.
        if (test.avatarVersion <= 2)
        {
            ASSERT_EQ(read.m_HumanSkeletonReverseIndexCount, 3u) << test.avatarVersion;
            // From the index map {2, 0}: avatar node 0 belongs to human node 1, node 2 to human
            // node 0, and node 1 to none.
            EXPECT_EQ(read.m_HumanSkeletonReverseIndexArray[0], 1);
            EXPECT_EQ(read.m_HumanSkeletonReverseIndexArray[1], -1);
            EXPECT_EQ(read.m_HumanSkeletonReverseIndexArray[2], 0);
        }
        else
            EXPECT_EQ(read.m_HumanSkeletonReverseIndexCount, 0u);
        // All 25 were stored, so even a version-1 human keeps them in place.
        EXPECT_EQ(read.m_Human->m_HumanBoneIndex[9], 5) << test.humanVersion;
    }
}

// Makes a version 1 stream of 24 indices from a current one. The values 100 to 123 make each move
// visible: 109 must travel from entry 9 to 10 and 123 from 23 to 24, with -1 in the gap.
TEST(AvatarConstant, AVersionOneHumanOfTwentyFourBonesGainsIndexNine)
{
    ChainedAllocator allocator(kMemAnimation);
    HumanRoot written;
    for (int32_t i = 0; i < kHumanBoneCount; ++i)
        written.human.m_HumanBoneIndex[i] = 100 + i;
    Bytes bytes = InMemoryTransfer::WriteStreamOf(Root<HumanRoot>{written, allocator});
    TypeTree tree = TreeOf(written, allocator);
    SetVersionOf(tree, "Human", 1);
    // Find the bone index count (25) in the stream and store 24 entries instead.
    int32_t count = kHumanBoneCount;
    size_t at = 0;
    // The count is recognised by the 100 that follows it, the value given to entry 0. Steps of
    // four keep to whole words.
    for (; at + 8 <= bytes.size(); at += 4)
    {
        int32_t word, next;
        std::memcpy(&word, bytes.data() + at, 4);
        std::memcpy(&next, bytes.data() + at + 4, 4);
        if (word == count && next == 100)
            break;
    }
    ASSERT_LT(at + 8, bytes.size());
    const int32_t shorter = kHumanBoneCount - 1;
    std::memcpy(bytes.data() + at, &shorter, 4);
    // The entries begin at at + 4, so entry 24 fills bytes 96 to 99 after that; removing it makes
    // the data match the count just stored.
    bytes.erase(bytes.begin() + long(at + 4 + 4 * 24), bytes.begin() + long(at + 4 + 4 * 25));
    HumanRoot read;
    InMemoryTransfer::ReadCheckedOf(tree, bytes, Root<HumanRoot>{read, allocator});
    EXPECT_EQ(read.human.m_HumanBoneIndex[8], 108);
    EXPECT_EQ(read.human.m_HumanBoneIndex[9], -1);
    EXPECT_EQ(read.human.m_HumanBoneIndex[10], 109);
    EXPECT_EQ(read.human.m_HumanBoneIndex[24], 123);
    // The array after the indices must still read correctly, which needs the read to stay in step
    // with the shortened stream.
    EXPECT_EQ(read.human.m_HumanBoneMass[0], written.human.m_HumanBoneMass[0]);
}

// Gives the tree's node the former name while the bytes stay the same, so the read can find the
// skeleton only through the registered pair.
TEST(AvatarConstant, AvatarSkeletonStoredUnderItsFormerName)
{
    RegisterAnimationRenamedFields();
    Avatar a;
    const Bytes bytes = InMemoryTransfer::WriteStreamOf(Root<AvatarConstant>{a.constant, a.allocator});
    TypeTree tree = TreeOf(a.constant, a.allocator);
    for (uint32_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeIterator it(&tree, i);
        if (std::strcmp(it.GetName(), "m_AvatarSkeleton") == 0)
            tree.SetFieldName(it, "m_Skeleton");
    }
    AvatarConstant read;
    InMemoryTransfer::ReadCheckedOf(tree, bytes, Root<AvatarConstant>{read, a.allocator});
    ASSERT_FALSE(read.m_AvatarSkeleton.IsNull());
    EXPECT_EQ(read.m_AvatarSkeleton->m_Count, 3u);
    // The table is shared by the whole process, so the pairs are removed for the tests that
    // follow.
    RenamedFieldTable::Get().Clear();
}

// The seed corpus of the avatar-constant fuzz target, when VORUN_FUZZ_SEED_DIRECTORY names a
// folder: a selector byte (bit 0 checked read, bits 1-2 version drop), then the stream.
TEST(AvatarConstant, FuzzSeeds)
{
    const char* directory = std::getenv("VORUN_FUZZ_SEED_DIRECTORY");
    if (directory == nullptr)
        GTEST_SKIP() << "no seed directory";
    Avatar a;
    OffsetPtr<AvatarConstant> root;
    root.Set(&a.constant);
    const Bytes bytes = InMemoryTransfer::WriteStreamOf(Root<OffsetPtr<AvatarConstant>>{root, a.allocator});
    // The values are 0, 1, 3 and 5: a plain read, then checked reads with a version drop of 0, 1
    // and 2. The number also names the file.
    for (uint8_t mode : {uint8_t(0), uint8_t(1), uint8_t(1 | 2), uint8_t(1 | 4)})
    {
        std::FILE* file = std::fopen((std::string(directory) + "/avatar-" + std::to_string(mode)).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(&mode, 1, 1, file);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

namespace
{
// A skeleton of one node per id, in order.
Skeleton* SkeletonOf(std::initializer_list<uint32_t> ids, memory::Allocator& allocator)
{
    Skeleton* skeleton = MakeSkeleton(uint32_t(ids.size()), 0, allocator);
    std::copy(ids.begin(), ids.end(), skeleton->m_ID.Get());
    return skeleton;
}

std::vector<int32_t> Entries(const OffsetPtr<int32_t>& array, uint32_t count)
{
    return std::vector<int32_t>(array.Get(), array.Get() + count);
}

// Ids and positions differ on purpose. Human ids 22, 99 and 11 sit at avatar nodes 2, none and 1,
// hence {2, -1, 1}; inverted over four avatar nodes that is {-1, 2, 0, -1}.
TEST(AvatarConstant, ARuntimeConstantMapsItsSkeletonsByNodeId)
{
    ChainedAllocator parts(kMemAnimation);
    Skeleton* avatar = SkeletonOf({0, 11, 22, 33}, parts);
    Skeleton* humanSkeleton = SkeletonOf({22, 99, 11}, parts);
    auto* human = NewBlobRecord<Human>(parts);
    human->m_Skeleton.Set(humanSkeleton);
    Skeleton* rootMotion = SkeletonOf({11, 33}, parts);
    xform bone = IdentityXformW1();
    bone.t = float3(1.0f, 2.0f, 3.0f);

    memory::RecordingAllocator allocator;
    AvatarConstant* humanoid =
        BuildRuntimeAvatarConstant(avatar, nullptr, nullptr, human, rootMotion, 1, bone, allocator);
    ASSERT_NE(humanoid, nullptr);
    EXPECT_EQ(humanoid->m_AvatarSkeleton.Get(), avatar);
    EXPECT_EQ(humanoid->m_RootMotionBoneIndex, 1);
    EXPECT_EQ(humanoid->m_RootMotionBoneX.t.y, 2.0f);
    EXPECT_EQ(Entries(humanoid->m_HumanSkeletonIndexArray, humanoid->m_HumanSkeletonIndexCount),
              (std::vector<int32_t>{2, -1, 1}));
    EXPECT_EQ(Entries(humanoid->m_HumanSkeletonReverseIndexArray, humanoid->m_HumanSkeletonReverseIndexCount),
              (std::vector<int32_t>{-1, 2, 0, -1}));
    EXPECT_EQ(humanoid->m_RootMotionSkeletonIndexCount, 0u) << "a human moves its root itself";

    // The same arguments without the human: now the root-motion ids 11 and 33 are mapped, to nodes
    // 1 and 3.
    AvatarConstant* generic =
        BuildRuntimeAvatarConstant(avatar, nullptr, nullptr, nullptr, rootMotion, 1, bone, allocator);
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(Entries(generic->m_RootMotionSkeletonIndexArray, generic->m_RootMotionSkeletonIndexCount),
              (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(generic->m_HumanSkeletonIndexCount, 0u);

    AvatarConstant* bare =
        BuildRuntimeAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, IdentityXformW1(), allocator);
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->m_AvatarSkeleton.IsNull());
    EXPECT_EQ(bare->m_RootMotionBoneIndex, -1);
    EXPECT_EQ(bare->m_HumanSkeletonIndexCount + bare->m_RootMotionSkeletonIndexCount, 0u);

    for (AvatarConstant* constant : {humanoid, generic, bare})
        ReleaseRuntimeAvatarConstant(constant, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u) << "the caller's parts are not freed";
    // The humanoid case needs the record and two maps, and a failure at each must release what
    // came before.
    EXPECT_TRUE(memory::LeaksOnFailure(
                    [&](memory::Allocator& a)
                    { return BuildRuntimeAvatarConstant(avatar, nullptr, nullptr, human, nullptr, -1, bone, a); },
                    [](AvatarConstant* constant, memory::Allocator& a) { ReleaseRuntimeAvatarConstant(constant, a); })
                    .empty());
}
} // namespace
