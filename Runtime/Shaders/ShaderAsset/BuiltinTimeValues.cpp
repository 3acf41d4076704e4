/*
 * Computes the time vectors that shaders read and stores them in a block of built-in values.
 * SetBuiltinTimeValues settles the time and the two deltas, then passes them with the device's
 * block to WriteBuiltinTimeValues, which does the arithmetic and needs no device.
 */
#include "Runtime/Shaders/ShaderAsset/BuiltinTimeValues.h"

#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.1415927f;

// The callers use the result as an array index unchecked, so the name must be one that
// FindBuiltinVector knows.
int32_t VectorIndex(const char* name)
{
    int32_t index = -1;
    FindBuiltinVector(name, index);
    return index;
}

// The lower limit keeps the inverse finite: a delta of 0 becomes 0.005, with inverse 200.
float LimitedDelta(float delta) { return std::max(std::min(delta, 0.2f), 0.005f); }
} // namespace

void WriteBuiltinTimeValues(BuiltinParamValues& builtins, float t, float dt, float sdt)
{
    // Static, so each name is looked up once, on the first call.
    static const int32_t kTime = VectorIndex("_Time");
    static const int32_t kLastTime = VectorIndex("_LastTime");
    static const int32_t kSinTime = VectorIndex("_SinTime");
    static const int32_t kCosTime = VectorIndex("_CosTime");
    static const int32_t kPiTime = VectorIndex("_PiTime");
    static const int32_t kDeltaTime = VectorIndex("vorun_DeltaTime");
    // Takes dt as given, not limited: t 4 and dt 0.5 give 3.5.
    const float last = t - dt;
    builtins.vectors[kTime] = Vector4f(0.05f * t, t, 2.0f * t, 3.0f * t);
    builtins.vectors[kLastTime] = Vector4f(0.05f * last, last, 2.0f * last, 3.0f * last);
    builtins.vectors[kSinTime] = Vector4f(std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t));
    builtins.vectors[kCosTime] = Vector4f(std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t));
    builtins.vectors[kPiTime] =
        Vector4f(std::fmod(t, kPi), std::fmod(2.0f * t, kPi), std::fmod(3.0f * t, kPi), std::fmod(4.0f * t, kPi));
    const float a = LimitedDelta(dt);
    const float b = LimitedDelta(sdt);
    builtins.vectors[kDeltaTime] = Vector4f(a, 1.0f / a, b, 1.0f / b);
    builtins.changed = 1;
}

void SetBuiltinTimeValues(double time)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    const TimeManager* manager = GetTimeManagerIfExists();
    float dt = 0.0f;
    float sdt = 0.0f;
    if (manager != nullptr)
    {
        dt = manager->GetActiveTime().deltaTime;
        sdt = manager->GetActiveTime().smoothDeltaTime;
        if (time < 0.0)
            time = manager->GetTimeSinceSceneLoad();
    }
    // Without a time manager a negative time is still negative here and becomes 0.
    WriteBuiltinTimeValues(device->GetBuiltinParamValuesForWrite(), static_cast<float>(std::max(time, 0.0)), dt, sdt);
}
