/*
 * Computes eased values from a start s, an end e and a fraction t, and holds the small motion
 * helpers that go with them. Callers pick a curve by number through CurveOf and then call it
 * directly; the curves keep no state, and the bounce-in and bounce-in-out forms are built from the
 * bounce-out one. The kick impulse swings around zero instead of running from s to e. The approach
 * helpers depend on the current frame time, so they are meant to be called once per frame with
 * their own last result.
 */
#pragma once
// The easing curves, the kick impulse and the approach helpers of the tween engine. Single
// precision through the C library's float functions, evaluated in the written order: the target is
// built with -ffp-contract=off so no multiply-add is fused. Included by TweenEngine.cpp only.
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/PluginScripts/TweenEngine.h"

#include <cmath>

namespace Managed
{
namespace TweenEasingConstants
{
inline constexpr float kPi = 3.1415927f;
inline constexpr float kHalfPi = 1.5707964f;
inline constexpr float kTwoPi = 6.2831855f;
// The phase is a quarter of the period (0.3 / 4 = 0.075), which puts the elastic sine at a peak or
// trough where its argument is zero. Changing one without the other breaks the joins of the
// elastic curves.
inline constexpr float kElasticPeriod = 0.3f;
inline constexpr float kElasticPhase = 0.075f;
inline constexpr float kBackOvershoot = 1.70158f;
// Must stay exactly one above the overshoot: at t = 1 the back-in bracket is 2.70158 - 1.70158 =
// 1, which makes the curve end on e. The in-out pair follows the same rule.
inline constexpr float kBackOvershootPlusOne = 2.70158f;
inline constexpr float kBackInOutOvershoot = 2.5949094f;
inline constexpr float kBackInOutOvershootPlusOne = 3.5949094f;
} // namespace TweenEasingConstants

// Lerp clamps t, so a fraction of 1.5 gives e. The polynomial curves below do not clamp and run on
// past the end.
template <TweenEngineClass C> float TweenEngineOf<C>::CurveLinear(float s, float e, float t)
{
    return VorunEngine::Mathf::Lerp(s, e, t);
}

template <TweenEngineClass C> float TweenEngineOf<C>::CurveSpring(float s, float e, float t)
{
    using namespace TweenEasingConstants;
    const float d = e - s;
    // The clamp also keeps the base of the power at zero or above; a negative base with the
    // exponent 2.2 would give NaN.
    const float u = VorunEngine::Mathf::Clamp01(t);
    // Rises past the end and settles back: at u = 0.5 the factors are 1.6 and about 0.657, giving
    // about 1.051 of the change. At u = 1 the power is zero and the product is exactly 1.
    const float r =
        (1.2f * (1.0f - u) + 1.0f) * (u + std::sin((u * kPi) * (u * 2.5f * u * u + 0.2f)) * std::pow(1.0f - u, 2.2f));
    return d * r + s;
}

template <TweenEngineClass C> float TweenEngineOf<C>::CurveQuadraticIn(float s, float e, float t)
{
    const float d = e - s;
    return d * t * t + s;
}

template <TweenEngineClass C> float TweenEngineOf<C>::CurveQuadraticOut(float s, float e, float t)
{
    const float d = e - s;
    // The bracket is negative up to t = 2, hence the subtraction: from 0 to 10 at t = 0.5 this is
    // 0 - 10 * 0.5 * -1.5 = 7.5.
    return s - d * t * (t - 2.0f);
}

template <TweenEngineClass C> float TweenEngineOf<C>::CurveQuadraticInOut(float s, float e, float t)
{
    const float d = e - s;
    const float w = t + t;
    // The in-out curves double t and ease in below w = 1, then ease out. Both halves must give s +
    // d/2 at w = 1, or the motion jumps in the middle.
    if (w < 1.0f)
        return (d * 0.5f) * w * w + s;
    const float v = w - 1.0f;
    // From 0 to 10 at t = 0.75, v is 0.5 and the result is -5 * (0.5 * -1.5 - 1) = 8.75.
    return (d * -0.5f) * (v * (v - 2.0f) - 1.0f) + s;
}

template <TweenEngineClass C> float TweenEngineOf<C>::CurveCubicIn(float s, float e, float t)
{
    const float d = e - s;
    return d * t * t * t + s;
}

template <TweenEngineClass C> float TweenEngineOf<C>::CurveCubicOut(float s, float e, float t)
{
    const float d = e - s;
    // Shifting t makes v run from -1 to 0, so the cube plus one runs from 0 to 1 and flattens
    // towards the end.
    const float v = t - 1.0f;
    return d * (v * (v * v) + 1.0f) + s;
}

template <TweenEngineClass C> float TweenEngineOf<C>::CurveCubicInOut(float s, float e, float t)
{
    const float d = e - s;
    const float w = t + t;
    const float h = d * 0.5f;
    if (w < 1.0f)
        return h * w * w * w + s;
    // Here v runs from -1 to 0 over the second half, so the bracket goes from 1 to 2 and the value
    // from s + h to s + d.
    const float v = w - 2.0f;
    return h * (v * (v * v) + 2.0f) + s;
}

template <TweenEngineClass C> float TweenEngineOf<C>::CurveQuarticIn(float s, float e, float t)
{
    const float d = e - s;
    return d * t * t * t * t + s;
}

template <TweenEngineClass C> float TweenEngineOf<C>::CurveQuarticOut(float s, float e, float t)
{
    const float d = e - s;
    const float v = t - 1.0f;
    // An even power loses the sign of v, so v^4 - 1 runs from -1 + 1 = 0 down to -1 and has to be
    // subtracted, where the cubic and quintic forms add.
    return s - d * (v * (v * (v * v)) - 1.0f);
}

template <TweenEngineClass C> float TweenEngineOf<C>::CurveQuarticInOut(float s, float e, float t)
{
    const float d = e - s;
    const float w = t + t;
    if (w < 1.0f)
        return (d * 0.5f) * w * w * w * w + s;
    const float v = w - 2.0f;
    return (d * -0.5f) * (v * (v * (v * v)) - 2.0f) + s;
}

template <TweenEngineClass C> float TweenEngineOf<C>::CurveQuinticIn(float s, float e, float t)
{
    const float d = e - s;
    return d * t * t * t * t * t + s;
}

template <TweenEngineClass C> float TweenEngineOf<C>::CurveQuinticOut(float s, float e, float t)
{
    const float d = e - s;
    const float v = t - 1.0f;
    return d * (v * (v * (v * (v * v))) + 1.0f) + s;
}

template <TweenEngineClass C> float TweenEngineOf<C>::CurveQuinticInOut(float s, float e, float t)
{
    const float d = e - s;
    const float w = t + t;
    const float h = d * 0.5f;
    if (w < 1.0f)
        return h * w * w * w * w * w + s;
    const float v = w - 2.0f;
    return h * (v * (v * (v * (v * v))) + 2.0f) + s;
}

template <TweenEngineClass C> float TweenEngineOf<C>::CurveSineIn(float s, float e, float t)
{
    const float d = e - s;
    return d - d * std::cos(t * TweenEasingConstants::kHalfPi) + s;
}

template <TweenEngineClass C> float TweenEngineOf<C>::CurveSineOut(float s, float e, float t)
{
    const float d = e - s;
    return d * std::sin(t * TweenEasingConstants::kHalfPi) + s;
}

template <TweenEngineClass C> float TweenEngineOf<C>::CurveSineInOut(float s, float e, float t)
{
    const float d = e - s;
    // The cosine falls from 1 to -1, so the bracket runs from 0 to -2 and the factor -0.5 turns
    // that into 0 to 1.
    return (d * -0.5f) * (std::cos(t * TweenEasingConstants::kPi) - 1.0f) + s;
}

template <TweenEngineClass C> float TweenEngineOf<C>::CurveExponentialIn(float s, float e, float t)
{
    const float d = e - s;
    // Does not start exactly on s: at t = 0 the power is 2^-10, so the value is already d/1024
    // away. The end is exact.
    return d * std::exp2((t - 1.0f) * 10.0f) + s;
}

template <TweenEngineClass C> float TweenEngineOf<C>::CurveExponentialOut(float s, float e, float t)
{
    const float d = e - s;
    // The mirror case: exact at t = 0, but d/1024 short of e at t = 1.
    return d * (1.0f - std::exp2(t * -10.0f)) + s;
}

template <TweenEngineClass C> float TweenEngineOf<C>::CurveExponentialInOut(float s, float e, float t)
{
    const float d = e - s;
    const float w = t + t;
    const float h = d * 0.5f;
    if (w < 1.0f)
        return h * std::exp2((w - 1.0f) * 10.0f) + s;
    // Both halves use 2^0 = 1 at w = 1 and so meet at s + h. Each end is off by d/2048, as the
    // small power is scaled by half the change.
    return h * (2.0f - std::exp2((w - 1.0f) * -10.0f)) + s;
}

template <TweenEngineClass C> float TweenEngineOf<C>::CurveCircularIn(float s, float e, float t)
{
    const float d = e - s;
    // Needs t between -1 and 1; beyond that the square root gets a negative number and the result
    // is NaN. The other circular curves have the same kind of limit, shifted to their own v or w.
    return s - d * (std::sqrt(1.0f - t * t) - 1.0f);
}

template <TweenEngineClass C> float TweenEngineOf<C>::CurveCircularOut(float s, float e, float t)
{
    const float d = e - s;
    const float v = t - 1.0f;
    return d * std::sqrt(1.0f - v * v) + s;
}

template <TweenEngineClass C> float TweenEngineOf<C>::CurveCircularInOut(float s, float e, float t)
{
    const float d = e - s;
    const float w = t + t;
    if (w < 1.0f)
        return (d * -0.5f) * (std::sqrt(1.0f - w * w) - 1.0f) + s;
    const float v = w - 2.0f;
    return (d * 0.5f) * (std::sqrt(1.0f - v * v) + 1.0f) + s;
}

template <TweenEngineClass C> float TweenEngineOf<C>::CurveBounceOut(float s, float e, float t)
{
    const float d = e - s;
    float r;
    // Four parabolas with the same steepness, joined where each reaches 1. Their low points after
    // the first rise to 0.75, 0.9375 and 0.984375, so the bounces shrink. At t = 0.5, v is about
    // -0.04545 and r is 0.015625 + 0.75 = 0.765625. A changed boundary, centre or offset needs the
    // others changed to match.
    if (t < 0.36363637f)
        r = (t * 7.5625f) * t;
    else if (t < 0.72727275f)
    {
        const float v = t - 0.54545456f;
        r = v * (v * 7.5625f) + 0.75f;
    }
    else if (static_cast<double>(t) < 0.9090909090909091)
    {
        const float v = t - 0.8181818f;
        r = v * (v * 7.5625f) + 0.9375f;
    }
    else
    {
        const float v = t - 0.95454544f;
        r = v * (v * 7.5625f) + 0.984375f;
    }
    return d * r + s;
}

template <TweenEngineClass C> float TweenEngineOf<C>::CurveBounceIn(float s, float e, float t)
{
    const float d = e - s;
    // Bounce-out played backwards: time is reversed by 1 - t and the value is taken from d. It
    // runs from 0 to d first, and s is added last.
    return d - CurveBounceOut(0.0f, d, 1.0f - t) + s;
}

template <TweenEngineClass C> float TweenEngineOf<C>::CurveBounceInOut(float s, float e, float t)
{
    const float d = e - s;
    // The first half is bounce-in and the second bounce-out, each on doubled time and at half
    // height. The added 0.0f is the zero start of that inner bounce-in, written out in place.
    if (t < 0.5f)
        return (d - CurveBounceOut(0.0f, d, 1.0f - (t + t)) + 0.0f) * 0.5f + s;
    return d * 0.5f + CurveBounceOut(0.0f, d, (t + t) - 1.0f) * 0.5f + s;
}

template <TweenEngineClass C> float TweenEngineOf<C>::CurveBackIn(float s, float e, float t)
{
    using namespace TweenEasingConstants;
    const float d = e - s;
    // Dips below the start while t is under 1.70158 / 2.70158, about 0.63. The lowest point is
    // near t = 0.42, at about a tenth of the change on the wrong side of s.
    return d * t * t * (t * kBackOvershootPlusOne - kBackOvershoot) + s;
}

template <TweenEngineClass C> float TweenEngineOf<C>::CurveBackOut(float s, float e, float t)
{
    using namespace TweenEasingConstants;
    const float d = e - s;
    const float v = t - 1.0f;
    return d * ((v * v) * (v * kBackOvershootPlusOne + kBackOvershoot) + 1.0f) + s;
}

template <TweenEngineClass C> float TweenEngineOf<C>::CurveBackInOut(float s, float e, float t)
{
    using namespace TweenEasingConstants;
    const float d = e - s;
    const float w = t + t;
    const float h = d * 0.5f;
    if (w < 1.0f)
        return h * ((w * w) * (w * kBackInOutOvershootPlusOne - kBackInOutOvershoot)) + s;
    const float v = w - 2.0f;
    return h * ((v * v) * (v * kBackInOutOvershootPlusOne + kBackInOutOvershoot) + 2.0f) + s;
}

template <TweenEngineClass C> float TweenEngineOf<C>::CurveElasticIn(float s, float e, float t)
{
    using namespace TweenEasingConstants;
    const float d = e - s;
    // The ends are returned directly because the formula leaves a remainder at t = 0: the sine is
    // -0.5 there, which would give s - d/2048.
    if (t == 0.0f)
        return s;
    if (t == 1.0f)
        return d + s;
    const float v = t - 1.0f;
    return s + (d * std::exp2(v * 10.0f)) * std::sin(((v - kElasticPhase) * -kTwoPi) / kElasticPeriod);
}

template <TweenEngineClass C> float TweenEngineOf<C>::CurveElasticOut(float s, float e, float t)
{
    using namespace TweenEasingConstants;
    const float d = e - s;
    if (t == 0.0f)
        return s;
    if (t == 1.0f)
        return d + s;
    // A sine that fades by half with every 0.1 of t. At t = 0.1 it is 0.5 * sin(30 degrees) =
    // 0.25, so the value is a quarter of the change past e.
    return d + (d * std::exp2(t * -10.0f)) * std::sin(((t - kElasticPhase) * kTwoPi) / kElasticPeriod) + s;
}

template <TweenEngineClass C> float TweenEngineOf<C>::CurveElasticInOut(float s, float e, float t)
{
    using namespace TweenEasingConstants;
    const float d = e - s;
    if (t == 0.0f)
        return s;
    const float w = t + t;
    if (w == 2.0f)
        return d + s;
    const float v = w - 1.0f;
    // At w = 1 this half would reach a sine of 1 and the other starts at -1, so both give s + d/2
    // at the join.
    if (w < 1.0f)
        return s + ((d * std::exp2(v * 10.0f)) * std::sin(((v - kElasticPhase) * -kTwoPi) / kElasticPeriod)) * 0.5f;
    return d + ((d * std::exp2(v * -10.0f)) * std::sin(((v - kElasticPhase) * kTwoPi) / kElasticPeriod)) * 0.5f + s;
}

template <TweenEngineClass C> typename TweenEngineOf<C>::Curve TweenEngineOf<C>::CurveOf(int32_t easingNumber)
{
    // The position in this table is the easing number, so the order must match EaseKind. Inserting
    // a curve in the middle would renumber the ones after it for callers that store numbers.
    static constexpr Curve kCurves[kCurveCount] = {
        &CurveLinear,       &CurveSpring,       &CurveQuadraticIn,   &CurveQuadraticOut,   &CurveQuadraticInOut,
        &CurveCubicIn,      &CurveCubicOut,     &CurveCubicInOut,    &CurveQuarticIn,      &CurveQuarticOut,
        &CurveQuarticInOut, &CurveQuinticIn,    &CurveQuinticOut,    &CurveQuinticInOut,   &CurveSineIn,
        &CurveSineOut,      &CurveSineInOut,    &CurveExponentialIn, &CurveExponentialOut, &CurveExponentialInOut,
        &CurveCircularIn,   &CurveCircularOut,  &CurveCircularInOut, &CurveBounceIn,       &CurveBounceOut,
        &CurveBounceInOut,  &CurveBackIn,       &CurveBackOut,       &CurveBackInOut,      &CurveElasticIn,
        &CurveElasticOut,   &CurveElasticInOut,
    };
    // Numbers outside the table give null, not a default curve, so a caller has to check before
    // calling the result.
    if (easingNumber < 0 || easingNumber >= kCurveCount)
        return nullptr;
    return kCurves[easingNumber];
}

template <TweenEngineClass C> float TweenEngineOf<C>::KickImpulse(float amount, float t)
{
    using namespace TweenEasingConstants;
    // The guard matters at t = 1, where the formula would leave about amount * 0.00085 and the
    // kicked value would not return to rest.
    if (t == 0.0f || t == 1.0f)
        return 0.0f;
    return (std::exp2(t * -10.0f) * amount) * std::sin((t * kTwoPi) / kElasticPeriod);
}

template <TweenEngineClass C> float TweenEngineOf<C>::ApproachFloat(float current, float target, float speed)
{
    // Covers the fraction speed * dt of the remaining distance: from 0 to 10 at speed 2 with dt
    // 0.1 it moves by 2. At a fraction of 1 it lands on the target, above 1 it goes past.
    return (target - current) * speed * VorunEngine::Time::get_deltaTime() + current;
}

namespace TweenApproach
{
// current + ((target - current) x speed) x dt, with the vector type's own operators.
template <class V> V ApproachVector(V current, V target, float speed)
{
    return V::op_Addition(current, V::op_Multiply(V::op_Multiply(V::op_Subtraction(target, current), speed),
                                                  VorunEngine::Time::get_deltaTime()));
}
} // namespace TweenApproach

template <TweenEngineClass C>
VorunEngine::Vector2 TweenEngineOf<C>::ApproachVector2(Vector2 current, Vector2 target, float speed)
{
    return TweenApproach::ApproachVector(current, target, speed);
}

template <TweenEngineClass C>
VorunEngine::Vector3 TweenEngineOf<C>::ApproachVector3(Vector3 current, Vector3 target, float speed)
{
    return TweenApproach::ApproachVector(current, target, speed);
}

template <TweenEngineClass C>
VorunEngine::Rect TweenEngineOf<C>::ApproachRect(VorunEngine::Rect current, VorunEngine::Rect target, float speed)
{
    using VorunEngine::Time;
    // Each of the four numbers approaches on its own, so the size changes along with the position.
    const float x = current.x + ((target.x - current.x) * speed) * Time::get_deltaTime();
    const float y = current.y + ((target.y - current.y) * speed) * Time::get_deltaTime();
    const float width = current.width + ((target.width - current.width) * speed) * Time::get_deltaTime();
    const float height = current.height + ((target.height - current.height) * speed) * Time::get_deltaTime();
    VorunEngine::Rect result{};
    result.Construct(x, y, width, height);
    return result;
}

template <TweenEngineClass C> float TweenEngineOf<C>::ShortestAngleLerp(float start, float end, float t)
{
    const float d = end - start;
    // Goes through 360 when that is shorter: from 350 to 10, d is -340 and the path is +20, ending
    // at 370. The result is not wrapped back into 0 to 360. One full turn is corrected, so the way
    // is the shortest while the angles are less than 540 apart. Exactly 180 either way takes the
    // direct path.
    if (d < -180.0f)
        return start + ((360.0f - start) + end) * t;
    if (d > 180.0f)
        return start - ((360.0f - end) + start) * t;
    return start + d * t;
}
} // namespace Managed
