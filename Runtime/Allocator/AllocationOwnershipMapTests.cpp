#include "Runtime/Allocator/AllocationOwnershipMap.h"

#include "Platform/System/PlatformSystemHeap.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace
{
// The map only computes with addresses, so tests may use addresses that are not mapped.
const void* Address(uint64_t value) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(value)); }

// The n-th upper half that has none of the system heap's size-class bits: each is a memory window
// of its own, whichever heap the tests run on.
uint64_t WindowKey(uint64_t n)
{
    for (uint64_t key = 0;; ++key)
        if (((key << 32) & Platform::kSystemHeapSizeClassAddressBits) == 0 && n-- == 0)
            return key;
}
constexpr uint64_t kNodeBytesForOneBlock = 1032 + 1032 + 264 + sizeof(AllocationOwnershipMap::Leaf);
} // namespace

TEST(AllocationOwnershipMap, RecordsAndForgetsBlocks)
{
    AllocationOwnershipMap map;
    const void* a = Address(0x7f12'3456'7890);
    EXPECT_FALSE(map.Contains(a));
    EXPECT_TRUE(map.Insert(a));
    EXPECT_TRUE(map.Contains(a));
    EXPECT_TRUE(map.Remove(a));
    EXPECT_FALSE(map.Contains(a));
    EXPECT_FALSE(map.Remove(a));
}

TEST(AllocationOwnershipMap, OneBitPerSixteenBytes)
{
    AllocationOwnershipMap map;
    const uint64_t base = 0x5555'0000'1000;
    ASSERT_TRUE(map.Insert(Address(base)));
    EXPECT_FALSE(map.Contains(Address(base + 16)));
    EXPECT_FALSE(map.Contains(Address(base - 16)));
    // Addresses inside the same 16 bytes share the bit.
    EXPECT_TRUE(map.Contains(Address(base + 8)));
    ASSERT_TRUE(map.Insert(Address(base + 16)));
    EXPECT_TRUE(map.Remove(Address(base)));
    EXPECT_TRUE(map.Contains(Address(base + 16)));
}

