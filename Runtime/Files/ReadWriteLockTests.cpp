#include "Runtime/Files/ReadWriteLock.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace
{
TEST(ReadWriteLock, ReadersShareAndWritersExcludeEveryone)
{
    // Writers keep two counters equal under the write lock; readers check the pair under the
    // read lock, so any overlap of a reader with a writer (or two writers) shows as a mismatch.
    ReadWriteLock lock;
    int64_t first = 0;
    int64_t second = 0;
    std::atomic<int> mismatches{0};

    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 20000; ++i)
                {
                    ReadWriteLock::AutoWriteLock guard(lock);
                    ++first;
                    ++second;
                }
            });
    }
    for (int t = 0; t < 3; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 20000; ++i)
                {
                    ReadWriteLock::AutoReadLock guard(lock);
                    if (first != second)
                        ++mismatches;
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(first, 60000);
    EXPECT_EQ(second, 60000);
}

TEST(ReadWriteLock, NestedReadersWithoutWritersDoNotBlock)
{
    ReadWriteLock lock;
    lock.ReadLock();
    lock.ReadLock();
    lock.ReadUnlock();
    lock.ReadUnlock();
    lock.WriteLock();
    lock.WriteUnlock();
    SUCCEED();
}
} // namespace
