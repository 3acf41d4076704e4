/*
 * Implements the managed maths class: rounding, clamping, interpolation, wrapping and damped
 * motion, together with the float limits and random ranges. Start-up order matters, because Mathf
 * picks its epsilon from the FloatLimits statics and so initialises that class first, while
 * Approximately makes sure that Mathf itself is initialised. The damping functions share
 * DampCoefficientsFor and keep no state between steps except the velocity that the caller passes
 * by reference. NextPowerOfTwo and the random ranges are answered by native functions.
 */
#include "Managed/EngineApi/core/CoreModuleMathf.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/EngineApi/internals/SharedInternalsBindingAttributes.h"
#include "Runtime/Math/FloatConversion.h"

#include <atomic>
#include <bit>
#include <cmath>

namespace Managed::VorunEngine
{
// These four read as zero or false until the initialisers below have run, so readers start the
// class first.
float FloatLimits::s_SmallestNormal;
float FloatLimits::s_SmallestDenormal;
bool FloatLimits::s_FlushToZero;
float Mathf::s_Epsilon;

namespace
{
// Volatile access makes each store and load really take place; the compiler can neither fold the
// value in nor drop the write.
template <class T> void VolatileStore(T& field, T value) { *static_cast<volatile T*>(&field) = value; }
template <class T> T VolatileLoad(const T& field) { return *static_cast<const volatile T*>(&field); }

// Lower bound for the smoothing time, which keeps 2 / smoothTime finite when a caller passes zero
// or a negative time.
constexpr float kMinimumSmoothTime = 0.0001f;
constexpr float kDampSquareFactor = 0.48f;
constexpr float kDampCubeFactor = 0.235f;
constexpr float kRelativeTolerance = 1e-6f;
} // namespace

DampCoefficients DampCoefficientsFor(float smoothTime, float deltaTime)
{
    smoothTime = Mathf::Max(kMinimumSmoothTime, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    return {smoothTime, omega, 1.0f / (((x + 1.0f) + x * (x * kDampSquareFactor)) + x * (x * (x * kDampCubeFactor)))};
}

void FloatLimits::InitializeStatics()
{
    // Bit patterns give the exact values: 2^-126, about 1.18e-38, here and 2^-149, about 1.4e-45,
    // on the next line.
    VolatileStore(s_SmallestNormal, std::bit_cast<float>(0x00800000u));
    VolatileStore(s_SmallestDenormal, std::bit_cast<float>(0x00000001u));
    // Stored as a constant: the processor's denormal handling is not probed.
    VolatileStore(s_FlushToZero, true);
}

void Mathf::InitializeStatics()
{
    // Must come before the loads below. Without it the flag could still be false and both limits
    // zero, which would make the epsilon zero.
    torvic_class_init(TorvicClassOf<FloatLimits>());
    // With the flag stored as true, the smallest normal value is chosen, a number that survives
    // when denormals are flushed to zero.
    VolatileStore(s_Epsilon, VolatileLoad(FloatLimits::s_FlushToZero) ? VolatileLoad(FloatLimits::s_SmallestNormal)
                                                                      : VolatileLoad(FloatLimits::s_SmallestDenormal));
}

float Mathf::Sin(float f) { return static_cast<float>(std::sin(static_cast<double>(f))); }
float Mathf::Cos(float f) { return static_cast<float>(std::cos(static_cast<double>(f))); }
float Mathf::Asin(float f) { return static_cast<float>(std::asin(static_cast<double>(f))); }
float Mathf::Acos(float f) { return static_cast<float>(std::acos(static_cast<double>(f))); }
float Mathf::Pow(float f, float p)
{
    return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p)));
}

float Mathf::Log(float f, float p)
{
    // Log(1, 0.5) is 0 divided by a negative number, which gives -0. That compares equal to 0.0
    // and is replaced by +0, while NaN fails the comparison and passes through.
    const double result = std::log(static_cast<double>(f)) / std::log(static_cast<double>(p));
    // The class library answers +0 where the quotient is -0.
    return static_cast<float>(result == 0.0 ? 0.0 : result);
}

