#include "Runtime/Graphics/ScreenManager/KeyboardRecord.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// Finaliser threads hand records back while the main thread drains the queue: each record is
// destroyed exactly once (the sanitisers see a double or a missed destruction).
TEST(KeyboardRecordTest, RecordsHandedBackFromOtherThreadsAreEachDestroyedOnce)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 50;
    std::vector<KeyboardRecord*> records;
    for (int i = 0; i < kThreads * kEach; ++i)
        records.push_back(KeyboardRecord::Create());
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&records, t]
            {
                for (int i = 0; i < kEach; ++i)
                    KeyboardRecord::QueueDestruction(records[size_t(t * kEach + i)]);
            });
    int32_t destroyed = 0;
    while (destroyed < kThreads * kEach)
        destroyed += KeyboardRecord::DestroyQueuedRecords();
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(destroyed, kThreads * kEach);
    EXPECT_EQ(KeyboardRecord::DestroyQueuedRecords(), 0);

    KeyboardRecord::QueueDestruction(nullptr);
    EXPECT_EQ(KeyboardRecord::DestroyQueuedRecords(), 0);
}
} // namespace
