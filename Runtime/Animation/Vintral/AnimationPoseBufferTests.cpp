/*
 * Checks the output record's life cycle, copies and resets against an allocator that records its
 * requests and releases. The constant sits in a separate allocator, so the recorded requests and
 * the live count concern the outputs alone. The first two tests destroy each output with the
 * allocator that made it and then expect no live block.
 */
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Animation/Vintral/AnimationPoseBuffer.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/RecordingAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace vintral;

TEST(AnimationPoseBuffer, CreationFollowsItsFlagsAndReleasesInOrder)
{
    struct Case
    {
        // The inputs, then the pieces expected to exist. The row with only human set expects a
        // motion record too, since human alone is enough for one.
        bool motion, human, noSecondPose;
        bool hasMotion, hasFirst, hasSecond;
    };
    const Case cases[] = {
        {false, false, false, false, false, false}, {true, false, false, true, false, false},
        {false, true, false, true, true, true},     {false, true, true, true, true, false},
        {true, false, true, true, false, false},
    };
    memory::ChainedAllocator blob(kMemAnimation);
    ValueArrayConstant* constant = NewValueArrayConstant(kFloatType, 2, blob);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.motion << c.human << c.noSecondPose);
        // A new allocator per case makes the record request number 0.
        memory::RecordingAllocator allocator;
        AnimationPoseBuffer* output = CreatePlayableEvalOutput(*constant, c.motion, c.human, c.noSecondPose, allocator);
        ASSERT_NE(output, nullptr);
        // The record itself is requested before its pieces; 56 bytes is the size its header
        // asserts.
        EXPECT_EQ(allocator.requests[0].size, 56u);
        EXPECT_EQ(allocator.requests[0].alignment, 8u);
        ASSERT_NE(output->values, nullptr);
        EXPECT_EQ(output->values->m_FloatCount, 2u);
        EXPECT_NE(output->mask, nullptr);
        EXPECT_EQ(output->motion != nullptr, c.hasMotion);
        EXPECT_EQ(output->humanPose != nullptr, c.hasFirst);
        EXPECT_EQ(output->baseHumanPose != nullptr, c.hasSecond);
        EXPECT_FALSE(output->hasRootMotion || output->humanPoseWritten);

        // Built before the destroy call, since afterwards the pieces can no longer be read through
        // the record.
        std::vector<const void*> expected = {output->values, output->mask};
        for (const void* block : {static_cast<const void*>(output->motion), static_cast<const void*>(output->humanPose),
                                  static_cast<const void*>(output->baseHumanPose)})
            if (block != nullptr)
                expected.push_back(block);
        expected.push_back(output);
        DestroyPlayableEvalOutput(output, allocator);
        EXPECT_EQ(allocator.LiveCount(), 0u);
        // The flag array's own blocks aside.
        std::vector<const void*> released;
        // releases holds positions in requests, in the order of the calls, so filtering them keeps
        // that order for the comparison below.
        for (size_t i : allocator.releases)
            if (std::find(expected.begin(), expected.end(), allocator.requests[i].block) != expected.end())
                released.push_back(allocator.requests[i].block);
        EXPECT_EQ(released, expected);
    }
    memory::RecordingAllocator allocator;
    DestroyPlayableEvalOutput(nullptr, allocator);
    EXPECT_TRUE(allocator.releases.empty());
}

TEST(AnimationPoseBuffer, CopiesTakeWhatBothHoldAndResetsClearTheirFlag)
{
    memory::ChainedAllocator blob(kMemAnimation);
    ValueArrayConstant* constant = NewValueArrayConstant(kFloatType, 2, blob);
    memory::RecordingAllocator allocator;
    AnimationPoseBuffer* source = CreatePlayableEvalOutput(*constant, true, true, false, allocator);
    AnimationPoseBuffer* full = CreatePlayableEvalOutput(*constant, true, true, false, allocator);
    AnimationPoseBuffer* bare = CreatePlayableEvalOutput(*constant, false, false, false, allocator);
    ASSERT_TRUE(source && full && bare);
    // One distinct value per piece, so that a copy into the wrong piece or from the wrong pose
    // shows up; the two poses differ in sign.
    source->values->m_FloatValues[1] = 2.5f;
    source->motion->gravityWeight = 0.75f;
    source->humanPose->m_DoFArray[3] = 0.5f;
    source->baseHumanPose->m_DoFArray[3] = -0.5f;
    const HumanPoseMask mask = FullHumanPoseMask();

    // With humanPoses false the values and motion arrive but the pose keeps its 0; the second call
    // with true then brings 0.5 and -0.5.
    CopyPlayableEvalOutput(*source, *full, true, true, mask, false);
    EXPECT_EQ(full->values->m_FloatValues[1], 2.5f);
    EXPECT_EQ(full->motion->gravityWeight, 0.75f);
    EXPECT_EQ(full->humanPose->m_DoFArray[3], 0.0f);
    CopyPlayableEvalOutput(*source, *full, true, true, mask, true);
    EXPECT_EQ(full->humanPose->m_DoFArray[3], 0.5f);
    EXPECT_EQ(full->baseHumanPose->m_DoFArray[3], -0.5f);
    // Without motion or poses of its own the destination takes only the values.
    CopyPlayableEvalOutput(*source, *bare, true, true, mask, true);
    EXPECT_EQ(bare->values->m_FloatValues[1], 2.5f);
    // Both resets have to cope with the null motion and poses of this output.
    ResetPlayableMotion(*bare);
    ResetPlayableHumanPoses(*bare);

    // Both flags are set by hand because the copies leave them alone. Resetting the motion must
    // then clear only its own flag.
    full->hasRootMotion = true;
    full->humanPoseWritten = true;
    ResetPlayableMotion(*full);
    EXPECT_FALSE(full->hasRootMotion);
    EXPECT_TRUE(full->humanPoseWritten);
    EXPECT_EQ(full->motion->gravityWeight, 0.0f);
    ResetPlayableHumanPoses(*full);
    EXPECT_FALSE(full->humanPoseWritten);
    EXPECT_EQ(full->humanPose->m_DoFArray[3], 0.0f);
    EXPECT_EQ(full->baseHumanPose->m_DoFArray[3], 0.0f);
    EXPECT_EQ(full->baseHumanPose->m_RootX.q, float4(0, 0, 0, 1));

    for (AnimationPoseBuffer* output : {source, full, bare})
        DestroyPlayableEvalOutput(output, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
}

TEST(AnimationPoseBuffer, AFailedAllocationLeavesNothingBehind)
{
    memory::ChainedAllocator blob(kMemAnimation);
    ValueArrayConstant* constant = NewValueArrayConstant(kFloatType, 2, blob);
    // Motion and human with a second pose ask for all the optional pieces, so a failure can strike
    // at each of them.
    const auto create = [&](memory::Allocator& a) { return CreatePlayableEvalOutput(*constant, true, true, false, a); };
    EXPECT_TRUE(memory::LeaksOnFailure(create, DestroyPlayableEvalOutput).empty());
}
