#pragma once
// The command buffers attached to the events of one camera or light: per event a list of
// buffers, each with the queue mask it was added with. The context holds one reference of every
// listed buffer. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"

#include <cstdint>
#include <type_traits>

class RenderNodeQueue;

class RenderEventsContext
{
  public:
    struct Entry
    {
        RenderingCommandBuffer* buffer;
        uint32_t mask;
    };
    using EntryList = dynamic_array<Entry>;

    explicit RenderEventsContext(int32_t eventCount, MemLabelId label = kMemRenderer);
    ~RenderEventsContext();
    RenderEventsContext(const RenderEventsContext&) = delete;
    RenderEventsContext& operator=(const RenderEventsContext&) = delete;

    int32_t GetEventCount() const { return int32_t(m_Events.size()); }
    // Each refuses an event outside 0..count-1 with an error and changes nothing.
    void Add(int32_t event, RenderingCommandBuffer* buffer, uint32_t mask);
    // Every occurrence of the buffer in that event's list goes.
    void Remove(int32_t event, RenderingCommandBuffer* buffer);
    void ClearEvent(int32_t event);
    void ClearAll();
    const EntryList* GetEntries(int32_t event) const;
    size_t GetTotalCount() const;
    // Runs the event's buffers whose mask shares a bit with `mask`, in the order added, each on
    // its own queue type; their renderer and mesh draws append nodes to `queue`.
    void ExecuteEvent(int32_t event, uint32_t mask, ShaderPassContext& context, RenderNodeQueue& queue);
    // After the camera: every listed buffer returns its temporary targets.
    void CleanupAfterRendering();
    // This context takes over the other's lists with their references, and the other's entries
    // are replaced by fresh copies of their buffers, so the two no longer share a buffer.
    void CopyFrom(RenderEventsContext& other);
    // This context's lists become the other's, with references of their own to the same buffers;
    // the other keeps its buffers.
    void ShareFrom(const RenderEventsContext& other);

  private:
    struct EventSlot
    {
        using is_trivially_relocatable = std::true_type;
        EntryList entries;
    };
    bool CheckEvent(int32_t event, const char* action) const;

    dynamic_array<EventSlot> m_Events;
};
