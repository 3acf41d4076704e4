/*
 * Carries out the memory effects of a render pass and logs its calls. The constructor copies the
 * descriptor's attachments into the encoder's own m_Pass and runs clears at once; OnEndEncoding
 * later reads the same m_Pass to run resolves, so a store action set in between takes effect.
 * State setters and draws go through Record, whose bool result decides whether the encoder also
 * updates its own state, such as the bound pipeline, the retained textures or the draw count.
 * Draws need a pipeline state set beforehand. The two free functions at the top do the actual
 * texel work and know nothing of the encoder.
 */
#include "Platform/Metal/MTLRenderCommandEncoder.h"

#include "Platform/Metal/MTLDevice.h"
#include "Platform/Metal/MTLPipelineState.h"
#include "Runtime/Math/Truncation/SaturatingTruncate.h"

#include <cstring>

// Encodes the value once into a single texel, then stamps that texel over the image of each
// sample. A false return from a missing sample image can come after earlier samples were already
// filled.
bool MetalFillTexturePlane(MTLTexture& texture, uint64_t level, uint64_t slice, uint64_t plane, const float value[4])
{
    const uint32_t texelBytes = MTLPixelFormatGetLayout(texture.pixelFormat()).bytesPerBlock;
    // Holds one encoded texel, so texelBytes may not exceed 16 for any format that
    // MTLPixelFormatEncode accepts.
    uint8_t texel[16];
    // Block-compressed formats have blocks wider than one texel, so one encoded texel could not be
    // repeated across them. The width test comes first, and a format without an encoder fails in
    // the second half before any memory is touched.
    if (MTLPixelFormatGetLayout(texture.pixelFormat()).blockWidth != 1 ||
        !MTLPixelFormatEncode(texture.pixelFormat(), value, texel))
        return false;
    const uint64_t bytes = texture.SampleImageBytes(level);
    for (uint64_t sample = 0; sample < texture.sampleCount(); ++sample)
    {
        uint8_t* image = texture.SampleImage(level, slice, plane, sample);
        if (image == nullptr)
            return false;
        // Treats the image as tightly packed texels, with no row padding. A 2x2 RGBA8 level has 16
        // bytes, giving offsets 0, 4, 8 and 12; the bound stops before a texel that would cross
        // the end.
        for (uint64_t offset = 0; offset + texelBytes <= bytes; offset += texelBytes)
            std::memcpy(image + offset, texel, texelBytes);
    }
    return true;
}

// Works texel by texel: it decodes the samples at one offset, averages them and encodes the mean
// in the source's format. The destination is written with that same format and offset, so both
// planes must be laid out alike.
void MetalResolveTexturePlane(const MTLTexture& source, uint64_t level, uint64_t slice, uint64_t plane,
                              MTLTexture& destination, uint64_t destinationLevel, uint64_t destinationSlice,
                              uint64_t destinationPlane)
{
    uint8_t* target = destination.SampleImage(destinationLevel, destinationSlice, destinationPlane, 0);
    const uint64_t bytes = source.SampleImageBytes(level);
    // Equal byte sizes are what let one offset address both planes in the loop below. On a
    // mismatch or a missing image the target keeps its old contents and a validation error is
    // reported.
    if (target == nullptr || source.SampleImage(level, slice, plane, 0) == nullptr ||
        destination.SampleImageBytes(destinationLevel) != bytes)
    {
        MetalReportValidationError("resolve: the resolve texture does not match the attachment");
        return;
    }
    const MTLPixelFormat format = source.pixelFormat();
    const uint32_t texelBytes = MTLPixelFormatGetLayout(format).bytesPerBlock;
    const uint64_t samples = source.sampleCount();
    for (uint64_t offset = 0; offset + texelBytes <= bytes; offset += texelBytes)
    {
        float sum[4] = {0, 0, 0, 0};
        float value[4];
        bool decoded = true;
        // Stops at the first sample that fails to decode; the partial sum is then dropped in
        // favour of the byte loop further down.
        for (uint64_t sample = 0; sample < samples && decoded; ++sample)
        {
            decoded = MTLPixelFormatDecode(format, source.SampleImage(level, slice, plane, sample) + offset, value);
            for (int32_t c = 0; c < 4; ++c)
                sum[c] += value[c];
        }
        if (decoded)
        {
            // The average is taken on decoded channel values, not on stored bytes. Red samples of
            // 0, 0, 1 and 1 sum to 2, and 2 / 4 gives 0.5, which RGBA8 stores as 128.
            for (float& channel : sum)
                channel /= static_cast<float>(samples);
            MTLPixelFormatEncode(format, sum, target + offset);
            continue;
        }
        // Formats without a conversion resolve byte by byte.
        for (uint32_t b = 0; b < texelBytes; ++b)
        {
            uint32_t total = 0;
            for (uint64_t sample = 0; sample < samples; ++sample)
                total += source.SampleImage(level, slice, plane, sample)[offset + b];
            // Adding half the sample count rounds to nearest instead of down. Bytes 1, 2, 2 and 2
            // total 7, and (7 + 2) / 4 gives 2, where 7 / 4 would give 1.
            target[offset + b] = static_cast<uint8_t>((total + samples / 2) / samples);
        }
    }
}

