#include "Runtime/GfxDevice/opengles/AtomicCounterScratchGLES.h"

#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferPoolGLES.h"
#include "Runtime/GfxDevice/opengles/GLESBarrierTracker.h"

namespace
{
constexpr int32_t kScratchUsage = 10;
constexpr int64_t kCounterSize = 4;

bool CounterWrittenSinceBarrier(const GLESBarrierTracker& barriers, const BufferComputeRecordGLES& record)
{
    const int32_t kind = GLESBarrierTracker::KindOf(AtomicCounterScratchGLES::kAtomicCounterBarrier);
    return record.lastAtomicCounterStamp > barriers.lastIssued[kind];
}
} // namespace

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
    if (record == nullptr || buffer.counter == nullptr || binding < 0 || byteOffset < 0 ||
        byteOffset / kCounterSize >= kSlotCount)
        return;
    record->counterBinding = binding;
    record->counterOffset = byteOffset;
    if (m_Buffer == nullptr)
        m_Buffer = DataBufferPoolGLES::Get().Acquire(kSize, kScratchUsage, true);
    const int32_t slot = static_cast<int32_t>(byteOffset / kCounterSize);
    if (m_Owners[slot] != nullptr && m_Owners[slot] != &buffer)
        CopyBack(layer, barriers, slot);
    const int32_t previous = record->scratchSlot;
    const bool ownsPrevious = previous >= 0 && m_Owners[previous] == &buffer;
    if (m_Owners[slot] != &buffer)
    {
        barriers.IssueImmediate(layer, kAtomicCounterBarrier, record->lastAtomicCounterStamp);
        if (ownsPrevious)
            layer.CopyBufferSubData(m_Buffer->GetName(), m_Buffer->GetName(), previous * kCounterSize,
                                    slot * kCounterSize, kCounterSize);
        else
            layer.CopyBufferSubData(buffer.counter->GetName(), m_Buffer->GetName(), 0, slot * kCounterSize,
                                    kCounterSize);
    }
    else if (CounterWrittenSinceBarrier(barriers, *record))
    {
        barriers.pending |= kAtomicCounterBarrier;
    }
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
    buffer.compute->scratchSlot = -1;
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
    for (BufferGLES*& owner : m_Owners)
        owner = nullptr;
}
