#pragma once
// Links of the lock-free containers. A node belongs to at most one container at a time; its
// memory must stay valid while any container it passed through is in use, because a thread that
// lost a race may still read its link. Links are stored with release and read with acquire
// (plain moves on x86-64), so even such a losing read is ordered after the node's set-up.
#include <atomic>
#include <cstdint>

struct AtomicNode
{
    std::atomic<AtomicNode*> next{nullptr};
};

// The queue moves payloads one node down as it dequeues, so a queued node carries exactly these
// three words and callers never keep pointers to nodes they enqueued. The words are atomics
// because a dequeuer that loses a race may still be reading them.
struct AtomicQueueNode : AtomicNode
{
    std::atomic<void*> data[3] = {};

    void* GetData(int index) const { return data[index].load(std::memory_order_relaxed); }
    void SetData(int index, void* value) { data[index].store(value, std::memory_order_relaxed); }
};
