#pragma once
// The avatar's per-evaluation records: the input the Animator fills before an evaluation, the
// human skeleton poses it works in, and the output the evaluation writes. Every piece comes from
// the caller's allocator; every release accepts null.
#include "Runtime/Animation/Vintral/Allocator.h"
#include "Runtime/Animation/Vintral/AvatarConstant.h"
#include "Runtime/Animation/Vintral/HumanPose.h"
#include "Runtime/Animation/Vintral/MotionOutput.h"
#include "Runtime/Animation/Vintral/SkeletonPose.h"
#include "Runtime/Animation/Vintral/ValueArray.h"
#include "Runtime/Animation/Vintral/ValueArrayMemory.h"
#include "Runtime/Animation/Vintral/Xform.h"

#include <cstdint>

namespace vintral
{
// Also the motion settings the clip playables read in the motion pass.
struct AvatarEvalInput
{
    float m_DeltaTime = 0.0f;
    // The body part a root motion delta is re-expressed against; -1 for none.
    int32_t m_MotionMode = -1;
    // The normalized clip time the delta is sampled at.
    float m_MotionTime = 1.0f;
    float m_PivotFactor = 1.0f;
    bool m_StabilizeFeet = false;
    bool m_ReusePose = false;
    bool m_ThirdFlag = false;
    bool m_FeetGoals = false;
    // Clips hand on root motion velocities to be mixed as they are, not the step's deltas.
    uint8_t m_LinearVelocityBlending = 0;
    // Clip root motion accumulates over the loop cycles passed.
    uint8_t m_AccumulateCycles = 0;
};
static_assert(sizeof(AvatarEvalInput) == 24);

struct alignas(16) HumanWorkPoses
{
    SkeletonPose* m_Poses[3] = {};
    xform m_X;
    bool m_FirstFlag = false;
    bool m_SecondFlag = false;
};
static_assert(sizeof(HumanWorkPoses) == 96);

struct AvatarEvalOutput
{
    SkeletonPose* m_Pose = nullptr;
    SkeletonAffinePose* m_MatrixPose = nullptr;
    ValueArray* m_Values = nullptr;
    ValueFlagArray* m_Flags = nullptr;
    MotionOutput* m_Motion = nullptr;
    HumanPose* m_HumanPoses[2] = {};
};
static_assert(sizeof(AvatarEvalOutput) == 56);

AvatarEvalInput* CreateAvatarEvalInput(memory::Allocator& allocator);
void DestroyAvatarEvalInput(AvatarEvalInput* input, memory::Allocator& allocator);

// Three poses of the human skeleton when the avatar has a human with nodes and an avatar
// skeleton; none for a generic avatar. Null when the allocator fails.
HumanWorkPoses* CreateHumanWorkPoses(const AvatarConstant& avatar, memory::Allocator& allocator);
// The poses in reverse order, then the record.
void DestroyHumanWorkPoses(HumanWorkPoses* poses, memory::Allocator& allocator);

// Without full: a pose and a matrix pose of the avatar skeleton; with full and a human: only the
// pose. Both need avatar skeleton nodes. Two human poses with a human. Null when the allocator fails.
AvatarEvalOutput* CreateAvatarEvalOutput(const AvatarConstant& avatar, bool full, memory::Allocator& allocator);
// Adds the motion record (with motion), the values and their flags for the constant; false when
// the allocator fails, with what was added released again.
bool AttachAvatarEvalValues(AvatarEvalOutput& output, bool motion, const ValueArrayConstant& constant,
                            memory::Allocator& allocator);
// Releases the values, the flags and the motion record and clears their references.
void DetachAvatarEvalValues(AvatarEvalOutput& output, memory::Allocator& allocator);
// Values, flags, pose, matrix pose, motion record, second and first human pose, the record.
void DestroyAvatarEvalOutput(AvatarEvalOutput* output, memory::Allocator& allocator);
} // namespace vintral
