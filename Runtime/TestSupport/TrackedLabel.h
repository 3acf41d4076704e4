#pragma once
// One custom memory label whose every block is recorded, so tests can check what a container
// allocates and frees under its label.
#include "Runtime/TestSupport/TrackingAllocator.h"

class TrackedLabel
{
  public:
    TrackedLabel() : m_Label(m_Tracker.AddLabel()) {}

    MemLabelId label() const { return m_Label; }
    operator MemLabelId() const { return m_Label; }

    int live_blocks() const { return m_Tracker.GetLiveBlockCount(); }
    size_t live_bytes() const { return m_Tracker.GetLiveBytes(); }
    int allocations() const { return m_Tracker.GetAllocationCount(); }
    int reallocations() const { return m_Tracker.GetReallocationCount(); }
    size_t last_size() const { return m_Tracker.GetLastSize(); }
    size_t last_align() const { return m_Tracker.GetLastAlign(); }
    size_t size_of(const void* ptr) const { return m_Tracker.GetBlockSize(ptr); }

  private:
    TrackingAllocator m_Tracker;
    MemLabelId m_Label;
};
