/*
 * Puts one small allocator front per label before a shared tracker, so that a request arriving
 * through the memory manager is recorded with the label it came under. The tracker takes memory
 * from the system heap and keeps a map from address to size and label, along with running
 * counters. One mutex guards the map and the counters. It is not recursive, so a method that calls
 * another locking method must not hold it at that moment.
 */
#include "Runtime/TestSupport/TrackingAllocator.h"

#include "Platform/System/PlatformSystemHeap.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <cstring>

// The allocator bound to one label: it hands every request to the tracker with that label.
class TrackingAllocator::LabelFront : public BaseAllocator
{
  public:
    explicit LabelFront(TrackingAllocator& tracker) : BaseAllocator("ALLOC_TRACKING"), m_Tracker(tracker) {}

    void* Allocate(size_t size, size_t align) override { return m_Tracker.Allocate(label, size, align); }
    void* Reallocate(void* ptr, size_t size, size_t align) override
    {
        return m_Tracker.Reallocate(label, ptr, size, align);
    }
    void Deallocate(void* ptr) override { m_Tracker.Deallocate(ptr); }
    // Any of the tracker's blocks, whichever of its labels it came from.
    bool Owns(const void* ptr) const override
    {
        MemLabelId blockLabel;
        return m_Tracker.FindBlockLabel(ptr, blockLabel);
    }
    size_t GetAllocationSize(const void* ptr) const override { return m_Tracker.GetBlockSize(ptr); }

    // Holds the default only until AddLabel stores the label that the memory manager returns for
    // this front.
    MemLabelId label = kMemDefault;

  private:
    TrackingAllocator& m_Tracker;
};

TrackingAllocator::TrackingAllocator() = default;

TrackingAllocator::~TrackingAllocator()
{
    // The labels are unbound while the fronts still exist, since the manager was given raw
    // pointers to them. The fronts themselves go afterwards, with the member vector.
    for (const std::unique_ptr<LabelFront>& front : m_Fronts)
        GetMemoryManager().RemoveCustomAllocator(front->label);
    for (const auto& [ptr, block] : m_Blocks)
        Platform::SystemFree(const_cast<void*>(ptr));
}

MemLabelId TrackingAllocator::AddLabel()
{
    auto front = std::make_unique<LabelFront>(*this);
    front->label = GetMemoryManager().AddCustomAllocator(front.get());
    // Copied out now because the move below leaves `front` null. Holding fronts by unique_ptr
    // keeps their addresses fixed when the vector grows, which the registered pointer depends on.
    const MemLabelId label = front->label;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Fronts.push_back(std::move(front));
    return label;
}

void* TrackingAllocator::Allocate(MemLabelId label, size_t size, size_t align)
{
    void* ptr = Platform::SystemAlignedAlloc(align, size);
    // A failed request returns before any counter changes, so the counts cover served requests
    // only.
    if (ptr == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Blocks[ptr] = {size, label};
    ++m_Allocations;
    m_LiveBytes += size;
    m_LastSize = size;
    m_LastAlign = align;
    return ptr;
}

void* TrackingAllocator::Reallocate(MemLabelId label, void* ptr, size_t size, size_t align)
{
    // Size 0 is also the answer for a pointer the tracker does not hold, null included; such a
    // call gets null and changes nothing.
    const size_t oldSize = GetBlockSize(ptr);
    if (oldSize == 0)
        return nullptr;
    // The lock is not held here, because Allocate and Deallocate each take it. If the new block
    // cannot be had, the old one stays live and recorded.
    void* fresh = Allocate(label, size, align);
    if (fresh == nullptr)
        return nullptr;
    // Copies the smaller of the two sizes: 16 bytes when growing from 16 to 64, and 16 again when
    // shrinking from 64 to 16.
    std::memcpy(fresh, ptr, oldSize < size ? oldSize : size);
    Deallocate(ptr);
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Takes back the count that Allocate added. One 16-byte block grown to 64 ends with 1
    // allocation, 1 reallocation and 64 live bytes; between the two calls both blocks are live,
    // for 80 bytes.
    --m_Allocations;
    ++m_Reallocations;
    return fresh;
}

void TrackingAllocator::Deallocate(void* ptr)
{
    {
        // The record goes before the memory does. Once freed, the address may be handed to another
        // thread at once, and erasing afterwards could remove that thread's new record. Pointers
        // not in the map are ignored.
        std::lock_guard<std::mutex> lock(m_Mutex);
        const auto found = m_Blocks.find(ptr);
        if (found == m_Blocks.end())
            return;
        m_LiveBytes -= found->second.size;
        m_Blocks.erase(found);
    }
    Platform::SystemFree(ptr);
}

int TrackingAllocator::GetLiveBlockCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return static_cast<int>(m_Blocks.size());
}

int TrackingAllocator::GetLiveBlockCount(MemLabelId label) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    int count = 0;
    for (const auto& [ptr, block] : m_Blocks)
        count += block.label == label ? 1 : 0;
    return count;
}

size_t TrackingAllocator::GetLiveBytes() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_LiveBytes;
}

int TrackingAllocator::GetAllocationCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Allocations;
}

int TrackingAllocator::GetReallocationCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Reallocations;
}

size_t TrackingAllocator::GetLastSize() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_LastSize;
}

size_t TrackingAllocator::GetLastAlign() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_LastAlign;
}

size_t TrackingAllocator::GetBlockSize(const void* ptr) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto found = m_Blocks.find(ptr);
    return found != m_Blocks.end() ? found->second.size : 0;
}

bool TrackingAllocator::FindBlockLabel(const void* ptr, MemLabelId& label) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto found = m_Blocks.find(ptr);
    if (found == m_Blocks.end())
        return false;
    label = found->second.label;
    return true;
}
