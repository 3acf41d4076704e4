#pragma once
// The engine's job system: one job queue with processor count - 1 workers ("Worker Thread"),
// the background queue for long-running work and a global batch. Scheduling, waiting and
// completing may happen on any thread; every call fills or returns a JobFence, which the caller
// completes before it reads what the jobs write.
//
// Without an initialised job system, scheduled work runs at once on the calling thread.
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Jobs/JobTypes.h"

#include <cstdint>

class JobQueue;
class JobBatchDispatcher;

// Player start-up and clean-up, main thread.
void InitializeJobSystem();
void ShutdownJobSystem();
// At quit, before clean-up: the job workers stop at once, the background workers when idle.
void StopJobWorkers();

// A queue of its own (label NewDelete): -1 workers means the processor count minus one.
JobQueue* CreateJobQueue(const char* queueName, const char* threadName, int32_t workerCount);
void DestroyJobQueue(JobQueue* queue);

JobQueue* GetJobQueue();
int32_t GetJobWorkerCount();
JobBatchDispatcher* GetJobBatchDispatcher();

// `flags` are JobScheduleFlags. Each completes whatever the output fence still held first.
void ScheduleJob(JobFence& fence, JobFunction function, void* userData, uint32_t flags);
JobFence ScheduleJobReturnFence(JobFunction function, void* userData, uint32_t flags);
void ScheduleJobAfter(JobFence& fence, JobFunction function, void* userData, const JobFence& dependency,
                      uint32_t flags);
// Job i runs function(userData, i); `combine`, when given, runs once after all of them on the
// thread that finished the last. 0 jobs give the empty fence and no combine call.
void ScheduleParallelJob(JobFence& fence, ParallelJobFunction function, void* userData, uint32_t jobCount,
                         JobFunction combine, uint32_t flags);
void ScheduleParallelJobAfter(JobFence& fence, ParallelJobFunction function, void* userData, uint32_t jobCount,
                              const JobFence& dependency, JobFunction combine, uint32_t flags);
// One group whose jobs have their own functions; 0 jobs leave the fence as it was.
void ScheduleJobList(JobFence& fence, const JobListEntry* jobs, uint32_t count, uint32_t flags);
void ScheduleJobListAfter(JobFence& fence, const JobListEntry* jobs, uint32_t count, const JobFence& dependency,
                          uint32_t flags);

JobFence CombineFences(const JobFence* fences, uint32_t count);
// Runs one queued job or pending group on the calling thread; true when it ran something.
bool ExecuteOneJobIfAny();

bool IsFenceComplete(const JobFence& fence);
// Returns when the fence is complete; the fence is left as it is.
void WaitForFence(const JobFence& fence);
// Waits, then clears the fence to empty.
void CompleteFence(JobFence& fence);
void CompleteFences(JobFence* fences, uint32_t count);
