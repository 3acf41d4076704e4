#pragma once
// Per-frame vertex and index memory for geometry made every frame. A caller acquires a chunk for
// at most so many vertices and indices, writes through the handle's pointers, releases it with
// the counts written and draws it, whole or in sub-ranges. Chunks die at the next NewFrame: ids
// restart at 0 every frame and a handle kept across frames is re-acquired. The base holds the
// chunk protocol and turns quads into triangles for devices without native quads; the device
// implementations supply the memory. One thread uses an object; chunk ids are taken atomically.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <atomic>
#include <cstdint>

class VertexDeclaration;

struct DynamicVBOChunkHandle
{
    void* vbPtr = nullptr;
    void* ibPtr = nullptr;
    uint32_t chunkId = 0xFFFFFFFFu; // none
    uint32_t frameStamp = 0;
};

// What a chunk was acquired with and what was written, one per chunk id and frame.
struct DynamicVBOChunk
{
    uint8_t hasIndices = 0;
    uint32_t vertexStride = 0;
    uint32_t indexStride = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    uint32_t vertexByteOffset = 0;
    uint32_t indexByteOffset = 0;
    int32_t topology = -1;
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
};

// One sub-range of a chunk to draw; bytes are relative to the chunk.
struct DynamicVBOChunkRange
{
    uint32_t vertexStride;
    uint32_t firstVertexByte;
    uint32_t vertexCount;
    uint32_t indexStride;
    uint32_t firstIndexByte;
    uint32_t indexCount;
};

class DynamicVBO
{
  public:
    DynamicVBO() = default;
    virtual ~DynamicVBO() = default;
    DynamicVBO(const DynamicVBO&) = delete;
    DynamicVBO& operator=(const DynamicVBO&) = delete;

    // False when there is no room, or for quads with 32-bit indices on a device without native
    // quads; the chunk is then committed empty and both pointers are null.
    virtual bool AcquireChunk(uint32_t vertexStride, uint32_t maxVertices, uint32_t indexStride, uint32_t maxIndices,
                              int32_t topology, DynamicVBOChunkHandle* handle);
    virtual void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount);
    // Null ranges draw the whole chunk as released; an empty chunk draws nothing.
    virtual void DrawChunk(const DynamicVBOChunkHandle& handle, VertexDeclaration* declaration,
                           const DynamicVBOChunkRange* ranges, int32_t rangeCount);
    virtual void NewFrame(uint32_t frameIndex);
    // The record of the handle's chunk; null when the implementation keeps none, in which case
    // the base keeps the record of the last chunk.
    virtual DynamicVBOChunk* GetChunkRecord(const DynamicVBOChunkHandle& handle, bool create) { return nullptr; }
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
    bool GetLastAcquireSucceeded() const { return m_LastAcquireSucceeded; }

  protected:
    DynamicVBOChunk& RecordFor(const DynamicVBOChunkHandle& handle, bool create);
    bool ConvertsQuads(const DynamicVBOChunk& chunk) const;

    DynamicVBOChunk m_LastChunk;
    uint32_t m_FrameIndex = 0;
    std::atomic<uint32_t> m_NextChunkId{0};
    bool m_LastAcquireSucceeded = false;
    // The indices of a quad chunk until its release writes their triangle form.
    dynamic_array<uint16_t> m_QuadIndices{kMemGfxDevice};
};

// Starts a dynamic-buffer frame on the main thread: returns the current frame index and advances it.
uint32_t NextDynamicVBOFrameIndex();
