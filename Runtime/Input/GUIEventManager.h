#pragma once
// The queue of GUI events, first in first out: the shell's mouse emulation queues them before
// the frame, the immediate-mode GUI drains them in PreUpdate, and whatever is left is dropped in
// PostLateUpdate ("PostLateUpdate/GUIClearEvents"). Storage grows in blocks of 64 records and is
// given back when the queue is cleared. Main thread; no locks.
#include "Runtime/Input/GUIEvent.h"

#include <cstddef>
#include <deque>

class GUIEventManager
{
  public:
    static constexpr size_t kBlockSize = 64;

    void QueueEvent(const GUIEvent& event);
    // False, leaving `event` as it was, when the queue is empty; else the oldest, removed.
    bool GetNextEvent(GUIEvent& event);
    void ClearEvents();
    size_t GetEventCount() const { return m_Events.size(); }
    // 0 is the oldest. The index must be below the count.
    GUIEvent& GetEventAt(size_t index) { return m_Events[index]; }
    void RemoveEventAt(size_t index);
    // The newest queued event of the display; null when there is none.
    const GUIEvent* FindLastEventForDisplay(int32_t displayIndex) const;

  private:
    std::deque<GUIEvent> m_Events;
};

// Made on first use, kept for the process.
GUIEventManager& GetGUIEventManager();
// The player-loop step: the queue emptied.
void GUIClearEvents();
