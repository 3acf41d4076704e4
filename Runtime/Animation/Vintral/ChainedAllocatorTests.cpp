/*
 * Pins down the placement rules of the offset pointer and the three allocators. The chained
 * allocator is watched through its block count, the current block's capacity and the offsets of
 * returned pointers, which together show when a request stayed in a block and when it opened a new
 * one. The in-place allocator is tested at the exact end of its buffer, the plain one for
 * alignment and release.
 */
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/InPlaceAllocator.h"
#include "Runtime/Animation/Vintral/OffsetPtr.h"
#include "Runtime/Animation/Vintral/VintralAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>

using vintral::OffsetPtr;
using vintral::memory::ChainedAllocator;
using vintral::memory::InPlaceAllocator;
using vintral::memory::VintralAllocator;

namespace
{
// Meaningful only while p lies in the current block; once a later block is appended, older
// pointers no longer relate to this start.
ptrdiff_t OffsetInBlock(const ChainedAllocator& allocator, const void* p)
{
    return static_cast<const uint8_t*>(p) - allocator.GetCurrentBlockData();
}
} // namespace

TEST(OffsetPtr, StoresTheDistanceFromItself)
{
    alignas(16) uint8_t storage[64] = {};
    // Placed in the middle of the storage so that targets on both sides give a positive and a
    // negative distance. A distance of 0 reads as null.
    auto* field = new (storage + 16) OffsetPtr<int>();
    EXPECT_EQ(field->GetOffset(), 0);
    EXPECT_EQ(field->Get(), nullptr);

    field->Set(reinterpret_cast<int*>(storage + 32));
    EXPECT_EQ(field->GetOffset(), 16);
    EXPECT_EQ(field->Get(), reinterpret_cast<int*>(storage + 32));

    field->Set(reinterpret_cast<int*>(storage));
    EXPECT_EQ(field->GetOffset(), -16);
    EXPECT_EQ(field->Get(), reinterpret_cast<int*>(storage));

    field->Set(nullptr);
    EXPECT_TRUE(field->IsNull());
}

TEST(ChainedAllocator, PlacesRequestsAtTheirAlignmentInOneBlock)
{
    ChainedAllocator allocator(kMemAnimation);
    void* first = allocator.Allocate(1, 1);
    void* second = allocator.Allocate(4, 4);
    void* third = allocator.Allocate(4, 4);
    EXPECT_EQ(OffsetInBlock(allocator, first), 0);
    EXPECT_EQ(OffsetInBlock(allocator, second), 4);
    EXPECT_EQ(OffsetInBlock(allocator, third), 8);
    EXPECT_EQ(allocator.GetBlockCount(), 1u);
    EXPECT_EQ(allocator.GetCurrentBlockCapacity(), ChainedAllocator::kDefaultBlockSize);
    // The address is tested rather than the offset: the first request had alignment 1, so the data
    // starts 24 bytes into a 16-aligned block and the next 16-aligned address is at offset 24, not
    // 16.
    void* aligned = allocator.Allocate(16, 16);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 16, 0u);
}

TEST(ChainedAllocator, AnOversizedRequestGetsABlockOfItsSize)
{
    ChainedAllocator allocator(kMemAnimation);
    allocator.Reserve(64);
    // Leaves 4 of the 64 bytes, so the next request must open a second block; 5000 exceeds the
    // default 4096 and sets the capacity itself.
    allocator.Allocate(60, 4);
    void* big = allocator.Allocate(5000, 8);
    EXPECT_EQ(allocator.GetBlockCount(), 2u);
    EXPECT_EQ(allocator.GetCurrentBlockCapacity(), 5000u);
    EXPECT_EQ(OffsetInBlock(allocator, big), 0);
    // The rest of the big block is too small for the next request, which gets a default block.
    allocator.Allocate(8, 8);
    EXPECT_EQ(allocator.GetBlockCount(), 3u);
    EXPECT_EQ(allocator.GetCurrentBlockCapacity(), ChainedAllocator::kDefaultBlockSize);
}

TEST(ChainedAllocator, ReserveMakesOneBlockOfExactlyTheSize)
{
    ChainedAllocator allocator(kMemAnimation);
    allocator.Reserve(0);
    EXPECT_EQ(allocator.GetBlockCount(), 0u);
    EXPECT_EQ(allocator.GetCurrentBlockData(), nullptr);

    allocator.Reserve(100);
    ASSERT_EQ(allocator.GetBlockCount(), 1u);
    EXPECT_EQ(allocator.GetCurrentBlockCapacity(), 100u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(allocator.GetCurrentBlockData()) % 16, 0u);
    // The order needs no padding: the requests start at 0, 1, 4, 8, 20 and 60 and end at 100, so
    // the one-byte request after them cannot fit.
    const int sizes[] = {1, 3, 4, 12, 40, 40}; // exactly 100 bytes
    const size_t alignments[] = {1, 1, 4, 4, 4, 4};
    for (int i = 0; i < 6; ++i)
        EXPECT_NE(allocator.Allocate(sizes[i], alignments[i]), nullptr);
    EXPECT_EQ(allocator.GetBlockCount(), 1u);
    allocator.Allocate(1, 1);
    EXPECT_EQ(allocator.GetBlockCount(), 2u);
}

TEST(ChainedAllocator, ReleaseAllLeavesItEmptyAndReusable)
{
    ChainedAllocator allocator(kMemAnimation);
    // Releasing an allocator that has no blocks must be harmless.
    allocator.ReleaseAll();
    EXPECT_EQ(allocator.GetBlockCount(), 0u);
    allocator.Allocate(10, 4);
    allocator.Allocate(5000, 4);
    EXPECT_EQ(allocator.GetBlockCount(), 2u);
    allocator.ReleaseAll();
    EXPECT_EQ(allocator.GetBlockCount(), 0u);
    void* again = allocator.Allocate(1, 1);
    EXPECT_EQ(allocator.GetBlockCount(), 1u);
    EXPECT_EQ(OffsetInBlock(allocator, again), 0);
}

TEST(InPlaceAllocator, ExactlyTheRestFitsOneByteMoreDoesNot)
{
    alignas(16) uint8_t block[32];
    InPlaceAllocator allocator(block, sizeof(block));
    EXPECT_EQ(allocator.Allocate(3, 1), block);
    EXPECT_EQ(allocator.Allocate(4, 4), block + 4);
    // The cursor is at 8, so 24 bytes are left. The refused request must not move it, or the exact
    // fit after it would fail.
    EXPECT_EQ(allocator.Allocate(25, 1), nullptr);
    EXPECT_EQ(allocator.GetCursor(), block + 8);
    EXPECT_EQ(allocator.Allocate(24, 1), block + 8);
    EXPECT_EQ(allocator.Allocate(1, 1), nullptr);
    EXPECT_EQ(allocator.GetCursor(), block + 32);
}

TEST(VintralAllocator, AllocatesAtTheAlignmentAndFrees)
{
    VintralAllocator allocator(kMemAnimation);
    void* p = allocator.Allocate(48, 16);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    allocator.Deallocate(p);
    allocator.Deallocate(nullptr);
}
