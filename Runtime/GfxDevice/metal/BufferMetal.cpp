/*
 * Manages the storage of a Metal buffer and CPU writes into it. A write is bracketed by OpenWrite,
 * which may move the buffer to fresh storage, and CloseWrite, which stamps that storage with the
 * current frame. The next OpenWrite compares this stamp with the completed frame to decide whether
 * to switch again. Buffers with external storage have no scratch buffer, and WriteData does
 * nothing for them.
 */
#include "Runtime/GfxDevice/metal/BufferMetal.h"

#include "Runtime/GfxDevice/metal/MetalFrameIndices.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

BufferMetal::BufferMetal(MTLDevice* device, const GfxBufferDesc& desc, const void* initialData, bool externalStorage)
    : m_Desc(desc)
{
    uint64_t size = desc.size;
    if (size == 0)
    {
        PrintToConsole("Metal: buffer with 0 size was requested\n");
        size = 1;
    }
    m_HasCounter = (desc.target & 0x30) != 0;
    m_OwnsStorage = !externalStorage;
    m_Switchable = m_OwnsStorage && (desc.dynamicUsage != 0 || IsCompute());
    if (IsCompute())
    {
        size += 4;
        m_CounterBytes = 4;
    }
    if (m_OwnsStorage)
    {
        m_Scratch =
            std::make_unique<MetalScratchBuffer>(device, nullptr, IsCompute() ? 4 : 1, static_cast<int32_t>(size),
                                                 m_Switchable ? 16 : 1, m_Switchable ? 4 : 1);
        // A switchable buffer with initial data gets its first storage from OpenWrite, through the
        // WriteData call below, so allocating here would waste an allocation.
        if (initialData == nullptr || !m_Switchable)
            m_Scratch->Allocate(static_cast<uint32_t>(size), &m_Storage, 1);
    }
    if (IsCompute())
    {
        // The prefix, an 11-character int and the terminator need 20 bytes, which fit the 24-byte
        // member that m_Label points to.
        std::snprintf(m_DefaultLabel, sizeof(m_DefaultLabel), "Compute_%d", desc.bufferID);
        m_Label = m_DefaultLabel;
        ApplyLabel();
    }
    // For compute buffers `size` already includes the 4 counter bytes, which are not part of the
    // caller's data.
    if (initialData != nullptr)
        WriteData(initialData, IsCompute() ? desc.size : size);
}

BufferMetal::~BufferMetal() { ReleaseStorage(); }

void BufferMetal::ReleaseStorage()
{
    m_Storage = MetalScratchAllocation();
    m_MappedOffset = m_MappedSize = -1;
    m_Switched = false;
    lastGpuWriter = nullptr;
    lastCounterUser = nullptr;
    m_CounterBytes = 0;
    m_Scratch.reset();
}

void BufferMetal::ApplyLabel()
{
    if (m_Label != nullptr && m_Storage.buffer)
        m_Storage.buffer->setLabel(m_Label);
}

void BufferMetal::SetLabel(const char* label)
{
    // The pointer is kept, not the text, and is used again after each storage switch, so the
    // string must stay alive as long as it is the label.
    m_Label = label;
    ApplyLabel();
}

uint8_t* BufferMetal::OpenWrite(uint64_t offset, uint64_t size)
{
    VORUN_ASSERT_RENDER_THREAD();
    // Storage stamped 7 is replaced while the completed frame is 7 or lower, and written in place
    // from 8 on.
    if (m_Switchable && (!m_Storage.buffer || static_cast<int32_t>(m_Storage.frameIndex) >= GetMetalCompletedFrame()))
    {
        m_Scratch->BeginFrame();
        const MetalScratchAllocation old = m_Storage;
        const uint32_t newSize = static_cast<uint32_t>(m_Scratch->GetMinimumSize());
        MetalScratchAllocation fresh;
        if (m_Scratch->Allocate(newSize, &fresh, 1) != nullptr)
        {
            // The old contents are carried over because a write may cover just part of the buffer.
            if (old.buffer)
                std::memcpy(fresh.contents + fresh.offset, old.contents + old.offset, std::min(newSize, old.size));
            m_Storage = fresh;
            m_Switched = true;
            ApplyLabel();
        }
    }
    m_MappedOffset = static_cast<int64_t>(offset);
    m_MappedSize = static_cast<int64_t>(size);
    if (!m_Storage.buffer)
        return nullptr;
    return m_Storage.contents + m_Storage.offset + offset;
}

void BufferMetal::CloseWrite()
{
    VORUN_ASSERT_RENDER_THREAD();
    m_Storage.frameIndex = static_cast<uint32_t>(GetMetalCurrentFrame());
    m_MappedOffset = m_MappedSize = -1;
    m_Switched = false;
}

void BufferMetal::WriteData(const void* data, uint64_t length)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (data == nullptr || !m_Scratch)
        return;
    if (uint8_t* destination = OpenWrite(static_cast<uint64_t>(m_CounterBytes), length))
        std::memcpy(destination, data, length);
    CloseWrite();
}
