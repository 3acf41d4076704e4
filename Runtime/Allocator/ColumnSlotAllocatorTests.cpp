/*
 * Drives one allocator with two bit columns and one data column through growth, release and reuse,
 * late registration and a repeated release. Each fixture test starts from an empty allocator, so
 * expected indices and set counts follow directly from the number of calls before them. The
 * columns are checked after the allocator calls to show that they stay in step with the slots.
 * FillWords is tested by itself, on a plain array.
 */
#include "Runtime/Allocator/ColumnSlotAllocator.h"

#include "Runtime/TestSupport/AssertDeathTest.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
struct RendererState
{
    float weight;
    int32_t boneCount;
    uint64_t tag;
};
// No field is zero, so an element that was merely zeroed cannot pass for the default.
constexpr RendererState kDefaultState = {1.5f, 4, 0xABCDEF};

class ColumnSlotAllocatorTest : public testing::Test
{
  protected:
    // Declared before the columns: members are destroyed in reverse order, so the columns can
    // still unregister from it.
    ColumnSlotAllocator m_Slots;
    ColumnSlotBitColumn m_Visible{m_Slots, true};
    ColumnSlotBitColumn m_Dirty{m_Slots, false};
    ColumnSlotDataColumn m_States{m_Slots, sizeof(RendererState), &kDefaultState};
};

void ExpectDefaultState(ColumnSlotDataColumn& states, int32_t slot)
{
    const RendererState& state = states.At<RendererState>(slot);
    EXPECT_EQ(state.weight, kDefaultState.weight);
    EXPECT_EQ(state.boneCount, kDefaultState.boneCount);
    EXPECT_EQ(state.tag, kDefaultState.tag);
}

TEST_F(ColumnSlotAllocatorTest, NewSlotsGrowTheCapacityByDoublingAndTakeTheDefaults)
{
    // Entry i is the smallest power of two that holds i + 1 slots: i = 4 needs five slots and
    // gives 8. Going on to i = 32 takes the bit columns from one 32-bit word to two.
    const int32_t expectedCapacity[] = {1,  2,  4,  4,  8,  8,  8,  8,  16, 16, 16, 16, 16, 16, 16, 16, 32, 32, 32,
                                        32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 64, 64, 64, 64, 64, 64};
    for (int32_t i = 0; i < int32_t(std::size(expectedCapacity)); ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_EQ(m_Slots.AllocateSlot(), i);
        EXPECT_EQ(m_Slots.GetCapacity(), expectedCapacity[i]);
        EXPECT_TRUE(m_Visible.Get(i));
        EXPECT_FALSE(m_Dirty.Get(i));
        ExpectDefaultState(m_States, i);
        // Earlier slots keep their values across growth.
        m_States.At<RendererState>(i).boneCount = 100 + i;
        // Flips the bit away from its default, so m_Dirty's final count comes from Set while
        // m_Visible's comes from the defaults.
        m_Dirty.Set(i, true);
        for (int32_t j = 0; j <= i; ++j)
            ASSERT_EQ(m_States.At<RendererState>(j).boneCount, 100 + j);
    }
    const int32_t count = int32_t(std::size(expectedCapacity));
    EXPECT_EQ(m_Slots.GetSlotCount(), count);
    EXPECT_EQ(m_Visible.GetSetCount(), count);
    EXPECT_EQ(m_Dirty.GetSetCount(), count);
}