namespace
{
// An attachment without a texture is an unused slot and is skipped. Load and DontCare both leave
// the memory as it stands, so a clear is the one load action with work to do.
void ApplyLoadAction(const MTLRenderPassAttachmentDescriptor& attachment, const float clear[4])
{
    if (!attachment.texture || attachment.loadAction != MTLLoadActionClear)
        return;
    if (!MetalFillTexturePlane(*attachment.texture, attachment.level, attachment.slice, attachment.depthPlane, clear))
        MetalReportValidationError("clear load action on an attachment that cannot be cleared");
}

// Runs at the end of the pass. The caller's `which` names the attachment in the error text, since
// the same code serves colour, depth and stencil.
void ApplyStoreAction(const MTLRenderPassAttachmentDescriptor& attachment, const char* which)
{
    if (!attachment.texture)
        return;
    switch (attachment.storeAction)
    {
    case MTLStoreActionUnknown:
        MetalReportValidationError(std::string(which) + " store action was never chosen");
        return;
    case MTLStoreActionMultisampleResolve:
    // Both resolve actions share one path because the multisample texels are never discarded here;
    // storing them as well takes no extra step.
    case MTLStoreActionStoreAndMultisampleResolve:
        if (!attachment.resolveTexture)
        {
            MetalReportValidationError(std::string(which) + " resolves without a resolve texture");
            return;
        }
        // The destination plane is fixed at 0, as the descriptor carries a resolve level and slice
        // but no resolve plane.
        MetalResolveTexturePlane(*attachment.texture, attachment.level, attachment.slice, attachment.depthPlane,
                                 *attachment.resolveTexture, attachment.resolveLevel, attachment.resolveSlice, 0);
        return;
    // Store and DontCare need nothing, because the attachment's memory already holds the result.
    default: return;
    }
}
} // namespace

MTLRenderCommandEncoder::MTLRenderCommandEncoder(MTLCommandBuffer* commandBuffer,
                                                 const MTLRenderPassDescriptor& descriptor)
    : MTLCommandEncoder(commandBuffer), m_Pass(MetalNew<MTLRenderPassDescriptor>())
{
    // Copying the attachments keeps later store-action choices private to this encoder. The caller
    // can open a second pass from the same descriptor and find its store actions unchanged, while
    // the textures themselves are shared through their references.
    m_Pass->colorAttachments = descriptor.colorAttachments;
    m_Pass->depthAttachment = descriptor.depthAttachment;
    m_Pass->stencilAttachment = descriptor.stencilAttachment;
    for (const MTLRenderPassColorAttachmentDescriptor& color : m_Pass->colorAttachments)
    {
        // Channels are passed in red, green, blue, alpha order whatever the pixel format; ordering
        // them in memory is left to the encoding step.
        const float clear[4] = {static_cast<float>(color.clearColor.red), static_cast<float>(color.clearColor.green),
                                static_cast<float>(color.clearColor.blue), static_cast<float>(color.clearColor.alpha)};
        ApplyLoadAction(color, clear);
    }
    // Depth travels in the first of the four floats, and the remaining channels are filler so that
    // one clear helper serves all attachments.
    const float depth[4] = {static_cast<float>(m_Pass->depthAttachment.clearDepth), 0, 0, 0};
    ApplyLoadAction(m_Pass->depthAttachment, depth);
    // The integer stencil value goes through float, which represents whole numbers exactly up to
    // 2^24.
    const float stencil[4] = {static_cast<float>(m_Pass->stencilAttachment.clearStencil), 0, 0, 0};
    ApplyLoadAction(m_Pass->stencilAttachment, stencil);
}

