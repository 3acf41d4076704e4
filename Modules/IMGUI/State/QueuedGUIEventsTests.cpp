/*
 * Checks the sender against a real GUIEventManager and a fake GUI that marks button 1 events as
 * used. Events carry a tag in clickCount, so the tests can compare what was dispatched, what
 * stayed queued and what the records hold. One test sends a mixed queue, the other an empty one.
 */
#include "Modules/IMGUI/State/QueuedGUIEvents.h"

#include "Runtime/Input/GUIEventManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Uses the events with button 1; records what it was given.
struct FakeGUI
{
    // Has the DispatchQueuedGUIEvent signature, so the test passes its FakeGUI through userData.
    static void Dispatch(GUIEvent& event, void* userData)
    {
        FakeGUI& gui = *static_cast<FakeGUI*>(userData);
        // The tag is noted before the event is marked, so used and unused events both appear, in
        // dispatch order.
        gui.seen.push_back(event.clickCount);
        if (event.button == 1)
            event.type = GUIEvent::kUsed;
    }

    std::vector<int32_t> seen;
};

GUIEvent MakeEvent(int32_t type, int32_t display, int32_t button, int32_t tag)
{
    GUIEvent event(display);
    event.type = type;
    event.button = button;
    // The tag tells the events apart.
    event.clickCount = tag;
    return event;
}

std::vector<int32_t> Tags(GUIEventManager& queue)
{
    std::vector<int32_t> tags;
    for (size_t i = 0; i < queue.GetEventCount(); ++i)
        tags.push_back(queue.GetEventAt(i).clickCount);
    return tags;
}

TEST(QueuedGUIEventsTest, OnlyUsedEventsLeaveTheQueueAndMouseMovesAreNeverSent)
{
    GUIEventManager queue;
    queue.QueueEvent(MakeEvent(GUIEvent::kMouseDown, 0, 1, 1));
    // Has button 1 and would be used if it were sent, so its staying in the queue shows that moves
    // are skipped.
    queue.QueueEvent(MakeEvent(GUIEvent::kMouseMove, 0, 1, 2));
    queue.QueueEvent(MakeEvent(GUIEvent::kKeyDown, 1, 0, 3));
    queue.QueueEvent(MakeEvent(GUIEvent::kMouseDrag, 2, 0, 4));
    queue.QueueEvent(MakeEvent(GUIEvent::kMouseUp, 0, 1, 5));
    queue.QueueEvent(MakeEvent(GUIEvent::kKeyDown, 9, 0, 6));
    // Displays 9 and -1 lie on either side of the valid range: their events are still dispatched,
    // and this one is used and removed.
    queue.QueueEvent(MakeEvent(GUIEvent::kMouseDown, -1, 1, 7));

    QueuedGUIEventRecords records;
    FakeGUI gui;
    SendQueuedGUIEvents(queue, records, 2.5f, FakeGUI::Dispatch, &gui);

    EXPECT_EQ((std::vector<int32_t>{1, 3, 4, 5, 6, 7}), gui.seen);
    // Tags 1, 5 and 7 sat at indices 0, 4 and 6; a front-to-back removal would take out the wrong
    // events here.
    EXPECT_EQ((std::vector<int32_t>{2, 3, 4, 6}), Tags(queue));
    // Tag 5 was used and has left the queue, yet it remains display 0's last event.
    EXPECT_EQ(5, records.lastEvent[0].clickCount);
    EXPECT_EQ(3, records.lastEvent[1].clickCount);
    EXPECT_EQ(4, records.lastEvent[2].clickCount);
    EXPECT_EQ(GUIEvent::kIgnore, records.lastEvent[3].type);
    // A drag is no input for the cursor's blinking; displays outside 0 to 7 update nothing.
    const float expectedTimes[QueuedGUIEventRecords::kDisplayCount] = {2.5f, 2.5f, 0, 0, 0, 0, 0, 0};
    for (int32_t display = 0; display < QueuedGUIEventRecords::kDisplayCount; ++display)
        EXPECT_EQ(expectedTimes[display], records.lastInputTime[display]) << display;
}

TEST(QueuedGUIEventsTest, AnEmptyQueueKeepsTheLastEvents)
{
    GUIEventManager queue;
    QueuedGUIEventRecords records;
    // Seeded by hand, so the check below fails if a call with nothing queued clears or overwrites
    // the record.
    records.lastEvent[4] = MakeEvent(GUIEvent::kMouseDown, 4, 0, 8);
    FakeGUI gui;
    SendQueuedGUIEvents(queue, records, 1.0f, FakeGUI::Dispatch, &gui);
    EXPECT_TRUE(gui.seen.empty());
    EXPECT_EQ(8, records.lastEvent[4].clickCount);
}

} // namespace
