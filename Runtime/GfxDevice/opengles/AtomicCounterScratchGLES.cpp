/*
 * Moves atomic counters between the compute buffers' own counter buffers and slots of one shared
 * GL buffer, which is what shaders see. Ownership is held twice, in m_Owners and in each record's
 * scratchSlot, and a slot counts as a buffer's only when m_Owners agrees. While a buffer owns a
 * slot, the newest value is there and its own counter buffer may be stale. Before a counter is
 * copied, a barrier is requested with the stamp of its last shader write, so the copy sees what
 * shaders wrote.
 */
#include "Runtime/GfxDevice/opengles/AtomicCounterScratchGLES.h"

#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferPoolGLES.h"
#include "Runtime/GfxDevice/opengles/GLESBarrierTracker.h"

#include <initializer_list>

namespace
{
constexpr int32_t kScratchUsage = 10;
constexpr int64_t kCounterSize = 4;
constexpr uint32_t kScratchUpdateBarrier = 0x200;

// True when a shader may have written the counter after the last barrier of this kind was issued.
bool CounterWrittenSinceBarrier(const GLESBarrierTracker& barriers, const BufferComputeRecordGLES& record)
{
    const int32_t kind = GLESBarrierTracker::KindOf(AtomicCounterScratchGLES::kAtomicCounterBarrier);
    return record.lastAtomicCounterStamp > barriers.lastIssued[kind];
}
} // namespace

// The slot must have an owner with a compute record. Slot 3 is copied from byte 12 to the start of
// the owner's counter buffer; an owner without one just loses the slot.
void AtomicCounterScratchGLES::CopyBack(CallLayerGLES& layer, GLESBarrierTracker& barriers, int32_t slot)
{
    BufferGLES& owner = *m_Owners[slot];
    barriers.IssueImmediate(layer, kAtomicCounterBarrier, owner.compute->lastAtomicCounterStamp);
    if (owner.counter != nullptr)
        layer.CopyBufferSubData(m_Buffer->GetName(), owner.counter->GetName(), slot * kCounterSize, 0, kCounterSize);
    owner.compute->scratchSlot = -1;
    m_Owners[slot] = nullptr;
}

void AtomicCounterScratchGLES::Bind(CallLayerGLES& layer, GLESBarrierTracker& barriers, BufferGLES& buffer,
                                    int32_t binding, int32_t byteOffset)
{
    BufferComputeRecordGLES* record = buffer.compute;
    // Offset 1020 gives slot 255 and is accepted; 1024 would be slot 256 and is refused.
    if (record == nullptr || buffer.counter == nullptr || binding < 0 || byteOffset < 0 ||
        byteOffset / kCounterSize >= kSlotCount)
        return;
    // Kept in the record for later; CopyCount takes a negative counterBinding to mean that the
    // counter was never bound.
    record->counterBinding = binding;
    record->counterOffset = byteOffset;
    if (m_Buffer == nullptr)
        m_Buffer = DataBufferPoolGLES::Get().Acquire(kSize, kScratchUsage, true);
    // The division rounds down, so offsets 8 to 11 all mean slot 2.
    const int32_t slot = static_cast<int32_t>(byteOffset / kCounterSize);
    // The other buffer's value exists only in this slot, so it has to be saved before the copy
    // below overwrites it.
    if (m_Owners[slot] != nullptr && m_Owners[slot] != &buffer)
        CopyBack(layer, barriers, slot);
    const int32_t previous = record->scratchSlot;
    // scratchSlot alone may be out of date, as Forget and Release clear m_Owners without touching
    // the record.
    const bool ownsPrevious = previous >= 0 && m_Owners[previous] == &buffer;
    if (m_Owners[slot] != &buffer)
    {
        barriers.IssueImmediate(layer, kAtomicCounterBarrier, record->lastAtomicCounterStamp);
        // The value in the old slot is newer than the one in the counter buffer. The two slots
        // differ here, so the ranges do not overlap, as GL requires for a copy within one buffer.
        if (ownsPrevious)
            layer.CopyBufferSubData(m_Buffer->GetName(), m_Buffer->GetName(), previous * kCounterSize,
                                    slot * kCounterSize, kCounterSize);
        else
            layer.CopyBufferSubData(buffer.counter->GetName(), m_Buffer->GetName(), 0, slot * kCounterSize,
                                    kCounterSize);
    }
    else if (CounterWrittenSinceBarrier(barriers, *record))
    {
        // The counter is already in place and nothing is copied, so the barrier is only marked as
        // pending.
        barriers.pending |= kAtomicCounterBarrier;
    }
    // The binding counts as a shader write. It is stamped after the checks above, which need the
    // previous stamp.
    barriers.RecordShaderWrite(record->lastAtomicCounterStamp);
    if (ownsPrevious && previous != slot)
        m_Owners[previous] = nullptr;
    m_Owners[slot] = &buffer;
    record->scratchSlot = slot;
    m_Buffer->RecordUse();
    layer.BindAtomicCounterBuffer(binding, m_Buffer->GetName());
}

