/*
 * Checks which pieces the evaluation records get for each kind of avatar, and that every
 * allocation is given back in the expected order. Avatars are built in a separate blob allocator,
 * so the recording allocator sees only the requests of the records under test. Its releases list
 * holds indices into its requests list, and index 0 is the record itself, since the creators
 * allocate it first. The last test makes allocations fail and looks for leaks.
 */
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Animation/Vintral/AvatarEvalRecords.h"
#include "Runtime/Animation/Vintral/BlobTransfer.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/RecordingAllocator.h"
#include "Runtime/Animation/Vintral/Skeleton.h"

#include <gtest/gtest.h>

using namespace vintral;

namespace
{
// An avatar with an optional skeleton of avatarNodes nodes and an optional human whose skeleton
// has humanNodes nodes.
struct AvatarFixture
{
    AvatarFixture(uint32_t avatarNodes, bool human, uint32_t humanNodes)
    {
        // With zero nodes the avatar skeleton reference stays null, whereas a human with zero
        // nodes still gets a skeleton, one whose count is zero. The two cases reach different
        // checks in the code under test.
        if (avatarNodes > 0)
            avatar.m_AvatarSkeleton.Set(MakeSkeleton(avatarNodes, 0, blob));
        if (human)
        {
            Human* record = NewBlobRecord<Human>(blob);
            record->m_Skeleton.Set(MakeSkeleton(humanNodes, 0, blob));
            avatar.m_Human.Set(record);
        }
    }
    // Declared before the avatar, so it is constructed first and destroyed last; the avatar refers
    // to memory that it owns.
    memory::ChainedAllocator blob{kMemAnimation};
    AvatarConstant avatar;
};
} // namespace

