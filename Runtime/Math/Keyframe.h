#pragma once
// One key of an animation curve: a value at a time with the slopes arriving and leaving, and
// optional Bezier handle weights. Float curves (particles, audio, scripts) use Keyframe;
// animation clips use the same record with Vector3f or Quaternionf values, slopes and weights.
// The field order is the serialized and binary-read order.
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

// Bits of KeyframeTpl::weightedMode.
enum KeyframeWeightedMode : int32_t
{
    kKeyframeWeightedNone = 0,
    kKeyframeWeightedIn = 1,
    kKeyframeWeightedOut = 2,
    kKeyframeWeightedBoth = 3,
};

// The default handle length: with both handles at a third of the segment the Bezier time
// polynomial is the identity and a weighted segment equals the Hermite one.
inline constexpr float kDefaultKeyframeWeight = 1.0f / 3.0f;

// The component-wise helpers curves need for every value type.
template <typename T> constexpr T SplatCurveValue(float v);
template <> constexpr float SplatCurveValue<float>(float v) { return v; }
template <> constexpr Vector3f SplatCurveValue<Vector3f>(float v) { return Vector3f(v, v, v); }
template <> constexpr Quaternionf SplatCurveValue<Quaternionf>(float v) { return Quaternionf(v, v, v, v); }
inline bool IsFiniteCurveValue(float v) { return std::isfinite(v); }
inline bool IsFiniteCurveValue(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool IsFiniteCurveValue(const Quaternionf& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

template <typename T> struct KeyframeTpl
{
    float time;
    T value;
    // +infinity makes the segment on that side of the key constant (a step).
    T inSlope;
    T outSlope;
    int32_t weightedMode; // KeyframeWeightedMode bits
    // Handle lengths as fractions of the segment's duration; read only when weightedMode says so.
    T inWeight;
    T outWeight;

    KeyframeTpl() = default;

    static const char* GetTypeString() { return "Keyframe"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("time", time);
        transfer.Transfer("value", value);
        transfer.Transfer("inSlope", inSlope);
        transfer.Transfer("outSlope", outSlope);
        transfer.Transfer("weightedMode", weightedMode);
        transfer.Transfer("inWeight", inWeight);
        transfer.Transfer("outWeight", outWeight);
    }
    constexpr KeyframeTpl(float inTime, const T& inValue)
        : time(inTime), value(inValue), inSlope(SplatCurveValue<T>(0.0f)), outSlope(SplatCurveValue<T>(0.0f)),
          weightedMode(kKeyframeWeightedNone), inWeight(SplatCurveValue<T>(kDefaultKeyframeWeight)),
          outWeight(SplatCurveValue<T>(kDefaultKeyframeWeight))
    {
    }
};

using Keyframe = KeyframeTpl<float>;

static_assert(sizeof(KeyframeTpl<float>) == 28);
static_assert(offsetof(KeyframeTpl<float>, value) == 4 && offsetof(KeyframeTpl<float>, outSlope) == 12 &&
              offsetof(KeyframeTpl<float>, weightedMode) == 16 && offsetof(KeyframeTpl<float>, outWeight) == 24);
static_assert(sizeof(KeyframeTpl<Vector3f>) == 68 && offsetof(KeyframeTpl<Vector3f>, weightedMode) == 40);
static_assert(sizeof(KeyframeTpl<Quaternionf>) == 88 && offsetof(KeyframeTpl<Quaternionf>, weightedMode) == 52);
