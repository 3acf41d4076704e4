#pragma once
// The platform part of a Thread and the calls that create, prioritise, join and name host
// threads. Engine priorities run from 0 (background) to 5; 2 is the default and leaves the
// scheduler priority as the thread was created with.
#include "Platform/System/PlatformSystemThreadScheduler.h"

#include <cstddef>
#include <cstdint>

class Thread;

struct PlatformThread
{
    Platform::ThreadId handle = 0;
    // What the scheduler gave the new thread, read right after creation; 0 before.
    int32_t schedulerPriority = 0;
    // Stored at creation; this host never applies it.
    uint32_t affinityMask = 0;
};

// Quality-of-service classes of hosts that have them, chosen from the engine priority.
enum ThreadQualityOfService
{
    kThreadQualityOfServiceBackground = 9,
    kThreadQualityOfServiceUtility = 17,
    kThreadQualityOfServiceDefault = 21,
    kThreadQualityOfServiceUserInitiated = 25,
    kThreadQualityOfServiceUserInteractive = 33,
};
int GetThreadQualityOfService(int32_t priority);

// The scheduler priority an engine priority maps to, given the creation priority and the
// policy's range; false for priority 2, which changes nothing.
bool ComputeSchedulerPriority(int32_t priority, int creationPriority, int minimum, int maximum, int& target);

// Starts `thread` in Thread::RunThreadWrapper. Stack size 0 means the host default with a
// quality-of-service class from the thread's priority. False when the host refused.
bool PlatformThreadCreate(PlatformThread& platformThread, Thread& thread, size_t stackSize, uint32_t affinityMask,
                          Platform::ThreadScheduler& scheduler = Platform::GetSystemThreadScheduler());
// Moves a running thread to the scheduler priority of its engine priority.
void PlatformThreadSetPriority(PlatformThread& platformThread, const Thread& thread,
                               Platform::ThreadScheduler& scheduler = Platform::GetSystemThreadScheduler());
// Waits for the thread to end and clears the handle. Joining from the thread itself, or a host
// error, is logged and does not stop the caller.
void PlatformThreadJoin(PlatformThread& platformThread, const Thread& thread);
// Gives the calling thread the Thread's name; a thread without a name keeps the host's.
void PlatformThreadSetName(const Thread& thread);

struct SleepDuration
{
    int64_t seconds;
    int64_t nanoseconds;
};
// Single precision, whole microseconds: 0.0000015 is 1,000 ns, 2.25 is 2 s and 250,000,000 ns.
SleepDuration ComputeSleepDuration(double seconds);
// Sleep(0) is the job system's way to yield.
void PlatformSleep(double seconds);
