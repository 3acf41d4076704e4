#pragma once
// Evaluation of a clip constant: the time mapping, the readers that build transforms and human
// poses from the sampled values of the 200 generic curve slots, the clip predicates and the
// clip's humanoid pose. Pure functions; the constant is only read, so many players may share it.
// Values are read from float arrays laid out like a clip output, one float per curve.
#include "Runtime/Animation/Vintral/ClipMuscleConstant.h"
#include "Runtime/Animation/Vintral/HumanPose.h"
#include "Runtime/Animation/Vintral/MotionOutput.h"
#include "Runtime/Animation/Vintral/Xform.h"

#include <cstdint>

namespace vintral
{
// The generic curve slots.
constexpr int32_t kMotionSlot = 0;
constexpr int32_t kRootSlot = 7;
constexpr int32_t kFirstGoalSlot = 14;
// A goal's slots: its translation and rotation.
constexpr int32_t kGoalSlotWidth = 7;
constexpr int32_t kFirstMuscleSlot = 42;
constexpr int32_t kFirstLeftFingerSlot = 97;
constexpr int32_t kFirstRightFingerSlot = 117;
constexpr int32_t kFirstTDoFSlot = 137;

struct ClipSampleInput
{
    float time = 0.0f;
    float previousTime = 0.0f;
    // Negative (sign bit set) plays backwards.
    float speed = 1.0f;
    uint8_t mirror = 0;
    float cycleOffset = 0.0f;
    uint8_t accumulateCycles = 0;
    uint8_t relativeToStart = 0;
};

struct ClipTime
{
    float time;
    float duration;
};

ClipTime ComputeClipTime(bool loop, float& normalizedTime, float& cycle, bool backwards, float t, float startTime,
                         float stopTime, float cycleOffset, float speed);

xform ClipSlotX(const ClipMuscleConstant& constant, const float* values, int32_t firstSlot);
xform ClipSlotStartX(const ClipMuscleConstant& constant, int32_t firstSlot);
xform ClipSlotStopX(const ClipMuscleConstant& constant, int32_t firstSlot);
// Root, goal transforms, muscles, fingers and translations; look-at, grabs and weights stay.
void ClipHumanPoseFromValues(const ClipMuscleConstant& constant, const float* values, HumanPose& pose);
void ClipHumanPoseFromStartValues(const ClipMuscleConstant& constant, const ValueDelta* deltas, HumanPose& pose);

bool ClipHasMotionCurves(const ClipMuscleConstant& constant);
bool ClipHasRootCurves(const ClipMuscleConstant& constant);
bool ClipHasHumanCurves(const ClipMuscleConstant& constant);
// A curve of either foot goal's position or rotation.
bool ClipHasFootGoalCurves(const ClipMuscleConstant& constant);

// The clip's humanoid pose at the input's current time, its root the body transform of the
// motion evaluated for the same input and its goals relative to the motion transform.
void EvaluateClipHumanPose(const ClipMuscleConstant& constant, const ClipSampleInput& input, const float* values,
                           const MotionOutput& motion, HumanPose& pose);
} // namespace vintral
