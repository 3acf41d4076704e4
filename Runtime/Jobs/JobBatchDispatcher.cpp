/*
 * Links newly created job groups into a chain through their queue nodes and passes the whole chain
 * to the queue in one call. Both schedule methods go through AddGroup, which marks the group held,
 * makes its fence and kicks once the threshold is reached. Without a queue nothing is chained and
 * jobs are scheduled immediately.
 */
#include "Runtime/Jobs/JobBatchDispatcher.h"

#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"

#include <algorithm>

JobBatchDispatcher::JobBatchDispatcher(uint32_t flags, int32_t kickThreshold, JobQueue* queue)
    : m_Queue(queue ? queue : GetJobQueue()), m_KickThreshold(kickThreshold)
{
    if (m_Queue && !(flags & kJobScheduleWithoutDefaultDependency))
        m_Dependency = m_Queue->GetDefaultDependency();
    // At least 1, even when there is no queue to ask.
    if (m_KickThreshold == kKickAtWorkerCount)
        m_KickThreshold = std::max(1, m_Queue ? m_Queue->GetWorkerCount() : 0);
}

JobBatchDispatcher::~JobBatchDispatcher() { KickJobs(); }

void JobBatchDispatcher::ScheduleJob(JobFence& fence, JobFunction function, void* userData, const JobFence& dependency)
{
    if (!m_Queue)
    {
        ScheduleJobAfter(fence, function, userData, dependency, kJobScheduleImmediately);
        return;
    }
    CompleteFence(fence);
    AddGroup(fence, m_Queue->CreateJobGroup(function, userData, dependency.group ? dependency : m_Dependency));
}

void JobBatchDispatcher::ScheduleParallelJob(JobFence& fence, ParallelJobFunction function, void* userData,
                                             uint32_t jobCount, JobFunction combine, const JobFence& dependency)
{
    if (!m_Queue)
    {
        ScheduleParallelJobAfter(fence, function, userData, jobCount, dependency, combine, kJobScheduleImmediately);
        return;
    }
    CompleteFence(fence);
    if (jobCount == 0)
        return;
    AddGroup(fence, m_Queue->CreateParallelGroup(function, userData, jobCount, combine,
                                                 dependency.group ? dependency : m_Dependency));
}

void JobBatchDispatcher::AddGroup(JobFence& fence, JobGroup* group)
{
    // The hold must be set before anyone can get the fence: a thread completing it may finish the
    // jobs early, and the hold then keeps the group from being recycled while its node is still in
    // this chain.
    group->count.fetch_or(kJobGroupHeld, std::memory_order_acq_rel);
    group->queueNode->next.store(nullptr, std::memory_order_relaxed);
    if (m_LastGroup)
        m_LastGroup->queueNode->next.store(group->queueNode, std::memory_order_release);
    else
        m_FirstGroup = group;
    m_LastGroup = group;
    // Taken before a kick can advance the tag: generation 6 gives fence tag 8, with 7 meaning
    // dispatched.
    fence = {group, static_cast<uint32_t>(group->header.GetTag() + 2)};

    // A combine function is not counted here, only the jobs.
    m_PendingJobCount += static_cast<int32_t>(group->jobCount);
    if (m_KickThreshold >= 0 && m_PendingJobCount >= m_KickThreshold)
        KickJobs();
}

void JobBatchDispatcher::KickJobs()
{
    if (m_FirstGroup && m_PendingJobCount > 0)
        m_Queue->EnqueueDeferredGroups(m_FirstGroup, m_LastGroup, static_cast<uint32_t>(m_PendingJobCount));
    // Once handed over, the groups may finish and be recycled, so the batch must forget them.
    m_FirstGroup = nullptr;
    m_LastGroup = nullptr;
    m_PendingJobCount = 0;
}

void JobBatchDispatcher::CombineDependencies(JobFence& fence, const JobFence* fences, uint32_t count)
{
    if (count == 0)
    {
        fence = JobFence();
        return;
    }
    // A single fence also ends here, and held groups stay held.
    if (std::all_of(fences, fences + count, [&](const JobFence& f) { return f == fences[0]; }))
    {
        fence = fences[0];
        return;
    }
    KickJobs();
    fence = m_Queue ? m_Queue->CombineFences(fences, count) : CombineFences(fences, count);
}
