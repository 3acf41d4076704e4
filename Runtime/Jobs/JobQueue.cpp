#include "Runtime/Jobs/JobQueue.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Jobs/JobPools.h"
#include "Runtime/Jobs/JobWaiter.h"
#include "Runtime/Jobs/RunningJob.h"
#include "Runtime/Primitives/CurrentThread.h"
#include "Runtime/Primitives/ProcessorYield.h"
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/AtomicStack.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

#include "Platform/System/PlatformSystemThread.h"
#include "Runtime/Primitives/VorunAssert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Idle passes a worker spins with Sleep(0) before it sleeps on the semaphore.
constexpr int kIdleSpinPasses = 10;
// Before sleeping, a worker (or the waiting main thread) polls for work this many times, a few
// spin-wait hints apart: waking a sleeper costs a system call on the scheduling thread, which
// would otherwise be paid for nearly every job of a steady stream.
constexpr int kPollPassesBeforeSleep = 128;
constexpr int kYieldsPerPoll = 64;

void PauseBetweenPolls()
{
    for (int i = 0; i < kYieldsPerPoll; ++i)
        YieldProcessor();
}

void NoOpJob(void*, uint32_t) {}

void SignalWaiter(void* semaphore) { static_cast<Semaphore*>(semaphore)->Signal(); }

// The queue whose worker the calling thread is, and its index there.
struct WorkerOf
{
    JobQueue* queue = nullptr;
    int32_t index = 0;
};
constinit thread_local WorkerOf t_WorkerOf;

int32_t GetCachedProcessorCount()
{
    static const int32_t s_Count = Platform::GetProcessorCount();
    return s_Count;
}

JobNode* NextNode(const JobNode* node) { return static_cast<JobNode*>(node->next.load(std::memory_order_acquire)); }

// Whether jobs behind this fence must wait for it.
bool IsPending(const JobFence& fence) { return fence.group && !IsJobGroupComplete(fence.group, fence.tag); }
} // namespace

// The pending job count is kept in parts, one per worker, one for the thread that made the queue
// and one for every other thread, each on a line of its own that stays with the thread that
// changes it (idle workers read them only for a few passes). A job may be added to one part and
// taken from another: only the sum means anything.
struct alignas(64) JobQueue::PendingCountLine
{
    std::atomic<int32_t> count{0};
};

int32_t JobQueue::ComputeWorkerCount(int32_t requested, int32_t processorCount)
{
    const int32_t count = requested < 0 ? processorCount - 1 : requested;
    return std::max(1, std::clamp(count, 0, kMaxWorkers));
}

JobQueue::JobQueue(const char* queueName, const char* threadName, int32_t workerCount, size_t workerTempAllocatorSize,
                   size_t workerStackSize)
    : m_WorkerCount(ComputeWorkerCount(workerCount, GetCachedProcessorCount())), m_MakingThread(&t_WorkerOf),
      m_WorkerSemaphore(m_WorkerCount), m_QueueName(queueName), m_ThreadName(threadName)
{
    JobPools::Acquire();
    m_JobStack = CreateAtomicStack();
    m_PendingCounts = static_cast<PendingCountLine*>(VORUN_MALLOC_ALIGNED(
        kMemThread, sizeof(PendingCountLine) * size_t(m_WorkerCount + 2), alignof(PendingCountLine)));
    for (int32_t i = 0; i <= m_WorkerCount + 1; ++i)
        new (&m_PendingCounts[i]) PendingCountLine();
    m_PendingGroups = CreateAtomicQueue(kMemThread);

    // A group without jobs whose fence is complete from the start.
    m_EmptyGroup = JobPools::TakeGroup();
    const uint64_t generation = m_EmptyGroup->header.GetTag();
    m_EmptyGroup->queue.store(this, std::memory_order_relaxed);
    m_EmptyGroup->header.Set(nullptr, generation + 2);
    m_DefaultDependency = {m_EmptyGroup, static_cast<uint32_t>(generation + 2)};

    void* storage = AllocateWithLabel(sizeof(Thread) * m_WorkerCount, alignof(Thread), kMemNewDelete,
                                      kAllocateOptionNone, "", __LINE__);
    m_Workers = static_cast<Thread*>(storage);
    int32_t started = 0;
    for (int32_t i = 0; i < m_WorkerCount; ++i)
    {
        Thread* worker = new (&m_Workers[i]) Thread();
        worker->SetName(threadName);
        worker->SetTempAllocatorSize(workerTempAllocatorSize);
        if (worker->Run(WorkerEntry, this, workerStackSize, Thread::kAnyProcessor))
        {
            ++started;
            continue;
        }
        char message[160];
        snprintf(message, sizeof(message), "%s: could not start worker thread %d.", queueName, int(i));
        ErrorString(message);
    }
    // The queue is handed out only once every worker has set itself up, so no worker start-up
    // allocates or names a thread behind a caller that has already begun its work.
    for (int32_t i = 0; i < started; ++i)
        m_WorkerStarted.WaitForSignal();
}

