/*
 * Keeps, for a fixed range of render events, an ordered list of command buffers with a mask, and
 * runs those that match when an event fires. The lists hold counted references taken and dropped
 * by hand, so code that adds, removes or overwrites an entry must keep the count balanced.
 * CheckEvent guards the calls that take an event number, logging an error for a bad one.
 */
#include "Runtime/Graphics/CommandBuffer/RenderEventsContext.h"

#include "Runtime/GfxDevice/GPUFenceRecord.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

// A negative count is treated as 0, which leaves a context where no event is valid.
RenderEventsContext::RenderEventsContext(int32_t eventCount, MemLabelId label) : m_Events(label)
{
    m_Events.resize_initialized(size_t(eventCount > 0 ? eventCount : 0), EventSlot{EntryList(label)});
}

RenderEventsContext::~RenderEventsContext() { ClearAll(); }

bool RenderEventsContext::CheckEvent(int32_t event, const char* action) const
{
    // The sign is tested first because -1 cast to size_t would become a huge index. With 3 slots,
    // 0 to 2 pass and 3 is reported against 0..2.
    if (event >= 0 && size_t(event) < m_Events.size())
        return true;
    ErrorString(FormatString("Invalid render event %d for %s (valid events: 0..%d)", event, action,
                             int32_t(m_Events.size()) - 1)
                    .c_str());
    return false;
}

// A null buffer is ignored without an error. Adding the same buffer twice makes two entries with a
// reference for each, and it runs twice.
void RenderEventsContext::Add(int32_t event, RenderingCommandBuffer* buffer, uint32_t mask)
{
    if (buffer == nullptr || !CheckEvent(event, "AddCommandBuffer"))
        return;
    buffer->AddRef();
    m_Events[size_t(event)].entries.push_back(Entry{buffer, mask});
}

void RenderEventsContext::Remove(int32_t event, RenderingCommandBuffer* buffer)
{
    if (!CheckEvent(event, "RemoveCommandBuffer"))
        return;
    EntryList& list = m_Events[size_t(event)].entries;
    // The index stays put after an erase because the next entry moves into its place. Removing A
    // from A, A, B thus drops both and gives back two references.
    for (size_t i = 0; i < list.size();)
    {
        if (list[i].buffer != buffer)
        {
            ++i;
            continue;
        }
        list[i].buffer->Release();
        list.erase(list.begin() + i);
    }
}

void RenderEventsContext::ClearEvent(int32_t event)
{
    if (!CheckEvent(event, "RemoveCommandBuffers"))
        return;
    for (const Entry& entry : m_Events[size_t(event)].entries)
        entry.buffer->Release();
    m_Events[size_t(event)].entries.clear_dealloc();
}

void RenderEventsContext::ClearAll()
{
    for (size_t event = 0; event < m_Events.size(); ++event)
        ClearEvent(int32_t(event));
}

// Points at the live list, so later adds and removes show through it. Don't keep it across
// CopyFrom or ShareFrom, which resize the slots.
const RenderEventsContext::EntryList* RenderEventsContext::GetEntries(int32_t event) const
{
    if (!CheckEvent(event, "GetCommandBuffers"))
        return nullptr;
    return &m_Events[size_t(event)].entries;
}

size_t RenderEventsContext::GetTotalCount() const
{
    size_t total = 0;
    for (const EventSlot& slot : m_Events)
        total += slot.entries.size();
    return total;
}

void RenderEventsContext::ExecuteEvent(int32_t event, uint32_t mask, ShaderPassContext& context, RenderNodeQueue& queue)
{
    if (!CheckEvent(event, "ExecuteCommandBuffers"))
        return;
    // A buffer may be removed by a callback while its event runs: walk a referenced snapshot.
    EntryList snapshot = m_Events[size_t(event)].entries;
    // All entries are referenced before the first one runs, since its callbacks could remove later
    // ones. Removed buffers still run in this pass; ones added meanwhile wait for the next.
    for (const Entry& entry : snapshot)
        entry.buffer->AddRef();
    for (const Entry& entry : snapshot)
    {
        // One shared bit is enough: entry mask 6 runs for mask 2 but not for 1. An entry mask of 0
        // never runs.
        if ((entry.mask & mask) == 0)
            continue;
        const int32_t queueType = entry.buffer->GetQueueType();
        // An asynchronous buffer starts after the graphics work before it: a fence signalled on
        // the graphics queue that the compute queue waits for.
        GPUFenceRecord* fence = queueType != RenderingCommandBuffer::kGraphicsQueue ? AcquireGPUFenceRecord() : nullptr;
        if (fence != nullptr)
        {
            // Order matters: the fence is inserted before the queue type changes and waited on
            // after it.
            GetGfxDevice().InsertGPUFenceRecord(fence, 1);
            GetGfxDevice().SetCommandQueueType(queueType);
            GetGfxDevice().WaitOnGPUFenceRecord(fence, 0);
        }
        entry.buffer->Execute(context, queue, 0, nullptr, queueType, nullptr);
        if (fence != nullptr)
            ReleaseGPUFenceRecord(fence);
    }
    // Covers skipped entries too, because they were referenced above.
    for (const Entry& entry : snapshot)
        entry.buffer->Release();
}

// Ignores masks, so buffers that were skipped are cleaned up as well.
void RenderEventsContext::CleanupAfterRendering()
{
    for (const EventSlot& slot : m_Events)
        for (const Entry& entry : slot.entries)
            entry.buffer->CleanupAfterExecution();
}

void RenderEventsContext::CopyFrom(RenderEventsContext& other)
{
    if (&other == this)
        return;
    // References must be given back before the slots are resized and overwritten.
    ClearAll();
    m_Events.resize_initialized(other.m_Events.size(), EventSlot{EntryList(m_Events.get_memory_label())});
    for (size_t event = 0; event < other.m_Events.size(); ++event)
    {
        // The originals pass to this context together with the references other held, so there is
        // no AddRef; other's entries are then replaced by copies. This is why other is not const.
        m_Events[event].entries = other.m_Events[event].entries;
        for (Entry& entry : other.m_Events[event].entries)
            entry.buffer = entry.buffer->Copy();
    }
}

// Unlike CopyFrom, both contexts end up with the same buffers; Add takes a separate reference for
// this one and leaves other unchanged.
void RenderEventsContext::ShareFrom(const RenderEventsContext& other)
{
    if (&other == this)
        return;
    ClearAll();
    m_Events.resize_initialized(other.m_Events.size(), EventSlot{EntryList(m_Events.get_memory_label())});
    for (size_t event = 0; event < other.m_Events.size(); ++event)
        for (const Entry& entry : other.m_Events[event].entries)
            Add(int32_t(event), entry.buffer, entry.mask);
}