TEST(AllocationOwnershipMap, NodesAreCountedAndFreedWithTheirLastEntry)
{
    uint64_t bookkeeping = 100;
    {
        AllocationOwnershipMap map(&bookkeeping);
        ASSERT_TRUE(map.Insert(Address(0x7000'0000'0000)));
        EXPECT_EQ(bookkeeping, 100 + kNodeBytesForOneBlock);
        // A neighbour in the same leaf costs nothing more.
        ASSERT_TRUE(map.Insert(Address(0x7000'0000'0010)));
        EXPECT_EQ(bookkeeping, 100 + kNodeBytesForOneBlock);
        // A block 8 KiB further needs a second leaf only.
        ASSERT_TRUE(map.Insert(Address(0x7000'0000'2000)));
        EXPECT_EQ(bookkeeping, 100 + kNodeBytesForOneBlock + sizeof(AllocationOwnershipMap::Leaf));
        EXPECT_TRUE(map.Remove(Address(0x7000'0000'0000)));
        EXPECT_TRUE(map.Remove(Address(0x7000'0000'0010)));
        EXPECT_TRUE(map.Remove(Address(0x7000'0000'2000)));
        EXPECT_EQ(bookkeeping, 100u);
        EXPECT_EQ(map.GetNodeBytes(), 0u);
        EXPECT_EQ(map.GetRegionsInUse(), 0);
        // Left alive at destruction: the destructor gives the nodes back.
        ASSERT_TRUE(map.Insert(Address(0x1234'5670)));
        EXPECT_GT(bookkeeping, 100u);
    }
    EXPECT_EQ(bookkeeping, 100u);
}

TEST(AllocationOwnershipMap, LowAddressesUseRegionZeroAndUpperHalvesAreKeptApart)
{
    AllocationOwnershipMap map;
    const uint64_t low = 0x0000'0000'1000'0000;
    const uint64_t high = 0x0000'0001'1000'0000; // same lower 32 bits, other upper half
    ASSERT_TRUE(map.Insert(Address(low)));
    EXPECT_FALSE(map.Contains(Address(high)));
    ASSERT_TRUE(map.Insert(Address(high)));
    EXPECT_EQ(map.GetRegionsInUse(), 2);
    EXPECT_TRUE(map.Remove(Address(low)));
    EXPECT_TRUE(map.Contains(Address(high)));
    EXPECT_FALSE(map.Contains(Address(low)));
}

TEST(AllocationOwnershipMap, SixthUpperHalfWarnsOnceAndIsStillTracked)
{
    AllocationOwnershipMap map;
    // Key 0 and four more fill the five regions.
    for (uint64_t key = 0; key < 5; ++key)
        ASSERT_TRUE(map.Insert(Address((WindowKey(key) << 32) | 0x100)));
    EXPECT_FALSE(map.TakeRegionWarning());
    for (uint64_t key = 5; key < 12; ++key)
        ASSERT_TRUE(map.Insert(Address((WindowKey(key) << 32) | 0x100)));
    EXPECT_TRUE(map.TakeRegionWarning());
    EXPECT_FALSE(map.TakeRegionWarning());
    EXPECT_EQ(map.GetRegionsInUse(), 12);
    for (uint64_t key = 0; key < 12; ++key)
        EXPECT_TRUE(map.Contains(Address((WindowKey(key) << 32) | 0x100))) << key;
    EXPECT_FALSE(map.Contains(Address((WindowKey(12) << 32) | 0x100)));
    for (uint64_t key = 0; key < 12; ++key)
        EXPECT_TRUE(map.Remove(Address((WindowKey(key) << 32) | 0x100)));
    EXPECT_EQ(map.GetRegionsInUse(), 0);
    // A freed region is taken by a new key without a new warning.
    ASSERT_TRUE(map.Insert(Address((WindowKey(40) << 32) | 0x100)));
    EXPECT_FALSE(map.TakeRegionWarning());
}

TEST(AllocationOwnershipMap, UpperHalvesApartOnlyByTheHeapsSizeClassesShareAWindow)
{
    constexpr uint64_t kClassBits = Platform::kSystemHeapSizeClassAddressBits;
    if (kClassBits == 0)
        GTEST_SKIP() << "the system heap lays its blocks out by address";
    // The lowest class bit steps from one size class region to the next.
    const uint64_t classStep = kClassBits & ~(kClassBits - 1);
    const uint64_t heapBase = uint64_t(0x6000) << 32;
    AllocationOwnershipMap map;
    // Twelve size classes, one block each: twelve upper halves in one window, no warning.
    for (uint64_t sizeClass = 0; sizeClass < 12; ++sizeClass)
        ASSERT_TRUE(map.Insert(Address(heapBase + sizeClass * classStep + 0x100)));
    EXPECT_EQ(map.GetRegionsInUse(), 12);
    EXPECT_FALSE(map.TakeRegionWarning());
    // With window 0 and the classes' window, three more of one class make five; the next is the sixth.
    for (uint64_t window = 1; window <= 3; ++window)
        ASSERT_TRUE(map.Insert(Address(heapBase + (WindowKey(window) << 32) + 0x100)));
    EXPECT_FALSE(map.TakeRegionWarning());
    ASSERT_TRUE(map.Insert(Address(heapBase + (WindowKey(4) << 32) + 0x100)));
    EXPECT_TRUE(map.TakeRegionWarning());
    for (uint64_t sizeClass = 0; sizeClass < 12; ++sizeClass)
        EXPECT_TRUE(map.Contains(Address(heapBase + sizeClass * classStep + 0x100))) << sizeClass;
}

TEST(AllocationOwnershipMap, AgreesWithASetUnderRandomTraffic)
{
    AllocationOwnershipMap map;
    std::set<uint64_t> reference;
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i)
    {
        // Three upper halves, addresses spread over the whole lower half, 16-byte granules.
        const uint64_t address = (uint64_t(0x7f00 + random() % 3) << 32) | ((random() & 0xffff'ffffu) & ~uint64_t(15));
        if (random() % 3 == 0 && !reference.empty())
        {
            auto it = reference.lower_bound(address);
            if (it == reference.end())
                it = reference.begin();
            EXPECT_TRUE(map.Remove(Address(*it)));
            reference.erase(it);
        }
        else
        {
            ASSERT_TRUE(map.Insert(Address(address)));
            reference.insert(address);
        }
    }
    for (uint64_t address : reference)
        ASSERT_TRUE(map.Contains(Address(address)));
    for (uint64_t address : reference)
        ASSERT_TRUE(map.Remove(Address(address)));
    EXPECT_EQ(map.GetNodeBytes(), 0u);
}
