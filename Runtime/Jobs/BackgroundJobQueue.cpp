#include "Runtime/Jobs/BackgroundJobQueue.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/AtomicStack.h"

namespace
{
// Data words of a main-thread callback node.
constexpr int kCallbackWord = 0;
constexpr int kUserDataWord = 1;

// The lowest engine priority: scheduler minimum.
constexpr int32_t kBackgroundPriority = 0;

void FreeCallbackNode(AtomicNode* node)
{
    static_cast<AtomicQueueNode*>(node)->~AtomicQueueNode();
    VORUN_FREE(kMemThread, node);
}
} // namespace

BackgroundJobQueue::BackgroundJobQueue()
    : m_Queue(VORUN_NEW(JobQueue, kMemJobScheduler)("Vorun Background Job System", "BackgroundWorker", kWorkerCount,
                                                    kWorkerTempAllocatorSize)),
      m_MainThreadJobs(CreateAtomicQueue(kMemThread)), m_MainThreadJobPool(CreateAtomicStack())
{
    m_Queue->SetThreadPriority(kBackgroundPriority);
}

BackgroundJobQueue::~BackgroundJobQueue()
{
    Stop();
    VORUN_DELETE(m_Queue, kMemJobScheduler);
    while (AtomicQueueNode* node = m_MainThreadJobs->Dequeue())
        m_MainThreadJobPool->Push(node);
    for (AtomicNode* node = m_MainThreadJobPool->PopAll(); node;)
    {
        AtomicNode* next = node->next.load(std::memory_order_relaxed);
        FreeCallbackNode(node);
        node = next;
    }
    DestroyAtomicQueue(m_MainThreadJobs);
    DestroyAtomicStack(m_MainThreadJobPool);
}

JobFence BackgroundJobQueue::ScheduleJob(JobFunction function, void* userData, const JobFence& dependency)
{
    return m_Queue->ScheduleJob(function, userData, dependency, kJobGroupModeDeferred);
}

void BackgroundJobQueue::ScheduleMainThreadJob(MainThreadCallback callback, void* userData)
{
    AtomicQueueNode* node = static_cast<AtomicQueueNode*>(m_MainThreadJobPool->Pop());
    if (!node)
        node =
            new (VORUN_MALLOC_ALIGNED(kMemThread, sizeof(AtomicQueueNode), alignof(AtomicQueueNode))) AtomicQueueNode();
    node->SetData(kCallbackWord, reinterpret_cast<void*>(callback));
    node->SetData(kUserDataWord, userData);
    m_MainThreadJobs->Enqueue(node);
    m_QueuedMainThreadJobs.fetch_add(1, std::memory_order_acq_rel);
}

void BackgroundJobQueue::ExecuteMainThreadJobs()
{
    VORUN_ASSERT_MAIN_THREAD();
    // Only what was queued before this call: a callback that queues itself again runs next frame
    // instead of holding the main thread here for ever.
    uint32_t queued = m_QueuedMainThreadJobs.load(std::memory_order_acquire);
    while (queued-- > 0)
    {
        AtomicQueueNode* node = m_MainThreadJobs->Dequeue();
        if (!node)
            break;
        m_QueuedMainThreadJobs.fetch_sub(1, std::memory_order_acq_rel);
        MainThreadCallback callback = reinterpret_cast<MainThreadCallback>(node->GetData(kCallbackWord));
        void* userData = node->GetData(kUserDataWord);
        m_MainThreadJobPool->Push(node);
        callback(userData);
    }
}

void BackgroundJobQueue::Stop() { m_Queue->Shutdown(JobQueue::kStopWhenIdle); }

void ExecuteMainThreadJobs()
{
    if (BackgroundJobQueue* queue = GetBackgroundJobQueue())
        queue->ExecuteMainThreadJobs();
}
