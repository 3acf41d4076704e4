/*
 * Both calls retry a weak compare-exchange on one word; its acquire order pairs with the release
 * in the unlock calls, making the previous holder's writes visible.
 */
#include "Runtime/Threads/ReadWriteSpinLock.h"

#include <thread>

void ReadWriteSpinLock::ReadLock()
{
    uint64_t expected = m_Word.load(std::memory_order_relaxed);
    for (;;)
    {
        if (expected == kWriter)
        {
            std::this_thread::yield();
            // The writer releases to 0; a failed exchange below reloads the real value.
            expected = 0;
        }
        if (m_Word.compare_exchange_weak(expected, expected + 1, std::memory_order_acquire, std::memory_order_relaxed))
            return;
    }
}

void ReadWriteSpinLock::WriteLock()
{
    uint64_t expected = 0;
    while (!m_Word.compare_exchange_weak(expected, kWriter, std::memory_order_acquire, std::memory_order_relaxed))
    {
        // A failed exchange stores the current word here; without the reset, the next attempt
        // could replace a reader count with kWriter.
        expected = 0;
        std::this_thread::yield();
    }
}
