#pragma once
// Compute work: bindings and dispatches are recorded and dispatches counted; no kernel runs.
#include "Platform/Metal/MTLCommandEncoder.h"
#include "Platform/Metal/MTLTexture.h"

class MTLBuffer;
class MTLSamplerState;

class MTLComputeCommandEncoder : public MTLCommandEncoder
{
  public:
    using MTLCommandEncoder::MTLCommandEncoder;

    int32_t DispatchCount() const { return m_DispatchCount; }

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
    void dispatchThreadgroups(MTLSize groups, MTLSize threadsPerGroup)
    {
        if (Record("dispatchThreadgroups:threadsPerThreadgroup:",
                   {static_cast<int64_t>(groups.width), static_cast<int64_t>(groups.height),
                    static_cast<int64_t>(groups.depth), static_cast<int64_t>(threadsPerGroup.width)}))
            ++m_DispatchCount;
    }

  private:
    int32_t m_DispatchCount = 0;
};
