#pragma once
// The threads the kit runs its parallel phases on, provided by the engine. The kit's worker
// thread calls CreateThreads when it starts, Execute once per phase (blocking until every task
// has returned), DestroyThreads when it ends, and Release when the worker is destroyed.
#include "Platform/Enlighten/GeoReleasable.h"

#include <cstdint>

namespace Enlighten
{
class CpuWorker;

// Stops a phase early when ShouldStop answers true after a job.
class ITaskLimiter
{
  public:
    virtual ~ITaskLimiter() = default;
    virtual bool ShouldStop() = 0;
};

// One per thread of a phase, in an array with a stride of 24 bytes.
struct TaskProcessor
{
    CpuWorker* m_Worker;
    ITaskLimiter* m_Limiter;
    int32_t m_ThreadIndex;
};
static_assert(sizeof(TaskProcessor) == 24);

class IThreadGroup : public Geo::IGeoReleasable
{
  public:
    virtual void CreateThreads() = 0;
    virtual void DestroyThreads() = 0;
    virtual int32_t GetNumThreads() const = 0;
    // Runs tasks[i] on thread i for every thread; returns when all are done.
    virtual void Execute(TaskProcessor* tasks, const char* label) = 0;
};

// Runs one job of the current phase on the calling thread; false when none is left. Jobs are
// handed out by an atomic counter, so any number of threads may call it at once.
bool ExecuteTaskStep(CpuWorker* worker, int32_t threadIndex);

// Calls ExecuteTaskStep until it returns false or the task's limiter asks to stop.
void RunTask(const TaskProcessor& task);
} // namespace Enlighten
