#pragma once
// The dynamic vertex buffer of the Metal device: chunk memory comes from the shared scratch
// buffer, one record per chunk keeps where it was placed. Records of main-thread handles sit in
// two arrays chosen by the frame stamp's parity, those of device-thread handles (stamp top bit
// set) in a third; a new frame empties its parity's array and the device-thread one. Drawing a
// chunk wraps its memory in transient buffers and draws them through the device.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

#include <type_traits>

struct MetalDynamicVBOChunk
{
    // The allocations' buffer references are single pointers: moving their bytes moves them.
    using is_trivially_relocatable = std::true_type;

    uint8_t hasIndices = 0;
    uint32_t vertexStride = 0;
    uint32_t indexStride = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    uint32_t vertexOffset = 0;
    uint32_t indexOffset = 0;
    int32_t topology = -1;
    MetalScratchAllocation vertexAllocation;
    MetalScratchAllocation indexAllocation;
};

class MetalDynamicVBO : public DynamicVBO
{
  public:
    explicit MetalDynamicVBO(MetalScratchBuffer& scratch);

    void NewFrame(uint32_t frameIndex) override;
    // With `create`, an index at or past the array's end grows it to index + 1 with blank records.
    // The base protocol keeps its own record of the open chunk (GetChunkRecord is not overridden):
    // these records hold the scratch allocations.
    MetalDynamicVBOChunk* Record(const DynamicVBOChunkHandle& handle, bool create);
    void* AllocateVertexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle) override;
    void* AllocateIndexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle) override;
    // Draws the chunk's memory through the device's DrawBuffers, wrapped in transient buffers.
    void DrawChunkRanges(const DynamicVBOChunkHandle& handle, VertexDeclaration* declaration,
                         const GfxDrawRange* ranges, int32_t rangeCount, uint32_t vertexStride,
                         uint32_t lastArgument) override;
    // Keeps the counts and where the memory lies in its platform buffers.
    void CommitChunk(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override;

    const dynamic_array<MetalDynamicVBOChunk>& GetRecords(int32_t array) const { return m_Records[array]; }

  private:
    dynamic_array<MetalDynamicVBOChunk>& RecordsOf(const DynamicVBOChunkHandle& handle);
    void* Allocate(uint32_t bytes, MetalScratchAllocation& allocation, uint32_t alignment);

    MetalScratchBuffer& m_Scratch;
    dynamic_array<MetalDynamicVBOChunk> m_Records[3] = {dynamic_array<MetalDynamicVBOChunk>(kMemRenderer),
                                                        dynamic_array<MetalDynamicVBOChunk>(kMemRenderer),
                                                        dynamic_array<MetalDynamicVBOChunk>(kMemRenderer)};
};
