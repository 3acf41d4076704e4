/*
 * Checks the lock through its raw word and through its effect on shared data. One test walks the
 * word through read and write holds on a single thread; the other runs writers and readers against
 * the same two counters and looks at the totals after joining them.
 */
#include "Runtime/Threads/ReadWriteSpinLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(ReadWriteSpinLock, TheWordCountsReadersAndMarksTheWriter)
{
    ReadWriteSpinLock lock;
    EXPECT_EQ(lock.GetWord(), 0u);
    lock.ReadLock();
    lock.ReadLock();
    EXPECT_EQ(lock.GetWord(), 2u);
    lock.ReadUnlock();
    lock.ReadUnlock();
    EXPECT_EQ(lock.GetWord(), 0u);
    {
        // The inner scope ends the guard, so the check after it sees the word back at 0.
        ReadWriteSpinLock::AutoWriteLock guard(lock);
        EXPECT_EQ(lock.GetWord(), 0xFFFFFFF1u);
    }
    EXPECT_EQ(lock.GetWord(), 0u);
}

// Writers keep two counters equal under the write lock; readers must never see them apart, and
// no increment is lost.
TEST(ReadWriteSpinLock, WritersExcludeEveryoneAndReadersSeeWholeUpdates)
{
    ReadWriteSpinLock lock;
    // Plain integers: only the lock orders access to them.
    int64_t first = 0;
    int64_t second = 0;
    std::atomic<int32_t> tornReads{0};
    constexpr int32_t kWriters = 4;
    constexpr int32_t kReaders = 4;
    constexpr int32_t kSteps = 20000;
    std::vector<std::thread> threads;
    for (int32_t w = 0; w < kWriters; ++w)
        threads.emplace_back(
            [&]
            {
                for (int32_t i = 0; i < kSteps; ++i)
                {
                    ReadWriteSpinLock::AutoWriteLock guard(lock);
                    ++first;
                    ++second;
                }
            });
    for (int32_t r = 0; r < kReaders; ++r)
        threads.emplace_back(
            [&]
            {
                for (int32_t i = 0; i < kSteps; ++i)
                {
                    ReadWriteSpinLock::AutoReadLock guard(lock);
                    // A reader let in between the two increments would find, say, 5 and 4.
                    if (first != second)
                        tornReads.fetch_add(1);
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(tornReads.load(), 0);
    // Read without the lock because the threads are joined; 4 writers of 20000 steps give 80000.
    EXPECT_EQ(first, int64_t(kWriters) * kSteps);
    EXPECT_EQ(second, first);
    EXPECT_EQ(lock.GetWord(), 0u);
}
