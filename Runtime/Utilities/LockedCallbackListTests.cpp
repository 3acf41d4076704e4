#include "Runtime/Utilities/LockedCallbackList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
void CountCall(const void* userData, int amount)
{
    static_cast<std::atomic<int>*>(const_cast<void*>(userData))->fetch_add(amount);
}

TEST(LockedCallbackList, ThreadsRegisterInvokeAndUnregisterConcurrently)
{
    constexpr int kThreads = 4;
    constexpr int kInvocations = 200;
    LockedCallbackList<int> list;
    std::atomic<int> counters[kThreads] = {};

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&list, &counters, t]
            {
                list.Register(&CountCall, &counters[t]);
                for (int i = 0; i < kInvocations; ++i)
                    list.Invoke(1);
                list.Unregister(&CountCall, &counters[t]);
            });
    }
    for (std::thread& thread : threads)
        thread.join();

    // Each thread's own invocations reached its callback; others' may have too.
    for (const std::atomic<int>& counter : counters)
    {
        EXPECT_GE(counter.load(), kInvocations);
        EXPECT_LE(counter.load(), kThreads * kInvocations);
    }
    EXPECT_EQ(list.GetCount(), 0u);
}
} // namespace
