#pragma once
// The dynamic vertex buffer of the Metal device, as far as this device goes so far: chunk memory
// comes from the shared scratch buffer; drawing a chunk waits for the draw submission.
#include "Runtime/GfxDevice/DynamicVBO.h"

class MetalScratchBuffer;

class DynamicVBOMetal : public DynamicVBO
{
  public:
    explicit DynamicVBOMetal(MetalScratchBuffer& scratch) : m_Scratch(scratch) {}

    void* AllocateVertexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle) override;
    void* AllocateIndexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle) override;
    void DrawChunkRanges(const DynamicVBOChunkHandle&, VertexDeclaration*, const GfxDrawRange*, int32_t, uint32_t,
                         uint32_t) override
    {
    }
    void CommitChunk(const DynamicVBOChunkHandle&, uint32_t, uint32_t) override {}

  private:
    MetalScratchBuffer& m_Scratch;
};
