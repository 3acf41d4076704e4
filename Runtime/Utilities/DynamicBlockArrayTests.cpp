/*
 * Checks that dynamic_block_array stores elements in fixed-size blocks that stay put as the list
 * grows, so pointers to elements remain valid. Clearing destroys the elements but keeps the blocks
 * for reuse.
 */
#include "Runtime/Utilities/dynamic_block_array.h"

#include "Runtime/Utilities/EngineString.h"

#include <gtest/gtest.h>
#include <vector>

namespace DynamicBlockArrayTests
{

namespace
{
TEST(DynamicBlockArray, ElementsKeepTheirAddressWhileTheListGrows)
{
    dynamic_block_array<int, 4> list(kMemTempAlloc);
    std::vector<int*> addresses;
    for (int i = 0; i < 10; ++i)
        addresses.push_back(&list.emplace_back(i));
    EXPECT_EQ(list.size(), 10u);
    // Ten elements at 4 per block need three blocks, the last one half full.
    EXPECT_EQ(list.block_count(), 3u);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(&list[i], addresses[i]);
        EXPECT_EQ(list[i], i);
    }
    EXPECT_EQ(list.back(), 9);

    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.block_count(), 3u);
    list.push_back(5);
    // After clear, filling restarts in the first kept block, at the same address as before.
    EXPECT_EQ(&list[0], addresses[0]);
}

struct Counted
{
    explicit Counted(int* live) : live(live) { ++*live; }
    ~Counted() { --*live; }
    // Points at the test's own counter, which has to outlive the list.
    int* live;
};

TEST(DynamicBlockArray, ClearAndDestructionDestroyEveryElement)
{
    int live = 0;
    {
        dynamic_block_array<Counted, 2> list;
        for (int i = 0; i < 5; ++i)
            list.emplace_back(&live);
        EXPECT_EQ(live, 5);
        list.clear();
        EXPECT_EQ(live, 0);
        // Refills after the clear, leaving three elements across two blocks for the destructor to
        // destroy.
        for (int i = 0; i < 3; ++i)
            list.emplace_back(&live);
    }
    EXPECT_EQ(live, 0);

    dynamic_block_array<EngineString, 2> strings;
    strings.emplace_back("a string longer than the inline capacity");
    EXPECT_EQ(strings[0], "a string longer than the inline capacity");
}
} // namespace

} // namespace DynamicBlockArrayTests
