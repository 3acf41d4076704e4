#include "Runtime/Misc/DeferredMainThreadCallbacks.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <atomic>
#include <new>

namespace
{
struct DeferredCallbackQueues
{
    std::atomic<int> current{0};
    AtomicQueue* queues[2] = {};
};

DeferredCallbackQueues* g_Queues = nullptr;

// Runtime start-up creates the queues before any other thread can queue.
DeferredCallbackQueues& GetQueues()
{
    if (g_Queues == nullptr)
    {
        g_Queues = VORUN_NEW(DeferredCallbackQueues, kMemThread)();
        g_Queues->queues[0] = CreateAtomicQueue(kMemThread);
        g_Queues->queues[1] = CreateAtomicQueue(kMemThread);
    }
    return *g_Queues;
}

void FreeNode(AtomicQueueNode* node)
{
    node->~AtomicQueueNode();
    VORUN_FREE(kMemThread, node);
}

void CreateQueues(void*) { GetQueues(); }

// Both queues are drained before they go.
void DestroyQueues(void*)
{
    if (g_Queues == nullptr)
        return;
    ExecuteDeferredMainThreadCallbacks();
    ExecuteDeferredMainThreadCallbacks();
    DestroyAtomicQueue(g_Queues->queues[0]);
    DestroyAtomicQueue(g_Queues->queues[1]);
    VORUN_DELETE(g_Queues, kMemThread);
    g_Queues = nullptr;
}

RegisterRuntimeInitializeAndCleanup g_DeferredCallbackQueues(&CreateQueues, &DestroyQueues);
} // namespace

void QueueDeferredMainThreadCallback(EndOfFrameCallback* callback, bool toOtherQueue)
{
    DeferredCallbackQueues& queues = GetQueues();
    void* storage = VORUN_MALLOC_ALIGNED(kMemThread, sizeof(AtomicQueueNode), alignof(AtomicQueueNode));
    AtomicQueueNode* node = new (storage) AtomicQueueNode();
    node->SetData(0, callback);
    const int current = queues.current.load(std::memory_order_acquire);
    queues.queues[toOtherQueue ? 1 - current : current]->Enqueue(node);
}

void ExecuteDeferredMainThreadCallbacks()
{
    VORUN_ASSERT_MAIN_THREAD();
    if (g_Queues == nullptr)
        return;
    // The other queue becomes current before the drain: work queued while it runs (a callback
    // that queues again included) waits for the next execution instead of extending this one.
    const int current = g_Queues->current.load(std::memory_order_relaxed);
    g_Queues->current.store(1 - current, std::memory_order_release);
    AtomicQueue& queue = *g_Queues->queues[current];
    while (AtomicQueueNode* node = queue.Dequeue())
    {
        EndOfFrameCallback* callback = static_cast<EndOfFrameCallback*>(node->GetData(0));
        FreeNode(node);
        callback->Execute();
    }
}
