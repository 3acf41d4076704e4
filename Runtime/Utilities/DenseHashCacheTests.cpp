/*
 * Exercises insertion, lookup and growth of DenseHashCache, including the state before it has
 * allocated anything. Values are built from the same number as their keys, so a lookup that
 * returned another key's entry would show.
 */
#include "Runtime/Utilities/DenseHashCache.h"

#include <gtest/gtest.h>

namespace
{
struct TestValue
{
    int32_t words[8];
};

// The first and last words both carry n, so a copy that lost either end of the 32 bytes would
// show.
TestValue ValueOf(int32_t n)
{
    TestValue value = {};
    value.words[0] = n;
    value.words[7] = -n;
    return value;
}

// Keys spread over the upper half, where the tag and the start slot come from.
int64_t KeyOf(int32_t n) { return static_cast<int64_t>((static_cast<uint64_t>(n) * 0x9E3779B97F4A7C15ull) | 1u); }

TEST(DenseHashCache, AFreshCacheFindsNothing)
{
    DenseHashCache<TestValue> cache;
    EXPECT_EQ(cache.Find(KeyOf(1)), cache.end());
    EXPECT_EQ(cache.GetCount(), 0);
}

TEST(DenseHashCache, GrowsAtTwoThirdsAndKeepsEveryKey)
{
    DenseHashCache<TestValue> cache;
    // The first table takes 64 * 2 / 3 = 42 insertions; the 43rd finds none left and doubles the
    // capacity before it probes.
    for (int32_t n = 1; n <= 42; ++n)
        ASSERT_TRUE(cache.Insert(KeyOf(n), ValueOf(n)).second);
    EXPECT_EQ(cache.GetCapacity(), 64u);

    ASSERT_TRUE(cache.Insert(KeyOf(43), ValueOf(43)).second);
    EXPECT_EQ(cache.GetCapacity(), 128u);
    EXPECT_EQ(cache.GetCount(), 43);
    for (int32_t n = 1; n <= 43; ++n)
    {
        DenseHashCache<TestValue>::Entry* entry = cache.Find(KeyOf(n));
        ASSERT_NE(entry, cache.end()) << n;
        EXPECT_EQ(entry->value.words[0], n);
        EXPECT_EQ(entry->value.words[7], -n);
    }
    EXPECT_EQ(cache.Find(KeyOf(44)), cache.end());
}

TEST(DenseHashCache, AnExistingKeyIsReturnedUnchanged)
{
    DenseHashCache<TestValue> cache;
    auto first = cache.Insert(KeyOf(7), ValueOf(7));
    auto second = cache.Insert(KeyOf(7), ValueOf(99));
    EXPECT_FALSE(second.second);
    // No growth happened between the two calls, so the entry pointers can be compared.
    EXPECT_EQ(second.first, first.first);
    EXPECT_EQ(second.first->value.words[0], 7);
    EXPECT_EQ(cache.GetCount(), 1);
}

TEST(DenseHashCache, KeysSharingTheirUpperHalfAreKeptApart)
{
    // Same tag and start slot: only the full key tells them apart, along the probe path.
    DenseHashCache<TestValue> cache;
    // The start slot is (0x12345678 / 16) & 63 = 39, and the probe step grows by one each time:
    // 39, 40, 42, 45 and so on.
    const int64_t upper = static_cast<int64_t>(0x12345678ull << 32);
    for (int32_t n = 0; n < 20; ++n)
        ASSERT_TRUE(cache.Insert(upper | n, ValueOf(n)).second);
    for (int32_t n = 0; n < 20; ++n)
    {
        auto* entry = cache.Find(upper | n);
        ASSERT_NE(entry, cache.end());
        EXPECT_EQ(entry->value.words[0], n);
    }
    EXPECT_EQ(cache.Find(upper | 20), cache.end());
}
} // namespace
