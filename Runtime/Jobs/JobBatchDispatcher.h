#pragma once
// Collects job groups and hands them to the job queue in one step, waking the workers once for
// all of them. A batch belongs to one thread at a time; its groups become visible to workers only
// when kicked, though completing one of its fences dispatches that group at once.
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Jobs/JobTypes.h"

#include <cstdint>

class JobQueue;
struct JobGroup;

class JobBatchDispatcher
{
  public:
    static constexpr int32_t kNeverKick = -1;
    // Kick whenever the pending job count reaches the queue's worker count.
    static constexpr int32_t kKickAtWorkerCount = -2;

    // `flags`: kJobScheduleWithoutDefaultDependency makes the batch's own dependency empty.
    // Without a queue, the job system's is used.
    explicit JobBatchDispatcher(uint32_t flags = 0, int32_t kickThreshold = kNeverKick, JobQueue* queue = nullptr);
    // Kicks what is left.
    ~JobBatchDispatcher();
    JobBatchDispatcher(const JobBatchDispatcher&) = delete;
    JobBatchDispatcher& operator=(const JobBatchDispatcher&) = delete;

    // An empty dependency means the batch's own dependency.
    void ScheduleJob(JobFence& fence, JobFunction function, void* userData, const JobFence& dependency = JobFence());
    void ScheduleParallelJob(JobFence& fence, ParallelJobFunction function, void* userData, uint32_t jobCount,
                             JobFunction combine, const JobFence& dependency = JobFence());
    void KickJobs();

    // 0 fences give the empty fence; fences all equal to the first give the first; otherwise the
    // batch is kicked and the fences combined.
    void CombineDependencies(JobFence& fence, const JobFence* fences, uint32_t count);

    int32_t GetPendingJobCount() const { return m_PendingJobCount; }
    int32_t GetKickThreshold() const { return m_KickThreshold; }

  private:
    void AddGroup(JobFence& fence, JobGroup* group);

    JobQueue* m_Queue;
    JobGroup* m_FirstGroup = nullptr;
    JobGroup* m_LastGroup = nullptr;
    JobFence m_Dependency;
    int32_t m_KickThreshold;
    int32_t m_PendingJobCount = 0;
};