JobQueue::~JobQueue()
{
    Shutdown(kStopAtOnce);
    // Whatever is still queued runs here, so no fence is left incomplete.
    while (ExecuteOneJob())
    {
    }
    for (int32_t i = m_WorkerCount - 1; i >= 0; --i)
        m_Workers[i].~Thread();
    FreeWithLabel(m_Workers, kMemNewDelete);
    JobPools::ReturnGroup(m_EmptyGroup);
    DestroyAtomicQueue(m_PendingGroups);
    DestroyAtomicStack(m_JobStack);
    for (int32_t i = m_WorkerCount + 1; i >= 0; --i)
        m_PendingCounts[i].~PendingCountLine();
    VORUN_FREE(kMemThread, m_PendingCounts);
    JobPools::Release();
}

void JobQueue::Shutdown(QuitMode mode)
{
    VORUN_ASSERT_MAIN_THREAD();
    int32_t running = kRunning;
    if (!m_QuitMode.compare_exchange_strong(running, mode, std::memory_order_acq_rel))
        return;
    for (int32_t i = 0; i < m_WorkerCount; ++i)
        m_WorkerSemaphore.Signal(1);
    for (int32_t i = 0; i < m_WorkerCount; ++i)
        m_Workers[i].WaitForExit(true);
}

void JobQueue::SetThreadPriority(int32_t priority)
{
    for (int32_t i = 0; i < m_WorkerCount; ++i)
        m_Workers[i].SetPriority(priority);
}

// ---------------------------------------------------------------------------------------------
// Creating and scheduling groups

JobGroup* JobQueue::CreateGroup(uint32_t jobCount, const JobFence& dependency)
{
    JobGroup* group = JobPools::TakeGroup();
    group->lastNode = nullptr;
    group->completion = nullptr;
    group->completionUserData = nullptr;
    group->fences = nullptr;
    group->fenceCount = 0;
    group->jobCount = jobCount;
    group->mode = kJobGroupModeDeferred;
    group->queue.store(this, std::memory_order_relaxed);
    // Waiters of an earlier generation may still read it (HelpOtherQueueDependency).
    std::atomic_ref<JobGroup*>(group->dependency.group).store(dependency.group, std::memory_order_relaxed);
    std::atomic_ref<uint32_t>(group->dependency.tag).store(dependency.tag, std::memory_order_relaxed);

    JobNode* first = nullptr;
    JobNode* last = nullptr;
    for (uint32_t i = 0; i < jobCount; ++i)
    {
        JobNode* node = JobPools::TakeNode();
        node->group = group;
        node->indexAndFlags = 0;
        node->next.store(nullptr, std::memory_order_relaxed);
        if (last)
            last->next.store(node, std::memory_order_release);
        else
            first = node;
        last = node;
    }
    group->count.store(jobCount, std::memory_order_relaxed);
    group->lastNode = last;
    group->header.SetUnshared(first, group->header.GetTag());
    return group;
}

JobFence JobQueue::ScheduleGroup(JobGroup* group, uint16_t mode)
{
    VORUN_ASSERT(group != nullptr, "a group to schedule");
    const uint64_t generation = group->header.GetTag();
    const JobFence fence{group, static_cast<uint32_t>(generation + 2)};
    const uint32_t jobCount = group->jobCount;
    group->mode = mode;
    AddPendingJobs(static_cast<int32_t>(jobCount));

    if (mode == kJobGroupModeDeferred)
    {
        group->count.fetch_or(kJobGroupHeld, std::memory_order_acq_rel);
        m_PendingGroups->Enqueue(group->queueNode);
        SignalWorkers(jobCount);
        return fence;
    }

    JobNode* first = static_cast<JobNode*>(group->header.GetList());
    group->header.SetUnshared(nullptr, generation + 1);
    if (IsPending(group->dependency))
        ChainBehindFence(first, group->lastNode, jobCount, group->dependency);
    else
        PushRunnable(first, group->lastNode, jobCount);
    return fence;
}

