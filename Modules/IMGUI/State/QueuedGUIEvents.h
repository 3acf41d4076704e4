#pragma once
// Hands the GUI event queue to the GUI once per frame: every queued event but mouse moves is
// dispatched as input, and only the events the GUI used leave the queue, so that script code
// may still pop the others. Main thread.
#include "Runtime/Input/GUIEvent.h"

#include <cstdint>

class GUIEventManager;

struct QueuedGUIEventRecords
{
    static constexpr int32_t kDisplayCount = 8;

    // Per display the newest queued event, from which repaint events are made.
    GUIEvent lastEvent[kDisplayCount];
    // Per display the real time of the last mouse press or release or key press taken from the queue.
    float lastInputTime[kDisplayCount] = {};
};

// Dispatches a copy of one event; the copy's type is kUsed afterwards when the GUI used it.
using DispatchQueuedGUIEvent = void (*)(GUIEvent& event, void* userData);

void SendQueuedGUIEvents(GUIEventManager& queue, QueuedGUIEventRecords& records, float realTime,
                         DispatchQueuedGUIEvent dispatch, void* userData);