TEST(AvatarEvalRecords, InputStartsAtItsDefaults)
{
    memory::RecordingAllocator allocator;
    AvatarEvalInput* input = CreateAvatarEvalInput(allocator);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(allocator.requests[0].size, 24u);
    EXPECT_EQ(allocator.requests[0].alignment, 4u);
    EXPECT_EQ(input->m_DeltaTime, 0.0f);
    EXPECT_EQ(input->m_MotionMode, -1);
    EXPECT_EQ(input->m_MotionTime, 1.0f);
    EXPECT_EQ(input->m_PivotFactor, 1.0f);
    EXPECT_FALSE(input->m_StabilizeFeet || input->m_ReusePose || input->m_ThirdFlag || input->m_FeetGoals);
    EXPECT_EQ(input->m_LinearVelocityBlending | input->m_AccumulateCycles, 0);
    DestroyAvatarEvalInput(input, allocator);
    // A null input must be accepted and must not disturb the live count.
    DestroyAvatarEvalInput(nullptr, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
}

TEST(AvatarEvalRecords, HumanWorkPosesOnlyForAHumanWithNodesAndAnAvatarSkeleton)
{
    struct Case
    {
        uint32_t avatarNodes;
        bool human;
        uint32_t humanNodes;
        bool poses;
    };
    // Each of the first four rows lacks at least one of the conditions for work poses; only the
    // last row meets them all.
    const Case cases[] = {
        {0, false, 0, false}, // generic
        {3, false, 0, false}, // skeleton, no human
        {3, true, 0, false},  // human skeleton without nodes
        {0, true, 2, false},  // no avatar skeleton
        {3, true, 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.avatarNodes << " " << c.human << " " << c.humanNodes);
        AvatarFixture f(c.avatarNodes, c.human, c.humanNodes);
        memory::RecordingAllocator allocator;
        HumanWorkPoses* poses = CreateHumanWorkPoses(f.avatar, allocator);
        // The record must exist even in the rows that get no poses.
        ASSERT_NE(poses, nullptr);
        EXPECT_EQ(allocator.requests[0].size, 96u);
        EXPECT_EQ(allocator.requests[0].alignment, 16u);
        EXPECT_EQ(poses->m_X.q, float4(0, 0, 0, 1));
        EXPECT_FALSE(poses->m_FirstFlag || poses->m_SecondFlag);
        for (SkeletonPose* pose : poses->m_Poses)
        {
            EXPECT_EQ(pose != nullptr, c.poses);
            if (pose != nullptr)
            {
                EXPECT_EQ(pose->m_Count, c.humanNodes);
            }
        }
        // Saved before the destroy call, because the record can't be read afterwards. The pointers
        // are only compared, not followed.
        SkeletonPose* first = poses->m_Poses[0];
        SkeletonPose* last = poses->m_Poses[2];
        DestroyHumanWorkPoses(poses, allocator);
        EXPECT_EQ(allocator.LiveCount(), 0u);
        // Release index 0 is the first request, so the record itself must be the last block freed.
        EXPECT_EQ(allocator.releases.back(), 0u);
        if (c.poses)
        {
            // The last pose goes first: its transforms, then its record.
            EXPECT_EQ(allocator.requests[allocator.releases[1]].block, last);
            // The final release is the record, so the one before it is the record of the first
            // pose. Together with the check above, this pins the reverse order.
            EXPECT_EQ(allocator.requests[allocator.releases[allocator.releases.size() - 2]].block, first);
        }
    }
    memory::RecordingAllocator allocator;
    DestroyHumanWorkPoses(nullptr, allocator);
    EXPECT_TRUE(allocator.releases.empty());
}

TEST(AvatarEvalRecords, OutputPosesFollowTheSkeletonTheHumanAndTheFullFlag)
{
    struct Case
    {
        uint32_t avatarNodes;
        bool human;
        bool full;
        bool pose;
        bool matrixPose;
    };
    // The last four rows cross human with full on a four-node skeleton. Full without a human gives
    // no pose at all, while full with a human drops only the matrix pose.
    const Case cases[] = {
        {0, false, false, false, false}, // generic
        {0, true, true, false, false},   // human without avatar nodes
        {4, false, false, true, true},   {4, false, true, false, false},
        {4, true, false, true, true},    {4, true, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.avatarNodes << " " << c.human << " " << c.full);
        // The human skeleton gets two nodes and the avatar skeleton four, so the count check below
        // would notice a pose sized for the wrong skeleton.
        AvatarFixture f(c.avatarNodes, c.human, 2);
        memory::RecordingAllocator allocator;
        AvatarEvalOutput* output = CreateAvatarEvalOutput(f.avatar, c.full, allocator);
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(allocator.requests[0].size, 56u);
        EXPECT_EQ(allocator.requests[0].alignment, 8u);
        EXPECT_EQ(output->m_Pose != nullptr, c.pose);
        EXPECT_EQ(output->m_MatrixPose != nullptr, c.matrixPose);
        if (c.pose)
        {
            EXPECT_EQ(output->m_Pose->m_Count, c.avatarNodes);
        }
        // Both human poses follow the human flag alone, also in the row with a human but no avatar
        // nodes.
        for (HumanPose* pose : output->m_HumanPoses)
            EXPECT_EQ(pose != nullptr, c.human);
        EXPECT_EQ(output->m_Values, nullptr);
        EXPECT_EQ(output->m_Motion, nullptr);
        DestroyAvatarEvalOutput(output, allocator);
        EXPECT_EQ(allocator.LiveCount(), 0u);
        EXPECT_EQ(allocator.releases.back(), 0u);
    }
}

TEST(AvatarEvalRecords, AttachedValuesAreReleasedByDetachAndByTheFullRelease)
{
    AvatarFixture f(2, true, 2);
    ValueArrayConstant* constant = NewValueArrayConstant(kFloatType, 3, f.blob);
    memory::RecordingAllocator allocator;
    AvatarEvalOutput* output = CreateAvatarEvalOutput(f.avatar, false, allocator);
    ASSERT_NE(output, nullptr);

    // Taken after the output and its poses exist, so detaching must bring the count back to this
    // number, not to zero.
    const size_t live = allocator.LiveCount();
    ASSERT_TRUE(AttachAvatarEvalValues(*output, true, *constant, allocator));
    ASSERT_NE(output->m_Motion, nullptr);
    // Finds the request by its block, since its index depends on how many pieces were allocated
    // earlier.
    for (const memory::RecordingAllocator::Request& r : allocator.requests)
        if (r.block == output->m_Motion)
        {
            EXPECT_EQ(r.size, 512u);
            EXPECT_EQ(r.alignment, 16u);
        }
    EXPECT_EQ(output->m_Values->m_FloatCount, 3u);
    EXPECT_NE(output->m_Flags, nullptr);
    DetachAvatarEvalValues(*output, allocator);
    EXPECT_EQ(allocator.LiveCount(), live);
    EXPECT_EQ(output->m_Values, nullptr);
    EXPECT_EQ(output->m_Flags, nullptr);
    EXPECT_EQ(output->m_Motion, nullptr);

    // A second attach works on the detached output. Without motion the reference is left as it
    // was, so it is null here only because the detach cleared it.
    ASSERT_TRUE(AttachAvatarEvalValues(*output, false, *constant, allocator));
    EXPECT_EQ(output->m_Motion, nullptr);
    HumanPose* first = output->m_HumanPoses[0];
    HumanPose* second = output->m_HumanPoses[1];
    ValueArray* values = output->m_Values;
    // The first release made by the destroy call below lands at this index.
    const size_t before = allocator.releases.size();
    DestroyAvatarEvalOutput(output, allocator);
    // The null call must add no release, or the positions counted back from the end would shift.
    DestroyAvatarEvalOutput(nullptr, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
    const size_t n = allocator.releases.size();
    // Counted from the end: the second human pose, the first human pose, then the record, which
    // was request 0.
    EXPECT_EQ(allocator.requests[allocator.releases[n - 3]].block, second);
    EXPECT_EQ(allocator.requests[allocator.releases[n - 2]].block, first);
    EXPECT_EQ(allocator.releases[n - 1], 0u);
    // The full release starts with the values.
    EXPECT_EQ(allocator.requests[allocator.releases[before]].block, values);
}

TEST(AvatarEvalRecords, AFailedAllocationLeavesNothingBehind)
{
    AvatarFixture f(3, true, 2);
    ValueArrayConstant* constant = NewValueArrayConstant(kFloatType, 2, f.blob);
    EXPECT_TRUE(memory::LeaksOnFailure([&](memory::Allocator& a) { return CreateHumanWorkPoses(f.avatar, a); },
                                       DestroyHumanWorkPoses)
                    .empty());
    // Without full the output also has a matrix pose, so the two passes cover different numbers of
    // allocations.
    for (bool full : {false, true})
        EXPECT_TRUE(memory::LeaksOnFailure([&](memory::Allocator& a)
                                           { return CreateAvatarEvalOutput(f.avatar, full, a); },
                                           DestroyAvatarEvalOutput)
                        .empty());
    // A failed attach releases what it added; the output stays whole.
    const auto attached = [&](memory::Allocator& a) -> AvatarEvalOutput*
    {
        // Creating and attaching are joined into one creator that returns either a whole output or
        // null, the shape the leak check expects. Failures can then strike in either half.
        AvatarEvalOutput* output = CreateAvatarEvalOutput(f.avatar, false, a);
        if (output != nullptr && !AttachAvatarEvalValues(*output, true, *constant, a))
        {
            // The motion record is allocated before the values, so it may have existed when the
            // attach failed; its reference must be cleared all the same.
            EXPECT_EQ(output->m_Motion, nullptr);
            DestroyAvatarEvalOutput(output, a);
            return nullptr;
        }
        return output;
    };
    EXPECT_TRUE(memory::LeaksOnFailure(attached, DestroyAvatarEvalOutput).empty());
}
