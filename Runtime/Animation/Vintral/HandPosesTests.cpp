/*
 * Tests the finger name tables, the mapping from muscle values to phalanx vectors, the application
 * of a hand pose to a skeleton and the copy of the muscles. The apply test compares two identical
 * rigs: one goes through ApplyHandPoseToSkeleton, the other gets the expected bones by direct
 * WriteBoneMuscles calls. It therefore checks which bones are written with which muscles, not the
 * rotation formula itself.
 */
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Animation/Vintral/BoneMuscles.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/HandPoses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace vintral;

namespace
{
// Sixteen nodes under a root, each with its own axes of +-1 radian limits.
struct Rig
{
    memory::ChainedAllocator allocator{kMemAnimation};
    Skeleton* skeleton;
    SkeletonPose* pose;
    Rig()
    {
        skeleton = MakeSkeleton(16, 16, allocator);
        for (uint32_t i = 0; i < 16; ++i)
        {
            // The nodes form a single chain: node 0 gets parent -1 and is the root, node 1 hangs
            // from node 0, and so on.
            skeleton->m_Node[i].m_ParentId = int32_t(i) - 1;
            // One axes entry per node, so no two bones share their limits.
            skeleton->m_Node[i].m_AxesId = int32_t(i);
            skeleton->m_AxesArray[i].m_Limit.m_Min = float3(-1, -1, -1);
            skeleton->m_AxesArray[i].m_Limit.m_Max = float3(1, 1, 1);
        }
        pose = NewSkeletonPose(*skeleton, allocator);
    }
};

HandPose PoseWithMuscles()
{
    HandPose pose;
    // Values run from 0.05 to 1.0 and are all different, so a muscle read from the wrong index
    // changes the result.
    for (int32_t i = 0; i < kHandMuscleCount; ++i)
        pose.m_DoFArray[i] = 0.05f * float(i + 1);
    return pose;
}
} // namespace

TEST(HandPoses, NameTables)
{
    // Finger and phalanx names are stored without separators; the caller adds them.
    std::string composed = std::string(GetFingerName(1)) + " " + GetPhalanxName(2);
    EXPECT_EQ(composed, "Index Distal");
    EXPECT_STREQ(GetFingerName(0), "Thumb");
    EXPECT_STREQ(GetFingerName(4), "Little");
    EXPECT_STREQ(GetPhalanxName(1), "Intermediate");
    EXPECT_STREQ(GetFingerMuscleName(0), "1 Stretched");
    EXPECT_STREQ(GetFingerMuscleName(1), "Spread");
    EXPECT_STREQ(GetFingerMuscleName(3), "3 Stretched");
}

TEST(HandPoses, PhalanxMuscleVectors)
{
    const HandPose pose = PoseWithMuscles();
    struct Case
    {
        int32_t finger, phalanx;
        float4 expected;
    };
    // Finger 2's muscles are 0.45 (1 Stretched), 0.5 (Spread), 0.55, 0.6.
    for (const Case& test : {Case{2, 0, {0, 0.5f, 0.45f, 0}}, Case{2, 1, {0, 0, 0.55f, 0}}, Case{2, 2, {0, 0, 0.6f, 0}},
                             Case{0, 0, {0, 0.1f, 0.05f, 0}}})
    {
        const float4 v = PhalanxMuscles(pose, test.finger, test.phalanx);
        for (int l = 0; l < 4; ++l)
            EXPECT_FLOAT_EQ(v[l], test.expected[l]) << test.finger << "/" << test.phalanx << " lane " << l;
    }
}

TEST(HandPoses, ApplyWritesTheMappedFingerBonesOnly)
{
    const HandPose pose = PoseWithMuscles();
    Rig unmapped;
    // A default Hand maps no bone, so the pose must come out unchanged.
    Hand none;
    // A byte copy of all 16 transforms, taken before the call, so that a write to any field of any
    // node is noticed.
    const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(unmapped.pose->m_X.Get()),
                                      reinterpret_cast<uint8_t*>(unmapped.pose->m_X.Get() + 16));
    ApplyHandPoseToSkeleton(none, *unmapped.skeleton, pose, *unmapped.pose);
    EXPECT_EQ(std::memcmp(before.data(), unmapped.pose->m_X.Get(), before.size()), 0);

    Rig applied, expected;
    Hand hand;
    hand.m_HandBoneIndex[3 * 1 + 0] = 4;  // index proximal
    hand.m_HandBoneIndex[3 * 4 + 2] = 9;  // little distal
    hand.m_HandBoneIndex[3 * 2 + 1] = 99; // past the skeleton: ignored
    ApplyHandPoseToSkeleton(hand, *applied.skeleton, pose, *applied.pose);
    // Repeats by hand the two calls that the mapped entries should cause: entry 3 leads to node 4
    // and entry 14 to node 9.
    WriteBoneMuscles(*expected.skeleton, *expected.pose, PhalanxMuscles(pose, 1, 0), 4);
    WriteBoneMuscles(*expected.skeleton, *expected.pose, PhalanxMuscles(pose, 4, 2), 9);
    // Compares all the nodes, so a rotation written to an unmapped bone fails as well.
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(applied.pose->m_X[i].q, expected.pose->m_X[i].q) << "node " << i;
    // Keeps the comparison from passing with nothing written: finger 1 has the values 0.25 and 0.3
    // here, so node 4 must leave the identity.
    EXPECT_FALSE(applied.pose->m_X[4].q == float4(0, 0, 0, 1));
}

TEST(HandPoses, CopyHandMusclesKeepsTheRest)
{
    const HandPose source = PoseWithMuscles();
    HandPose destination;
    // Values that differ from the defaults, so that a copy of the whole pose would be caught.
    destination.m_GrabX.t = float3(1, 2, 3);
    destination.m_Grab = 0.7f;
    destination.m_Override = 0.3f;
    CopyHandMuscles(source, destination);
    EXPECT_EQ(std::memcmp(destination.m_DoFArray, source.m_DoFArray, sizeof(source.m_DoFArray)), 0);
    EXPECT_EQ(destination.m_GrabX.t, float4(1, 2, 3, 0));
    EXPECT_EQ(destination.m_Grab, 0.7f);
    EXPECT_EQ(destination.m_Override, 0.3f);
    // The defaults: identity grab, zero muscles and trailing values, unmapped bones.
    const HandPose fresh;
    EXPECT_EQ(fresh.m_GrabX.q, float4(0, 0, 0, 1));
    // XYZ clears the fourth lane, which carries no meaning for a scale.
    EXPECT_EQ(XYZ(fresh.m_GrabX.s), float4(1, 1, 1, 0));
    EXPECT_EQ(fresh.m_DoFArray[19], 0.0f);
    const Hand hand;
    for (int32_t i = 0; i < kHandBoneCount; ++i)
        EXPECT_EQ(hand.m_HandBoneIndex[i], -1);
}