void AtomicCounterScratchGLES::Evict(CallLayerGLES& layer, GLESBarrierTracker& barriers, BufferGLES& buffer)
{
    if (buffer.compute == nullptr || buffer.compute->scratchSlot < 0)
        return;
    const int32_t slot = buffer.compute->scratchSlot;
    if (m_Owners[slot] == &buffer)
        CopyBack(layer, barriers, slot);
    // Also clears a slot number that m_Owners no longer confirms, in which case nothing is copied.
    buffer.compute->scratchSlot = -1;
}

void AtomicCounterScratchGLES::SetValue(BufferGLES& buffer, uint32_t value)
{
    if (buffer.compute == nullptr || buffer.counter == nullptr)
        return;
    buffer.counter->Upload(0, kCounterSize, &value);
    const int32_t slot = buffer.compute->scratchSlot;
    // The slot needs the value too, since a later copy back would otherwise replace the new value
    // with the old one.
    if (m_Buffer != nullptr && slot >= 0 && m_Owners[slot] == &buffer)
        m_Buffer->Upload(slot * kCounterSize, kCounterSize, &value);
}

void AtomicCounterScratchGLES::CopyCount(CallLayerGLES& layer, GLESBarrierTracker& barriers, const BufferGLES& source,
                                         const BufferGLES& destination, uint32_t destinationOffset)
{
    const BufferComputeRecordGLES* from = source.compute;
    const BufferComputeRecordGLES* to = destination.compute;
    // The sum is made in 64 bits, so a large offset cannot wrap round. With a destination of 16
    // bytes, offset 12 fits and 13 does not.
    if (from == nullptr || to == nullptr || from->counterBinding < 0 || m_Buffer == nullptr ||
        destination.data == nullptr || destinationOffset + kCounterSize > static_cast<int64_t>(destination.desc.size))
        return;
    const bool inSlot = from->scratchSlot >= 0 && m_Owners[from->scratchSlot] == &source;
    if (!inSlot && source.counter == nullptr)
        return;
    // Both buffers are covered, for ordinary writes and for counter writes, before the copy reads
    // one and writes the other.
    for (const BufferComputeRecordGLES* record : {from, to})
    {
        barriers.IssueImmediate(layer, kScratchUpdateBarrier, record->lastWriteStamp);
        barriers.IssueImmediate(layer, kAtomicCounterBarrier, record->lastAtomicCounterStamp);
    }
    if (inSlot)
        layer.CopyBufferSubData(m_Buffer->GetName(), destination.data->GetName(), from->scratchSlot * kCounterSize,
                                destinationOffset, kCounterSize);
    else
        layer.CopyBufferSubData(source.counter->GetName(), destination.data->GetName(), 0, destinationOffset,
                                kCounterSize);
}

void AtomicCounterScratchGLES::Forget(const BufferGLES& buffer)
{
    for (BufferGLES*& owner : m_Owners)
    {
        if (owner == &buffer)
            owner = nullptr;
    }
}

void AtomicCounterScratchGLES::Release()
{
    if (m_Buffer != nullptr)
        m_Buffer->Release();
    m_Buffer = nullptr;
    // Values still in slots are not copied back; afterwards each counter starts again from its own
    // counter buffer.
    for (BufferGLES*& owner : m_Owners)
        owner = nullptr;
}
