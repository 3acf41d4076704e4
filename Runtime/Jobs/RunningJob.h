#pragma once
// Whether the calling thread is running a job: the job queue marks each job it runs (on a worker,
// or on a thread that runs queued jobs while it waits), and the job system marks the work it runs
// at once when it has no workers. Job entries assert it.
#include "Runtime/Primitives/VorunAssert.h"

bool IsRunningJob();

// Marks the calling thread as running a job for the scope's lifetime; a job that runs other jobs
// while it waits keeps its mark after them.
class RunningJobScope
{
  public:
    RunningJobScope();
    ~RunningJobScope();
    RunningJobScope(const RunningJobScope&) = delete;
    RunningJobScope& operator=(const RunningJobScope&) = delete;

  private:
    bool m_WasRunning;
};

// For functions that run only as jobs.
#define VORUN_ASSERT_RUNNING_JOB() VORUN_ASSERT(IsRunningJob(), "called outside a job")
