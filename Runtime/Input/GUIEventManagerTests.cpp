/*
 * Exercises the event's ownership of its command name, then the queue's order, search and removal,
 * first on a local queue and last on the process-wide one.
 */
#include "Runtime/Input/GUIEventManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
TEST(GUIEvent, ACopyOwnsItsCommandName)
{
    GUIEvent fresh(3);
    EXPECT_EQ(fresh.type, GUIEvent::kIgnore);
    EXPECT_EQ(fresh.displayIndex, 3);
    EXPECT_EQ(fresh.commandName, nullptr);
    auto source = std::make_unique<GUIEvent>(1);
    source->SetCommandName("Copy");
    source->clickCount = 2;
    GUIEvent copy(*source);
    GUIEvent assigned(0);
    assigned.SetCommandName("Paste");
    assigned = *source;
    // Frees the source's text, so a copy that merely shared the pointer would fail below.
    source.reset();
    ASSERT_NE(copy.commandName, nullptr);
    EXPECT_STREQ(copy.commandName, "Copy");
    EXPECT_STREQ(assigned.commandName, "Copy");
    EXPECT_EQ(assigned.clickCount, 2);
    const GUIEvent& self = assigned;
    // Assigning an event to itself must leave its text intact.
    assigned = self;
    EXPECT_STREQ(assigned.commandName, "Copy");
}

TEST(GUIEventManager, TheQueueIsFirstInFirstOutAndFindsTheNewestOfADisplay)
{
    GUIEventManager queue;
    GUIEvent out(9);
    out.SetCommandName("kept");
    EXPECT_FALSE(queue.GetNextEvent(out));
    EXPECT_EQ(out.displayIndex, 9);
    EXPECT_STREQ(out.commandName, "kept");
    // Displays alternate, so display 0 gets the even buttons and display 1 the odd ones; the
    // newest event of display 0 is therefore button 198. The 200 events also exceed one block of
    // 64.
    for (int32_t i = 0; i < 200; ++i)
    {
        GUIEvent event(i % 2);
        event.button = i;
        queue.QueueEvent(event);
    }
    EXPECT_EQ(queue.GetEventCount(), 200u);
    ASSERT_NE(queue.FindLastEventForDisplay(0), nullptr);
    EXPECT_EQ(queue.FindLastEventForDisplay(0)->button, 198);
    EXPECT_EQ(queue.FindLastEventForDisplay(2), nullptr);
    // Takes out button 1, so button 2 moves down to index 1 while button 0 stays the oldest.
    queue.RemoveEventAt(1);
    EXPECT_EQ(queue.GetEventAt(1).button, 2);
    ASSERT_TRUE(queue.GetNextEvent(out));
    EXPECT_EQ(out.button, 0);
    // The queued event had no command name, and the assignment must drop the old "kept" text.
    EXPECT_EQ(out.commandName, nullptr);
    queue.ClearEvents();
    EXPECT_EQ(queue.GetEventCount(), 0u);
    EXPECT_FALSE(queue.GetNextEvent(out));
}

TEST(GUIEventManager, TheClearStepEmptiesTheProcessQueue)
{
    GetGUIEventManager().QueueEvent(GUIEvent(0));
    GUIClearEvents();
    EXPECT_EQ(GetGUIEventManager().GetEventCount(), 0u);
}
} // namespace