// Reads m_Pass rather than the caller's descriptor, so choices made through the store-action
// setters count. A failing attachment does not stop those after it; with several failures the last
// message kept is that of the last one in this order.
void MTLRenderCommandEncoder::OnEndEncoding()
{
    for (const MTLRenderPassColorAttachmentDescriptor& color : m_Pass->colorAttachments)
        ApplyStoreAction(color, "colour");
    ApplyStoreAction(m_Pass->depthAttachment, "depth");
    ApplyStoreAction(m_Pass->stencilAttachment, "stencil");
}

void MTLRenderCommandEncoder::setViewport(const MTLViewport& viewport)
{
    // The log stores integers, so fractions are lost: 2.75 is recorded as 2 and a zfar of 0.5 as
    // 0. Converting a NaN or an out-of-range double with a plain cast is undefined in C++, hence
    // the saturating conversion.
    Record("setViewport:",
           {SaturatingTruncate<int64_t>(viewport.originX), SaturatingTruncate<int64_t>(viewport.originY),
            SaturatingTruncate<int64_t>(viewport.width), SaturatingTruncate<int64_t>(viewport.height),
            SaturatingTruncate<int64_t>(viewport.znear), SaturatingTruncate<int64_t>(viewport.zfar)});
}

void MTLRenderCommandEncoder::setScissorRect(const MTLScissorRect& rect)
{
    // The explicit casts are needed because brace initialisation rejects an implicit uint64_t to
    // int64_t conversion as narrowing. Arguments of 32 bits, such as the stencil reference and the
    // enums, fit without one.
    Record("setScissorRect:", {static_cast<int64_t>(rect.x), static_cast<int64_t>(rect.y),
                               static_cast<int64_t>(rect.width), static_cast<int64_t>(rect.height)});
}

void MTLRenderCommandEncoder::setDepthStencilState(MTLDepthStencilState* state)
{
    // Numeric arguments go in Record's first list and objects in its second, so a call that takes
    // an object alone passes an empty number list.
    Record("setDepthStencilState:", {}, {state});
}

void MTLRenderCommandEncoder::setStencilReferenceValue(uint32_t value) { Record("setStencilReferenceValue:", {value}); }
void MTLRenderCommandEncoder::setCullMode(MTLCullMode mode) { Record("setCullMode:", {mode}); }
void MTLRenderCommandEncoder::setFrontFacingWinding(MTLWinding winding) { Record("setFrontFacingWinding:", {winding}); }

void MTLRenderCommandEncoder::setDepthBias(float depthBias, float slopeScale, float clamp)
{
    // Uses the same saturating conversion as the viewport, so a bias below 1 in magnitude is
    // recorded as 0.
    Record("setDepthBias:slopeScale:clamp:",
           {SaturatingTruncate<int64_t>(depthBias), SaturatingTruncate<int64_t>(slopeScale),
            SaturatingTruncate<int64_t>(clamp)});
}

void MTLRenderCommandEncoder::setDepthClipMode(MTLDepthClipMode mode)
{
    // The check comes before Record so that a call the configured system lacks leaves an error and
    // no entry in the log.
    if (!MetalRespondsToSelector("MTLRenderCommandEncoder", "setDepthClipMode:"))
    {
        MetalReportValidationError("setDepthClipMode: is not available on this system");
        return;
    }
    Record("setDepthClipMode:", {mode});
}

void MTLRenderCommandEncoder::setTriangleFillMode(MTLTriangleFillMode mode) { Record("setTriangleFillMode:", {mode}); }

void MTLRenderCommandEncoder::setVertexTexture(MTLTexture* texture, uint64_t index)
{
    // A null texture is recorded but not retained. References are appended, not stored by index,
    // so rebinding a slot keeps the earlier texture alive too.
    if (Record("setVertexTexture:atIndex:", {static_cast<int64_t>(index)}, {texture}) && texture != nullptr)
        m_BoundTextures.emplace_back(texture);
}

void MTLRenderCommandEncoder::setFragmentTexture(MTLTexture* texture, uint64_t index)
{
    if (Record("setFragmentTexture:atIndex:", {static_cast<int64_t>(index)}, {texture}) && texture != nullptr)
        m_BoundTextures.emplace_back(texture);
}

