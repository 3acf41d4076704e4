#pragma once
// Per-frame vertex and index memory for geometry made every frame. A caller acquires a chunk for
// at most so many vertices and indices, writes through the handle's pointers, releases it with
// the counts written and draws it. The device implementations supply the memory.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class VertexDeclaration;

struct DynamicVBOChunkHandle
{
    void* vbPtr = nullptr;
    void* ibPtr = nullptr;
    uint32_t chunkId = 0xFFFFFFFFu; // none
    uint32_t frameStamp = 0;
};

class DynamicVBO
{
  public:
    DynamicVBO() = default;
    virtual ~DynamicVBO() = default;
    DynamicVBO(const DynamicVBO&) = delete;
    DynamicVBO& operator=(const DynamicVBO&) = delete;

    // False when there is no room; the handle then names no chunk.
    virtual bool AcquireChunk(uint32_t vertexStride, uint32_t maxVertices, uint32_t indexStride, uint32_t maxIndices,
                              int32_t topology, DynamicVBOChunkHandle* handle);
    virtual void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount);
    // Null ranges draw the whole chunk as released.
    virtual void DrawChunk(const DynamicVBOChunkHandle& handle, VertexDeclaration* declaration,
                           const GfxDrawRange* ranges, int32_t rangeCount);
    virtual void NewFrame(uint32_t frameIndex) { m_FrameIndex = frameIndex; }
    virtual void* GetChunkRecord(const DynamicVBOChunkHandle& handle, bool create) { return nullptr; }
    virtual void* AllocateVertexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle) = 0;
    virtual void* AllocateIndexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle) = 0;
    virtual void DrawChunkRanges(const DynamicVBOChunkHandle& handle, VertexDeclaration* declaration,
                                 const GfxDrawRange* ranges, int32_t rangeCount, uint32_t vertexStride,
                                 uint32_t indexStride) = 0;
    virtual void CommitChunk(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) = 0;

    // AcquireChunk with 16-bit indices.
    bool GetChunk(uint32_t vertexStride, uint32_t maxVertices, uint32_t maxIndices, int32_t topology,
                  DynamicVBOChunkHandle* handle)
    {
        return AcquireChunk(vertexStride, maxVertices, 2, maxIndices, topology, handle);
    }
    bool IsHandleValid(const DynamicVBOChunkHandle& handle) const
    {
        return handle.chunkId != 0xFFFFFFFFu && (handle.frameStamp & 0x7FFFFFFFu) == m_FrameIndex;
    }
    uint32_t GetFrameIndex() const { return m_FrameIndex; }

  protected:
    // What the open chunks were acquired with, kept per handle by the base protocol.
    struct ChunkShape
    {
        uint32_t vertexStride = 0;
        uint32_t indexStride = 0;
        uint32_t vertexCount = 0;
        uint32_t indexCount = 0;
        int32_t topology = 0;
    };
    ChunkShape m_LastChunk;
    uint32_t m_FrameIndex = 0;
    uint32_t m_NextChunkId = 0;
    bool m_LastAcquireSucceeded = false;
};

// The dynamic-buffer frame index of the main thread: returns the current index and advances it.
uint32_t NextDynamicVBOFrameIndex();
