/*
 * Checks the life of an index list: empty, allocated, replaced, freed twice, then a whole set
 * sized from another set's counts.
 */
#include "Runtime/Culling/IndexList.h"

#include <gtest/gtest.h>

namespace
{
TEST(IndexList, AllocateFreeAndAllocateFromCounts)
{
    IndexList list;
    IndexList::Allocate(list, 0);
    EXPECT_EQ(list.indices, nullptr);
    EXPECT_EQ(list.capacity, 0);

    IndexList::Allocate(list, 10);
    ASSERT_NE(list.indices, nullptr);
    // Storage is requested with 16-byte alignment, so the address must divide evenly.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(list.indices) % 16, 0u);
    EXPECT_EQ(list.size, 0);
    EXPECT_EQ(list.capacity, 10);
    for (int32_t i = 0; i < 10; ++i)
        list.indices[i] = i;
    list.size = 10;
    // A second allocation replaces the first storage.
    IndexList::Allocate(list, 3);
    EXPECT_EQ(list.size, 0);
    EXPECT_EQ(list.capacity, 3);
    IndexList::Free(list);
    EXPECT_EQ(list.indices, nullptr);
    EXPECT_EQ(list.size, 0);
    EXPECT_EQ(list.capacity, 0);
    // Freeing a cleared list does nothing, as its pointer is already null.
    IndexList::Free(list);

    // The sources only borrow this array and are never freed. The second has capacity 4 but size
    // 0, which must give no storage.
    int32_t storage[4] = {};
    const IndexList sources[kIndexListSetCount] = {
        {storage, 4, 4}, {storage, 0, 4}, {storage, 2, 4}, {}, {storage, 1, 4}};
    IndexList lists[kIndexListSetCount];
    IndexList::AllocateFromCounts(sources, lists);
    const int32_t expected[kIndexListSetCount] = {4, 0, 2, 0, 1};
    for (int32_t j = 0; j < kIndexListSetCount; ++j)
    {
        EXPECT_EQ(lists[j].capacity, expected[j]) << j;
        EXPECT_EQ(lists[j].size, 0) << j;
        EXPECT_EQ(lists[j].indices != nullptr, expected[j] > 0) << j;
        IndexList::Free(lists[j]);
    }
}
} // namespace
