#pragma once
// A non-recursive lock for allocator state that is held for a few dozen instructions. Taking it
// without contention is one atomic instruction and releasing it a plain store, both inline: a
// release that had to check for sleepers would need a second fenced instruction, which costs
// as much as the rest of a small allocation. So nobody sleeps on it waiting for a wake-up: a
// thread that finds it taken spins briefly, then yields, then naps in growing steps and looks
// again. Usable before static constructors run (its state is constant-initialised to unlocked).
//
// The holder must not take it again: code under the lock never calls back into its allocator
// (nor logs, which allocates). Checked builds stop on such a re-entry instead of hanging.
#include "Runtime/Primitives/VorunAssert.h"

#include <atomic>
#include <cstdint>

class AllocatorLock
{
  public:
    constexpr AllocatorLock() = default;
    AllocatorLock(const AllocatorLock&) = delete;
    AllocatorLock& operator=(const AllocatorLock&) = delete;

    void Lock()
    {
        if (m_Locked.exchange(true, std::memory_order_acquire))
            LockContended();
        RecordOwner();
    }

    void Unlock()
    {
        ClearOwner();
        m_Locked.store(false, std::memory_order_release);
    }

    class AutoLock
    {
      public:
        explicit AutoLock(AllocatorLock& lock) : m_Lock(lock) { m_Lock.Lock(); }
        ~AutoLock() { m_Lock.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

      private:
        AllocatorLock& m_Lock;
    };

  private:
    void LockContended();

#if VORUN_ASSERTS_ENABLED
    void RecordOwner();
    void ClearOwner() { m_Owner.store(0, std::memory_order_relaxed); }
    std::atomic<uint64_t> m_Owner{0};
#else
    void RecordOwner() {}
    void ClearOwner() {}
#endif
    std::atomic<bool> m_Locked{false};
};
