/*
 * Places each chunk's vertices and indices in reusable device buffers and draws them from there. A
 * chunk is allocated, written, then committed; the allocation leaves its start in the shared write
 * offset, and CommitChunk reads it back from there and moves it on. So one chunk must be committed
 * before memory for the next is allocated. NewFrame rewinds the write positions but keeps the
 * buffers.
 */
#include "Runtime/GfxDevice/GenericDynamicVBO.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"

#include <algorithm>
#include <bit>

namespace
{
// The power of two at or above value, at most 2^31.
uint32_t RoundUpToPowerOfTwo(uint32_t value) { return value > 0x80000000u ? 0x80000000u : std::bit_ceil(value); }
} // namespace

GenericDynamicVBO::GenericDynamicVBO(GfxDevice& device, int32_t bufferMode, uint32_t minVertexBufferSize,
                                     uint32_t minIndexBufferSize)
    : m_Device(device), m_BufferMode(bufferMode), m_MinVertexBufferSize(minVertexBufferSize),
      m_MinIndexBufferSize(minIndexBufferSize)
{
    for (dynamic_array<DynamicVBOChunk>& records : m_Records)
        records.reserve(64);
}

GenericDynamicVBO::~GenericDynamicVBO()
{
    // The buffers are deleted through m_Device, so the device must outlive this object.
    for (GfxBuffer* buffer : m_VertexBuffers)
        if (buffer != nullptr)
            m_Device.DeleteBuffer(buffer);
    for (GfxBuffer* buffer : m_IndexBuffers)
        if (buffer != nullptr)
            m_Device.DeleteBuffer(buffer);
}

void GenericDynamicVBO::NewFrame(uint32_t frameIndex)
{
    DynamicVBO::NewFrame(frameIndex);
    // Only the list of the new frame's parity is emptied: NewFrame(7) clears list 1 and leaves the
    // records of frame 6 in list 0.
    m_Records[frameIndex & 1].clear();
    m_Records[2].clear();
    // Mode 1 steps to the next buffer before each allocation, so its frames start before buffer 0.
    const int32_t restart = m_BufferMode == 1 ? -1 : 0;
    // -1 means no buffer has been used yet and is left alone, so the first allocation still starts
    // at buffer 0.
    if (m_CurrentVertexBuffer != -1)
        m_CurrentVertexBuffer = restart;
    if (m_CurrentIndexBuffer != -1)
        m_CurrentIndexBuffer = restart;
    m_VertexOffset = 0;
    m_IndexOffset = 0;
}

DynamicVBOChunk* GenericDynamicVBO::GetChunkRecord(const DynamicVBOChunkHandle& handle, bool create)
{
    // Stamp 5 selects list 1, stamp 6 list 0, and 0x80000001 list 2 whatever its low bit.
    dynamic_array<DynamicVBOChunk>& records =
        m_Records[(handle.frameStamp & 0x80000000u) != 0 ? 2 : (handle.frameStamp & 1)];
    if (handle.chunkId >= records.size())
    {
        if (!create)
            return nullptr;
        // Ids may arrive with gaps, so the list grows up to the id. Growing can move the records,
        // so a pointer returned earlier should not be kept across a creating call.
        records.resize_initialized(static_cast<size_t>(handle.chunkId) + 1, DynamicVBOChunk());
    }
    return &records[handle.chunkId];
}

void* GenericDynamicVBO::Allocate(BufferList list, uint32_t bytes, uint32_t stride, GfxBuffer*& chunkBuffer)
{
    if (m_BufferMode == 1 || list.current == -1)
    {
        list.current = m_BufferMode == 1 ? list.current + 1 : 0;
        list.offset = 0;
    }
    else
    {
        // Rounds up to a whole number of strides, so that the start can be given as a vertex or
        // index number: offset 100 with stride 40 becomes 120, element 3.
        if (stride != 0)
            list.offset = (list.offset + stride - 1) / stride * stride;
        const size_t current = static_cast<size_t>(list.current);
        // The sum is taken in 64 bits so it cannot wrap. A chunk that would end exactly at the
        // buffer's end also moves on to the next buffer.
        if (current < list.sizes.size() && static_cast<uint64_t>(list.offset) + bytes >= list.sizes[current])
        {
            ++list.current;
            list.offset = 0;
        }
    }
    const size_t index = static_cast<size_t>(list.current);
    uint32_t wanted = std::max(bytes, list.minimum);
    if (m_BufferMode == 2)
        wanted = RoundUpToPowerOfTwo(wanted);
    if (index >= list.buffers.size())
    {
        list.buffers.resize_initialized(index + 1, nullptr);
        list.sizes.resize_initialized(index + 1, 0);
    }
    GfxBuffer*& buffer = list.buffers[index];
    // Mode 2 keeps a buffer that is larger than wanted; mode 1 replaces it on any difference in
    // size, which keeps its buffers exact.
    if (buffer != nullptr && (list.sizes[index] < wanted || (m_BufferMode == 1 && list.sizes[index] != wanted)))
    {
        m_Device.DeleteBuffer(buffer);
        buffer = nullptr;
    }
    if (buffer == nullptr)
    {
        GfxBufferDesc desc{};
        desc.size = wanted;
        desc.target = list.target;
        desc.dynamicUsage = m_BufferMode;
        desc.usageMode = 1;
        buffer = m_Device.CreateBuffer(desc, nullptr, 0);
        // Size 0 after a failed creation keeps the two lists in step and never promises room that
        // is not there.
        list.sizes[index] = buffer != nullptr ? wanted : 0;
    }
    // On failure the chunk's buffer pointer is left untouched and the caller gets null.
    if (buffer == nullptr || list.sizes[index] < bytes)
        return nullptr;
    chunkBuffer = buffer;
    return m_Device.BeginBufferWrite(buffer, list.offset, bytes);
}

