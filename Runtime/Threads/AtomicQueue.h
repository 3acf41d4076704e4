#pragma once
// A lock-free first-in first-out queue of nodes for any number of producers and consumers. It
// always holds one dummy node; the first payload lives in the node after it. Enqueueing is
// wait-free (one exchange and one store). Dequeueing returns the old dummy carrying the payload
// of the element it removed, so the node handed back is never the one that was enqueued.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Primitives/AtomicDoubleWord.h"
#include "Runtime/Threads/AtomicNode.h"

class alignas(64) AtomicQueue
{
  public:
    // `dummy` becomes the queue's first dummy node.
    explicit AtomicQueue(AtomicQueueNode* dummy, MemLabelId label);
    AtomicQueue(const AtomicQueue&) = delete;
    AtomicQueue& operator=(const AtomicQueue&) = delete;

    void Enqueue(AtomicQueueNode* node) { EnqueueAll(node, node); }

    // Enqueues a chain already linked from `first` to `last`.
    void EnqueueAll(AtomicQueueNode* first, AtomicQueueNode* last)
    {
        last->next.store(nullptr, std::memory_order_relaxed);
        AtomicQueueNode* previous = m_Tail.exchange(last, std::memory_order_acq_rel);
        previous->next.store(first, std::memory_order_release);
    }

    // Null when empty, also while the first element's link is still being stored.
    AtomicQueueNode* Dequeue();

    bool IsEmpty() const;

    MemLabelId GetLabel() const { return m_Label; }
    // The node the queue currently keeps as its dummy.
    AtomicQueueNode* GetDummy() const { return static_cast<AtomicQueueNode*>(AtomicLoadDoubleWordPointer(m_Head)); }

  private:
    AtomicDoubleWord m_Head;
    MemLabelId m_Label;
    // Producers and consumers touch different cache lines.
    alignas(64) std::atomic<AtomicQueueNode*> m_Tail;
};

// The queue and its dummy node come from `label`.
AtomicQueue* CreateAtomicQueue(MemLabelId label);
// Frees the current dummy node and the queue; nodes still queued stay with their owners.
void DestroyAtomicQueue(AtomicQueue* queue);
