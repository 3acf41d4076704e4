#pragma once
// The scalar math and random numbers of the core module: VorunEngine.Mathf, its float limits and
// VorunEngine.Random over the engine's global generator.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <limits>

namespace Managed::VorunEngine
{
// Static class; its class constructor writes the three limits in this order, each by a
// volatile store.
struct FloatLimits : System::Object
{
    static float s_SmallestNormal;
    static float s_SmallestDenormal;
    static bool s_FlushToZero;
    static void InitializeStatics();
};

// The start that the scalar and vector damping share: the smooth time floored at 0.0001,
// omega = 2 / smoothTime and the decay factor k of the critically damped spring.
struct DampCoefficients
{
    float smoothTime;
    float omega;
    float decay;
};
DampCoefficients DampCoefficientsFor(float smoothTime, float deltaTime);

// Static class. Single precision throughout unless a member says double; comparisons with NaN
// are false, which several members rely on.
struct Mathf : System::Object
{
    // The managed constant Infinity.
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Written once by the class constructor from FloatLimits, by a volatile store.
    static float s_Epsilon;
    static void InitializeStatics();

    static float Sin(float f);
    static float Cos(float f);
    static float Asin(float f);
    static float Acos(float f);
    static float Pow(float f, float p);
    static float Log(float f, float p);
    static float Sqrt(float f);
    static float Abs(float f);
    static int32_t Abs(int32_t value);
    static float Min(float a, float b);
    static float Max(float a, float b);
    static int32_t Min(int32_t a, int32_t b);
    static int32_t Max(int32_t a, int32_t b);
    static float Ceil(float f);
    static float Floor(float f);
    static float Round(float f);
    static int32_t CeilToInt(float f);
    static int32_t FloorToInt(float f);
    static int32_t RoundToInt(float f);
    static float Sign(float f);
    static float Clamp(float value, float min, float max);
    static int32_t Clamp(int32_t value, int32_t min, int32_t max);
    static float Clamp01(float value);
    static float Lerp(float a, float b, float t);
    static float InverseLerp(float a, float b, float value);
    static float SmoothStep(float from, float to, float t);
    static bool Approximately(float a, float b);
    static float Wrap(float t, float length);
    static float TriangleWave(float t, float length);
    static float AngleDifference(float current, float target);
    static float DampTowards(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                             float deltaTime);
    static float DampAngleTowards(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                                  float deltaTime);
    // No speed limit, over the frame time (one internal call).
    static float DampTowards(float current, float target, float& currentVelocity, float smoothTime);
    static float DampAngleTowards(float current, float target, float& currentVelocity, float smoothTime);
    static int32_t NextPowerOfTwo(int32_t value);
};

// Static class without managed state: the generator lives in the engine.
struct Random : System::Object
{
    static float Range(float min, float max);
    static int32_t Range(int32_t min, int32_t max);
    static int32_t RandomRangeInt(int32_t min, int32_t max);
};
} // namespace Managed::VorunEngine