void* GenericDynamicVBO::AllocateVertexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle)
{
    DynamicVBOChunk& chunk = *GetChunkRecord(handle, true);
    return Allocate({m_VertexBuffers, m_VertexBufferSizes, m_VertexOffset, m_CurrentVertexBuffer, m_MinVertexBufferSize,
                     kGfxBufferTargetVertex},
                    bytes, chunk.vertexStride, chunk.vertexBuffer);
}

void* GenericDynamicVBO::AllocateIndexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle)
{
    DynamicVBOChunk& chunk = *GetChunkRecord(handle, true);
    // Quads converted at release write 16-bit indices whatever the chunk was acquired with.
    const uint32_t stride = chunk.topology == kPrimitiveQuads ? 2 : chunk.indexStride;
    return Allocate({m_IndexBuffers, m_IndexBufferSizes, m_IndexOffset, m_CurrentIndexBuffer, m_MinIndexBufferSize,
                     kGfxBufferTargetIndex},
                    bytes, stride, chunk.indexBuffer);
}

void GenericDynamicVBO::CommitChunk(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    DynamicVBOChunk& chunk = *GetChunkRecord(handle, true);
    // Allocate already aligned this offset for the chunk. Only the counts really written are
    // added, so the unused tail of a generous allocation goes to the next chunk.
    chunk.vertexByteOffset = m_VertexOffset;
    m_VertexOffset += vertexCount * chunk.vertexStride;
    chunk.indexByteOffset = m_IndexOffset;
    m_IndexOffset += indexCount * chunk.indexStride;
    if (chunk.vertexBuffer != nullptr)
        m_Device.EndBufferWrite(chunk.vertexBuffer, static_cast<size_t>(vertexCount) * chunk.vertexStride);
    if (chunk.indexBuffer != nullptr)
        m_Device.EndBufferWrite(chunk.indexBuffer, static_cast<size_t>(indexCount) * chunk.indexStride);
}

void GenericDynamicVBO::DrawChunkRanges(const DynamicVBOChunkHandle& handle, VertexDeclaration* declaration,
                                        const GfxDrawRange* ranges, int32_t rangeCount, uint32_t vertexStride,
                                        uint32_t indexStride)
{
    const DynamicVBOChunk* chunk = GetChunkRecord(handle, false);
    if (chunk == nullptr)
        return;
    // The whole shared buffer is bound, not the chunk's part of it, so the ranges must already
    // place their vertices within that buffer.
    GfxVertexStream streams[2] = {{chunk->vertexBuffer, vertexStride, 0}, {nullptr, 0, 0}};
    int32_t streamCount = 1;
    if (declaration != nullptr && declaration->IsStreamUsed(1))
    {
        // Stream 1 comes from a default buffer that has to reach the highest vertex drawn: base 3,
        // first 0 and count 4 need 7 vertices.
        int32_t largest = 0;
        for (int32_t i = 0; i < rangeCount; ++i)
            largest = std::max(
                largest, static_cast<int32_t>(ranges[i].baseVertex + ranges[i].firstVertex + ranges[i].vertexCount));
        uint32_t defaultStride = 0;
        streams[1].buffer = m_Device.GetDefaultVertexBuffer(0, largest, defaultStride);
        streams[1].stride = defaultStride;
        streamCount = 2;
    }
    m_Device.DrawBuffers(chunk->hasIndices ? chunk->indexBuffer : nullptr, indexStride, streams, streamCount, ranges,
                         rangeCount, declaration);
}
