#include "Runtime/GfxDevice/DynamicVBO.h"

#include <atomic>

namespace
{
std::atomic<uint32_t> g_DynamicVBOFrameIndex{0};
} // namespace

bool DynamicVBO::AcquireChunk(uint32_t vertexStride, uint32_t maxVertices, uint32_t indexStride, uint32_t maxIndices,
                              int32_t topology, DynamicVBOChunkHandle* handle)
{
    *handle = DynamicVBOChunkHandle();
    handle->chunkId = m_NextChunkId++;
    handle->frameStamp = m_FrameIndex & 0x7FFFFFFFu;
    m_LastChunk = ChunkShape{vertexStride, indexStride, maxVertices, maxIndices, topology};
    m_LastAcquireSucceeded = false;
    if (maxVertices != 0 && (handle->vbPtr = AllocateVertexMemory(vertexStride * maxVertices, *handle)) == nullptr)
    {
        *handle = DynamicVBOChunkHandle();
        return false;
    }
    if (maxIndices != 0 && (handle->ibPtr = AllocateIndexMemory(indexStride * maxIndices, *handle)) == nullptr)
    {
        *handle = DynamicVBOChunkHandle();
        return false;
    }
    m_LastAcquireSucceeded = true;
    return true;
}

void DynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    if (handle.chunkId == 0xFFFFFFFFu)
        return;
    m_LastChunk.vertexCount = vertexCount;
    m_LastChunk.indexCount = indexCount;
    CommitChunk(handle, vertexCount, indexCount);
}

void DynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, VertexDeclaration* declaration,
                           const GfxDrawRange* ranges, int32_t rangeCount)
{
    if (handle.chunkId == 0xFFFFFFFFu)
        return;
    GfxDrawRange whole{};
    if (ranges == nullptr)
    {
        whole.topology = m_LastChunk.topology;
        whole.indexCount = m_LastChunk.indexCount;
        whole.vertexCount = m_LastChunk.vertexCount;
        ranges = &whole;
        rangeCount = 1;
    }
    DrawChunkRanges(handle, declaration, ranges, rangeCount, m_LastChunk.vertexStride, m_LastChunk.indexStride);
}

uint32_t NextDynamicVBOFrameIndex() { return g_DynamicVBOFrameIndex.fetch_add(1); }
