#pragma once
// The records every animation evaluation passes down the graph: the Animator's constants, one
// pass's input (mixers hand copies of it to their inputs) and the reference to the buffer a pass
// writes. Plain structures made by the caller of an evaluation.
#include "Runtime/Animation/Vintral/AnimationPoseBuffer.h"
#include "Runtime/Animation/Vintral/HumanPose.h"
#include "Runtime/Animation/Vintral/ValueArray.h"
#include "Runtime/Animation/Vintral/ValueArrayMemory.h"

#include <cstdint>

class Animator;
struct AnimatorBindOutput;
struct GenericBinding;
namespace vintral
{
struct AvatarConstant;
struct AvatarEvalInput;
struct ClipBindingEntry;
struct NodeValueBinding;
} // namespace vintral

struct AnimationEvalConstants
{
    // The layout of every value array of the Animator.
    const vintral::ValueArrayConstant* valueConstant = nullptr;
    // Completes a value whose blended weight stays below 1.
    const vintral::ValueArray* defaultValues = nullptr;
    // The Animator's bound transforms and properties.
    const AnimatorBindOutput* bindOutput = nullptr;
    const vintral::AvatarConstant* avatarConstant = nullptr;
    // The clip set's curve bindings, binding k feeding float value k.
    uint32_t genericBindingCount = 0;
    const GenericBinding* genericBindings = nullptr;
    // The bind output's value index records of the skeleton's nodes.
    const vintral::NodeValueBinding* transformIndexMap = nullptr;
    // Per clip of the Animator's clip set: its constant and which curve feeds each value.
    const vintral::ClipBindingEntry* clipBindings = nullptr;
    uint32_t clipBindingCount = 0;
    // The float value carrying the gravity weight, -1 for none.
    int32_t gravityWeightIndex = -1;
    // Bytes between the entries of a clip's object-reference table (instance ids).
    int32_t referenceStride = int32_t(sizeof(int32_t));
    // The root transform's values, -1 when not bound.
    int32_t rootPositionIndex = -1;
    int32_t rootRotationIndex = -1;
    int32_t rootScaleIndex = -1;
    uint8_t hasRootTransformValues = 0;
    uint8_t rootTransformFlag = 0;
    uint8_t rootMotionRequested = 0;
    uint8_t humanRequested = 0;
    // Pose buffers get no second (base) humanoid pose.
    uint8_t skipBasePose = 0;
    // The owner.
    Animator* animator = nullptr;

    // Root motion or humanoid poses are wanted.
    bool MotionOrHuman() const { return (rootMotionRequested | humanRequested) != 0; }
};

// A pose buffer of the constants' layout with the parts they ask for; null when the allocator
// fails.
inline vintral::AnimationPoseBuffer* CreatePoseBufferFor(const AnimationEvalConstants& c,
                                                         vintral::memory::Allocator& allocator)
{
    return vintral::CreatePlayableEvalOutput(*c.valueConstant, c.MotionOrHuman(), c.humanRequested != 0,
                                             c.skipBasePose != 0, allocator);
}

// Whether a pose buffer has exactly the parts the constants ask for (its layout aside).
inline bool PoseBufferHasPartsFor(const vintral::AnimationPoseBuffer& buffer, const AnimationEvalConstants& c)
{
    const bool human = c.humanRequested != 0;
    return (buffer.motion != nullptr) == c.MotionOrHuman() && (buffer.humanPose != nullptr) == human &&
           (buffer.baseHumanPose != nullptr) == (human && c.skipBasePose == 0);
}

struct AnimationEvalInput
{
    // The float values that evalMask marks are evaluated in this pass.
    uint8_t valuesRequested = 0;
    const vintral::ValueFlagArray* evalMask = nullptr;
    // The Animator's per-frame motion settings; null for none (no motion mode, no flags).
    vintral::AvatarEvalInput* motionSettings = nullptr;
    uint8_t additive = 0;
    // The body parts that humanoid blending may touch; null for all.
    const vintral::HumanPoseMask* humanMask = nullptr;
    // Used instead of the constants' default values when set.
    const vintral::ValueArray* defaultValuesOverride = nullptr;
    // The values as the scene holds them before this evaluation.
    const vintral::ValueArray* currentValues = nullptr;

    const vintral::ValueArray* Defaults(const AnimationEvalConstants& constants) const
    {
        return defaultValuesOverride != nullptr ? defaultValuesOverride : constants.defaultValues;
    }
    vintral::HumanPoseMask HumanMask() const
    {
        return humanMask != nullptr ? *humanMask : vintral::FullHumanPoseMask();
    }
};

// What one pose pass writes; both bytes start at 0 for each evaluation of an input.
struct AnimationPoseBufferRef
{
    vintral::AnimationPoseBuffer* buffer = nullptr;
    uint8_t footIKApplied = 0;
    uint8_t playableIKApplied = 0;
};
