#pragma once
// What an Animator evaluates with: the avatar constant in use (its own default one when it has
// no avatar), the avatar's evaluation records, and the bindings built from its clip set. Owned by
// the Animator; built and freed on the main thread, read by its jobs.
#include "Runtime/Animation/Vintral/AnimationPoseBuffer.h"
#include "Runtime/Animation/Vintral/AvatarEvalRecords.h"
#include "Runtime/Animation/Vintral/AvatarEvaluationSteps.h"
#include "Runtime/Animation/Vintral/Xform.h"

#include <cstdint>

class Transform;
struct AnimationSetBindings;
struct AnimatorBindOutput;
struct SkeletonTransformBinding;

// The humanoid pass's IK request.
struct AnimatorIKRequest
{
    uint8_t apply = 0;
    uint8_t applyPass = 0;
    uint8_t applyOnce = 0;
};

struct AnimatorAvatarData
{
    const vintral::AvatarConstant* avatarConstant = nullptr;
    // The default constant the Animator made for itself; null when the avatar's is used.
    vintral::AvatarConstant* ownConstant = nullptr;
    vintral::AvatarEvalInput* input = nullptr;
    // Root motion, the skeleton poses and, once bound, the current values with their flags. Its
    // pose is the global skeleton pose while poseWritten is set.
    vintral::AvatarEvalOutput* workspace = nullptr;
    // The human skeleton's working poses; null for a generic avatar.
    vintral::HumanWorkPoses* humanPoses = nullptr;
    // The pose buffer of the bind output's value layout.
    vintral::AnimationPoseBuffer* poseBuffer = nullptr;
    AnimatorIKRequest ikRequest;
    // The transforms of the skeleton below the avatar root: a humanoid's human bones with its own
    // hierarchy, the exposed transforms without.
    SkeletonTransformBinding* skeletonBinding = nullptr;
    // The root and feet the avatar stages carry from frame to frame, and their latest output.
    vintral::AvatarRuntimeState* state = nullptr;
    vintral::AvatarStageOutput stage;
    // The Animator transform's global position, rotation and scale.
    vintral::xform animatorX;
    // A humanoid's body motion the pose carries, in the Animator's space, where nothing moves
    // the Animator by it (root motion off).
    vintral::xform bodyMotionX = vintral::IdentityXformW1();
    uint8_t ready = 0;
    uint8_t forceEvaluate = 0;
    uint8_t poseWritten = 0;
    // Set by a pass or a solve whose pose the next write takes to the transforms.
    uint8_t poseToWrite = 0;
    // What the last pose pass reported: an IK pass asked for.
    uint8_t ikPassRequested = 0;
};

// Frees, through the Animator's allocator, the evaluation records the runtime library built for
// it (the default avatar constant, the avatar's input, workspace, working poses and stage state,
// the pose buffer of the value layout, the skeleton binding) and clears the record. Null does
// nothing.
void DestroyAnimatorEvaluationData(AnimatorAvatarData* data, vintral::memory::Allocator& allocator);

// What a pass that blends several outputs works in: the weight sums of the Animator's buffer
// and the scratch buffer each output is evaluated into, with the layout both were made for.
struct AnimatorBlendBuffers
{
    vintral::ValueWeightArray* weights = nullptr;
    vintral::AnimationPoseBuffer* scratch = nullptr;
    const vintral::ValueArrayConstant* layout = nullptr;
};

struct AnimatorBindings
{
    AnimationSetBindings* set = nullptr;
    // The set was built for this Animator (else it is the controller's).
    bool ownsSet = false;
    AnimatorBindOutput* bindOutput = nullptr;
    // The transform the bind output's paths start at.
    Transform* bindRoot = nullptr;
    // Chosen when the bind output was built.
    uint8_t rootMotion = 0;
    uint8_t human = 0;
    // The storage of the passes' evaluation mask, refilled by each pass, and the layout it was
    // made for. Used by the Animator's pass jobs, one at a time.
    vintral::ValueFlagArray* passMask = nullptr;
    const vintral::ValueArrayConstant* passMaskLayout = nullptr;
    // Made by the first pass that blends, again when the layout changed; kept from pass to pass.
    // Used by the Animator's pass jobs, one at a time.
    AnimatorBlendBuffers blend;
};
