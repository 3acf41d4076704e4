/*
 * Turns each compute call into a record in the base class, with integers in selector order and
 * objects as addresses. The pipeline state is the one binding also held by reference, because the
 * dispatch methods check it before they record.
 */
#pragma once
// Compute work: bindings and dispatches are recorded and dispatches counted; no kernel runs. A
// dispatch needs a pipeline state.
#include "Platform/Metal/MTLCommandEncoder.h"
#include "Platform/Metal/MTLPipelineState.h"
#include "Platform/Metal/MTLTexture.h"

// Pointers to these are only passed on as addresses, so the full types are not needed here.
class MTLBuffer;
class MTLSamplerState;

class MTLComputeCommandEncoder : public MTLCommandEncoder
{
  public:
    using MTLCommandEncoder::MTLCommandEncoder;

    // Counts accepted dispatches of both kinds over the encoder's whole life; changing the
    // pipeline state does not reset it.
    int32_t DispatchCount() const { return m_DispatchCount; }

    // Takes no reference to the texture: the record has just its address, which is good for
    // comparison but does not keep the object alive.
    void setTexture(MTLTexture* texture, uint64_t index)
    {
        Record("setTexture:atIndex:", {static_cast<int64_t>(index)}, {texture});
    }
    void setSamplerState(MTLSamplerState* sampler, uint64_t index)
    {
        Record("setSamplerState:atIndex:", {static_cast<int64_t>(index)}, {sampler});
    }
    void setBuffer(MTLBuffer* buffer, uint64_t offset, uint64_t index)
    {
        Record("setBuffer:offset:atIndex:", {static_cast<int64_t>(offset), static_cast<int64_t>(index)}, {buffer});
    }
    void setComputePipelineState(MTLComputePipelineState* state)
    {
        // The state changes only if the call was recorded, so a call after endEncoding leaves the
        // previous one current. A null state is recorded too and makes later dispatches fail their
        // check.
        if (Record("setComputePipelineState:", {}, {state}))
            m_PipelineState = MetalRef<MTLComputePipelineState>(state);
    }
    // The bytes are kept with the call, one argument per 32-bit word.
    void setBytes(const void* bytes, uint64_t length, uint64_t index);
    void setStageInRegion(MTLRegion region)
    {
        // Six arguments, origin before size: a region at (0, 0, 0) of 8 by 4 by 1 is stored as 0,
        // 0, 0, 8, 4, 1.
        Record("setStageInRegion:",
               {static_cast<int64_t>(region.origin.x), static_cast<int64_t>(region.origin.y),
                static_cast<int64_t>(region.origin.z), static_cast<int64_t>(region.size.width),
                static_cast<int64_t>(region.size.height), static_cast<int64_t>(region.size.depth)});
    }
    void dispatchThreadgroups(MTLSize groups, MTLSize threadsPerGroup);
    void dispatchThreadgroupsWithIndirectBuffer(MTLBuffer* indirectBuffer, uint64_t indirectBufferOffset,
                                                MTLSize threadsPerGroup);
    MTLComputePipelineState* CurrentPipelineState() const { return m_PipelineState.get(); }

  private:
    bool CheckDispatchable(const char* selector);

    MetalRef<MTLComputePipelineState> m_PipelineState;
    int32_t m_DispatchCount = 0;
};