void JobQueue::EnqueueDeferredGroups(JobGroup* first, JobGroup* last, uint32_t jobCount)
{
    AddPendingJobs(static_cast<int32_t>(jobCount));
    m_PendingGroups->EnqueueAll(first->queueNode, last->queueNode);
    SignalWorkers(jobCount);
}

JobGroup* JobQueue::CreateJobGroup(JobFunction function, void* userData, const JobFence& dependency)
{
    JobGroup* group = CreateGroup(1, dependency);
    group->lastNode->function = function;
    group->lastNode->userData = userData;
    return group;
}

JobGroup* JobQueue::CreateParallelGroup(ParallelJobFunction function, void* userData, uint32_t jobCount,
                                        JobFunction combine, const JobFence& dependency)
{
    VORUN_ASSERT(jobCount >= 1, "a parallel group has at least one job");
    JobGroup* group = CreateGroup(jobCount, dependency);
    uint32_t index = 0;
    for (JobNode* node = static_cast<JobNode*>(group->header.GetList()); node; node = NextNode(node), ++index)
    {
        node->parallelFunction = function;
        node->userData = userData;
        node->indexAndFlags = index | kJobNodePassIndex | kJobNodeListMember;
    }
    if (combine)
    {
        group->completion = combine;
        group->completionUserData = userData;
        group->count.fetch_add(1, std::memory_order_relaxed);
    }
    return group;
}

JobFence JobQueue::ScheduleJob(JobFunction function, void* userData, const JobFence& dependency, uint16_t mode)
{
    return ScheduleGroup(CreateJobGroup(function, userData, dependency), mode);
}

JobFence JobQueue::ScheduleParallelJob(ParallelJobFunction function, void* userData, uint32_t jobCount,
                                       JobFunction combine, const JobFence& dependency, uint16_t mode)
{
    if (jobCount == 0)
        return JobFence();
    return ScheduleGroup(CreateParallelGroup(function, userData, jobCount, combine, dependency), mode);
}

JobFence JobQueue::ScheduleJobList(const JobListEntry* jobs, uint32_t count, const JobFence& dependency, uint16_t mode)
{
    if (count == 0)
        return JobFence();
    JobGroup* group = CreateGroup(count, dependency);
    uint32_t index = 0;
    for (JobNode* node = static_cast<JobNode*>(group->header.GetList()); node; node = NextNode(node), ++index)
    {
        node->function = jobs[index].function;
        node->userData = jobs[index].userData;
        node->indexAndFlags = index | kJobNodeListMember;
    }
    return ScheduleGroup(group, mode);
}

JobFence JobQueue::CombineFences(const JobFence* fences, uint32_t count)
{
    if (count == 0)
        return JobFence();
    JobGroup* group = CreateGroup(count, JobFence());
    group->fences =
        static_cast<JobFence*>(VORUN_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(JobFence) * count, alignof(JobFence)));
    memcpy(group->fences, fences, sizeof(JobFence) * count);
    group->fenceCount = count;
    group->mode = kJobGroupModeImmediate;

    uint32_t index = 0;
    for (JobNode* node = static_cast<JobNode*>(group->header.GetList()); node; node = NextNode(node), ++index)
    {
        node->parallelFunction = NoOpJob;
        node->userData = nullptr;
        node->indexAndFlags = index | kJobNodePassIndex | kJobNodeListMember;
    }

    const uint64_t generation = group->header.GetTag();
    JobNode* node = static_cast<JobNode*>(group->header.GetList());
    AddPendingJobs(static_cast<int32_t>(count));
    group->header.SetUnshared(nullptr, generation + 1);

    // Inputs already complete become runnable together; the others wait behind their fence.
    JobNode* runnableFirst = nullptr;
    JobNode* runnableLast = nullptr;
    uint32_t runnableCount = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        JobNode* next = NextNode(node);
        if (IsPending(group->fences[i]))
            ChainBehindFence(node, node, 1, group->fences[i]);
        else
        {
            node->next.store(runnableFirst, std::memory_order_release);
            runnableFirst = node;
            if (!runnableLast)
                runnableLast = node;
            ++runnableCount;
        }
        node = next;
    }
    if (runnableFirst)
        PushRunnable(runnableFirst, runnableLast, runnableCount);
    return {group, static_cast<uint32_t>(generation + 2)};
}

// ---------------------------------------------------------------------------------------------
// Making jobs runnable

