/*
 * Checks the hash set over the common-string block in three respects: its contents and bucket
 * layout, the results of lookups, and its lifetime. The first two tests read the table that
 * run-time initialisation left behind. The last one cleans the run-time up and initialises it
 * again, so that the table is there for whatever test follows in the process.
 */
#include "Runtime/Utilities/CommonStringTable.h"

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The test entry point runs the run-time initialisation, so the table exists in every test.
TEST(CommonStringTable, TheHashSetHoldsEveryEntryOfTheBlockByFNV1a)
{
    const CommonStringHashSet* table = GetCommonStringTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->label, MemLabelId(kMemString));
    size_t entries = 0;
    for (uint32_t bucket = 0; bucket < CommonStringHashSet::kBucketCount; ++bucket)
    {
        // Each bucket must be sized exactly, with no spare capacity left over from growing.
        EXPECT_EQ(table->buckets[bucket].capacity(), table->buckets[bucket].size());
        EXPECT_EQ(table->buckets[bucket].get_memory_label(), MemLabelId(kMemString));
        for (const CommonStringHashSet::Entry& entry : table->buckets[bucket])
        {
            EXPECT_EQ(entry.hash % CommonStringHashSet::kBucketCount, bucket);
            EXPECT_TRUE(CommonStringTable::ContainsWithEmpty(entry.text));
        }
        entries += table->buckets[bucket].size();
    }
    // The 104 names plus the static empty string, which is an entry of its own.
    EXPECT_EQ(entries, 105u);
    // The empty text hashes to the offset basis; "a" is FNV-1a's published test value.
    const dynamic_array<CommonStringHashSet::Entry>& emptyBucket = table->buckets[2166136261u % 20];
    bool foundEmpty = false;
    for (const CommonStringHashSet::Entry& entry : emptyBucket)
        foundEmpty |= entry.hash == 2166136261u && entry.text == CommonStringTable::kEmptyString;
    EXPECT_TRUE(foundEmpty);
}

TEST(CommonStringTable, FindCommonStringGivesTheBlockCopyOrNull)
{
    const CommonStringHashSet* table = GetCommonStringTable();
    struct Case
    {
        const char* text;
        ptrdiff_t offset; // -1: not in the block
    };
    // An offset of -2 asks only that the name is found, without pinning its place. BoundsInt is
    // the last name: 1083 plus its 9 characters and terminator gives 1093, where the empty string
    // sits.
    const Case cases[] = {{"AABB", 0},    {"BoundsInt", 1083}, {"", 1093},          {"Transform", -2},
                          {"Camera", -1}, {"transform", -1},   {"PPtr<Camera>", -1}};
    for (const Case& c : cases)
    {
        const char* found = FindCommonString(table, c.text);
        // Lookups outside the table's lifetime must agree with it.
        EXPECT_EQ(FindCommonString(nullptr, c.text), found) << c.text;
        if (c.offset == -1)
        {
            EXPECT_EQ(found, nullptr) << c.text;
            continue;
        }
        ASSERT_NE(found, nullptr) << c.text;
        EXPECT_STREQ(found, c.text);
        if (c.offset >= 0)
        {
            EXPECT_EQ(found - CommonStringTable::kBlock, c.offset) << c.text;
        }
    }
    EXPECT_EQ(FindCommonString(table, nullptr), nullptr);
    // The pointer lands inside AABB, at the text BB, which is no entry; it still comes back as it
    // is because it lies in the block.
    EXPECT_EQ(FindCommonString(table, CommonStringTable::kBlock + 2), CommonStringTable::kBlock + 2);
    // Type trees store the empty name inline, never as an offset.
    EXPECT_EQ(CommonStringTable::FindOffset(""), -1);
}

TEST(CommonStringTable, TheTableLivesFromInitialisationToCleanup)
{
    EXPECT_NE(GetCommonStringTable(), nullptr);
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    EXPECT_EQ(GetCommonStringTable(), nullptr);
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    EXPECT_NE(GetCommonStringTable(), nullptr);
}
} // namespace