float Mathf::Sqrt(float f) { return std::sqrt(f); }
float Mathf::Abs(float f) { return std::fabs(f); }
// Negates in unsigned arithmetic because signed overflow is undefined in C++.
int32_t Mathf::Abs(int32_t value)
{
    // Wraps: the smallest int32 stays itself.
    return value < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(value)) : value;
}
// A comparison with NaN is false, so Min and Max then return the second argument: Max(NaN, 1) is
// 1, but Max(1, NaN) is NaN. Swapping arguments can thus change a result.
float Mathf::Min(float a, float b) { return a < b ? a : b; }
float Mathf::Max(float a, float b) { return a > b ? a : b; }
int32_t Mathf::Min(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t Mathf::Max(int32_t a, int32_t b) { return a > b ? a : b; }
float Mathf::Ceil(float f) { return std::ceil(f); }
float Mathf::Floor(float f) { return std::floor(f); }
// The default rounding mode sends halves to the even neighbour.
float Mathf::Round(float f) { return static_cast<float>(std::nearbyint(static_cast<double>(f))); }
// Each of the three rounds first, so the conversion has no fraction left to cut off. For -2.5 they
// give -2, -3 and -2, the last because halves go to the even neighbour.
int32_t Mathf::CeilToInt(float f) { return SaturatingTruncate(std::ceil(static_cast<double>(f))); }
int32_t Mathf::FloorToInt(float f) { return SaturatingTruncate(std::floor(static_cast<double>(f))); }
int32_t Mathf::RoundToInt(float f) { return SaturatingTruncate(std::nearbyint(static_cast<double>(f))); }
// Zero counts as positive, and negative zero does too. NaN fails the comparison and gives -1.
float Mathf::Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

// NaN fails both tests and comes back unchanged. The lower bound is tested first, so it wins for a
// value below it even if the bounds are reversed.
float Mathf::Clamp(float value, float min, float max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

int32_t Mathf::Clamp(int32_t value, int32_t min, int32_t max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

float Mathf::Clamp01(float value)
{
    if (value < 0.0f)
        return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

// Does not extrapolate: from 10 to 20, t = 0.25 gives 12.5 and t = 2 gives 20.
float Mathf::Lerp(float a, float b, float t) { return (b - a) * Clamp01(t) + a; }

float Mathf::InverseLerp(float a, float b, float value)
{
    // Equal ends would divide by zero below. Reversed ends work, as both differences change sign:
    // (20, 10, 15) gives -5 / -10 = 0.5.
    if (a == b)
        return 0.0f;
    return Clamp01((value - a) / (b - a));
}

float Mathf::SmoothStep(float from, float to, float t)
{
    t = Clamp01(t);
    // This is 3t² - 2t³, which is flat at both ends. For t = 0.25 it is 0.1875 - 0.03125 =
    // 0.15625, so a range from 0 to 10 yields 1.5625.
    const float s = t * (t * 3.0f) + t * (t * (t * -2.0f));
    return to * s + from * (1.0f - s);
}

bool Mathf::Approximately(float a, float b)
{
    torvic_class_init(TorvicClassOf<Mathf>());
    // The tolerance grows with the larger magnitude, so near 1000 it is about 0.001. The epsilon
    // term takes over near zero: with two zeros the relative part is 0, and the strict comparison
    // below would fail without it.
    const float tolerance = Max(kRelativeTolerance * Max(Abs(a), Abs(b)), VolatileLoad(s_Epsilon) * 8.0f);
    return Abs(b - a) < tolerance;
}

// Floor makes negative input wrap upwards: -30 with length 360 gives -30 + 360 = 330. The clamp
// catches rounding at the edges, and a tiny negative t can round to length itself, so the upper
// end is included.
float Mathf::Wrap(float t, float length) { return Clamp(t - Floor(t / length) * length, 0.0f, length); }

// Wraps over twice the length, then folds the second half back. With length 3, t = 5 stays 5 and
// gives 3 - |5 - 3| = 1.
float Mathf::TriangleWave(float t, float length)
{
    t = Wrap(t, length + length);
    return length - Abs(t - length);
}

float Mathf::AngleDifference(float current, float target)
{
    float difference = Wrap(target - current, 360.0f);
    // Turns the long way round into the short one. From 10 to 350 the wrapped value 340 becomes
    // -20; from 350 to 10 it is 20 and stays. Exactly 180 stays positive.
    if (difference > 180.0f)
        difference -= 360.0f;
    return difference;
}

// Moves one time step towards the target. The caller must keep currentVelocity and pass it in
// again on the next step. From 0 to 10 at rest, with smoothTime 0.5, deltaTime 0.25 and no speed
// limit, change and step are both -10, so the output is 10 - 20 * 0.368, about 2.63, and the
// velocity becomes about 14.7.
float Mathf::DampTowards(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                         float deltaTime)
{
    const DampCoefficients c = DampCoefficientsFor(smoothTime, deltaTime);
    smoothTime = c.smoothTime;
    const float omega = c.omega;
    const float k = c.decay;
    float change = current - target;
    // Saved because target is overwritten below, while the overshoot test needs the real
    // destination.
    const float goal = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limits the distance the spring can see: maxSpeed 4 with smoothTime 0.5 allows 2 units, so a
    // goal 10 away is treated as 2 away for this step. An infinite maxSpeed leaves the distance as
    // it is.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    const float step = (currentVelocity + omega * change) * deltaTime;
    float output = target + (change + step) * k;
    // Also taken when current equals the goal and the output is not above it.
    if ((goal - current > 0.0f) == (output > goal))
    {
        output = goal;
        currentVelocity = (output - goal) / deltaTime;
    }
    else
        currentVelocity = (currentVelocity - omega * step) * k;
    return output;
}

float Mathf::DampAngleTowards(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                              float deltaTime)
{
    // Moves the target to the nearest equivalent angle: from 350 towards 10 it becomes 370, so the
    // motion passes through 360 and does not turn back. The result is not wrapped and can leave
    // the range 0 to 360.
    target = current + AngleDifference(current, target);
    return DampTowards(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

// Uses the engine's current frame time, so it suits one call per frame for each velocity variable.
float Mathf::DampTowards(float current, float target, float& currentVelocity, float smoothTime)
{
    return DampTowards(current, target, currentVelocity, smoothTime, kInfinity, Time::get_deltaTime());
}

float Mathf::DampAngleTowards(float current, float target, float& currentVelocity, float smoothTime)
{
    return DampAngleTowards(current, target, currentVelocity, smoothTime, kInfinity, Time::get_deltaTime());
}

int32_t Mathf::NextPowerOfTwo(int32_t value)
{
    static std::atomic<int32_t (*)(int32_t)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Mathf::NextPowerOfTwo(System.Int32)")(value);
}

float Random::Range(float min, float max)
{
    static std::atomic<float (*)(float, float)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Random::Range(System.Single,System.Single)")(min, max);
}

// Has no native function of its own; the bounds go unchanged to RandomRangeInt.
int32_t Random::Range(int32_t min, int32_t max) { return RandomRangeInt(min, max); }

int32_t Random::RandomRangeInt(int32_t min, int32_t max)
{
    static std::atomic<int32_t (*)(int32_t, int32_t)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Random::RandomRangeInt(System.Int32,System.Int32)")(min, max);
}

namespace
{
using FloatUnary = float (*)(float);
using FloatBinary = float (*)(float, float);
using IntBinary = int32_t (*)(int32_t, int32_t);
using FloatDampFull = float (*)(float, float, float&, float, float, float);
using FloatDamp = float (*)(float, float, float&, float);
} // namespace

TORVIC_CLASS(kCoreModuleAssembly, FloatLimits, System::Object, "VorunEngine", "FloatLimits", kCoreModuleStaticClass)
{
    StaticField("smallestNormal", &FloatLimits::s_SmallestNormal);
    StaticField("smallestDenormal", &FloatLimits::s_SmallestDenormal);
    StaticField("flushToZero", &FloatLimits::s_FlushToZero);
    StaticConstructor<&FloatLimits::InitializeStatics>();
}

TORVIC_CLASS(kCoreModuleAssembly, Mathf, System::Object, "VorunEngine", "Mathf", kCoreModuleStaticClass)
{
    Attribute<NativeIncludeAttribute>(NativeHeader("Runtime/Math/MathScripting"));
    // Read-only for managed code; the static constructor registered below fills it in.
    StaticField("Epsilon", &Mathf::s_Epsilon, kTorvicFieldPublic | kTorvicFieldInitOnly);
    // A literal keeps its value in the metadata: here the float's bits.
    AddField("Infinity", TorvicTypeOf<float>(), -1, kTorvicFieldPublic | kTorvicFieldStatic | kTorvicFieldLiteral,
             nullptr);
    // Relies on AddField having just appended the entry, so nothing that adds a field may come
    // between the two. The literal has no static storage, hence the null address above.
    m_Class->fields.back()->literalValue = std::bit_cast<uint32_t>(Mathf::kInfinity);
    StaticConstructor<&Mathf::InitializeStatics>();
    Method<&Mathf::Sin>("Sin");
    Method<&Mathf::Cos>("Cos");
    Method<&Mathf::Asin>("Asin");
    Method<&Mathf::Acos>("Acos");
    Method<&Mathf::Pow>("Pow");
    Method<&Mathf::Log>("Log");
    Method<&Mathf::Sqrt>("Sqrt");
    Method<static_cast<FloatUnary>(&Mathf::Abs)>("Abs");
    Method<static_cast<int32_t (*)(int32_t)>(&Mathf::Abs)>("Abs");
    Method<static_cast<FloatBinary>(&Mathf::Min)>("Min");
    Method<static_cast<IntBinary>(&Mathf::Min)>("Min");
    Method<static_cast<FloatBinary>(&Mathf::Max)>("Max");
    Method<static_cast<IntBinary>(&Mathf::Max)>("Max");
    Method<&Mathf::Ceil>("Ceil");
    Method<&Mathf::Floor>("Floor");
    Method<&Mathf::Round>("Round");
    Method<&Mathf::CeilToInt>("CeilToInt");
    Method<&Mathf::FloorToInt>("FloorToInt");
    Method<&Mathf::RoundToInt>("RoundToInt");
    Method<&Mathf::Sign>("Sign");
    Method<static_cast<float (*)(float, float, float)>(&Mathf::Clamp)>("Clamp");
    Method<static_cast<int32_t (*)(int32_t, int32_t, int32_t)>(&Mathf::Clamp)>("Clamp");
    Method<&Mathf::Clamp01>("Clamp01");
    Method<&Mathf::Lerp>("Lerp");
    Method<&Mathf::InverseLerp>("InverseLerp");
    Method<&Mathf::SmoothStep>("SmoothStep");
    Method<&Mathf::Approximately>("Approximately");
    Method<&Mathf::Wrap>("Wrap");
    Method<&Mathf::TriangleWave>("TriangleWave");
    Method<&Mathf::AngleDifference>("AngleDifference");
    // The alias picks the overload with a speed limit and time step; the next entry registers the
    // short one under the same name.
    Method<static_cast<FloatDampFull>(&Mathf::DampTowards)>("DampTowards");
    Method<static_cast<FloatDamp>(&Mathf::DampTowards)>("DampTowards");
    Method<static_cast<FloatDampFull>(&Mathf::DampAngleTowards)>("DampAngleTowards");
    Method<static_cast<FloatDamp>(&Mathf::DampAngleTowards)>("DampAngleTowards");
    Method<&Mathf::NextPowerOfTwo>("NextPowerOfTwo");
}

TORVIC_CLASS(kCoreModuleAssembly, Random, System::Object, "VorunEngine", "Random", kCoreModuleStaticClass)
{
    Method<static_cast<FloatBinary>(&Random::Range)>("Range");
    Method<static_cast<IntBinary>(&Random::Range)>("Range");
    Method<&Random::RandomRangeInt>("RandomRangeInt", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
