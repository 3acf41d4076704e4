#include "Runtime/Jobs/JobPools.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Threads/AtomicStack.h"

namespace
{
AtomicStack* g_GroupPool = nullptr;
AtomicStack* g_NodePool = nullptr;
int g_Users = 0;

void FreeGroup(AtomicNode* node)
{
    AtomicQueueNode* queueNode = static_cast<AtomicQueueNode*>(node);
    JobGroup* group = static_cast<JobGroup*>(queueNode->GetData(0));
    group->~JobGroup();
    VORUN_FREE(kMemThread, group);
    queueNode->~AtomicQueueNode();
    VORUN_FREE(kMemThread, queueNode);
}

void FreeNode(AtomicNode* node)
{
    static_cast<JobNode*>(node)->~JobNode();
    VORUN_FREE(kMemThread, node);
}

void FreeChain(AtomicNode* node, void (*free)(AtomicNode*))
{
    while (node)
    {
        AtomicNode* next = node->next.load(std::memory_order_acquire);
        free(node);
        node = next;
    }
}

// Each thread keeps a few pooled entries of its own, so a steady stream of jobs does not move
// the shared pool heads between the scheduling thread and the workers for every job: the pools
// are touched once per batch. A thread's cache goes back to the shared pool when the thread
// ends (or is freed, when the pools are gone by then).
class ThreadPoolCache
{
  public:
    static constexpr uint32_t kFlushAbove = 64;
    static constexpr uint32_t kFlushCount = 32;

    constexpr ThreadPoolCache(AtomicStack*& pool, void (*free)(AtomicNode*)) : m_Pool(pool), m_Free(free) {}
    ~ThreadPoolCache() { FlushAll(); }

    AtomicNode* Take()
    {
        if (!m_Head)
        {
            // Not counted: walking a long chain that other threads wrote would miss the cache
            // once per entry in a row. The count only has to bound what this thread returned.
            m_Head = m_Pool->PopAll();
            if (!m_Head)
                return nullptr;
        }
        AtomicNode* node = m_Head;
        m_Head = node->next.load(std::memory_order_acquire);
        // Entries usually come back from the threads that ran the jobs: fetching the one after
        // next now hides that miss behind this job's scheduling (the next one was fetched last
        // time).
        if (m_Head)
        {
            if (AtomicNode* afterNext = m_Head->next.load(std::memory_order_acquire))
                __builtin_prefetch(afterNext, 1);
        }
        if (m_Count > 0)
            --m_Count;
        return node;
    }

    // The entry the next Take returns, or null.
    AtomicNode* PeekNext() const { return m_Head; }

    void Return(AtomicNode* node)
    {
        node->next.store(m_Head, std::memory_order_release);
        m_Head = node;
        if (++m_Count > kFlushAbove)
            Flush(kFlushCount);
    }

    void FlushAll()
    {
        if (!m_Head)
            return;
        if (m_Pool)
            m_Pool->PushAll(m_Head, LastOfChain(m_Head));
        else
            FreeChain(m_Head, m_Free);
        m_Head = nullptr;
        m_Count = 0;
    }

  private:
    static AtomicNode* LastOfChain(AtomicNode* node)
    {
        while (AtomicNode* next = node->next.load(std::memory_order_acquire))
            node = next;
        return node;
    }

    // Hands back `count` entries from the head; the chain holds at least m_Count.
    void Flush(uint32_t count)
    {
        AtomicNode* first = m_Head;
        AtomicNode* last = first;
        for (uint32_t i = 1; i < count; ++i)
            last = last->next.load(std::memory_order_acquire);
        m_Head = last->next.load(std::memory_order_acquire);
        m_Count -= count;
        m_Pool->PushAll(first, last);
    }

    AtomicStack*& m_Pool;
    void (*m_Free)(AtomicNode*);
    AtomicNode* m_Head = nullptr;
    uint32_t m_Count = 0;
};

thread_local ThreadPoolCache t_GroupCache(g_GroupPool, FreeGroup);
thread_local ThreadPoolCache t_NodeCache(g_NodePool, FreeNode);
} // namespace

namespace JobPools
{
void Acquire()
{
    VORUN_ASSERT_MAIN_THREAD();
    if (g_Users++ > 0)
        return;
    g_GroupPool = CreateAtomicStack();
    g_NodePool = CreateAtomicStack();
}

void Release()
{
    VORUN_ASSERT_MAIN_THREAD();
    if (g_Users == 0 || --g_Users > 0)
        return;
    // Every other thread that used the pools has ended and returned its cache by now.
    t_GroupCache.FlushAll();
    t_NodeCache.FlushAll();
    FreeChain(g_GroupPool->PopAll(), FreeGroup);
    FreeChain(g_NodePool->PopAll(), FreeNode);
    DestroyAtomicStack(g_GroupPool);
    DestroyAtomicStack(g_NodePool);
    g_GroupPool = nullptr;
    g_NodePool = nullptr;
}

JobGroup* TakeGroup()
{
    if (AtomicQueueNode* queueNode = static_cast<AtomicQueueNode*>(t_GroupCache.Take()))
    {
        JobGroup* group = static_cast<JobGroup*>(queueNode->GetData(0));
        group->queueNode = queueNode;
        // The next group's queue node was fetched by the previous take; its group is next.
        if (AtomicNode* next = t_GroupCache.PeekNext())
            __builtin_prefetch(static_cast<AtomicQueueNode*>(next)->GetData(0), 1);
        return group;
    }
    void* nodeStorage = VORUN_MALLOC_ALIGNED(kMemThread, sizeof(AtomicQueueNode), alignof(AtomicQueueNode));
    void* groupStorage = VORUN_MALLOC_ALIGNED(kMemThread, sizeof(JobGroup), alignof(JobGroup));
    AtomicQueueNode* queueNode = new (nodeStorage) AtomicQueueNode();
    JobGroup* group = new (groupStorage) JobGroup();
    queueNode->SetData(0, group);
    group->queueNode = queueNode;
    return group;
}

void ReturnGroup(JobGroup* group)
{
    AtomicQueueNode* queueNode = group->queueNode;
    queueNode->SetData(0, group);
    t_GroupCache.Return(queueNode);
}

JobNode* TakeNode()
{
    if (AtomicNode* node = t_NodeCache.Take())
        return static_cast<JobNode*>(node);
    void* storage = VORUN_MALLOC_ALIGNED(kMemThread, sizeof(JobNode), alignof(JobNode));
    return new (storage) JobNode();
}

void ReturnNode(JobNode* node) { t_NodeCache.Return(node); }
} // namespace JobPools
