// A control-id list kept in a behaviour's byte array: what a pass left comes back for the next
// one, and bytes that are not a stored list give a fresh list.
#include "Modules/IMGUI/State/ControlIDListStorage.h"

#include "Modules/IMGUI/State/ControlIDList.h"
#include "Modules/IMGUI/State/DisplayGUIState.h"

#include <gtest/gtest.h>

namespace
{
TEST(ControlIDListStorage, IdsReplayAcrossStoredPasses)
{
    GUISharedState shared;
    DisplayGUIState state(0, shared);
    dynamic_array<uint8_t> bytes;
    int32_t first[3];
    for (int pass = 0; pass < 2; ++pass)
    {
        ControlIDList list;
        // On pass 0 the array is empty and the list starts fresh; on pass 1 the ids can only come
        // from the stored bytes, since the list is a new local.
        LoadControlIDList(bytes, list);
        state.BeginOnGUI(list);
        for (int32_t i = 0; i < 3; ++i)
        {
            // The height differs per control, so entry 2 is recognised below by its height of 2.
            const Rectf rect(1.0f, 2.0f, 3.0f, static_cast<float>(i));
            const int32_t id = state.GetControlID(100 + i, 1, &rect);
            if (pass == 0)
                first[i] = id;
            else
                EXPECT_EQ(id, first[i]) << i;
        }
        state.EndOnGUI();
        StoreControlIDList(list, bytes);
    }
    ControlIDList list;
    LoadControlIDList(bytes, list);
    ASSERT_EQ(list.entries.size(), 3u);
    EXPECT_EQ(list.entries[2].rect, Rectf(1.0f, 2.0f, 3.0f, 2.0f));
    EXPECT_EQ(list.firstFocusableEver, first[0]);
    EXPECT_EQ(list.lastFocusableEver, first[2]);
    EXPECT_EQ(list.cursor, 3u);
    // Pass 0 handed out the ids 1, 2 and 3, so the counter must still stand at 4.
    EXPECT_EQ(shared.nextPermanentId, first[2] + 1) << "no new ids on the second pass";
}

TEST(ControlIDListStorage, BytesThatAreNoStoredListGiveAFreshList)
{
    ControlIDList stored;
    stored.entries.emplace_back().id = 5;
    stored.cursor = 1;
    dynamic_array<uint8_t> bytes;
    StoreControlIDList(stored, bytes);

    // One byte less or more leaves an entry part that is no multiple of the entry size; the empty
    // array is shorter than the header.
    dynamic_array<uint8_t> truncated(bytes);
    truncated.resize_uninitialized(bytes.size() - 1);
    dynamic_array<uint8_t> extra(bytes);
    extra.push_back(0);
    dynamic_array<uint8_t> empty;
    for (const dynamic_array<uint8_t>* input : {&truncated, &extra, &empty})
    {
        ControlIDList list;
        // A value other than the default shows that a rejected array still resets the list.
        list.firstFocusable = 9;
        LoadControlIDList(*input, list);
        EXPECT_TRUE(list.entries.empty());
        EXPECT_EQ(list.firstFocusable, -1);
        EXPECT_EQ(list.cursor, 0u);
    }
}
} // namespace
