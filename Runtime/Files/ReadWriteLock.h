#pragma once
// A reader-writer lock that prefers writers: once a writer is counted, new readers wait until
// every counted writer has finished. One 64-bit word holds three 21-bit counts (active readers,
// waiting readers, writers), so taking and releasing the lock without contention is one
// compare-and-swap; contended waits sleep on a semaphore. Not recursive: a thread holding the
// read lock must not take it again while a writer may be waiting.
#include "Runtime/Threads/Semaphore.h"

#include <atomic>
#include <cstdint>

class ReadWriteLock
{
  public:
    ReadWriteLock() : m_State(0) {}
    ReadWriteLock(const ReadWriteLock&) = delete;
    ReadWriteLock& operator=(const ReadWriteLock&) = delete;

    void ReadLock();
    void ReadUnlock();
    void WriteLock();
    void WriteUnlock();

    class AutoReadLock
    {
      public:
        explicit AutoReadLock(ReadWriteLock& lock) : m_Lock(lock) { m_Lock.ReadLock(); }
        ~AutoReadLock() { m_Lock.ReadUnlock(); }
        AutoReadLock(const AutoReadLock&) = delete;
        AutoReadLock& operator=(const AutoReadLock&) = delete;

      private:
        ReadWriteLock& m_Lock;
    };

    class AutoWriteLock
    {
      public:
        explicit AutoWriteLock(ReadWriteLock& lock) : m_Lock(lock) { m_Lock.WriteLock(); }
        ~AutoWriteLock() { m_Lock.WriteUnlock(); }
        AutoWriteLock(const AutoWriteLock&) = delete;
        AutoWriteLock& operator=(const AutoWriteLock&) = delete;

      private:
        ReadWriteLock& m_Lock;
    };

    static constexpr int kCountBits = 21;
    static constexpr uint64_t kCountMask = (uint64_t(1) << kCountBits) - 1;
    static constexpr int kWaitingReaderShift = kCountBits;
    static constexpr int kWriterShift = 2 * kCountBits;

  private:
    std::atomic<uint64_t> m_State;
    Semaphore m_ReaderSemaphore;
    Semaphore m_WriterSemaphore;
};

// The read side is inline: it sits on lookup paths that run on every draw.
inline void ReadWriteLock::ReadLock()
{
    constexpr uint64_t kOneReader = 1;
    constexpr uint64_t kOneWaitingReader = uint64_t(1) << kWaitingReaderShift;
    uint64_t state = m_State.load(std::memory_order_relaxed);
    uint64_t next;
    do
    {
        next = ((state >> kWriterShift) & kCountMask) == 0 ? state + kOneReader : state + kOneWaitingReader;
    } while (!m_State.compare_exchange_weak(state, next, std::memory_order_acquire, std::memory_order_relaxed));

    // The releasing writer made this thread an active reader before signalling.
    if (((state >> kWriterShift) & kCountMask) != 0)
        m_ReaderSemaphore.WaitForSignal();
}

inline void ReadWriteLock::ReadUnlock()
{
    const uint64_t previous = m_State.fetch_sub(1, std::memory_order_release);
    if ((previous & kCountMask) == 1 && ((previous >> kWriterShift) & kCountMask) != 0)
        m_WriterSemaphore.Signal();
}