void JobQueue::SignalWorkers(uint32_t runnableJobs)
{
    m_WorkerSemaphore.Signal(static_cast<int32_t>(std::min<uint32_t>(runnableJobs, uint32_t(m_WorkerCount))));
}

void JobQueue::AddPendingJobs(int32_t count)
{
    // A worker's part and the making thread's part have one writer each: a plain update, without
    // the locked instruction that would also wait for the job's own stores to reach the cache.
    int32_t part;
    if (t_WorkerOf.queue == this)
        part = t_WorkerOf.index;
    else if (&t_WorkerOf == m_MakingThread)
        part = m_WorkerCount;
    else
    {
        m_PendingCounts[m_WorkerCount + 1].count.fetch_add(count, std::memory_order_acq_rel);
        return;
    }
    std::atomic<int32_t>& value = m_PendingCounts[part].count;
    value.store(value.load(std::memory_order_relaxed) + count, std::memory_order_release);
}

int32_t JobQueue::GetPendingJobCount() const
{
    int32_t count = 0;
    for (int32_t i = 0; i <= m_WorkerCount + 1; ++i)
        count += m_PendingCounts[i].count.load(std::memory_order_acquire);
    return count;
}

void JobQueue::PushRunnable(JobNode* first, JobNode* last, uint32_t jobCount)
{
    m_JobStack->PushAll(first, last);
    SignalWorkers(jobCount);
}

void JobQueue::ChainBehindFence(JobNode* first, JobNode* last, uint32_t jobCount, JobFence fence)
{
    for (;;)
    {
        JobGroup* group = fence.group;
        if (!group)
        {
            first->group->GetQueue()->PushRunnable(first, last, jobCount);
            return;
        }
        AtomicNode* list;
        uint64_t tag;
        group->header.Get(list, tag);
        const uint32_t state = static_cast<uint32_t>(tag);
        if (state == fence.tag - 1)
        {
            if (!group->header.SetIfTag(first, last, tag))
                first->group->GetQueue()->PushRunnable(first, last, jobCount);
            return;
        }
        if (state != fence.tag - 2)
        {
            first->group->GetQueue()->PushRunnable(first, last, jobCount);
            return;
        }
        // Deferred and not dispatched yet: dispatch it here, with our list as its first waiter,
        // and go on with its own jobs behind its own dependency.
        AtomicNode* taken = list ? group->header.TakeIfUnchanged(list, tag) : nullptr;
        if (!taken)
            continue;
        // It cannot complete meanwhile: its jobs are in our hands.
        group->header.SetIfTag(first, last, tag + 1);
        first = static_cast<JobNode*>(taken);
        last = group->lastNode;
        jobCount = group->jobCount;
        fence = IsPending(group->dependency) ? group->dependency : JobFence();
    }
}

// ---------------------------------------------------------------------------------------------
// Running jobs

bool JobQueue::ExecuteJob(JobNode* node, uint64_t completionTag, uint32_t decrement)
{
    AddPendingJobs(-1);
    JobGroup* group = node->group;
    const uint32_t flags = node->indexAndFlags;
    const uint32_t index = flags & kJobNodeIndexMask;

    const JobFence& dependency = group->fences ? group->fences[index] : group->dependency;
    // Normally met already: jobs wait behind their dependency until it completes.
    if (IsPending(dependency))
        dependency.group->GetQueue()->HelpUntilComplete(dependency.group, dependency.tag);

    const RunningJobScope running;
    if (flags & kJobNodePassIndex)
        node->parallelFunction(node->userData, index);
    else
        node->function(node->userData);

    // Read while this job still keeps the group in its generation: once the count drops, the
    // other jobs may finish and the group be reused, completion function and all.
    const bool hasCompletion = group->completion != nullptr;
    uint32_t remaining = group->count.fetch_sub(decrement, std::memory_order_acq_rel) - decrement;
    if (hasCompletion && (remaining & kJobGroupCountMask) == 1)
    {
        group->completion(group->completionUserData);
        remaining = group->count.fetch_sub(1, std::memory_order_acq_rel) - 1;
    }
    if (remaining & kJobGroupCountMask)
    {
        JobPools::ReturnNode(node);
        return false;
    }

    CompleteGroup(group, completionTag);
    // With the hold still set, the holder recycles the group when it lets go.
    if (remaining == 0)
        RecycleGroup(group);
    JobPools::ReturnNode(node);
    return true;
}

