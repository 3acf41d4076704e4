#include "Runtime/Files/ReadWriteLock.h"

namespace
{
constexpr uint64_t kOneWriter = uint64_t(1) << ReadWriteLock::kWriterShift;

inline uint64_t Readers(uint64_t state) { return state & ReadWriteLock::kCountMask; }
inline uint64_t WaitingReaders(uint64_t state)
{
    return (state >> ReadWriteLock::kWaitingReaderShift) & ReadWriteLock::kCountMask;
}
inline uint64_t Writers(uint64_t state) { return (state >> ReadWriteLock::kWriterShift) & ReadWriteLock::kCountMask; }
} // namespace

void ReadWriteLock::WriteLock()
{
    const uint64_t previous = m_State.fetch_add(kOneWriter, std::memory_order_acquire);
    if (Readers(previous) != 0 || Writers(previous) != 0)
    {
        m_WriterSemaphore.WaitForSignal();
        // The signal comes from the last reader only; the readers that left before it released
        // through the state word, which this acquire reads past.
        (void)m_State.load(std::memory_order_acquire);
    }
}

void ReadWriteLock::WriteUnlock()
{
    uint64_t state = m_State.load(std::memory_order_relaxed);
    uint64_t next;
    uint64_t wokenReaders;
    do
    {
        next = state - kOneWriter;
        wokenReaders = WaitingReaders(state);
        if (wokenReaders != 0)
        {
            // Waiting readers become active ones before any of them runs.
            next &= ~(kCountMask << kWaitingReaderShift);
            next += wokenReaders;
        }
    } while (!m_State.compare_exchange_weak(state, next, std::memory_order_release, std::memory_order_relaxed));

    if (wokenReaders != 0)
        m_ReaderSemaphore.Signal(static_cast<int32_t>(wokenReaders));
    else if (Writers(state) > 1)
        m_WriterSemaphore.Signal();
}
