#pragma once
// Serves custom memory labels from the system heap and records every live block with its size and
// the label it was allocated under, so tests can check what code allocates, under which label, and
// that it frees all of it. Thread-safe. The labels are bound to the process memory manager for the
// tracker's lifetime; blocks still live at its end go back to the system.
#include "Runtime/Allocator/MemoryLabels.h"

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class TrackingAllocator
{
  public:
    TrackingAllocator();
    ~TrackingAllocator();
    TrackingAllocator(const TrackingAllocator&) = delete;
    TrackingAllocator& operator=(const TrackingAllocator&) = delete;

    // A new custom label served by this tracker.
    MemLabelId AddLabel();

    int GetLiveBlockCount() const;
    int GetLiveBlockCount(MemLabelId label) const;
    size_t GetLiveBytes() const;
    // Allocations and reallocations served so far (a reallocation is not counted as an allocation).
    int GetAllocationCount() const;
    int GetReallocationCount() const;
    size_t GetLastSize() const;
    size_t GetLastAlign() const;
    // 0 for a block the tracker does not hold.
    size_t GetBlockSize(const void* ptr) const;
    // The label the live block was allocated under; false for a block the tracker does not hold.
    bool FindBlockLabel(const void* ptr, MemLabelId& label) const;

  private:
    class LabelFront;
    friend class LabelFront;
    struct Block
    {
        size_t size;
        MemLabelId label;
    };

    void* Allocate(MemLabelId label, size_t size, size_t align);
    void* Reallocate(MemLabelId label, void* ptr, size_t size, size_t align);
    void Deallocate(void* ptr);

    mutable std::mutex m_Mutex;
    std::map<const void*, Block> m_Blocks;
    std::vector<std::unique_ptr<LabelFront>> m_Fronts;
    int m_Allocations = 0;
    int m_Reallocations = 0;
    size_t m_LiveBytes = 0;
    size_t m_LastSize = 0;
    size_t m_LastAlign = 0;
};
