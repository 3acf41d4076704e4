/*
 * Runs the introsort over random, ordered and repetitive inputs and checks that the result is in
 * order and still holds the same items. Equal keys may end up in any order, so the checks never
 * compare against one fixed sequence.
 */
#include "Runtime/Camera/RenderLoops/RenderLoopIntroSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
// The tag is the item's place in the input, which tells items with equal keys apart.
struct Item
{
    int32_t key;
    int32_t tag;
};

bool ByKey(const Item& a, const Item& b) { return a.key < b.key; }

// Keys run from 0 to range - 1, so range must be positive. The same seed gives the same items on
// every run.
std::vector<Item> Make(size_t count, int32_t range, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<Item> items(count);
    for (size_t i = 0; i < count; ++i)
        items[i] = Item{int32_t(random() % uint32_t(range)), int32_t(i)};
    return items;
}

// Sorted by key, and a permutation of the input.
void ExpectSortedPermutation(std::vector<Item> sorted, std::vector<Item> input)
{
    ASSERT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), ByKey));
    // Tags are unique, so ordering both lists by tag lines up each item with its original.
    auto byTag = [](const Item& a, const Item& b) { return a.tag < b.tag; };
    std::sort(sorted.begin(), sorted.end(), byTag);
    std::sort(input.begin(), input.end(), byTag);
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_TRUE(sorted[i].tag == input[i].tag && sorted[i].key == input[i].key);
}

TEST(RenderLoopIntroSortTest, SortsEveryLengthAroundTheInsertionAndNintherLimitsWithAndWithoutDuplicates)
{
    // 31 is the longest range sorted by insertion alone, and 65 the shortest whose pivot comes
    // from three medians.
    const size_t lengths[] = {0, 1, 2, 3, 30, 31, 32, 33, 63, 64, 65, 66, 200, 1000, 5000};
    // A range of 1 makes all keys equal.
    const int32_t ranges[] = {1, 3, 1000000};
    for (size_t length : lengths)
    {
        for (int32_t range : ranges)
        {
            const std::vector<Item> input = Make(length, range, uint32_t(length * 7 + range));
            std::vector<Item> items = input;
            IntroSort(items.data(), items.data() + items.size(), ByKey);
            ExpectSortedPermutation(items, input);
        }
    }
}

TEST(RenderLoopIntroSortTest, OrderedReversedAndOrganPipeInputsSort)
{
    std::vector<Item> inputs[3];
    for (int32_t i = 0; i < 3000; ++i)
    {
        inputs[0].push_back(Item{i, i});
        inputs[1].push_back(Item{3000 - i, i});
        // Climbs to 1500 in the middle, then falls back to 1.
        inputs[2].push_back(Item{i < 1500 ? i : 3000 - i, i});
    }
    for (const std::vector<Item>& input : inputs)
    {
        std::vector<Item> items = input;
        IntroSort(items.data(), items.data() + items.size(), ByKey);
        ExpectSortedPermutation(items, input);
    }
}

TEST(RenderLoopIntroSortTest, AnExhaustedBudgetHeapSortsTheRange)
{
    const std::vector<Item> input = Make(500, 50, 11);
    std::vector<Item> items = input;
    int32_t comparisons = 0;
    auto counting = [&comparisons](const Item& a, const Item& b)
    {
        ++comparisons;
        return a.key < b.key;
    };
    // With no budget, the first pass of the loop goes straight to the heap sort, as 500 is above
    // the insertion limit of 31.
    RenderLoopSort::IntroSortRange(items.data(), items.data() + items.size(), 0, counting);
    ExpectSortedPermutation(items, input);
    // A heap sort of 500 compares at least n log2 n / 2 times; insertion sort would be far above,
    // one partition pass far below.
    EXPECT_GT(comparisons, 2000);
    EXPECT_LT(comparisons, 20000);
}
} // namespace
