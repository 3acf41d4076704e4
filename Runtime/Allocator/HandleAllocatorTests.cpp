/*
 * Checks the number format and slot reuse of HandleAllocator. A handle holds a slot index in its
 * low 24 bits and a generation in the top 8, and 0 stands for no handle. Freeing a slot makes its
 * old handle invalid, and the slot's next handle carries a higher generation until that wraps.
 * Each test builds its own allocator, so the exact values it expects depend on the order of its
 * calls.
 */
#include "Runtime/Allocator/HandleAllocator.h"

#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace
{
TEST(HandleAllocatorTest, HandlesCarryIndexAndGeneration)
{
    HandleAllocator handles(kMemGfxDevice);
    EXPECT_FALSE(handles.IsValid(0));
    const uint32_t first = handles.Allocate();
    const uint32_t second = handles.Allocate();
    // Generation 1 shifted left by 24, plus index 1. Index 0 is not handed out.
    EXPECT_EQ(first, 0x01000001u);
    EXPECT_EQ(second, 0x01000002u);
    EXPECT_TRUE(handles.IsValid(first));
    EXPECT_TRUE(handles.IsValid(second));
    EXPECT_EQ(handles.AllocateIndex(), 3u);
    // Index 4 has not been allocated yet; the next line has a live index but generation 2, while
    // slot 1 is still at 1.
    EXPECT_FALSE(handles.IsValid(0x01000004u));
    EXPECT_FALSE(handles.IsValid(0x02000001u));
}

TEST(HandleAllocatorTest, FreedSlotComesBackWithTheNextGeneration)
{
    HandleAllocator handles(kMemGfxDevice);
    const uint32_t a = handles.Allocate();
    const uint32_t b = handles.Allocate();
    handles.Free(a);
    EXPECT_FALSE(handles.IsValid(a));
    EXPECT_TRUE(handles.IsValid(b));

    const uint32_t again = handles.Allocate();
    EXPECT_EQ(HandleAllocator::GetIndex(again), HandleAllocator::GetIndex(a));
    EXPECT_EQ(HandleAllocator::GetGeneration(again), HandleAllocator::GetGeneration(a) + 1);
    EXPECT_TRUE(handles.IsValid(again));
    EXPECT_FALSE(handles.IsValid(a));

    // Last freed first.
    handles.Free(b);
    // Slot 1 is freed after slot 2, so the next calls give 1, then 2, and only then the new slot
    // 3.
    handles.FreeIndex(HandleAllocator::GetIndex(again));
    EXPECT_EQ(HandleAllocator::GetIndex(handles.Allocate()), 1u);
    EXPECT_EQ(HandleAllocator::GetIndex(handles.Allocate()), 2u);
    EXPECT_EQ(HandleAllocator::GetIndex(handles.Allocate()), 3u);
}

TEST(HandleAllocatorTest, GenerationWrapsAtEightBits)
{
    HandleAllocator handles(kMemGfxDevice);
    uint32_t handle = 0;
    for (int i = 0; i < 256; ++i)
    {
        handle = handles.Allocate();
        ASSERT_EQ(HandleAllocator::GetIndex(handle), 1u);
        // Generations run 1 to 255 for i up to 254, then 0 at i = 255. That last handle is
        // 0x00000001, and its Free must still work, or the next Allocate would not return slot 1.
        ASSERT_EQ(HandleAllocator::GetGeneration(handle), uint32_t((i + 1) & 0xFF));
        handles.Free(handle);
    }
    EXPECT_EQ(handles.Allocate(), 0x01000001u);
}

TEST(HandleAllocatorTest, StaleOrRepeatedFreesAreIgnored)
{
    HandleAllocator handles(kMemGfxDevice);
    const uint32_t a = handles.Allocate();
    const uint32_t b = handles.Allocate();
    handles.Free(a);
    handles.Free(a);
    // An index carries no generation, so only the slot's own free state can reject this call.
    handles.FreeIndex(1);
    handles.FreeIndex(0);
    handles.FreeIndex(1000);
    handles.Free(0);
    const uint32_t c = handles.Allocate();
    // Slot 1 is live again as c with generation 2; the generation 1 in a must keep this call from
    // releasing it.
    handles.Free(a);
    const uint32_t d = handles.Allocate();
    // A double free would have put slot 1 on the list twice and handed it out twice.
    const std::set<uint32_t> indices = {HandleAllocator::GetIndex(b), HandleAllocator::GetIndex(c),
                                        HandleAllocator::GetIndex(d)};
    EXPECT_EQ(indices.size(), 3u);
    EXPECT_TRUE(handles.IsValid(b));
    EXPECT_TRUE(handles.IsValid(c));
    EXPECT_TRUE(handles.IsValid(d));
}

TEST(HandleAllocatorTest, FreeAllReleasesEveryLiveHandle)
{
    HandleAllocator handles(kMemGfxDevice);
    std::vector<uint32_t> live;
    for (int i = 0; i < 10; ++i)
        live.push_back(handles.Allocate());
    handles.Free(live[3]);
    handles.Free(live[7]);
    // Slots 4 and 8 are already free here. Listing them a second time would hand out duplicates
    // and leave fewer than 10 distinct indices below.
    handles.FreeAll();
    for (uint32_t handle : live)
        EXPECT_FALSE(handles.IsValid(handle));

    // Every slot is reused before a new one is appended.
    const size_t slots = handles.GetSlotCount();
    std::set<uint32_t> indices;
    for (int i = 0; i < 10; ++i)
        indices.insert(HandleAllocator::GetIndex(handles.Allocate()));
    EXPECT_EQ(handles.GetSlotCount(), slots);
    EXPECT_EQ(indices.size(), 10u);
    EXPECT_EQ(*indices.begin(), 1u);
    EXPECT_EQ(*indices.rbegin(), 10u);
}

TEST(HandleAllocatorTest, IndicesStopBeforeTheGenerationBits)
{
    HandleAllocator handles(kMemGfxDevice);
    uint32_t last = 0;
    // Starts at 1 because kMaxSlots counts the unused index 0: the last pass yields kMaxSlots - 1,
    // which is 0xFFFFFE.
    for (uint32_t i = 1; i < HandleAllocator::kMaxSlots; ++i)
        last = handles.Allocate();
    EXPECT_EQ(HandleAllocator::GetIndex(last), 0xFFFFFEu);

    LogCapture capture;
    // A full allocator returns the null handle and logs once; handles already given out stay
    // valid, and one free makes room again.
    EXPECT_EQ(handles.Allocate(), 0u);
    EXPECT_EQ(capture.GetCount(), 1u);
    EXPECT_TRUE(handles.IsValid(last));
    handles.Free(last);
    EXPECT_EQ(HandleAllocator::GetIndex(handles.Allocate()), 0xFFFFFEu);
}
} // namespace
