/*
 * Exercises the sharded address set with made-up addresses that are never dereferenced. It checks
 * the return values for a single entry, then mirrors a long random run in a std::unordered_set,
 * then lets four threads work on disjoint ranges at once. Each test builds its own set, so none
 * depends on what another left behind.
 */
#include "Runtime/Allocator/SystemPointerSet.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <unordered_set>
#include <vector>

namespace
{
const void* Address(uint64_t value) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(value)); }
} // namespace

TEST(SystemPointerSet, InsertEraseContains)
{
    SystemPointerSet set;
    EXPECT_FALSE(set.Contains(Address(0x1000)));
    EXPECT_TRUE(set.Insert(Address(0x1000)));
    // A repeated insert reports false and adds nothing, which is why the size below is 1.
    EXPECT_FALSE(set.Insert(Address(0x1000)));
    EXPECT_TRUE(set.Contains(Address(0x1000)));
    EXPECT_FALSE(set.Contains(Address(0x1010)));
    EXPECT_EQ(set.Size(), 1u);
    EXPECT_TRUE(set.Erase(Address(0x1000)));
    EXPECT_FALSE(set.Erase(Address(0x1000)));
    EXPECT_FALSE(set.Contains(Address(0x1000)));
    EXPECT_EQ(set.Size(), 0u);
}

TEST(SystemPointerSet, NullIsNeverStored)
{
    SystemPointerSet set;
    EXPECT_FALSE(set.Insert(nullptr));
    EXPECT_FALSE(set.Contains(nullptr));
    EXPECT_FALSE(set.Erase(nullptr));
}

TEST(SystemPointerSet, GrowsAndKeepsEveryEntryThroughDeletions)
{
    SystemPointerSet set;
    std::unordered_set<uint64_t> reference;
    std::mt19937_64 random(11);
    for (int i = 0; i < 200000; ++i)
    {
        // Draws one of 500000 addresses 16 bytes apart, so a draw of 3 gives 0x5500'0000'0030.
        // Over 200000 steps addresses repeat, and the fixed seed makes the run repeatable.
        const uint64_t address = 0x5500'0000'0000 + (random() % 500000) * 16;
        // Both containers take the same step and must agree, also on a duplicate insert or the
        // erase of an absent address.
        if (random() % 2)
            EXPECT_EQ(set.Insert(Address(address)), reference.insert(address).second);
        else
            EXPECT_EQ(set.Erase(Address(address)), reference.erase(address) == 1);
    }
    EXPECT_EQ(set.Size(), reference.size());
    for (uint64_t address : reference)
        ASSERT_TRUE(set.Contains(Address(address)));
    // Holds because tables are at most half full: the slots take at least twice the bytes of the
    // entries.
    EXPECT_GT(set.GetStorageBytes(), reference.size() * sizeof(uintptr_t));
    set.Clear();
    EXPECT_EQ(set.Size(), 0u);
    EXPECT_EQ(set.GetStorageBytes(), 0u);
}

TEST(SystemPointerSet, ThreadsShareTheSet)
{
    SystemPointerSet set;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&set, t]
            {
                // Bases lie 256 MiB apart and a range spans 20000 * 16 = 320000 bytes, so the
                // threads never share an address, though they may meet in a shard.
                const uint64_t base = 0x6000'0000'0000 + uint64_t(t) * 0x1000'0000;
                for (int round = 0; round < 3; ++round)
                {
                    for (int i = 0; i < kPerThread; ++i)
                        set.Insert(Address(base + uint64_t(i) * 16));
                    for (int i = 0; i < kPerThread; i += 2)
                        set.Erase(Address(base + uint64_t(i) * 16));
                    // Odd entries must survive the removal of their even neighbours while other
                    // threads change the set.
                    for (int i = 1; i < kPerThread; i += 2)
                        if (!set.Contains(Address(base + uint64_t(i) * 16)))
                            std::abort();
                    for (int i = 1; i < kPerThread; i += 2)
                        set.Erase(Address(base + uint64_t(i) * 16));
                }
                for (int i = 0; i < kPerThread; i += 4)
                    set.Insert(Address(base + uint64_t(i) * 16));
            });
    for (std::thread& thread : threads)
        thread.join();
    // Each thread leaves i = 0, 4, 8 and so on, 5000 entries, so four threads leave 20000.
    EXPECT_EQ(set.Size(), size_t(kThreads) * kPerThread / 4);
}
