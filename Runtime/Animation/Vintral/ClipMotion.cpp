/*
 * Derives a clip's root motion from two samples. The motion transforms come from the motion
 * curves, or are built from the root's heading when those are unmapped. The body is then expressed
 * relative to the motion, the move between the samples becomes a delta that includes crossed loop
 * cycles, and mirroring is applied just before the results are written. The order matters: later
 * steps read the frames that earlier ones adjusted, and velocities and foot speeds need the
 * elapsed time to be set first.
 */
#include "Runtime/Animation/Vintral/ClipMotion.h"
#include "Runtime/Math/FloatConversion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vintral
{
namespace
{
constexpr int32_t kLeftFootGoal = 0;
constexpr int32_t kRightFootGoal = 1;
constexpr int32_t kLeftFootGoalSlot = kFirstGoalSlot;
constexpr int32_t kRightFootGoalSlot = kFirstGoalSlot + kGoalSlotWidth;
constexpr float kMotionPi = 3.14159265f;

// InverseCompose(a, b) is inv(a) ∘ b, so composing with the identity leaves the plain inverse.
xform Inverse(const xform& x) { return InverseCompose(x, IdentityXformW1()); }

xform WithoutScale(xform x)
{
    x.s = IdentityXformW1().s;
    return x;
}

// The rotation shortened by scaling its vector part.
xform Part(const xform& d, float u)
{
    xform out = IdentityXformW1();
    out.t = d.t * u;
    // This scales the tangent of the half angle, not the angle: half of a 90 degree turn has a
    // tangent of 0.5 and comes out near 53 degrees. The ends are exact in meaning, with no turn at
    // u = 0 and the full turn at u = 1.
    out.q = QuatNormalize(float4(u * d.q.x, u * d.q.y, u * d.q.z, d.q.w));
    return out;
}

// Reflection in the plane x = 0.
xform Mirror(xform x)
{
    x.t = float3(-x.t.x, x.t.y, x.t.z);
    // A reflection in x keeps turns about x and reverses turns about y and z, which is why only
    // those two components change sign.
    x.q = float4(x.q.x, -x.q.y, -x.q.z, x.q.w);
    return x;
}

// A foot's frame mirrored, then turned half about its own y axis.
xform FootMirror(const xform& x)
{
    xform out = Mirror(x);
    // Multiplying on the right applies the half turn in the foot's own frame; the reflected
    // position is not affected.
    out.q = QuatMul(out.q, float4(0.0f, 1.0f, 0.0f, 0.0f));
    return out;
}

// q's vector part over its w (over 1e-6 when w is nearly 0).
float4 VectorOverW(const float4& q)
{
    const float w = std::fabs(q.w) < 1e-6f ? 1e-6f : q.w;
    return float4(q.x / w, q.y / w, q.z / w, 0.0f);
}

float LowestFootHeight(float height, const xform& left, const xform& right)
{
    return std::min(height, std::min(left.t.y, right.t.y));
}

// The vertical turn of the orientation offset, in degrees.
float4 OffsetRotation(float degrees)
{
    const float a = degrees * 0.017453292f;
    // Wraps the size of the angle into -pi to pi, then restores its sign. For -270 degrees, 270
    // wraps to -90 and the negation gives +90.
    float w = std::fmod(std::fabs(a) + kMotionPi, 2.0f * kMotionPi) - kMotionPi;
    if (a < 0.0f)
        w = -w;
    // The half angle is held just short of a quarter turn, where the tangent grows without bound.
    // Normalizing (0, tan h, 0, 1) then gives (0, sin h, 0, cos h).
    const float h = std::clamp(w / 2.0f, -1.5707954f, 1.5707954f);
    return QuatNormalize(float4(0.0f, std::tan(h), 0.0f, 1.0f));
}

float AngularSpeed(const float4& q, float deltaTime)
{
    const float4 v = VectorOverW(q);
    // Turns the half-angle tangent about each axis back into an angle: a 90 degree turn about y
    // has a tangent of 1, and 2 * atan(1) is pi / 2. The time must not be zero, and a negative
    // time gives a negative speed.
    const float4 angles(2.0f * std::atan(v.x), 2.0f * std::atan(v.y), 2.0f * std::atan(v.z), 0.0f);
    return Length3(angles) / deltaTime;
}
} // namespace

xform RepeatX(const xform& x, int32_t n)
{
    xform step = WithoutScale(x);
    xform out = IdentityXformW1();
    for (int32_t i = 0; i < n; ++i)
        out = Compose(out, step);
    return out;
}

xform AddClipCycles(const xform& x, const xform& start, const xform& stop, int32_t n, float speed)
{
    if (n == 0)
        return x;
    // stop ∘ inv(start) carries the start of a cycle onto its end, and the other order carries it
    // back. With start x = 1 and stop x = 11, one cycle adds 10 when n and speed agree in sign and
    // takes off 10 when they differ.
    const xform cycle = (n < 0) == (speed < 0.0f) ? Compose(stop, Inverse(start)) : Compose(start, Inverse(stop));
    // The cycles go on the left, in the space that start and stop are given in, so a turning cycle
    // also swings x's position around.
    xform out = Compose(RepeatX(cycle, std::abs(n)), x);
    out.s = x.s;
    return out;
}

void ApplyMotionOffset(xform& x, const float4& offset, const float4& rotation, const xform& reference,
                       bool pinOrientation, bool pinHeight, bool pinGround)
{
    x.t = x.t + XYZ(offset);
    // Only the orientation is turned; the position is moved by the offset but not rotated.
    x.q = QuatNormalize(QuatMul(rotation, x.q));
    if (pinOrientation)
        x.q = reference.q;
    if (pinHeight)
        x.t.y = reference.t.y;
    if (pinGround)
    {
        x.t.x = reference.t.x;
        x.t.z = reference.t.z;
    }
}

float4 HeadingOf(const float4& q)
{
    const float4 yAxis(0.0f, 1.0f, 0.0f, 0.0f);
    // Where q sends the vertical axis. The shortest rotation that brings this back to vertical
    // removes the tilt, and what remains is a turn about y.
    const float4 up = QuatRotate(q, yAxis);
    const float4 axis = Cross3(up, yAxis);
    // The cross product with dot plus length as w is that shortest rotation once normalized, with
    // no need to compute an angle.
    const float4 toUp = QuatNormalize(float4(axis.x, axis.y, axis.z, Dot3(up, yAxis) + std::sqrt(Dot3(up, up))));
    const float4 g = QuatMul(toUp, q);
    // An upside-down q, such as a half turn about z, leaves both y and w at zero, so there is no
    // heading to normalize.
    if (g.y * g.y + g.w * g.w <= 1e-30f)
        return kQuaternionIdentity;
    return QuatNormalize(float4(0.0f, g.y, 0.0f, g.w));
}

namespace
{
// The transforms one evaluation works on: the root and the foot goals at the previous and the
// current sample, and the motion's start, stop, previous and current transforms.
struct ClipMotionFrames
{
    xform rootP, rootC;
    xform leftP, rightP, leftC, rightC;
    xform start, stop, motionP, motionC;
};

// The root and (for humanoids) the foot goals; with motion curves, the motion from them.
void ReadClipMotionFrames(const ClipMuscleConstant& c, const float* previous, const float* current, bool human,
                          bool hasMotion, ClipMotionFrames& f)
{
    f.rootP = ClipSlotX(c, previous, kRootSlot);
    f.rootC = ClipSlotX(c, current, kRootSlot);
    if (human)
    {
        f.leftP = ClipSlotX(c, previous, kLeftFootGoalSlot);
        f.rightP = ClipSlotX(c, previous, kRightFootGoalSlot);
        f.leftC = ClipSlotX(c, current, kLeftFootGoalSlot);
        f.rightC = ClipSlotX(c, current, kRightFootGoalSlot);
    }
    // Without motion curves the four motion transforms are left for DeriveClipMotionFromRoot to
    // fill, which must run before they are read.
    if (!hasMotion)
        return;
    f.start = ClipSlotStartX(c, kMotionSlot);
    f.stop = ClipSlotStopX(c, kMotionSlot);
    f.motionP = ClipSlotX(c, previous, kMotionSlot);
    f.motionC = ClipSlotX(c, current, kMotionSlot);
}

// Without motion curves the motion is the root's heading: its height taken from the feet when the
// clip asks, then offset, turned and pinned as the clip's loop options say.
void DeriveClipMotionFromRoot(const ClipMuscleConstant& c, bool human, ClipMotionFrames& f, MotionOutput& out)
{
    f.start = ClipSlotStartX(c, kRootSlot);
    f.stop = ClipSlotStopX(c, kRootSlot);
    f.motionP = f.rootP;
    f.motionC = f.rootC;
    // Only the heading moves into the motion. The root's tilt then shows up in the body, which is
    // computed relative to the motion.
    for (xform* x : {&f.start, &f.stop, &f.motionP, &f.motionC})
        x->q = HeadingOf(x->q);
    if (human && c.m_HeightFromFeet)
    {
        const xform& leftGoal = c.m_DeltaPose.m_GoalArray[kLeftFootGoal].m_X;
        const xform& rightGoal = c.m_DeltaPose.m_GoalArray[kRightFootGoal].m_X;
        f.start.t.y = LowestFootHeight(f.start.t.y, Compose(c.m_StartX, c.m_LeftFootStartX),
                                       Compose(c.m_StartX, c.m_RightFootStartX));
        // The stop feet are rebuilt from the start feet by taking the delta pose's goal transform
        // off them.
        f.stop.t.y = LowestFootHeight(f.stop.t.y, Compose(Compose(c.m_StopX, c.m_LeftFootStartX), Inverse(leftGoal)),
                                      Compose(Compose(c.m_StopX, c.m_RightFootStartX), Inverse(rightGoal)));
        // The feet are placed with the full root rotation; the motion transforms hold only the
        // heading by now and would put tilted feet at the wrong height.
        f.motionC.t.y = LowestFootHeight(f.motionC.t.y, Compose(f.rootC, f.leftC), Compose(f.rootC, f.rightC));
        f.motionP.t.y = LowestFootHeight(f.motionP.t.y, Compose(f.rootP, f.leftP), Compose(f.rootP, f.rightP));
    }
    float4 offset(0.0f, c.m_Level, 0.0f, 0.0f);
    // Subtracting the start height puts the start exactly at the level: 2 + (0.5 - 2) = 0.5. It
    // must follow the foot step above, which can lower the start.
    if (c.m_KeepOriginalPositionY)
        offset.y = c.m_Level - f.start.t.y;
    if (c.m_KeepOriginalPositionXZ)
    {
        offset.x = -f.start.t.x;
        offset.z = -f.start.t.z;
    }
    float4 rotation = OffsetRotation(c.m_OrientationOffsetY);
    // The conjugate cancels the start's own heading, so the start ends up facing along the offset
    // rotation alone.
    if (c.m_KeepOriginalOrientation)
        rotation = QuatMul(rotation, QuatConj(f.start.q));
    // The start goes first because the other three are pinned to its adjusted values. Here it is
    // its own reference, so a pin changes nothing.
    ApplyMotionOffset(f.start, offset, rotation, f.start, false, false, c.m_LoopBlendPositionXZ);
    for (xform* x : {&f.stop, &f.motionC, &f.motionP})
        ApplyMotionOffset(*x, offset, rotation, f.start, c.m_LoopBlendOrientation, c.m_LoopBlendPositionY,
                          c.m_LoopBlendPositionXZ);
    out.feetPivotWeight = c.m_LoopBlendPositionXZ ? 0.0f : 1.0f;
}

// The body relative to the motion; a blended loop carries it back to where it started by the end
// of the cycle.
void ClipBodyRelativeToMotion(const ClipMuscleConstant& c, const ClipMotionFrames& f, float u1, float u0, xform& bodyC,
                              xform& bodyP)
{
    bodyC = WithoutScale(InverseCompose(f.motionC, f.rootC));
    bodyP = WithoutScale(InverseCompose(f.motionP, f.rootP));
    if (c.m_LoopTime && c.m_LoopBlend)
    {
        const xform a = WithoutScale(InverseCompose(f.stop, c.m_StopX));
        const xform b = WithoutScale(InverseCompose(f.start, c.m_StartX));
        // d takes the body at the stop back to the body at the start. If the body stands at 0.3 at
        // the stop and 0.1 at the start, with no rotation, d is -0.2 and half of it, -0.1, applies
        // at u = 0.5.
        const xform d = WithoutScale(InverseCompose(a, b));
        bodyC = Compose(bodyC, Part(d, u1));
        bodyP = Compose(bodyP, Part(d, u0));
    }
}

// The delta with its rotation's w made non-negative; without motion curves, the parts the loop
// options bake into the root are taken out.
xform CorrectClipMotionDelta(const ClipMuscleConstant& c, const xform& delta, bool hasMotion)
{
    // Rebuilding the rotation from vector over w with a w of 1 picks the short way round.
    // Root-derived motion has turns about y only, so x and z are cleared, and pinned parts are
    // cleared so they add no velocity.
    float4 v = VectorOverW(delta.q);
    xform corrected = delta;
    if (!hasMotion)
    {
        v.x = 0.0f;
        v.z = 0.0f;
        if (c.m_LoopBlendOrientation)
            v.y = 0.0f;
        if (c.m_LoopBlendPositionY)
            corrected.t.y = 0.0f;
        if (c.m_LoopBlendPositionXZ)
        {
            corrected.t.x = 0.0f;
            corrected.t.z = 0.0f;
        }
    }
    corrected.q = QuatNormalize(float4(v.x, v.y, v.z, 1.0f));
    return corrected;
}

// The feet relative to the body at the previous and the current sample.
struct ClipFeet
{
    xform leftP, leftC, rightP, rightC;
};

// A mirrored humanoid: the motion reflected and each foot taken from the other side's.
void MirrorClipMotion(xform& start, xform& stop, xform& motion, xform& bodyC, xform& bodyP, xform& corrected,
                      ClipFeet& feet)
{
    for (xform* x : {&start, &stop, &motion, &bodyC, &bodyP, &corrected})
        *x = Mirror(*x);
    // The left foot is overwritten before the right one is computed, so its two transforms are
    // saved first.
    const xform left[2] = {feet.leftP, feet.leftC};
    feet.leftP = FootMirror(feet.rightP);
    feet.leftC = FootMirror(feet.rightC);
    feet.rightP = FootMirror(left[0]);
    feet.rightC = FootMirror(left[1]);
}

// The motion relative to the clip's start, or the start and stop themselves.
void WriteClipMotionTransforms(const ClipSampleInput& input, const xform& start, const xform& stop, const xform& motion,
                               MotionOutput& out)
{
    if (input.relativeToStart != 0)
    {
        // Measured from the start, the start itself becomes the identity: with start x = 1, a
        // motion x of 23 is reported as 22.
        out.motionX = InverseCompose(start, motion);
        out.motionStartX = IdentityXformW1();
        out.motionStopX = InverseCompose(start, stop);
    }
    else
    {
        out.motionX = motion;
        out.motionStartX = start;
        out.motionStopX = stop;
    }
}

// A humanoid's feet, and their moves and speeds over the delta when time has passed.
void WriteClipFeet(const ClipFeet& feet, const xform& corrected, MotionOutput& out)
{
    out.leftFootX = feet.leftC;
    out.rightFootX = feet.rightC;
    // The foot transforms are still written, but without elapsed time there is no speed to divide
    // out, and the deltas and speeds keep their reset values.
    if (out.deltaTime == 0.0f)
        return;
    // inv(previous) ∘ delta ∘ current is the foot's move including the character's. A planted foot
    // cancels out: the character moves by 1, the foot moves by -1 relative to it, and the sum is
    // 0.
    out.leftFootDeltaX = Compose(InverseCompose(feet.leftP, corrected), feet.leftC);
    out.rightFootDeltaX = Compose(InverseCompose(feet.rightP, corrected), feet.rightC);
    out.leftFootSpeed = Length3(out.leftFootDeltaX.t) / out.deltaTime;
    out.rightFootSpeed = Length3(out.rightFootDeltaX.t) / out.deltaTime;
    out.leftFootAngularSpeed = AngularSpeed(out.leftFootDeltaX.q, out.deltaTime);
    out.rightFootAngularSpeed = AngularSpeed(out.rightFootDeltaX.q, out.deltaTime);
}
} // namespace

void EvaluateClipMotion(const ClipMuscleConstant& c, const ClipSampleInput& input, const float* previous,
                        const float* current, MotionOutput& out, bool human)
{
    // Resetting before the early return gives a clip without usable curves a defined result
    // instead of the caller's old values.
    out.Reset();
    const bool hasMotion = ClipHasMotionCurves(c);
    if (!hasMotion && !ClipHasRootCurves(c) && !human)
        return;

    float u1 = 0.0f, k1 = 0.0f, u0 = 0.0f, k0 = 0.0f;
    const bool backwards = input.time < 0.0f;
    const float cycleOffset = c.m_CycleOffset + input.cycleOffset;
    ComputeClipTime(c.m_LoopTime, u1, k1, backwards, input.time, c.m_StartTime, c.m_StopTime, cycleOffset, input.speed);
    ComputeClipTime(c.m_LoopTime, u0, k0, backwards, input.previousTime, c.m_StartTime, c.m_StopTime, cycleOffset,
                    input.speed);
    // Mirroring needs a humanoid; for other clips both mirror flags are ignored.
    const bool mirrored = human && (c.m_Mirror != (input.mirror != 0));

    ClipMotionFrames f;
    ReadClipMotionFrames(c, previous, current, human, hasMotion, f);
    if (!hasMotion)
        DeriveClipMotionFromRoot(c, human, f, out);
    xform bodyC, bodyP;
    ClipBodyRelativeToMotion(c, f, u1, u0, bodyC, bodyP);

    xform delta;
    // The difference of the cycle numbers counts the loop ends crossed between the samples. From
    // 0.8 to 1.2 that is 1, so with a cycle of 10 and x going from 8 to 2 the move is 2 + 10 - 8 =
    // 4. A clip that does not loop has no cycles to add, and equal times give no move.
    if (c.m_LoopTime)
        delta = InverseCompose(f.motionP,
                               AddClipCycles(f.motionC, f.start, f.stop, SaturatingTruncate(k1 - k0), input.speed));
    else
        delta = input.time == input.previousTime ? IdentityXformW1() : InverseCompose(f.motionP, f.motionC);

    xform motion = f.motionC;
    // Accumulation works on a copy, so the delta is not affected. The speed is passed as 0 to let
    // the sign of the cycle number alone decide the direction.
    if (c.m_LoopTime && input.accumulateCycles != 0)
        motion = AddClipCycles(f.motionC, f.start, f.stop, SaturatingTruncate(k1), 0.0f);
    xform corrected = CorrectClipMotionDelta(c, delta, hasMotion);

    // Times are normalized, so their difference is scaled by the clip's length: 0.2 of a 2 second
    // clip at double speed takes 0.2 seconds. The order of the times sets the sign; the speed's
    // sign does not.
    out.deltaTime = input.speed == 0.0f
                        ? 0.0f
                        : (input.time - input.previousTime) * (c.m_StopTime - c.m_StartTime) / std::fabs(input.speed);

    // Composed with the body so that the feet are relative to the motion. For a clip that is not
    // humanoid these are computed but not used.
    ClipFeet feet{Compose(bodyP, f.leftP), Compose(bodyC, f.leftC), Compose(bodyP, f.rightP), Compose(bodyC, f.rightC)};
    if (mirrored)
        MirrorClipMotion(f.start, f.stop, motion, bodyC, bodyP, corrected, feet);

    // The call is given only the delta, so the elapsed time has to be in out already.
    out.SetVelocities(corrected);
    out.bodyX = bodyC;
    WriteClipMotionTransforms(input, f.start, f.stop, motion, out);
    if (human)
        WriteClipFeet(feet, corrected, out);
}
} // namespace vintral
