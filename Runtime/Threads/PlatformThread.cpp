/*
 * Turns engine thread settings into host calls. Creation records the scheduler priority the host
 * gave the thread, and later priority changes are computed from that record, not from the current
 * value, so repeated changes do not drift. The priority mappings and the sleep split make no host
 * calls and depend only on their arguments.
 */
#include "Runtime/Threads/PlatformThread.h"

#include "Platform/System/PlatformSystemThread.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cerrno>
#include <cmath>
#include <cstdio>

// Priority 3 and values outside 0 to 5 share the default class with 2.
int GetThreadQualityOfService(int32_t priority)
{
    switch (priority)
    {
    case 0: return kThreadQualityOfServiceBackground;
    case 1: return kThreadQualityOfServiceUtility;
    case 4: return kThreadQualityOfServiceUserInitiated;
    case 5: return kThreadQualityOfServiceUserInteractive;
    default: return kThreadQualityOfServiceDefault;
    }
}

// With creation priority 31 in the range 15 to 47, priority 1 gives 15 + 16 / 2 = 23. Priority 3
// and values outside 0 to 5 fall to the minimum, like 0. The target is not written when the result
// is false.
bool ComputeSchedulerPriority(int32_t priority, int creationPriority, int minimum, int maximum, int& target)
{
    switch (priority)
    {
    case 1: target = minimum + (creationPriority - minimum) / 2; return true;
    case 2: return false;
    case 4:
    case 5: target = maximum; return true;
    default: target = minimum; return true;
    }
}

bool PlatformThreadCreate(PlatformThread& platformThread, Thread& thread, size_t stackSize, uint32_t affinityMask,
                          Platform::ThreadScheduler& scheduler)
{
    // Cleared first, because the structure may still hold the value of an earlier thread and the
    // schedule read below can fail.
    platformThread.schedulerPriority = 0;
    platformThread.affinityMask = affinityMask;
    if (!Platform::CreateSystemThread(platformThread.handle, &Thread::RunThreadWrapper, &thread, stackSize,
                                      GetThreadQualityOfService(thread.GetPriority())))
        return false;

    int policy;
    int priority;
    // Must come before the priority is applied: that step uses this value as its base and changes
    // what the scheduler would report.
    if (scheduler.GetSchedule(platformThread.handle, policy, priority))
        platformThread.schedulerPriority = priority;
    if (thread.GetPriority() != Thread::kDefaultPriority)
        PlatformThreadSetPriority(platformThread, thread, scheduler);
    return true;
}

void PlatformThreadSetPriority(PlatformThread& platformThread, const Thread& thread,
                               Platform::ThreadScheduler& scheduler)
{
    int policy;
    int current;
    if (!scheduler.GetSchedule(platformThread.handle, policy, current))
        return;
    int target;
    if (!ComputeSchedulerPriority(thread.GetPriority(), platformThread.schedulerPriority,
                                  scheduler.GetMinimumPriority(policy), scheduler.GetMaximumPriority(policy), target))
        return;
    if (target != current)
        scheduler.SetSchedule(platformThread.handle, policy, target);
}

void PlatformThreadJoin(PlatformThread& platformThread, const Thread& thread)
{
    // This check only logs. The join is still attempted below, so the host's own refusal is logged
    // as a second error.
    const bool joiningItself = platformThread.handle == Platform::GetCurrentThreadId();
    char message[256];
    if (joiningItself)
    {
        snprintf(message, sizeof(message), "***Thread '%s' tried to join itself!***",
                 thread.GetName() ? thread.GetName() : "");
        ErrorString(message);
    }
    if (platformThread.handle == 0)
        return;
    const int error = Platform::JoinSystemThread(platformThread.handle);
    if (error != 0)
    {
        snprintf(message, sizeof(message), "Error joining threads: %d", error);
        ErrorString(message);
    }
    // Cleared even after a failed join, so a later call returns early instead of joining the same
    // handle again.
    platformThread.handle = 0;
}

void PlatformThreadSetName(const Thread& thread)
{
    if (thread.GetName())
        Platform::SetCallingThreadName(thread.GetName());
}

SleepDuration ComputeSleepDuration(double seconds)
{
    // Beyond about 31,000 years, and for NaN, the whole-second conversion would overflow.
    constexpr float kLongestSleep = 1.0e12f;
    float value = static_cast<float>(seconds);
    // Written as a negated comparison so that NaN, which fails every ordered comparison, enters
    // this branch too.
    if (!(value > -kLongestSleep))
        value = std::isnan(value) ? 0.0f : -kLongestSleep;
    else if (value > kLongestSleep)
        value = kLongestSleep;
    // 0.99999994 is the float just below 1: the floor for negative values.
    const int64_t whole = value >= 0.0f ? static_cast<int64_t>(value) : static_cast<int64_t>(value - 0.99999994f);
    // For -0.5 the whole part is about -1.5 cut to -1, leaving 0.5, which is 500,000 microseconds.
    const int64_t microseconds = static_cast<int64_t>((value - static_cast<float>(whole)) * 1000000.0f);
    return {whole, microseconds * 1000};
}

void PlatformSleep(double seconds)
{
    const SleepDuration duration = ComputeSleepDuration(seconds);
    Platform::SleepCallingThread(duration.seconds, duration.nanoseconds);
}
