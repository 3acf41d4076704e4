/*
 * Follows the storage of ConstantString through a tracking allocator: which texts allocate, how
 * large the block is, how the count moves and when the block is freed. Names from the common block
 * must cost no allocation, with or without the hash set. The fixture gives each test a fresh
 * tracker and label, so the counts start from zero.
 */
#include "Runtime/Utilities/ConstantString.h"

#include "Runtime/TestSupport/TrackingAllocator.h"
#include "Runtime/Utilities/CommonStringTable.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace
{
class ConstantStringTest : public ::testing::Test
{
  protected:
    TrackingAllocator m_Tracker;
    // Declared after m_Tracker because its initialiser calls the tracker, and members are
    // initialised in declaration order.
    MemLabelId m_Label = m_Tracker.AddLabel();
};

// Valid for heap strings only: the count is the first field of the 8-byte header before the
// characters.
int32_t ReferenceCountOf(const ConstantString& text)
{
    int32_t count = 0;
    std::memcpy(&count, text.c_str() - 8, sizeof(count));
    return count;
}

TEST_F(ConstantStringTest, CommonNamesPointIntoTheBlockAndAllocateNothing)
{
    const ConstantString a("Transform", m_Label);
    const ConstantString b("Transform", m_Label);
    EXPECT_EQ(a.c_str(), b.c_str());
    EXPECT_EQ(a.c_str(), CommonStringTable::Name("Transform"));
    EXPECT_TRUE(a.IsStatic());
    EXPECT_EQ(m_Tracker.GetAllocationCount(), 0);
}

TEST_F(ConstantStringTest, OtherNamesAreOneCountedBlockFreedByTheLastCopy)
{
    {
        ConstantString original("CameraRig1", m_Label);
        ASSERT_EQ(m_Tracker.GetLiveBlockCount(m_Label), 1);
        // 8 bytes of header, 10 characters and the terminator.
        EXPECT_EQ(m_Tracker.GetLastSize(), 19u);
        EXPECT_EQ(m_Tracker.GetLastAlign(), 16u);
        EXPECT_FALSE(original.IsStatic());
        EXPECT_EQ(ReferenceCountOf(original), 1);
        {
            const ConstantString copy = original;
            EXPECT_EQ(copy.c_str(), original.c_str());
            EXPECT_EQ(ReferenceCountOf(original), 2);
        }
        EXPECT_EQ(ReferenceCountOf(original), 1);
        // Moving hands over the pointer without touching the count and leaves the source as the
        // static empty string, so it can still be read below.
        ConstantString moved(std::move(original));
        EXPECT_STREQ(moved.c_str(), "CameraRig1");
        EXPECT_EQ(moved.size(), 10u);
        EXPECT_TRUE(original.empty());
        EXPECT_EQ(m_Tracker.GetLiveBlockCount(m_Label), 1);
    }
    EXPECT_EQ(m_Tracker.GetLiveBlockCount(), 0);
    EXPECT_EQ(m_Tracker.GetAllocationCount(), 1);
}

TEST_F(ConstantStringTest, EmptyAndNullTextsAreTheStaticEmptyString)
{
    const ConstantString fresh;
    EXPECT_EQ(fresh.c_str(), CommonStringTable::kEmptyString);
    EXPECT_TRUE(fresh.IsStatic());
    ConstantString text("not common at all", m_Label);
    text.assign(nullptr, m_Label);
    EXPECT_EQ(text.c_str(), CommonStringTable::kEmptyString);
    text.assign("", m_Label);
    EXPECT_EQ(text.c_str(), CommonStringTable::kEmptyString);
    EXPECT_EQ(m_Tracker.GetLiveBlockCount(), 0);
    // The single allocation is the long text above; assigning null or empty text made none.
    EXPECT_EQ(m_Tracker.GetAllocationCount(), 1);
}

TEST_F(ConstantStringTest, CompareByText)
{
    // The text ab is not a common name, so these are two heap blocks and equality comes from
    // comparing characters.
    EXPECT_TRUE(ConstantString("ab", m_Label) == ConstantString("ab", m_Label));
    EXPECT_FALSE(ConstantString("ab", m_Label) == ConstantString("abc", m_Label));
    EXPECT_TRUE(ConstantString() == ConstantString("", m_Label));
    EXPECT_TRUE(ConstantString("float", m_Label) == ConstantString("float", m_Label));
}

TEST_F(ConstantStringTest, CommonNamesAreFoundOutsideTheTablesLifetime)
{
    // Without the table (outside its lifetime) lookups search the block itself.
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    ASSERT_EQ(GetCommonStringTable(), nullptr);
    const ConstantString common("GameObject", m_Label);
    EXPECT_EQ(common.c_str(), CommonStringTable::Name("GameObject"));
    EXPECT_EQ(m_Tracker.GetAllocationCount(), 0);
    // Builds the table again for the tests that run later in this process.
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
}
} // namespace
