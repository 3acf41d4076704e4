#pragma once
// The avatar evaluation stages that move the root (with or without a pivot between the feet),
// solve the human and stabilise the feet, and finish the human pose. They run on the Animator's
// evaluation jobs, one avatar per job; the stages that need a human do nothing without one.
#include "Runtime/Animation/Vintral/AvatarConstant.h"
#include "Runtime/Animation/Vintral/AvatarEvalRecords.h"
#include "Runtime/Animation/Vintral/MotionOutput.h"
#include "Runtime/Animation/Vintral/RuntimeStateImages.h"
#include "Runtime/Animation/Vintral/Xform.h"

#include <cstdint>

namespace vintral
{
// What the stages hand the later stages and the Animator.
struct AvatarStageOutput
{
    xform m_RootX;
    xform m_LeftFootX;
    xform m_RightFootX;
};

// True when the avatar has a human whose skeleton has nodes.
bool AvatarHasHuman(const AvatarConstant& avatar);
// The human's body scale, which turns a human pose's translations into avatar units; 1 without a human.
float HumanScale(const AvatarConstant& avatar);

// Composes the frame's root delta (translation scaled by the human scale) into m_AvatarX.
void AccumulateRootMotion(const AvatarConstant& avatar, const MotionOutput& motion, AvatarRuntimeState& state);
// Keeps the point between the feet in place: corrects the motion's delta, moves the pivot
// towards the slower foot and sets the output root. Without a motion it does nothing.
void ApplyPivotRootMotion(const AvatarConstant& avatar, const AvatarEvalInput& input, AvatarRuntimeState& state,
                          AvatarStageOutput& output, MotionOutput* motion);
// The workspace's first human pose is the working pose, its second the result pose; the poses
// are the human skeleton's local, global and scratch poses.
void SolveHumanStage(const AvatarConstant& avatar, const AvatarEvalInput& input, AvatarEvalOutput& workspace,
                     AvatarRuntimeState& state, AvatarStageOutput& output, HumanWorkPoses& poses, bool reusePose);
// Goal 0 is the first foot, goal 1 the second; moves the stored foot towards the result pose's
// goal at a limited speed and shifts the goal by the feet spacing. A delta time of 0 leaves the
// stored foot where it is; without stabilising, and on the first evaluation, it takes the goal.
void StabilizeFoot(int32_t goal, const AvatarConstant& avatar, const AvatarEvalInput& input, AvatarRuntimeState& state,
                   AvatarStageOutput& output, AvatarEvalOutput& workspace);
// Runs the inverse kinematics the pose asks for and hands the feet goals to the output.
void FinishHumanPose(const AvatarConstant& avatar, AvatarStageOutput& output, HumanPose& pose, HumanWorkPoses& poses,
                     bool writeHints);
// Writes the working human skeleton pose (poses' first), twisted, onto the output's avatar pose:
// the avatar's bind pose with `rootX` at its root and every mapped node taken from the human
// skeleton, whose root stands where the avatar's node of it is. The human's local pose is kept;
// the other two poses are scratch.
void WriteHumanPoseToAvatar(const AvatarConstant& avatar, AvatarEvalOutput& output, const xform& rootX,
                            HumanWorkPoses& poses);
// Clears m_FirstEval once an evaluation has a delta time: from the next evaluation on the feet
// are held and the pivot corrects the root.
void ClearFirstEvalOnDelta(AvatarRuntimeState& state, float deltaTime);
} // namespace vintral
