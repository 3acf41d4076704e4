/*
 * Places each chunk's vertices and indices in the shared scratch buffer and keeps the placement
 * under the chunk's handle until a new frame clears it. The two allocation overrides fill the
 * record, CommitChunk adds the counts actually used, and DrawChunkRanges looks the record up again
 * by the same handle. Vertex memory has to be requested before index memory, because the index
 * allocation is aligned to the stride the vertex call stored.
 */
#include "Runtime/GfxDevice/metal/MetalDynamicVBO.h"

#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include <algorithm>

namespace
{
bool UsesDefaultStream(const VertexDeclaration* declaration)
{
    // Only valid channels count, so an unused channel entry that names stream 1 does not bring in
    // the default buffer.
    if (declaration == nullptr)
        return false;
    const VertexChannelLayout& layout = static_cast<const VertexDeclarationMetal*>(declaration)->GetLayout();
    return std::any_of(std::begin(layout.channels), std::end(layout.channels),
                       [](const ChannelInfo& channel) { return channel.IsValid() && channel.stream == 1; });
}
} // namespace

MetalDynamicVBO::MetalDynamicVBO(MetalScratchBuffer& scratch) : m_Scratch(scratch)
{
    for (dynamic_array<MetalDynamicVBOChunk>& records : m_Records)
        records.reserve(64);
}

dynamic_array<MetalDynamicVBOChunk>& MetalDynamicVBO::RecordsOf(const DynamicVBOChunkHandle& handle)
{
    // The top bit is tested before the parity: stamp 0x80000002 belongs to array 2, though its low
    // bit alone would choose array 0.
    if ((handle.frameStamp & 0x80000000u) != 0)
        return m_Records[2];
    return m_Records[handle.frameStamp & 1];
}

MetalDynamicVBOChunk* MetalDynamicVBO::Record(const DynamicVBOChunkHandle& handle, bool create)
{
    // This id marks a handle without a chunk; growing an array to reach it would ask for over four
    // billion records.
    if (handle.chunkId == 0xFFFFFFFFu)
        return nullptr;
    dynamic_array<MetalDynamicVBOChunk>& records = RecordsOf(handle);
    const size_t index = handle.chunkId;
    if (index >= records.size())
    {
        if (!create)
            return nullptr;
        // At least doubling keeps repeated growth cheap: from a capacity of 64, id 64 reserves 128
        // and id 200 reserves 201. Growth can move the records, so a pointer returned earlier must
        // not be kept across a creating call.
        records.reserve(std::max(index + 1, records.capacity() * 2));
        records.resize_initialized(index + 1, MetalDynamicVBOChunk());
    }
    return &records[index];
}

void MetalDynamicVBO::NewFrame(uint32_t frameIndex)
{
    DynamicVBO::NewFrame(frameIndex);
    // Clearing releases the platform buffers the records hold.
    m_Records[frameIndex & 1].clear();
    m_Records[2].clear();
}

void* MetalDynamicVBO::Allocate(uint32_t bytes, MetalScratchAllocation& allocation, uint32_t alignment)
{
    // Blanked before the request and again on failure, so a failed chunk never keeps an old or
    // half-written placement.
    allocation = MetalScratchAllocation();
    if (m_Scratch.Allocate(bytes, &allocation, alignment) == nullptr)
    {
        allocation = MetalScratchAllocation();
        return nullptr;
    }
    return allocation.contents + allocation.offset;
}

void* MetalDynamicVBO::AllocateVertexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle)
{
    MetalDynamicVBOChunk* record = Record(handle, true);
    if (record == nullptr)
        return nullptr;
    // Stride and topology come from the base class's open chunk, which must be filled in by now.
    // The stride is also the alignment, so with 12-byte vertices the offset is a multiple of 12.
    record->vertexStride = m_LastChunk.vertexStride;
    record->topology = m_LastChunk.topology;
    return Allocate(bytes, record->vertexAllocation, record->vertexStride);
}

void* MetalDynamicVBO::AllocateIndexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle)
{
    MetalDynamicVBOChunk* record = Record(handle, true);
    if (record == nullptr)
        return nullptr;
    // Set before the memory is requested, so it can be 1 with no index memory behind it;
    // DrawChunkRanges therefore tests the buffer too.
    record->hasIndices = 1;
    record->indexStride = m_LastChunk.indexStride;
    record->topology = m_LastChunk.topology;
    // Aligned to the vertex stride too: one rule for both kinds of memory.
    return Allocate(bytes, record->indexAllocation, record->vertexStride);
}

void MetalDynamicVBO::CommitChunk(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    // A handle whose record a new frame has cleared is ignored, not recreated.
    MetalDynamicVBOChunk* record = Record(handle, false);
    if (record == nullptr)
        return;
    record->vertexCount = vertexCount;
    record->indexCount = indexCount;
    record->vertexOffset = record->vertexAllocation.offset;
    record->indexOffset = record->indexAllocation.offset;
}

void MetalDynamicVBO::DrawChunkRanges(const DynamicVBOChunkHandle& handle, VertexDeclaration* declaration,
                                      const GfxDrawRange* ranges, int32_t rangeCount, uint32_t vertexStride,
                                      uint32_t lastArgument)
{
    MetalDynamicVBOChunk* record = Record(handle, false);
    if (record == nullptr || gGfxDeviceMetal == nullptr)
        return;
    const GfxBufferDesc desc{record->vertexAllocation.size, 1, 1, 0, 0, 0, 0};
    BufferMetal vertices(gGfxDeviceMetal->GetMetalDevice(), desc, nullptr, true);
    BufferMetal indices(gGfxDeviceMetal->GetMetalDevice(), desc, nullptr, true);
    // The wrapper takes over the scratch placement, so no vertex data is copied.
    if (record->vertexAllocation.buffer)
        vertices.Storage() = record->vertexAllocation;
    if (record->hasIndices != 0 && record->indexAllocation.buffer)
        indices.Storage() = record->indexAllocation;
    GfxVertexStream streams[2] = {{record->vertexAllocation.buffer ? &vertices : nullptr, vertexStride, 0}, {}};
    // Channels the chunk lacks are declared in stream 1, read from the one-vertex default buffer.
    int32_t streamCount = 1;
    if (UsesDefaultStream(declaration))
    {
        uint32_t defaultStride = 0;
        streams[1].buffer = gGfxDeviceMetal->GetDefaultVertexBuffer(0, 1, defaultStride);
        streams[1].stride = defaultStride;
        streamCount = 2;
    }
    // The wrappers are locals, so their addresses are good only until this function returns.
    // Without index memory the index buffer is passed as null.
    gGfxDeviceMetal->DrawBuffers(indices.Storage().buffer ? &indices : nullptr, lastArgument, streams, streamCount,
                                 ranges, rangeCount, declaration);
}
