#pragma once
// The dynamic vertex buffer the threaded client hands to renderers. A request hands out staging
// memory on the main thread; the release ships the bytes written to the render thread, whose
// worker copies them into a chunk of the real device's dynamic vertex buffer; a draw ships the
// request to draw that chunk. While the main thread owns the real device, all three go straight
// to the real device's dynamic vertex buffer. Request, release and draw come in this order, one
// chunk at a time, on the client's thread (the main thread, or a job client's render job).
#include "Platform/System/PlatformThreadIdentity.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

class GfxDeviceClient;

class ThreadedDynamicVBO : public DynamicVBO
{
  public:
    // A job client's buffer takes its chunk numbers and frame from its parent's buffer, so every
    // chunk the render thread meets in a frame has a number of its own.
    explicit ThreadedDynamicVBO(GfxDeviceClient& client, ThreadedDynamicVBO* numberSource = nullptr);
    ~ThreadedDynamicVBO() override;

    bool AcquireChunk(uint32_t vertexStride, uint32_t maxVertices, uint32_t indexStride, uint32_t maxIndices,
                      int32_t topology, DynamicVBOChunkHandle* handle) override;
    void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override;
    void DrawChunk(const DynamicVBOChunkHandle& handle, VertexDeclaration* declaration,
                   const DynamicVBOChunkRange* ranges, int32_t rangeCount) override;
    void* AllocateVertexMemory(uint32_t, DynamicVBOChunkHandle&) override { return nullptr; }
    void* AllocateIndexMemory(uint32_t, DynamicVBOChunkHandle&) override { return nullptr; }
    void DrawChunkRanges(const DynamicVBOChunkHandle&, VertexDeclaration*, const GfxDrawRange*, int32_t, uint32_t,
                         uint32_t) override
    {
    }
    void CommitChunk(const DynamicVBOChunkHandle&, uint32_t, uint32_t) override {}
    void NewFrame(uint32_t frameIndex) override;

    // The next chunk handle: chunk index and current frame, no memory.
    DynamicVBOChunkHandle TakeChunkHandle();
    Platform::ThreadId GetOwnerThread() const { return m_OwnerThread; }

  private:
    void FreeStaging();

    GfxDeviceClient& m_Client;
    ThreadedDynamicVBO* m_NumberSource;
    dynamic_array<uint8_t> m_VertexStaging;
    dynamic_array<uint8_t> m_IndexStaging;
    uint32_t m_ReleasedVertexCount = 0;
    uint32_t m_ReleasedIndexCount = 0;
    uint32_t m_VertexStride = 0;
    uint32_t m_IndexStride = 0;
    uint32_t m_RenderMode = 0;
    bool m_ChunkValid = false;
    Platform::ThreadId m_OwnerThread;
    // A job client's: the chunk numbers it took this frame. Any other chunk it draws is its
    // parent's, which an unthreaded parent took straight from the real buffer.
    dynamic_array<uint32_t> m_TakenChunkIds;
};
