/*
 * Checks the display table through its public functions: which index a screen gets, what happens
 * beyond eight, and when a size is read again. Made-up handles serve the placement tests, and the
 * shell's main display serves the activation test.
 */
#include "Runtime/Graphics/ScreenManager/PlatformEvents/DisplayRecords.h"

#include "Classes/Services/DisplayManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace DisplayRecordsTests
{

namespace
{
// Handles of screens the shell does not know: their activation leaves the size alone.
const int kScreens[10] = {};
const void* Screen(int i) { return &kScreens[i]; }

// Reads through GetDisplayRecord, so each record in use is activated on the way and a free one
// shows up as null.
std::vector<const void*> Handles()
{
    std::vector<const void*> handles;
    for (uint32_t i = 0; i < GetDisplayRecordCount(); ++i)
    {
        const DisplayRecord* record = GetDisplayRecord(static_cast<int32_t>(i));
        handles.push_back(record != nullptr ? record->handle : nullptr);
    }
    return handles;
}

// The table is static and outlives a test, so it is emptied both before and after each one.
class DisplayRecordsTest : public testing::Test
{
  protected:
    void SetUp() override { ResetDisplayRecords(); }
    void TearDown() override { ResetDisplayRecords(); }
};

TEST_F(DisplayRecordsTest, GoneScreensFreeTheirRecordsAndNewOnesFillTheGapsFirst)
{
    const void* first[] = {Screen(0), Screen(1), Screen(2)};
    SyncDisplayRecords(first, 3);
    EXPECT_EQ(Handles(), (std::vector<const void*>{Screen(0), Screen(1), Screen(2)}));

    // Screen 1 goes; screen 3 takes its record, screen 2 keeps its own, screen 4 adds one.
    const void* second[] = {Screen(2), Screen(3), Screen(0), Screen(4)};
    // The handles come in a different order on purpose: screens 0 and 2 must keep their indices
    // regardless of it.
    SyncDisplayRecords(second, 4);
    EXPECT_EQ(Handles(), (std::vector<const void*>{Screen(0), Screen(3), Screen(2), Screen(4)}));

    // The count never goes down: a lone screen leaves free records behind it.
    const void* third[] = {Screen(4)};
    SyncDisplayRecords(third, 1);
    EXPECT_EQ(Handles(), (std::vector<const void*>{nullptr, nullptr, nullptr, Screen(4)}));
    // The two indices just outside the range: -1 lies below it and 4 equals the count.
    EXPECT_EQ(GetDisplayRecord(-1), nullptr);
    EXPECT_EQ(GetDisplayRecord(4), nullptr);
}

TEST_F(DisplayRecordsTest, ANinthScreenIsDropped)
{
    std::vector<const void*> screens;
    for (int i = 0; i < 10; ++i)
        screens.push_back(Screen(i));
    // With ten handles, the first eight fill the table and the last two find neither a free slot
    // nor room to grow.
    SyncDisplayRecords(screens.data(), 10);
    EXPECT_EQ(GetDisplayRecordCount(), kMaxDisplayRecords);
    EXPECT_EQ(Handles(), std::vector<const void*>(screens.begin(), screens.begin() + kMaxDisplayRecords));
}

TEST_F(DisplayRecordsTest, TheFirstAccessAfterAChangeActivatesTheDisplay)
{
    // The shell knows this connection's screen, so activating it reports the rendering size set
    // here.
    DisplayConnection& main = DisplayManager::Instance().mainDisplay();
    main.renderingWidth = 640;
    main.renderingHeight = 960;
    const void* handles[] = {main.screen};
    SyncDisplayRecords(handles, 1);
    DisplayRecord* record = GetDisplayRecord(0);
    // An assertion, because the record is dereferenced in the next lines.
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->width, 640);
    EXPECT_EQ(record->height, 960);
    EXPECT_TRUE(main.renderingInitialised);

    // Until a reactivation the record keeps the size it was given.
    main.renderingWidth = 320;
    // The activation flag is still set, so this access does not ask the shell and the 320 stays
    // unseen.
    EXPECT_EQ(GetDisplayRecord(0)->width, 640);
    MarkDisplayForReactivation(main.screen);
    EXPECT_EQ(GetDisplayRecord(0)->width, 320);
    main.renderingWidth = 100;
    // The handle is already in the table, so its record is kept and only its flag is cleared,
    // which makes the next access read 100.
    SyncDisplayRecords(handles, 1);
    EXPECT_EQ(GetDisplayRecord(0)->width, 100) << "a list change activates every display again";
}
} // namespace

} // namespace DisplayRecordsTests
