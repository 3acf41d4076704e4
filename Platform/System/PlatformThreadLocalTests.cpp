/*
 * Checks that thread-local values stay apart by thread, by key and by key generation. Worker
 * threads store what they read in variables of the test body, which asserts on them after the
 * join. The key table is shared by the whole process, so the tests delete the keys they create;
 * the last one fills the table and has to give its numbers back.
 */
#include "Platform/System/PlatformThreadLocal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <latch>
#include <set>
#include <thread>
#include <vector>

namespace
{
// Makes a distinct pointer to compare; it is never dereferenced.
void* ValueOf(uintptr_t number) { return reinterpret_cast<void*>(number); }

TEST(PlatformThreadLocal, EachThreadSeesOnlyItsOwnValue)
{
    Platform::ThreadLocalKey key;
    ASSERT_TRUE(Platform::CreateThreadLocalKey(key));
    EXPECT_TRUE(key.valid);
    EXPECT_EQ(Platform::GetThreadLocalValue(key), nullptr);
    Platform::SetThreadLocalValue(key, ValueOf(1));

    // One element per thread, so the workers can write without a lock.
    std::vector<void*> seenBySet(4), seenFresh(4);
    std::vector<std::thread> threads;
    for (uintptr_t i = 0; i < 4; ++i)
    {
        // The index is captured by value because the loop changes it while earlier threads may
        // still be running.
        threads.emplace_back(
            [&, i]
            {
                seenFresh[i] = Platform::GetThreadLocalValue(key);
                Platform::SetThreadLocalValue(key, ValueOf(100 + i));
                seenBySet[i] = Platform::GetThreadLocalValue(key);
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (uintptr_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(seenFresh[i], nullptr);
        EXPECT_EQ(seenBySet[i], ValueOf(100 + i));
    }
    // The workers wrote 100 to 103 into their own tables, so this thread still reads 1.
    EXPECT_EQ(Platform::GetThreadLocalValue(key), ValueOf(1));
    Platform::DeleteThreadLocalKey(key);
}

TEST(PlatformThreadLocal, AnInvalidKeyReadsNullAndIgnoresWrites)
{
    Platform::ThreadLocalKey never;
    // A default key names slot 0, so its generation of 0 has to stop the write, or it would land
    // in the slot of whichever key holds number 0.
    Platform::SetThreadLocalValue(never, ValueOf(7));
    EXPECT_EQ(Platform::GetThreadLocalValue(never), nullptr);

    Platform::ThreadLocalKey deleted;
    ASSERT_TRUE(Platform::CreateThreadLocalKey(deleted));
    Platform::SetThreadLocalValue(deleted, ValueOf(7));
    Platform::DeleteThreadLocalKey(deleted);
    EXPECT_FALSE(deleted.valid);
    EXPECT_EQ(Platform::GetThreadLocalValue(deleted), nullptr);
    Platform::SetThreadLocalValue(deleted, ValueOf(8));
    EXPECT_EQ(Platform::GetThreadLocalValue(deleted), nullptr);
    // Deleting again is harmless.
    Platform::DeleteThreadLocalKey(deleted);
}

// A key created after another was deleted may reuse its number, yet reads null everywhere,
// including on a thread that had written the old key and is still running.
TEST(PlatformThreadLocal, ARecreatedKeyReadsNullOnEveryThread)
{
    Platform::ThreadLocalKey key;
    ASSERT_TRUE(Platform::CreateThreadLocalKey(key));
    // Copied before the deletion, which resets the key passed to it but cannot reach copies.
    const Platform::ThreadLocalKey stale = key;
    Platform::SetThreadLocalValue(key, ValueOf(1));

    // The latches fix the order: the other thread writes under the old generation, waits while
    // this one deletes and recreates the key, then reads with the new one. They also keep the
    // unlocked accesses to the shared key from overlapping.
    std::latch written(1), recreated(1);
    // Starts non-null, so a read that never happened would fail the check.
    void* seenAfterRecreate = ValueOf(1);
    std::thread other(
        [&]
        {
            Platform::SetThreadLocalValue(key, ValueOf(2));
            written.count_down();
            recreated.wait();
            seenAfterRecreate = Platform::GetThreadLocalValue(key);
        });
    written.wait();
    Platform::DeleteThreadLocalKey(key);
    ASSERT_TRUE(Platform::CreateThreadLocalKey(key));
    recreated.count_down();
    other.join();

    // Freed numbers form a stack, so the last one returned is taken next. If the first key had
    // generation 1, deletion made it 2 and recreation 3, so slots still marked 1 read null on both
    // threads.
    EXPECT_EQ(key.value, stale.value) << "the freed number is handed out first";
    EXPECT_EQ(seenAfterRecreate, nullptr);
    EXPECT_EQ(Platform::GetThreadLocalValue(key), nullptr);
    // A stale copy of the old key does not reach the new key's value.
    Platform::SetThreadLocalValue(key, ValueOf(3));
    EXPECT_EQ(Platform::GetThreadLocalValue(stale), nullptr);
    EXPECT_EQ(Platform::GetThreadLocalValue(key), ValueOf(3));

    // Deleting the stale copy leaves the new key's number taken.
    Platform::ThreadLocalKey staleCopy = stale;
    // The copy's generation no longer matches the table, so only the copy is reset. Were the
    // number put on the free list, the next creation would share a slot with the live key.
    Platform::DeleteThreadLocalKey(staleCopy);
    Platform::ThreadLocalKey another;
    ASSERT_TRUE(Platform::CreateThreadLocalKey(another));
    EXPECT_NE(another.value, key.value);
    EXPECT_EQ(Platform::GetThreadLocalValue(key), ValueOf(3));
    Platform::DeleteThreadLocalKey(another);
    Platform::DeleteThreadLocalKey(key);
}

// Takes every free number, checks the keys keep apart on two threads, runs out, and gives back.
TEST(PlatformThreadLocal, ManyKeysKeepTheirValuesApartUntilTheTableIsFull)
{
    std::vector<Platform::ThreadLocalKey> keys;
    Platform::ThreadLocalKey key;
    // The call that finally fails also resets the key, which the next check relies on.
    while (Platform::CreateThreadLocalKey(key))
        keys.push_back(key);
    EXPECT_FALSE(key.valid);
    // Other code in the process may hold keys, so the count is bounded, not exact: more than 128
    // and at most 256.
    ASSERT_GT(keys.size(), Platform::kMaxThreadLocalKeys / 2) << "the runtime holds only a few keys";
    ASSERT_LE(keys.size(), Platform::kMaxThreadLocalKeys);
    std::set<uint32_t> numbers;
    for (const Platform::ThreadLocalKey& each : keys)
        numbers.insert(each.value);
    EXPECT_EQ(numbers.size(), keys.size());

    // Values start at 1 because 0 would be a null pointer and look like an unset slot.
    for (size_t i = 0; i < keys.size(); ++i)
        Platform::SetThreadLocalValue(keys[i], ValueOf(i + 1));
    bool otherThreadCorrect = true;
    std::thread other(
        [&]
        {
            for (size_t i = 0; i < keys.size(); ++i)
            {
                // Checking before writing in the same pass also shows that the write to the
                // previous key did not reach this slot.
                otherThreadCorrect &= Platform::GetThreadLocalValue(keys[i]) == nullptr;
                Platform::SetThreadLocalValue(keys[i], ValueOf(1000 + i));
            }
            for (size_t i = 0; i < keys.size(); ++i)
                otherThreadCorrect &= Platform::GetThreadLocalValue(keys[i]) == ValueOf(1000 + i);
        });
    other.join();
    EXPECT_TRUE(otherThreadCorrect);
    for (size_t i = 0; i < keys.size(); ++i)
        ASSERT_EQ(Platform::GetThreadLocalValue(keys[i]), ValueOf(i + 1)) << i;

    // One number back makes room for exactly one key.
    Platform::DeleteThreadLocalKey(keys[keys.size() / 2]);
    // The new key replaces the deleted one in the vector, so the final loop still returns its
    // number.
    ASSERT_TRUE(Platform::CreateThreadLocalKey(keys[keys.size() / 2]));
    EXPECT_EQ(Platform::GetThreadLocalValue(keys[keys.size() / 2]), nullptr);
    EXPECT_FALSE(Platform::CreateThreadLocalKey(key));

    for (Platform::ThreadLocalKey& each : keys)
        Platform::DeleteThreadLocalKey(each);
    ASSERT_TRUE(Platform::CreateThreadLocalKey(key));
    Platform::DeleteThreadLocalKey(key);
}
} // namespace