void JobQueue::CompleteGroup(JobGroup* group, uint64_t completionTag)
{
    JobNode* waiter = static_cast<JobNode*>(group->header.Exchange(nullptr, completionTag));
    JobNode* runnableFirst = nullptr;
    JobNode* runnableLast = nullptr;
    uint32_t runnableCount = 0;
    while (waiter)
    {
        JobNode* next = NextNode(waiter);
        if (!waiter->group)
        {
            JobFunction signal = waiter->function;
            void* semaphore = waiter->userData;
            JobPools::ReturnNode(waiter);
            signal(semaphore);
        }
        else if (waiter->group->GetQueue() != this)
            waiter->group->GetQueue()->PushRunnable(waiter, waiter, 1);
        else
        {
            waiter->next.store(runnableFirst, std::memory_order_release);
            runnableFirst = waiter;
            if (!runnableLast)
                runnableLast = waiter;
            ++runnableCount;
        }
        waiter = next;
    }
    if (runnableFirst)
        PushRunnable(runnableFirst, runnableLast, runnableCount);
}

void JobQueue::RecycleGroup(JobGroup* group)
{
    if (group->fences)
    {
        VORUN_FREE(kMemTempJobAlloc, group->fences);
        group->fences = nullptr;
        group->fenceCount = 0;
    }
    JobPools::ReturnGroup(group);
}

void JobQueue::ReleaseHold(JobGroup* group)
{
    // Adding bit 31 to a count that has it set clears it.
    const uint32_t remaining = group->count.fetch_add(kJobGroupHeld, std::memory_order_acq_rel) + kJobGroupHeld;
    if (remaining != 0)
        return;
    // The last job has finished; its thread may still be storing the completion tag.
    while (group->header.GetTag() & 1)
        YieldProcessor();
    RecycleGroup(group);
}

int JobQueue::DispatchDeferredGroup(JobGroup* group, AtomicNode* list, uint64_t tag, uint32_t decrement, bool runFirst)
{
    if (AtomicNode* taken = group->header.TakeIfUnchanged(list, tag))
    {
        JobNode* first = static_cast<JobNode*>(taken);
        if (!IsPending(group->dependency))
        {
            if (!runFirst)
            {
                PushRunnable(first, group->lastNode, group->jobCount);
                return -1;
            }
            JobNode* rest = NextNode(first);
            if (rest)
                PushRunnable(rest, group->lastNode, group->jobCount - 1);
            ExecuteJob(first, tag + 2, decrement);
            return rest ? -1 : 1;
        }
        ChainBehindFence(first, group->lastNode, group->jobCount, group->dependency);
    }
    if (decrement & kJobGroupHeld)
        ReleaseHold(group);
    return 0;
}

void JobQueue::RunPendingGroup(AtomicQueueNode* queueNode)
{
    JobGroup* group = static_cast<JobGroup*>(queueNode->GetData(0));
    group->queueNode = queueNode;
    AtomicNode* list;
    uint64_t tag;
    group->header.Get(list, tag);
    if (!list || (tag & 1))
        ReleaseHold(group);
    else
        DispatchDeferredGroup(group, list, tag, 1 | kJobGroupHeld, true);
}

bool JobQueue::ExecuteOneJob()
{
    if (JobNode* node = static_cast<JobNode*>(m_JobStack->Pop()))
    {
        ExecuteJob(node, node->group->header.GetTag() + 1, 1);
        return true;
    }
    if (AtomicQueueNode* queueNode = m_PendingGroups->Dequeue())
    {
        RunPendingGroup(queueNode);
        return true;
    }
    return false;
}

void* JobQueue::WorkerEntry(void* queue)
{
    static_cast<JobQueue*>(queue)->WorkerLoop();
    return nullptr;
}

