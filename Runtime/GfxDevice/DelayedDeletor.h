#pragma once
// A lookup table that a growing cache replaced while lock-free readers may still walk it: freed on
// the main thread at the end of the frame after the one in which it was queued.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Misc/DeferredMainThreadCallbacks.h"

#include <atomic>
#include <cstddef>

// Deletors queued and not yet run, of every table type.
inline std::atomic<size_t> g_PendingDelayedDeletors{0};

template <typename Table> class DelayedDeletor final : public EndOfFrameCallback
{
  public:
    static void Queue(Table* table, MemLabelId label)
    {
        DelayedDeletor* deletor = VORUN_NEW(DelayedDeletor, label)(table, label);
        g_PendingDelayedDeletors.fetch_add(1, std::memory_order_relaxed);
        QueueDeferredMainThreadCallback(deletor, true);
    }

    void Execute() override
    {
        const MemLabelId label = m_Label;
        VORUN_DELETE(m_Table, label);
        g_PendingDelayedDeletors.fetch_sub(1, std::memory_order_relaxed);
        DelayedDeletor* self = this;
        VORUN_DELETE(self, label);
    }

    ~DelayedDeletor() = default;

  private:
    DelayedDeletor(Table* table, MemLabelId label) : m_Table(table), m_Label(label) {}

    Table* m_Table;
    MemLabelId m_Label;
};

inline size_t GetPendingDelayedDeletorCount() { return g_PendingDelayedDeletors.load(std::memory_order_relaxed); }
