#pragma once
// A render pass. Opening it applies the load actions of its descriptor to the attachments'
// memory (a clear writes the clear value into every sample of the attached level, slice and
// plane); ending it applies the store actions (a multisample resolve writes the average of the
// samples into the resolve texture). Store actions left unknown must be chosen before the end.
// State calls are recorded; draws are recorded and counted, not rasterised. A draw needs a
// pipeline state, as on the platform.
#include "Platform/Metal/MTLCommandEncoder.h"
#include "Platform/Metal/MTLRenderPassDescriptor.h"

class MTLBuffer;
class MTLDepthStencilState;
class MTLRenderPipelineState;
class MTLSamplerState;

enum MTLCullMode : uint32_t
{
    MTLCullModeNone = 0,
    MTLCullModeFront = 1,
    MTLCullModeBack = 2,
};
enum MTLWinding : uint32_t
{
    MTLWindingClockwise = 0,
    MTLWindingCounterClockwise = 1,
};
enum MTLTriangleFillMode : uint32_t
{
    MTLTriangleFillModeFill = 0,
    MTLTriangleFillModeLines = 1,
};
enum MTLDepthClipMode : uint32_t
{
    MTLDepthClipModeClip = 0,
    MTLDepthClipModeClamp = 1,
};
enum MTLPrimitiveType : uint32_t
{
    MTLPrimitiveTypePoint = 0,
    MTLPrimitiveTypeLine = 1,
    MTLPrimitiveTypeLineStrip = 2,
    MTLPrimitiveTypeTriangle = 3,
    MTLPrimitiveTypeTriangleStrip = 4,
};

struct MTLViewport
{
    double originX, originY, width, height, znear, zfar;
};
struct MTLScissorRect
{
    uint64_t x, y, width, height;
};

class MTLRenderCommandEncoder : public MTLCommandEncoder
{
  public:
    MTLRenderCommandEncoder(MTLCommandBuffer* commandBuffer, const MTLRenderPassDescriptor& descriptor);

    // The pass as it stands (store actions change through the set...StoreAction calls).
    const MTLRenderPassDescriptor& PassDescriptor() const { return *m_Pass; }
    int32_t DrawCount() const { return m_DrawCount; }
    MTLRenderPipelineState* CurrentPipelineState() const { return m_PipelineState.get(); }

    void setViewport(const MTLViewport& viewport);
    void setScissorRect(const MTLScissorRect& rect);
    void setDepthStencilState(MTLDepthStencilState* state);
    void setStencilReferenceValue(uint32_t value);
    void setCullMode(MTLCullMode mode);
    void setFrontFacingWinding(MTLWinding winding);
    void setDepthBias(float depthBias, float slopeScale, float clamp);
    // Optional on older systems (see MetalRespondsToSelector).
    void setDepthClipMode(MTLDepthClipMode mode);
    void setTriangleFillMode(MTLTriangleFillMode mode);
    void setVertexTexture(MTLTexture* texture, uint64_t index);
    void setFragmentTexture(MTLTexture* texture, uint64_t index);
    void setVertexSamplerState(MTLSamplerState* sampler, uint64_t index);
    void setFragmentSamplerState(MTLSamplerState* sampler, uint64_t index);
    void setVertexBuffer(MTLBuffer* buffer, uint64_t offset, uint64_t index);
    void setFragmentBuffer(MTLBuffer* buffer, uint64_t offset, uint64_t index);
    void setVertexBufferOffset(uint64_t offset, uint64_t index);
    void setFragmentBufferOffset(uint64_t offset, uint64_t index);
    void setRenderPipelineState(MTLRenderPipelineState* state);
    void setTessellationFactorBuffer(MTLBuffer* buffer, uint64_t offset, uint64_t instanceStride);
    void setTessellationFactorScale(float scale);
    void setColorStoreAction(MTLStoreAction action, uint64_t index);
    void setDepthStoreAction(MTLStoreAction action);
    void setStencilStoreAction(MTLStoreAction action);
    void drawPrimitives(MTLPrimitiveType type, uint64_t vertexStart, uint64_t vertexCount, uint64_t instanceCount = 1);
    void drawIndexedPrimitives(MTLPrimitiveType type, uint64_t indexCount, uint32_t indexType, MTLBuffer* indexBuffer,
                               uint64_t indexBufferOffset, uint64_t instanceCount = 1);
    void drawPrimitivesIndirect(MTLPrimitiveType type, MTLBuffer* indirectBuffer, uint64_t indirectBufferOffset);
    void drawIndexedPrimitivesIndirect(MTLPrimitiveType type, uint32_t indexType, MTLBuffer* indexBuffer,
                                       uint64_t indexBufferOffset, MTLBuffer* indirectBuffer,
                                       uint64_t indirectBufferOffset);
    void drawPatches(uint64_t controlPoints, uint64_t patchStart, uint64_t patchCount, MTLBuffer* patchIndexBuffer,
                     uint64_t patchIndexBufferOffset, uint64_t instanceCount, uint64_t baseInstance);

  private:
    void OnEndEncoding() override;

    // False (with a validation error) when no pipeline state is set.
    bool CheckDrawable(const char* selector);

    MetalRef<MTLRenderPassDescriptor> m_Pass;
    MetalRef<MTLRenderPipelineState> m_PipelineState;
    // Textures the pass reads stay alive as long as the encoder, as the command buffer keeps them.
    std::vector<MetalRef<MTLTexture>> m_BoundTextures;
    int32_t m_DrawCount = 0;
};

// The pass-level encoder of a parallel render pass: the pass's load and store actions and its
// store-action choices, as a render encoder has them.
class MTLParallelRenderCommandEncoder : public MTLRenderCommandEncoder
{
  public:
    using MTLRenderCommandEncoder::MTLRenderCommandEncoder;
};

// Writes `value` (four floats; depth and stencil take the first) into every sample of one
// level, slice and plane of a texture. False when the format has no conversion.
bool MetalFillTexturePlane(MTLTexture& texture, uint64_t level, uint64_t slice, uint64_t plane, const float value[4]);
// Averages the samples of a plane of `source` into one plane of the single-sample `destination`.
void MetalResolveTexturePlane(const MTLTexture& source, uint64_t level, uint64_t slice, uint64_t plane,
                              MTLTexture& destination, uint64_t destinationLevel, uint64_t destinationSlice,
                              uint64_t destinationPlane);
