// The native side of the managed VorunEngine.Time: the time manager's current frame values
// (double-precision times returned as floats). Main thread.
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

namespace
{
// The cast to float happens on the returned copy, so the manager's running time keeps its double
// precision. A float's steps grow with the value: from 131072 seconds on, neighbouring floats lie
// 1/64 s apart, so scripts should add up deltas rather than subtract two late times.
float GetTime() { return static_cast<float>(GetTimeManager().GetCurTime()); }
float GetDeltaTime() { return GetTimeManager().GetDeltaTime(); }
float GetUnscaledTime() { return static_cast<float>(GetTimeManager().GetActiveTime().unscaledTime); }
float GetUnscaledDeltaTime() { return GetTimeManager().GetActiveTime().unscaledDeltaTime; }
float GetFixedDeltaTime() { return GetTimeManager().GetFixedDeltaTime(); }
float GetRealtimeSinceStartup() { return static_cast<float>(GetTimeManager().GetRealtime()); }

// The cast to const void* drops each signature, so the compiler can't check an entry: the function
// must match the managed declaration in return type and parameters.
const InternalCallDefinition kTimeCalls[] = {
    {"VorunEngine.Time::get_time", reinterpret_cast<const void*>(&GetTime)},
    {"VorunEngine.Time::get_deltaTime", reinterpret_cast<const void*>(&GetDeltaTime)},
    {"VorunEngine.Time::get_unscaledTime", reinterpret_cast<const void*>(&GetUnscaledTime)},
    {"VorunEngine.Time::get_unscaledDeltaTime", reinterpret_cast<const void*>(&GetUnscaledDeltaTime)},
    {"VorunEngine.Time::get_fixedDeltaTime", reinterpret_cast<const void*>(&GetFixedDeltaTime)},
    {"VorunEngine.Time::get_realtimeSinceStartup", reinterpret_cast<const void*>(&GetRealtimeSinceStartup)},
};
// std::size takes the count from the array, so a new entry needs no second edit.
const InternalCallTable g_TimeCalls(0, kTimeCalls, std::size(kTimeCalls));
} // namespace
