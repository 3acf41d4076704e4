#pragma once
// The dynamic vertex buffer over plain device buffers (the OpenGL ES device's). Mode 1 gives every
// allocation the next buffer of its list at offset 0, sized exactly; mode 2 carves chunks out of
// power-of-two buffers of at least the minimum size, reused from the first one each frame, so a
// frame allocates nothing once its buffers exist. Chunk records are kept per frame parity (main-
// thread stamps) and for render-thread stamps (bit 31). The thread that owns the device uses it.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

class GfxDevice;

class GenericDynamicVBO : public DynamicVBO
{
  public:
    GenericDynamicVBO(GfxDevice& device, int32_t bufferMode, uint32_t minVertexBufferSize, uint32_t minIndexBufferSize);
    ~GenericDynamicVBO() override;

    void NewFrame(uint32_t frameIndex) override;
    DynamicVBOChunk* GetChunkRecord(const DynamicVBOChunkHandle& handle, bool create) override;
    void* AllocateVertexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle) override;
    void* AllocateIndexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle) override;
    void DrawChunkRanges(const DynamicVBOChunkHandle& handle, VertexDeclaration* declaration,
                         const GfxDrawRange* ranges, int32_t rangeCount, uint32_t vertexStride,
                         uint32_t indexStride) override;
    void CommitChunk(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override;

    int32_t GetBufferMode() const { return m_BufferMode; }
    const dynamic_array<GfxBuffer*>& GetVertexBuffers() const { return m_VertexBuffers; }
    const dynamic_array<GfxBuffer*>& GetIndexBuffers() const { return m_IndexBuffers; }

  private:
    // One of the two buffer lists with its write position.
    struct BufferList
    {
        dynamic_array<GfxBuffer*>& buffers;
        dynamic_array<uint32_t>& sizes;
        uint32_t& offset;
        int32_t& current;
        uint32_t minimum;
        int32_t target;
    };
    void* Allocate(BufferList list, uint32_t bytes, uint32_t stride, GfxBuffer*& chunkBuffer);

    GfxDevice& m_Device;
    int32_t m_BufferMode;
    dynamic_array<GfxBuffer*> m_VertexBuffers{kMemGfxDevice};
    dynamic_array<GfxBuffer*> m_IndexBuffers{kMemGfxDevice};
    dynamic_array<uint32_t> m_VertexBufferSizes{kMemGfxDevice};
    dynamic_array<uint32_t> m_IndexBufferSizes{kMemGfxDevice};
    uint32_t m_VertexOffset = 0;
    uint32_t m_IndexOffset = 0;
    int32_t m_CurrentVertexBuffer = -1;
    int32_t m_CurrentIndexBuffer = -1;
    uint32_t m_MinVertexBufferSize;
    uint32_t m_MinIndexBufferSize;
    // [0] and [1] by the parity of main-thread stamps, [2] for render-thread stamps.
    dynamic_array<DynamicVBOChunk> m_Records[3] = {dynamic_array<DynamicVBOChunk>(kMemRenderer),
                                                   dynamic_array<DynamicVBOChunk>(kMemRenderer),
                                                   dynamic_array<DynamicVBOChunk>(kMemRenderer)};
};
