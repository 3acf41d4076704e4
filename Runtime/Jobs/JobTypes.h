#pragma once
// The functions jobs run and the flags they are scheduled with.
#include <cstdint>

using JobFunction = void (*)(void* userData);
// Job i of a parallel job is called with (user data, i).
using ParallelJobFunction = void (*)(void* userData, uint32_t index);

struct JobListEntry
{
    JobFunction function;
    void* userData;
};

enum JobScheduleFlags : uint32_t
{
    // Queued for a worker to dispatch when it gets to it.
    kJobScheduleDeferred = 0,
    // Runnable (or chained behind its dependency) at once; such jobs are taken before deferred ones.
    kJobScheduleImmediately = 1,
    // An empty dependency means none, instead of the queue's default dependency.
    kJobScheduleWithoutDefaultDependency = 2,
};
