#include "Runtime/Lighting/HaloManager.h"

#include <gtest/gtest.h>

namespace
{
TEST(HaloManagerTest, HandlesFollowTheLastEntryAndRemovalKeepsTheOrder)
{
    HaloList list;
    EXPECT_EQ(HaloManager::AddHalo(&list), 1);
    EXPECT_EQ(HaloManager::AddHalo(&list), 2);
    EXPECT_EQ(HaloManager::AddHalo(&list), 3);
    const HaloEntry& added = list.entries.back();
    EXPECT_EQ(added.size, 1.0f);
    EXPECT_EQ(added.layerMask, 1u);
    EXPECT_EQ(added.color.a, 255);
    EXPECT_EQ(added.transform, nullptr);
    HaloManager::RemoveHalo(&list, 2);
    HaloManager::RemoveHalo(&list, 42);
    ASSERT_EQ(list.entries.size(), 2u);
    EXPECT_EQ(list.entries[0].handle, 1);
    EXPECT_EQ(list.entries[1].handle, 3);
    // A removed last entry's handle can come back.
    HaloManager::RemoveHalo(&list, 3);
    EXPECT_EQ(HaloManager::AddHalo(&list), 2);
    EXPECT_EQ(HaloManager::FindHalo(&list, 3), nullptr);
    EXPECT_NE(HaloManager::FindHalo(&list, 1), nullptr);
    EXPECT_EQ(HaloManager::AddHalo(nullptr), 0);
}
} // namespace
