#pragma once
// The host scheduler as thread priorities see it: a thread's policy and priority, and each
// policy's priority range. Behind an interface so the priority mapping can be exercised with any
// range, including ones the host's default policy does not have.
#include "Platform/System/PlatformThreadIdentity.h"

namespace Platform
{
class ThreadScheduler
{
  public:
    virtual ~ThreadScheduler() = default;
    // False when the thread's scheduling cannot be read.
    virtual bool GetSchedule(ThreadId thread, int& policy, int& priority) = 0;
    virtual int GetMinimumPriority(int policy) = 0;
    virtual int GetMaximumPriority(int policy) = 0;
    virtual bool SetSchedule(ThreadId thread, int policy, int priority) = 0;
};

ThreadScheduler& GetSystemThreadScheduler();
} // namespace Platform