void MTLRenderCommandEncoder::setVertexSamplerState(MTLSamplerState* sampler, uint64_t index)
{
    Record("setVertexSamplerState:atIndex:", {static_cast<int64_t>(index)}, {sampler});
}

void MTLRenderCommandEncoder::setFragmentSamplerState(MTLSamplerState* sampler, uint64_t index)
{
    Record("setFragmentSamplerState:atIndex:", {static_cast<int64_t>(index)}, {sampler});
}

void MTLRenderCommandEncoder::setVertexBuffer(MTLBuffer* buffer, uint64_t offset, uint64_t index)
{
    Record("setVertexBuffer:offset:atIndex:", {static_cast<int64_t>(offset), static_cast<int64_t>(index)}, {buffer});
}

void MTLRenderCommandEncoder::setFragmentBuffer(MTLBuffer* buffer, uint64_t offset, uint64_t index)
{
    Record("setFragmentBuffer:offset:atIndex:", {static_cast<int64_t>(offset), static_cast<int64_t>(index)}, {buffer});
}

void MTLRenderCommandEncoder::setVertexBufferOffset(uint64_t offset, uint64_t index)
{
    // Moves the offset without naming a buffer, so the record holds two numbers and no object.
    if (!MetalRespondsToSelector("MTLRenderCommandEncoder", "setVertexBufferOffset:atIndex:"))
    {
        MetalReportValidationError("setVertexBufferOffset:atIndex: is not available on this system");
        return;
    }
    Record("setVertexBufferOffset:atIndex:", {static_cast<int64_t>(offset), static_cast<int64_t>(index)});
}

void MTLRenderCommandEncoder::setColorStoreAction(MTLStoreAction action, uint64_t index)
{
    // Record runs first, and a call it turns down leaves the stored action alone.
    if (!Record("setColorStoreAction:atIndex:", {action, static_cast<int64_t>(index)}))
        return;
    // Guards the fixed-size array. With eight slots, index 7 is the last that changes an
    // attachment; index 8 is recorded and changes none.
    if (index < MTLRenderPassDescriptor::kMaxColorAttachments)
        m_Pass->colorAttachments[index].storeAction = action;
}

void MTLRenderCommandEncoder::setDepthStoreAction(MTLStoreAction action)
{
    // The new action replaces the descriptor's in m_Pass and is acted on when the pass ends.
    if (Record("setDepthStoreAction:", {action}))
        m_Pass->depthAttachment.storeAction = action;
}

void MTLRenderCommandEncoder::setStencilStoreAction(MTLStoreAction action)
{
    if (Record("setStencilStoreAction:", {action}))
        m_Pass->stencilAttachment.storeAction = action;
}

// The draw methods call this on the left of &&, so a draw without a pipeline state is neither
// recorded nor counted. The selector is passed in to make the message name the failing draw.
bool MTLRenderCommandEncoder::CheckDrawable(const char* selector)
{
    if (m_PipelineState)
        return true;
    MetalReportValidationError(std::string(selector) + " without a render pipeline state");
    return false;
}

void MTLRenderCommandEncoder::setFragmentBufferOffset(uint64_t offset, uint64_t index)
{
    if (!MetalRespondsToSelector("MTLRenderCommandEncoder", "setFragmentBufferOffset:atIndex:"))
    {
        MetalReportValidationError("setFragmentBufferOffset:atIndex: is not available on this system");
        return;
    }
    Record("setFragmentBufferOffset:atIndex:", {static_cast<int64_t>(offset), static_cast<int64_t>(index)});
}

void MTLRenderCommandEncoder::setRenderPipelineState(MTLRenderPipelineState* state)
{
    // Holding a reference lets the caller drop its own straight after the call. An unrecorded call
    // keeps the previous pipeline state bound.
    if (Record("setRenderPipelineState:", {}, {state}))
        m_PipelineState = MetalRef<MTLRenderPipelineState>(state);
}

void MTLRenderCommandEncoder::setTessellationFactorBuffer(MTLBuffer* buffer, uint64_t offset, uint64_t instanceStride)
{
    Record("setTessellationFactorBuffer:offset:instanceStride:",
           {static_cast<int64_t>(offset), static_cast<int64_t>(instanceStride)}, {buffer});
}

