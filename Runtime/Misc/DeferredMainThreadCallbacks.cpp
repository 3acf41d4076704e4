#include "Runtime/Misc/DeferredMainThreadCallbacks.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <atomic>
#include <new>
#include <thread>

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

AtomicQueueNode* NewNode(void* data)
{
    void* storage = VORUN_MALLOC_ALIGNED(kMemThread, sizeof(AtomicQueueNode), alignof(AtomicQueueNode));
    AtomicQueueNode* node = new (storage) AtomicQueueNode();
    node->SetData(0, data);
    return node;
}

// The payload of the node that ends one execution's share of a queue.
char g_DrainEnd;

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
    AtomicQueueNode* node = NewNode(callback);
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
    // Work queued for the execution after next, once the switch is seen, lands on the queue being
    // drained: the drain ends at a marker queued behind everything that was there before.
    const int current = g_Queues->current.load(std::memory_order_relaxed);
    g_Queues->current.store(1 - current, std::memory_order_release);
    AtomicQueue& queue = *g_Queues->queues[current];
    queue.Enqueue(NewNode(&g_DrainEnd));
    while (true)
    {
        AtomicQueueNode* node = queue.Dequeue();
        if (node == nullptr)
        {
            // A producer is still linking a node that lies before the marker.
            std::this_thread::yield();
            continue;
        }
        void* data = node->GetData(0);
        FreeNode(node);
        if (data == &g_DrainEnd)
            return;
        static_cast<EndOfFrameCallback*>(data)->Execute();
    }
}
