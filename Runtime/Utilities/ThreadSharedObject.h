#pragma once
// An intrusive reference count that any thread may take and release. The object starts with one
// reference held by its creator; the release that drops the count to zero destroys it and frees
// its memory under the label it was allocated with. T must be allocated with NewWithLabel (or
// VORUN_NEW) under that label; classes derived from T need a virtual destructor in T.
#include "Runtime/Allocator/MemoryManager.h"

#include <atomic>
#include <cstdint>

template <typename T> class ThreadSharedObject
{
  public:
    void AddRef() const { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release() const
    {
        // Acquire-release: every write made through other references happens before destruction.
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            DeleteWithLabel(const_cast<T*>(static_cast<const T*>(this)), m_MemLabel);
    }

    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }
    MemLabelId GetMemoryLabel() const { return m_MemLabel; }

  protected:
    explicit ThreadSharedObject(MemLabelId label) : m_MemLabel(label), m_RefCount(1) {}
    ~ThreadSharedObject() = default;

    ThreadSharedObject(const ThreadSharedObject&) = delete;
    ThreadSharedObject& operator=(const ThreadSharedObject&) = delete;

  private:
    MemLabelId m_MemLabel;
    mutable std::atomic<int32_t> m_RefCount;
};