void MTLRenderCommandEncoder::setTessellationFactorScale(float scale)
{
    // Recorded in thousandths to keep three decimals in an integer log: a scale of 1.5 becomes
    // 1500.
    Record("setTessellationFactorScale:", {SaturatingTruncate<int64_t>(scale * 1000.0f)});
}

void MTLRenderCommandEncoder::drawPrimitives(MTLPrimitiveType type, uint64_t vertexStart, uint64_t vertexCount,
                                             uint64_t instanceCount)
{
    static const char* const kSelector = "drawPrimitives:vertexStart:vertexCount:instanceCount:";
    // The count goes up by one per accepted call, whatever the vertex and instance counts are.
    if (CheckDrawable(kSelector) &&
        Record(kSelector, {type, static_cast<int64_t>(vertexStart), static_cast<int64_t>(vertexCount),
                           static_cast<int64_t>(instanceCount)}))
        ++m_DrawCount;
}

void MTLRenderCommandEncoder::drawIndexedPrimitives(MTLPrimitiveType type, uint64_t indexCount, uint32_t indexType,
                                                    MTLBuffer* indexBuffer, uint64_t indexBufferOffset,
                                                    uint64_t instanceCount)
{
    static const char* const kSelector =
        "drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:instanceCount:";
    // Tested before the pipeline state, so a call missing both reports one error, about the index
    // buffer.
    if (indexBuffer == nullptr)
    {
        std::string message(kSelector);
        message.append(" without an index buffer");
        MetalReportValidationError(message);
        return;
    }
    if (CheckDrawable(kSelector) &&
        Record(kSelector,
               {type, static_cast<int64_t>(indexCount), indexType, static_cast<int64_t>(indexBufferOffset),
                static_cast<int64_t>(instanceCount)},
               {indexBuffer}))
        ++m_DrawCount;
}

void MTLRenderCommandEncoder::drawPrimitivesIndirect(MTLPrimitiveType type, MTLBuffer* indirectBuffer,
                                                     uint64_t indirectBufferOffset)
{
    static const char* const kSelector = "drawPrimitives:indirectBuffer:indirectBufferOffset:";
    // Vertex and instance counts are absent from the record because an indirect draw takes them
    // from the buffer. It still counts as one draw.
    if (CheckDrawable(kSelector) &&
        Record(kSelector, {type, static_cast<int64_t>(indirectBufferOffset)}, {indirectBuffer}))
        ++m_DrawCount;
}

void MTLRenderCommandEncoder::drawIndexedPrimitivesIndirect(MTLPrimitiveType type, uint32_t indexType,
                                                            MTLBuffer* indexBuffer, uint64_t indexBufferOffset,
                                                            MTLBuffer* indirectBuffer, uint64_t indirectBufferOffset)
{
    static const char* const kSelector =
        "drawIndexedPrimitives:indexType:indexBuffer:indexBufferOffset:indirectBuffer:indirectBufferOffset:";
    if (CheckDrawable(kSelector) &&
        Record(kSelector,
               {type, indexType, static_cast<int64_t>(indexBufferOffset), static_cast<int64_t>(indirectBufferOffset)},
               {indexBuffer, indirectBuffer}))
        ++m_DrawCount;
}

void MTLRenderCommandEncoder::drawPatches(uint64_t controlPoints, uint64_t patchStart, uint64_t patchCount,
                                          MTLBuffer* patchIndexBuffer, uint64_t patchIndexBufferOffset,
                                          uint64_t instanceCount, uint64_t baseInstance)
{
    static const char* const kSelector = "drawPatches:patchStart:patchCount:patchIndexBuffer:patchIndexBufferOffset:"
                                         "instanceCount:baseInstance:";
    // Has no null check of its own on patchIndexBuffer, unlike drawIndexedPrimitives; Metal
    // accepts nil there for patches without indices.
    if (CheckDrawable(kSelector) &&
        Record(kSelector,
               {static_cast<int64_t>(controlPoints), static_cast<int64_t>(patchStart), static_cast<int64_t>(patchCount),
                static_cast<int64_t>(patchIndexBufferOffset), static_cast<int64_t>(instanceCount),
                static_cast<int64_t>(baseInstance)},
               {patchIndexBuffer}))
        ++m_DrawCount;
}
