/*
 * Maps a clip's play time to a normalized position and turns one sampled value array into
 * transforms and a humanoid pose. Slots are looked up through the constant's index array, so the
 * same reading code serves sampled values, start values and stop values: the callers only pass a
 * different reader. The pose evaluation does no sampling itself: its values must already belong to
 * the input's current time, and its motion must come from the same input. No state is kept between
 * calls.
 */
#include "Runtime/Animation/Vintral/ClipEvaluation.h"

#include <cmath>

namespace vintral
{
namespace
{
// Unmapped slots read 0, an unmapped rotation w 1.
template <typename Read> float SlotValue(const ClipMuscleConstant& constant, int32_t slot, float unmapped, Read read)
{
    // A negative index is decided here, before the reader runs, so the value array is touched for
    // mapped slots only.
    const int32_t index = constant.m_IndexArray[slot];
    return index < 0 ? unmapped : read(index);
}

template <typename Read> xform SlotX(const ClipMuscleConstant& constant, int32_t k, Read read)
{
    // Seven consecutive slots: translation x, y, z, then rotation x, y, z, w. Only the last one
    // falls back to 1, so a wholly unmapped rotation reads (0, 0, 0, 1).
    float v[7];
    for (int32_t i = 0; i < 7; ++i)
        v[i] = SlotValue(constant, k + i, i == 6 ? 1.0f : 0.0f, read);
    // Starting from the identity supplies the unit scale, which has no slots of its own.
    xform x = IdentityXformW1();
    x.t = float3(v[0], v[1], v[2]);
    // The four components are separate curves and need not form a unit quaternion: x = 2 with w
    // unmapped gives (2, 0, 0, 1) before this step.
    x.q = QuatNormalize(float4(v[3], v[4], v[5], v[6]));
    return x;
}

template <typename Read> void HumanPoseFrom(const ClipMuscleConstant& constant, HumanPose& pose, Read read)
{
    pose.m_RootX = SlotX(constant, kRootSlot, read);
    for (int32_t g = 0; g < kHumanGoalCount; ++g)
    {
        // Goal g starts at slot 14 + 7g, so goal 1 covers slots 21 to 27. Only translation and
        // rotation are copied, which leaves the goal's other fields as the caller had them.
        const xform x = SlotX(constant, kFirstGoalSlot + kGoalSlotWidth * g, read);
        pose.m_GoalArray[g].m_X.t = x.t;
        pose.m_GoalArray[g].m_X.q = x.q;
    }
    for (int32_t i = 0; i < kHumanMuscleCount; ++i)
        pose.m_DoFArray[i] = SlotValue(constant, kFirstMuscleSlot + i, 0.0f, read);
    for (int32_t i = 0; i < kHandMuscleCount; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = SlotValue(constant, kFirstLeftFingerSlot + i, 0.0f, read);
        pose.m_RightHandPose.m_DoFArray[i] = SlotValue(constant, kFirstRightFingerSlot + i, 0.0f, read);
    }
    for (int32_t i = 0; i < kHumanTDoFCount; ++i)
    {
        // Three slots per entry: entry 20 starts at 137 + 60 = 197 and ends at slot 199.
        const int32_t slot = kFirstTDoFSlot + 3 * i;
        pose.m_TDoFArray[i] = float3(SlotValue(constant, slot, 0.0f, read), SlotValue(constant, slot + 1, 0.0f, read),
                                     SlotValue(constant, slot + 2, 0.0f, read));
    }
}

// Both first and last are included in the search.
bool AnyMapped(const ClipMuscleConstant& constant, int32_t first, int32_t last)
{
    for (int32_t slot = first; slot <= last; ++slot)
        if (constant.m_IndexArray[slot] != -1)
            return true;
    return false;
}
} // namespace

ClipTime ComputeClipTime(bool loop, float& normalizedTime, float& cycle, bool backwards, float t, float startTime,
                         float stopTime, float cycleOffset, float speed)
{
    const float shifted = t + cycleOffset;
    const float whole = std::trunc(shifted);
    // Truncation goes toward zero, so a negative time leaves a negative fraction: -0.3 splits into
    // -0 and -0.3, and the backwards step turns the fraction into 0.7.
    const float fraction = shifted - whole;
    float u;
    if (loop)
    {
        u = fraction;
        cycle = whole;
        if (backwards)
            u += 1.0f;
    }
    else
    {
        // A clip that does not loop ignores cycleOffset and holds its first or last position
        // outside 0 to 1.
        u = std::fmin(std::fmax(t, 0.0f), 1.0f);
        cycle = 0.0f;
    }
    // The sign bit is tested instead of speed < 0 so that a speed of -0 also reverses.
    if (std::signbit(speed))
        u = 1.0f - u;
    normalizedTime = u;
    const float duration = stopTime - startTime;
    return {startTime + duration * u, duration};
}

xform ClipSlotX(const ClipMuscleConstant& constant, const float* values, int32_t firstSlot)
{
    return SlotX(constant, firstSlot, [values](int32_t index) { return values[index]; });
}

xform ClipSlotStartX(const ClipMuscleConstant& constant, int32_t firstSlot)
{
    // The deltas share the index array with the sampled values, so they must reach as far as the
    // largest index mapped in these slots.
    const ValueDelta* deltas = constant.m_ValueArrayDelta.Get();
    return SlotX(constant, firstSlot, [deltas](int32_t index) { return deltas[index].m_Start; });
}

xform ClipSlotStopX(const ClipMuscleConstant& constant, int32_t firstSlot)
{
    const ValueDelta* deltas = constant.m_ValueArrayDelta.Get();
    return SlotX(constant, firstSlot, [deltas](int32_t index) { return deltas[index].m_Stop; });
}

void ClipHumanPoseFromValues(const ClipMuscleConstant& constant, const float* values, HumanPose& pose)
{
    HumanPoseFrom(constant, pose, [values](int32_t index) { return values[index]; });
}

void ClipHumanPoseFromStartValues(const ClipMuscleConstant& constant, const ValueDelta* deltas, HumanPose& pose)
{
    HumanPoseFrom(constant, pose, [deltas](int32_t index) { return deltas[index].m_Start; });
}

bool ClipHasMotionCurves(const ClipMuscleConstant& constant) { return AnyMapped(constant, 0, 6); }
bool ClipHasRootCurves(const ClipMuscleConstant& constant) { return AnyMapped(constant, 7, 13); }
bool ClipHasHumanCurves(const ClipMuscleConstant& constant) { return AnyMapped(constant, 14, kClipSlotCount - 1); }
bool ClipHasFootGoalCurves(const ClipMuscleConstant& constant)
{
    return AnyMapped(constant, kFirstGoalSlot, kFirstGoalSlot + 2 * kGoalSlotWidth - 1);
}

void EvaluateClipHumanPose(const ClipMuscleConstant& constant, const ClipSampleInput& input, const float* values,
                           const MotionOutput& motion, HumanPose& pose)
{
    float u = 0.0f;
    float cycle = 0.0f;
    ComputeClipTime(constant.m_LoopTime, u, cycle, input.time < 0.0f, input.time, constant.m_StartTime,
                    constant.m_StopTime, constant.m_CycleOffset + input.cycleOffset, input.speed);
    ClipHumanPoseFromValues(constant, values, pose);
    if (constant.m_LoopTime && constant.m_LoopBlend)
    {
        HumanPose drift;
        // The drift grows with u: nothing is added at the start of the cycle and the whole delta
        // pose at its end.
        HumanPose::Scale(drift, constant.m_DeltaPose, u);
        HumanPose::Compose(pose, pose, drift);
    }
    // Two mirror requests cancel, since the flags are compared for inequality.
    if (constant.m_Mirror != (input.mirror != 0))
        pose.MirrorInPlace();
    // The root is replaced after mirroring because the body transform of the motion is already
    // reflected for a mirrored humanoid; mirroring it again would undo that. The goals are
    // composed last since they need this final root.
    pose.m_RootX = motion.bodyX;
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = Compose(pose.m_RootX, goal.m_X);
}
} // namespace vintral