TEST_F(ColumnSlotAllocatorTest, AReleasedSlotIsReusedWithEveryColumnReset)
{
    for (int i = 0; i < 5; ++i)
        m_Slots.AllocateSlot();
    m_Visible.Set(3, false);
    m_Dirty.Set(3, true);
    m_States.At<RendererState>(3) = RendererState{9.0f, 9, 9};

    m_Slots.ReleaseSlot(3);
    // A released slot reads false even in a column whose default is true, so the set count covers
    // live slots only.
    EXPECT_FALSE(m_Visible.Get(3));
    EXPECT_FALSE(m_Dirty.Get(3));
    // Set(3, false) already took the count from 5 to 4; the release must not subtract the slot
    // again.
    EXPECT_EQ(m_Visible.GetSetCount(), 4);
    EXPECT_EQ(m_Dirty.GetSetCount(), 0);
    ExpectDefaultState(m_States, 3);

    EXPECT_EQ(m_Slots.AllocateSlot(), 3);
    EXPECT_TRUE(m_Visible.Get(3));
    EXPECT_FALSE(m_Dirty.Get(3));
    EXPECT_EQ(m_Visible.GetSetCount(), 5);
    ExpectDefaultState(m_States, 3);
    EXPECT_EQ(m_Slots.AllocateSlot(), 5);

    // The most recently released index comes back first.
    m_Slots.ReleaseSlot(1);
    m_Slots.ReleaseSlot(4);
    EXPECT_EQ(m_Slots.AllocateSlot(), 4);
    EXPECT_EQ(m_Slots.AllocateSlot(), 1);
    // Indices outside the allocated range are ignored.
    m_Slots.ReleaseSlot(-1);
    // Slots 0 to 5 exist and the capacity is 8, so index 6 has storage but is still outside the
    // allocated range.
    m_Slots.ReleaseSlot(6);
    EXPECT_EQ(m_Slots.GetReleasedSlotCount(), 0u);
}

TEST_F(ColumnSlotAllocatorTest, ColumnsAddedLaterCoverExistingSlotsAndRemovedOnesStopGrowing)
{
    for (int i = 0; i < 6; ++i)
        m_Slots.AllocateSlot();
    m_Slots.ReleaseSlot(2);
    {
        const uint16_t defaultCode = 0x5A5A;
        ColumnSlotBitColumn late(m_Slots, true);
        ColumnSlotDataColumn codes(m_Slots, sizeof(uint16_t), &defaultCode);
        for (int32_t i = 0; i < 6; ++i)
        {
            // Registering a column fills in existing slots: live ones get the default bit,
            // released slot 2 stays clear.
            EXPECT_EQ(late.Get(i), i != 2);
            EXPECT_EQ(codes.At<uint16_t>(i), defaultCode);
        }
        EXPECT_EQ(late.GetSetCount(), 5);
        for (int i = 0; i < 10; ++i)
            m_Slots.AllocateSlot();
        // One of the ten calls reuses slot 2 and nine add slots 6 to 14, which makes 15 live
        // slots.
        EXPECT_EQ(late.GetSetCount(), 15);
        EXPECT_EQ(codes.At<uint16_t>(14), defaultCode);
    }
    // Growth after the late columns are gone touches only the remaining ones.
    for (int i = 0; i < 20; ++i)
        m_Slots.AllocateSlot();
    // 15 + 20 = 35 slots, so the capacity passed 16 and 32 after the late columns were destroyed.
    EXPECT_EQ(m_Slots.GetCapacity(), 64);
    EXPECT_EQ(m_Visible.GetSetCount(), 35);
    ExpectDefaultState(m_States, 34);
}

TEST(ColumnSlotAllocatorFillWordsTest, SetsExactlyTheGivenWords)
{
    // The outer words stay zero to reveal a write before or after the range.
    uint32_t words[4] = {0, 0, 0, 0};
    FillWords(words + 1, 2);
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(words[1], 0xFFFFFFFFu);
    EXPECT_EQ(words[2], 0xFFFFFFFFu);
    EXPECT_EQ(words[3], 0u);
}

using ColumnSlotAllocatorDeathTest = ColumnSlotAllocatorTest;

TEST_F(ColumnSlotAllocatorDeathTest, ReleasingASlotTwiceAsserts)
{
    VORUN_SKIP_UNLESS_ASSERTS_ENABLED();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    m_Slots.AllocateSlot();
    m_Slots.AllocateSlot();
    // Slot 1 is inside the allocated range, so the second release is not simply ignored as an
    // outside index.
    m_Slots.ReleaseSlot(1);
    EXPECT_DEATH(m_Slots.ReleaseSlot(1), "a slot is released once");
}
} // namespace
