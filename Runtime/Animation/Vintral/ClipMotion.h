#pragma once
// Root motion of a clip: from the samples at the previous and the current time, how far and how
// fast the character moved and turned, where its body stands relative to that motion, where the
// motion stands relative to the clip's start and stop, and for humanoids the feet. Pure
// functions of their arguments; the constant is shared read-only between players.
#include "Runtime/Animation/Vintral/ClipEvaluation.h"

namespace vintral
{
// X ∘ X ∘ ... (n times) with unit scale; the identity for n <= 0.
xform RepeatX(const xform& x, int32_t n);
// x with n whole cycles of the clip's start-to-stop motion added (removed when n and speed
// disagree in sign), keeping x's scale.
xform AddClipCycles(const xform& x, const xform& start, const xform& stop, int32_t n, float speed);
// x moved by offset and turned by rotation, then pinned to reference's orientation, height or
// ground position. reference is read after x changes (they may be one record).
void ApplyMotionOffset(xform& x, const float4& offset, const float4& rotation, const xform& reference,
                       bool pinOrientation, bool pinHeight, bool pinGround);
// The turn of q about the vertical axis alone; the identity when it has none.
float4 HeadingOf(const float4& q);

// previous and current are clip outputs (one float per curve) sampled at input.previousTime
// and input.time.
void EvaluateClipMotion(const ClipMuscleConstant& constant, const ClipSampleInput& input, const float* previous,
                        const float* current, MotionOutput& out, bool human);
} // namespace vintral
