/*
 * Implements the consuming side of the queue, along with its creation and destruction. The head
 * pairs the dummy's address with a tag that grows by one per successful dequeue. A thread holding
 * an old view therefore fails its exchange even if the same node has become the dummy again.
 */
#include "Runtime/Threads/AtomicQueue.h"

#include "Runtime/Allocator/MemoryManager.h"

AtomicQueue::AtomicQueue(AtomicQueueNode* dummy, MemLabelId label) : m_Head{dummy, 0}, m_Label(label), m_Tail(dummy)
{
    dummy->next.store(nullptr, std::memory_order_relaxed);
}

AtomicQueueNode* AtomicQueue::Dequeue()
{
    AtomicDoubleWord head = AtomicLoadDoubleWordConsistent(m_Head);
    AtomicBackoff backoff;
    for (;;)
    {
        AtomicQueueNode* dummy = static_cast<AtomicQueueNode*>(head.pointer);
        AtomicQueueNode* first = static_cast<AtomicQueueNode*>(dummy->next.load(std::memory_order_acquire));
        if (!first)
        {
            // The dummy may have been dequeued and recycled since the head was read.
            const uint64_t tag = AtomicLoadDoubleWordTag(m_Head);
            // An unchanged tag proves that no dequeue happened in between, so the missing link
            // belongs to the current dummy and the queue is empty. Otherwise the link was read
            // from a node that had already left, and the search restarts.
            if (tag == head.tag)
                return nullptr;
            head = AtomicLoadDoubleWordConsistent(m_Head);
            continue;
        }
        // The payload is read before the head moves: once `first` is the dummy, the next
        // dequeuer overwrites its words with the payload behind it.
        void* payload[3];
        for (int i = 0; i < 3; ++i)
            payload[i] = first->GetData(i);
        if (AtomicCompareExchangeDoubleWord(m_Head, head, {first, head.tag + 1}))
        {
            // Winning the exchange makes the old dummy this thread's own, so it can carry the
            // payload out.
            for (int i = 0; i < 3; ++i)
                dummy->SetData(i, payload[i]);
            return dummy;
        }
        backoff.Pause();
    }
}

bool AtomicQueue::IsEmpty() const
{
    const AtomicQueueNode* dummy = GetDummy();
    return dummy->next.load(std::memory_order_acquire) == nullptr;
}

AtomicQueue* CreateAtomicQueue(MemLabelId label)
{
    void* dummyStorage = VORUN_MALLOC_ALIGNED(label, sizeof(AtomicQueueNode), alignof(AtomicQueueNode));
    void* queueStorage = VORUN_MALLOC_ALIGNED(label, sizeof(AtomicQueue), alignof(AtomicQueue));
    return new (queueStorage) AtomicQueue(new (dummyStorage) AtomicQueueNode(), label);
}

void DestroyAtomicQueue(AtomicQueue* queue)
{
    if (!queue)
        return;
    // Label and dummy are read first because both are held in the queue. The dummy may be a node
    // that a caller enqueued, so such nodes must come from this same label.
    const MemLabelId label = queue->GetLabel();
    AtomicQueueNode* dummy = queue->GetDummy();
    queue->~AtomicQueue();
    dummy->~AtomicQueueNode();
    VORUN_FREE(label, dummy);
    VORUN_FREE(label, queue);
}
