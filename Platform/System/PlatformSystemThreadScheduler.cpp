/*
 * Implements the scheduler interface directly on the POSIX calls, keeping no state of its own.
 * Callers reach the single instance through the accessor.
 */
#include "Platform/System/PlatformSystemThreadScheduler.h"

#include <pthread.h>
#include <sched.h>

namespace Platform
{
namespace
{
class PosixThreadScheduler final : public ThreadScheduler
{
  public:
    bool GetSchedule(ThreadId thread, int& policy, int& priority) override
    {
        sched_param parameters{};
        // On failure the priority is left as the caller had it, so only a true result makes it
        // meaningful.
        if (pthread_getschedparam(static_cast<pthread_t>(thread), &policy, &parameters) != 0)
            return false;
        priority = parameters.sched_priority;
        return true;
    }
    int GetMinimumPriority(int policy) override { return sched_get_priority_min(policy); }
    int GetMaximumPriority(int policy) override { return sched_get_priority_max(policy); }
    // Policy and priority are applied together, so the priority has to lie in the range of the
    // policy passed here.
    bool SetSchedule(ThreadId thread, int policy, int priority) override
    {
        sched_param parameters{};
        parameters.sched_priority = priority;
        return pthread_setschedparam(static_cast<pthread_t>(thread), policy, &parameters) == 0;
    }
};
} // namespace

ThreadScheduler& GetSystemThreadScheduler()
{
    // Constructed on the first call, which the language makes thread-safe, and shared by all
    // callers.
    static PosixThreadScheduler s_Scheduler;
    return s_Scheduler;
}
} // namespace Platform
