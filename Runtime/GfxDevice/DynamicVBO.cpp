/*
 * Runs the acquire, write, release and draw sequence of a chunk on top of the memory calls a
 * device implementation supplies. Acquire stamps the handle and fills the chunk's record, release
 * replaces the maximum counts with the written ones and commits, and draw turns chunk-relative
 * ranges into buffer-relative ones from that record. Where quads need converting, the caller
 * writes its indices to scratch memory and release emits triangles, so later draws see an ordinary
 * indexed triangle chunk.
 */
#include "Runtime/GfxDevice/DynamicVBO.h"

#include "Runtime/Allocator/FreeTempMemory.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>

namespace
{
std::atomic<uint32_t> g_DynamicVBOFrameIndex{0};
constexpr uint32_t kNoChunk = 0xFFFFFFFFu;
} // namespace

DynamicVBOChunk& DynamicVBO::RecordFor(const DynamicVBOChunkHandle& handle, bool create)
{
    // Without a record from the implementation, all handles share m_LastChunk, so a second acquire
    // overwrites what the first chunk's release and draw would read.
    DynamicVBOChunk* record = GetChunkRecord(handle, create);
    return record != nullptr ? *record : m_LastChunk;
}

bool DynamicVBO::ConvertsQuads(const DynamicVBOChunk& chunk) const
{
    return chunk.topology == kPrimitiveQuads && !GetGraphicsCaps().supportsQuadTopology;
}

bool DynamicVBO::AcquireChunk(uint32_t vertexStride, uint32_t maxVertices, uint32_t indexStride, uint32_t maxIndices,
                              int32_t topology, DynamicVBOChunkHandle* handle)
{
    // A handle already acquired this frame keeps its id and reuses its record; an unset or older
    // one takes a fresh id, because ids repeat from frame to frame.
    if (handle->chunkId == kNoChunk || (handle->frameStamp & 0x7FFFFFFFu) != m_FrameIndex)
    {
        handle->chunkId = m_NextChunkId.fetch_add(1, std::memory_order_relaxed);
        handle->frameStamp = m_FrameIndex & 0x7FFFFFFFu;
        handle->vbPtr = nullptr;
        handle->ibPtr = nullptr;
    }
    DynamicVBOChunk& chunk = RecordFor(*handle, true);
    chunk.hasIndices = maxIndices != 0 ? 1 : 0;
    chunk.vertexStride = vertexStride;
    chunk.indexStride = indexStride;
    chunk.vertexCount = maxVertices;
    chunk.indexCount = maxIndices;
    chunk.topology = topology;

    bool ok = true;
    bool deviceIndices = indexStride * maxIndices != 0;
    if (ConvertsQuads(chunk))
    {
        // The scratch array and the emitted triangles are 16-bit, so another index size cannot be
        // converted.
        ok = indexStride == 2;
        if (ok)
        {
            // Device index memory waits until release, when the number of quads written is known.
            m_QuadIndices.resize_uninitialized(maxIndices);
            handle->ibPtr = m_QuadIndices.data();
        }
        deviceIndices = false;
    }
    // A request for zero bytes skips the allocation and does not count as a failure.
    if (ok && vertexStride * maxVertices != 0)
        ok = (handle->vbPtr = AllocateVertexMemory(vertexStride * maxVertices, *handle)) != nullptr;
    if (ok && deviceIndices)
        ok = (handle->ibPtr = AllocateIndexMemory(indexStride * maxIndices, *handle)) != nullptr;
    if (!ok)
    {
        // The empty commit also closes a partly successful acquire, such as one that got vertex
        // memory but no index memory.
        CommitChunk(*handle, 0, 0);
        handle->vbPtr = nullptr;
        handle->ibPtr = nullptr;
    }
    m_LastAcquireSucceeded = ok;
    return ok;
}

void DynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    if (handle.chunkId == kNoChunk)
        return;
    DynamicVBOChunk& chunk = RecordFor(handle, true);
    chunk.vertexCount = vertexCount;
    chunk.indexCount = indexCount;
    if (ConvertsQuads(chunk))
    {
        // Quads without indices are counted by their vertices, four each; a remainder is dropped,
        // so 10 gives 2 quads.
        const uint32_t n = chunk.hasIndices ? indexCount : vertexCount;
        if (n != 0)
        {
            const uint32_t quads = n / 4;
            if (quads == 0)
                // Nothing of the chunk can be drawn; no scratch pointer outlives the conversion.
                handle.ibPtr = nullptr;
            else
            {
                // Six 16-bit indices per quad make 12 bytes: 2 quads take 24 bytes and yield 12
                // indices.
                auto* out = static_cast<uint16_t*>(AllocateIndexMemory(quads * 12, handle));
                handle.ibPtr = out;
                if (out != nullptr)
                {
                    for (uint32_t q = 0; q < quads; ++q)
                    {
                        uint16_t v[4];
                        for (uint32_t k = 0; k < 4; ++k)
                            v[k] = chunk.hasIndices ? m_QuadIndices[q * 4 + k] : static_cast<uint16_t>(q * 4 + k);
                        // Splits along the diagonal from corner 0 to corner 2, keeping the
                        // winding. Quad 1 without indices has corners 4, 5, 6, 7 and becomes 4, 5,
                        // 6 and 4, 6, 7.
                        const uint16_t triangles[6] = {v[0], v[1], v[2], v[0], v[2], v[3]};
                        std::copy(triangles, triangles + 6, out + q * 6);
                    }
                }
            }
            // The record now describes the triangles, so DrawChunk takes the indexed path even for
            // a chunk acquired without indices.
            chunk.topology = kPrimitiveTriangles;
            chunk.hasIndices = 1;
            chunk.indexStride = 2;
            chunk.indexCount = quads * 6;
        }
        m_QuadIndices.clear_dealloc();
    }
    CommitChunk(handle, chunk.vertexCount, chunk.indexCount);
}

void DynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, VertexDeclaration* declaration,
                           const DynamicVBOChunkRange* ranges, int32_t rangeCount)
{
    if (handle.chunkId == kNoChunk)
        return;
    const DynamicVBOChunk& chunk = RecordFor(handle, false);
    if ((chunk.hasIndices && chunk.indexCount == 0) || chunk.vertexCount == 0)
        return;
    DynamicVBOChunkRange whole{chunk.vertexStride, 0, chunk.vertexCount, chunk.indexStride, 0, chunk.indexCount};
    if (ranges == nullptr || rangeCount <= 0)
    {
        ranges = &whole;
        rangeCount = 1;
    }
    FreeTempMemory drawRangeMemory(static_cast<size_t>(rangeCount) * sizeof(GfxDrawRange));
    GfxDrawRange* drawRanges = drawRangeMemory.As<GfxDrawRange>();
    // The first range's strides go to the device for the whole call, so all ranges passed together
    // must share them.
    const uint32_t vertexStride = ranges[0].vertexStride;
    for (int32_t i = 0; i < rangeCount; ++i)
    {
        const DynamicVBOChunkRange& range = ranges[i];
        GfxDrawRange& out = drawRanges[i];
        out = GfxDrawRange{};
        out.topology = chunk.topology;
        const uint32_t bytes = chunk.vertexByteOffset + range.firstVertexByte;
        // Converts the byte position to a whole vertex, rounding up: chunk offset 96 plus range
        // offset 64 at stride 32 is vertex 5, while byte 100 would give vertex 4.
        const uint32_t firstVertex = vertexStride != 0 ? (bytes + vertexStride - 1) / vertexStride : 0;
        if (chunk.hasIndices)
        {
            out.firstIndexByte = range.firstIndexByte + chunk.indexByteOffset;
            out.indexCount = range.indexCount;
            // Indices count from the start of the range's vertices, and the base vertex shifts
            // them to their place in the buffer.
            out.baseVertex = static_cast<int32_t>(firstVertex);
        }
        else
            out.firstVertex = firstVertex;
        out.vertexCount = range.vertexCount;
    }
    DrawChunkRanges(handle, declaration, drawRanges, rangeCount, vertexStride, ranges[0].indexStride);
}

void DynamicVBO::NewFrame(uint32_t frameIndex)
{
    m_FrameIndex = frameIndex;
    // Restarting the ids is sound only together with the new frame index, which makes handles
    // stamped in the previous frame count as stale.
    m_NextChunkId.store(0, std::memory_order_relaxed);
}

uint32_t NextDynamicVBOFrameIndex() { return g_DynamicVBOFrameIndex.fetch_add(1); }
