#pragma once
// A reader/writer spin lock in one 64-bit word: 0 free, n > 0 held by n readers, kWriter held by
// one writer. Waiters yield the processor between attempts. No fairness, no recursion and no
// writer priority: a steady stream of readers can keep a writer waiting. For short sections
// only; any thread.
#include <atomic>
#include <cstdint>

class ReadWriteSpinLock
{
  public:
    static constexpr uint64_t kWriter = 0xFFFFFFF1u;

    ReadWriteSpinLock() = default;
    ReadWriteSpinLock(const ReadWriteSpinLock&) = delete;
    ReadWriteSpinLock& operator=(const ReadWriteSpinLock&) = delete;

    void ReadLock();
    void ReadUnlock() { m_Word.fetch_sub(1, std::memory_order_release); }
    void WriteLock();
    void WriteUnlock() { m_Word.store(0, std::memory_order_release); }

    uint64_t GetWord() const { return m_Word.load(std::memory_order_relaxed); }

    class AutoReadLock
    {
      public:
        explicit AutoReadLock(ReadWriteSpinLock& lock) : m_Lock(lock) { m_Lock.ReadLock(); }
        ~AutoReadLock() { m_Lock.ReadUnlock(); }
        AutoReadLock(const AutoReadLock&) = delete;
        AutoReadLock& operator=(const AutoReadLock&) = delete;

      private:
        ReadWriteSpinLock& m_Lock;
    };

    class AutoWriteLock
    {
      public:
        explicit AutoWriteLock(ReadWriteSpinLock& lock) : m_Lock(lock) { m_Lock.WriteLock(); }
        ~AutoWriteLock() { m_Lock.WriteUnlock(); }
        AutoWriteLock(const AutoWriteLock&) = delete;
        AutoWriteLock& operator=(const AutoWriteLock&) = delete;

      private:
        ReadWriteSpinLock& m_Lock;
    };

  private:
    std::atomic<uint64_t> m_Word{0};
};
