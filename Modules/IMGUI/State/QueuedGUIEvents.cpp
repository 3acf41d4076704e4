/*
 * Runs in three passes over the queue. The first copies the newest event of displays 0 to 7 into
 * the records, before dispatch can mark anything used. The second stamps input times, dispatches a
 * copy of each event but mouse moves and notes the indices of used ones. The last removes those
 * indices from the queue.
 */
#include "Modules/IMGUI/State/QueuedGUIEvents.h"

#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Primitives/VorunAssert.h"

#include <cstddef>
#include <vector>

namespace
{
bool IsKnownDisplay(int32_t displayIndex)
{
    return displayIndex >= 0 && displayIndex < QueuedGUIEventRecords::kDisplayCount;
}
} // namespace

void SendQueuedGUIEvents(GUIEventManager& queue, QueuedGUIEventRecords& records, float realTime,
                         DispatchQueuedGUIEvent dispatch, void* userData)
{
    VORUN_ASSERT_MAIN_THREAD();
    for (int32_t display = 0; display < QueuedGUIEventRecords::kDisplayCount; ++display)
    {
        // A display with nothing queued keeps its record from an earlier call.
        if (const GUIEvent* last = queue.FindLastEventForDisplay(display))
            records.lastEvent[display] = *last;
    }

    std::vector<size_t> used;
    for (size_t i = 0; i < queue.GetEventCount(); ++i)
    {
        const GUIEvent& queued = queue.GetEventAt(i);
        if (queued.type == GUIEvent::kMouseMove)
            continue;
        // The shell only queues displays 0 to 7; an event of another display has no record to update.
        if ((queued.type == GUIEvent::kMouseDown || queued.type == GUIEvent::kMouseUp ||
             queued.type == GUIEvent::kKeyDown) &&
            IsKnownDisplay(queued.displayIndex))
            records.lastInputTime[queued.displayIndex] = realTime;
        // The callback marks the copy, so an event left in the queue keeps its type.
        GUIEvent copy(queued);
        dispatch(copy, userData);
        if (copy.type == GUIEvent::kUsed)
            used.push_back(i);
    }
    // Back to front, because a removal shifts later events down: with used {0, 4, 6}, removing 0
    // first would leave 4 and 6 pointing one event too far.
    for (auto it = used.rbegin(); it != used.rend(); ++it)
        queue.RemoveEventAt(*it);
}
