#pragma once
// What one animation playable's evaluation produces: the values with their flags, the root
// motion and the human poses, and the copies and resets the playables mix them with. Every
// piece comes from the caller's allocator; the release accepts null.
#include "Runtime/Animation/Vintral/Allocator.h"
#include "Runtime/Animation/Vintral/HumanPose.h"
#include "Runtime/Animation/Vintral/MotionOutput.h"
#include "Runtime/Animation/Vintral/ValueArray.h"
#include "Runtime/Animation/Vintral/ValueArrayMemory.h"

namespace vintral
{
struct AnimationPoseBuffer
{
    ValueArray* values = nullptr;
    // One flag per value: the value was written.
    ValueFlagArray* mask = nullptr;
    // With motion or human.
    MotionOutput* motion = nullptr;
    // This buffer carries root motion; cleared by ResetPlayableMotion.
    bool hasRootMotion = false;
    // With human; the base pose unless it is skipped.
    HumanPose* humanPose = nullptr;
    HumanPose* baseHumanPose = nullptr;
    // A humanoid pose was written; cleared by ResetPlayableHumanPoses.
    bool humanPoseWritten = false;
};
static_assert(sizeof(AnimationPoseBuffer) == 56);

// The values and flags for the constant; the motion record with motion or human; with human
// the first human pose and, unless noSecondPose, the second. Null when the allocator fails.
AnimationPoseBuffer* CreatePlayableEvalOutput(const ValueArrayConstant& constant, bool motion, bool human,
                                              bool noSecondPose, memory::Allocator& allocator);
// Values, flags, motion record, the two human poses, the record.
void DestroyPlayableEvalOutput(AnimationPoseBuffer* output, memory::Allocator& allocator);

// Each copies what both outputs hold and leaves the rest.
void CopyPlayableMotion(const AnimationPoseBuffer& source, AnimationPoseBuffer& destination, bool body, bool human,
                        const HumanPoseMask& mask);
void CopyPlayableHumanPoses(const AnimationPoseBuffer& source, AnimationPoseBuffer& destination,
                            const HumanPoseMask& mask);
void CopyPlayableEvalOutput(const AnimationPoseBuffer& source, AnimationPoseBuffer& destination, bool body, bool human,
                            const HumanPoseMask& mask, bool humanPoses);
void ResetPlayableMotion(AnimationPoseBuffer& output);
void ResetPlayableHumanPoses(AnimationPoseBuffer& output);
} // namespace vintral