void JobQueue::WorkerLoop()
{
    t_WorkerOf = {this, m_StartedWorkerCount.fetch_add(1, std::memory_order_relaxed)};
    m_AwakeWorkerCount.fetch_add(1, std::memory_order_acq_rel);
    m_WorkerStarted.Signal();
    int idlePasses = 0;
    int pollPasses = 0;
    // Whether the queue had at least as much pending work as awake workers when this run of idle
    // passes began. Read once per run: the pending count's parts sit on the lines the scheduling
    // threads change for every job, and reading them on every pass would take those lines away
    // from them each time.
    bool idleRunStarted = false;
    bool queueBusy = false;
    while (m_QuitMode.load(std::memory_order_acquire) != kStopAtOnce)
    {
        if (ExecuteOneJob())
        {
            idlePasses = 0;
            pollPasses = 0;
            idleRunStarted = false;
            continue;
        }
        if (m_QuitMode.load(std::memory_order_acquire) == kStopWhenIdle)
            break;
        if (!idleRunStarted)
        {
            idleRunStarted = true;
            queueBusy = GetPendingJobCount() >= m_AwakeWorkerCount.load(std::memory_order_acquire);
        }
        if (idlePasses < kIdleSpinPasses && queueBusy)
        {
            Thread::Sleep(0);
            ++idlePasses;
            continue;
        }
        if (pollPasses < kPollPassesBeforeSleep)
        {
            PauseBetweenPolls();
            ++pollPasses;
            continue;
        }
        m_AwakeWorkerCount.fetch_sub(1, std::memory_order_acq_rel);
        m_WorkerSemaphore.Wait();
        m_AwakeWorkerCount.fetch_add(1, std::memory_order_acq_rel);
        pollPasses = 0;
        idleRunStarted = false;
    }
    m_AwakeWorkerCount.fetch_sub(1, std::memory_order_acq_rel);
}

// ---------------------------------------------------------------------------------------------
// Waiting

void JobQueue::WaitForJobGroup(JobGroup* group, uint32_t tag)
{
    // Most fences are complete by the time they are waited for: no need to ask who waits.
    if (!group || IsJobGroupComplete(group, tag))
        return;
    WaitForJobGroup(group, tag, CurrentThread::IsMainThread());
}

void JobQueue::WaitForJobGroup(JobGroup* group, uint32_t tag, bool maySleep)
{
    if (!group)
        return;
    int pollPasses = 0;
    for (;;)
    {
        AtomicNode* list;
        uint64_t headerTag;
        group->header.Get(list, headerTag);
        const uint32_t state = static_cast<uint32_t>(headerTag);
        if (state == tag - 2)
        {
            // Deferred: dispatch it here and run its first job at once.
            if (list && DispatchDeferredGroup(group, list, headerTag, 1, true) == 1)
                return;
            continue;
        }
        if (state != tag - 1)
            return;

        if (JobNode* node = static_cast<JobNode*>(m_JobStack->Pop()))
        {
            JobGroup* nodeGroup = node->group;
            if (ExecuteJob(node, nodeGroup->header.GetTag() + 1, 1) && nodeGroup == group)
                return;
            continue;
        }
        // Jobs parked behind another queue's group are released only when that group finishes:
        // help it along there before resting.
        if (HelpOtherQueueDependency(group, tag, maySleep))
            continue;
        if (maySleep && pollPasses++ >= kPollPassesBeforeSleep)
        {
            Semaphore& semaphore = GetJobWaiterSemaphore();
            if (AddSemaphoreWaiter(group, tag, semaphore))
                semaphore.WaitForSignal();
        }
        else if (maySleep)
            PauseBetweenPolls();
        else
            YieldProcessor();
    }
}

bool JobQueue::HelpOtherQueueDependency(JobGroup* group, uint32_t tag, bool maySleep)
{
    // The group may finish and be reused at any moment: read its dependency atomically and use
    // it only if the group was still in this generation afterwards.
    const JobFence dependency{std::atomic_ref<JobGroup*>(group->dependency.group).load(std::memory_order_acquire),
                              std::atomic_ref<uint32_t>(group->dependency.tag).load(std::memory_order_acquire)};
    if (static_cast<uint32_t>(group->header.GetTag()) != tag - 1)
        return true;
    if (!IsPending(dependency) || dependency.group->GetQueue() == this)
        return false;
    dependency.group->GetQueue()->WaitForJobGroup(dependency.group, dependency.tag, maySleep);
    return true;
}

bool JobQueue::AddSemaphoreWaiter(JobGroup* group, uint32_t tag, Semaphore& semaphore)
{
    JobNode* waiter = JobPools::TakeNode();
    waiter->function = SignalWaiter;
    waiter->userData = &semaphore;
    waiter->indexAndFlags = 0;
    waiter->group = nullptr;
    for (;;)
    {
        AtomicNode* list;
        uint64_t headerTag;
        group->header.Get(list, headerTag);
        const uint32_t state = static_cast<uint32_t>(headerTag);
        if (state == tag - 2)
        {
            if (list)
                DispatchDeferredGroup(group, list, headerTag, 1, false);
            continue;
        }
        if (state == tag - 1)
        {
            if (group->header.SetIfTag(waiter, waiter, headerTag))
                return true;
            continue;
        }
        JobPools::ReturnNode(waiter);
        return false;
    }
}
