/*
 * Plain value structs hold the per-attachment settings, and a reference-counted descriptor groups
 * them for a pass. The colour, depth and stencil types share one base and add just a clear value,
 * which lets the render encoder handle them with common load and store helpers. Setters only
 * store; nothing is checked until an encoder uses the values.
 */
#pragma once
// What a render pass renders into: up to eight colour attachments, a depth and a stencil
// attachment, each with its texture, level, slice, depth plane, load and store actions, clear
// value and optional resolve texture.
#include "Platform/Metal/MTLTexture.h"

#include <array>

enum MTLLoadAction : uint32_t
{
    MTLLoadActionDontCare = 0,
    MTLLoadActionLoad = 1,
    MTLLoadActionClear = 2,
};

enum MTLStoreAction : uint32_t
{
    MTLStoreActionDontCare = 0,
    MTLStoreActionStore = 1,
    MTLStoreActionMultisampleResolve = 2,
    MTLStoreActionStoreAndMultisampleResolve = 3,
    // A placeholder for a choice made during encoding. If it is still set when the pass ends, an
    // attachment with a texture reports a validation error.
    MTLStoreActionUnknown = 4,
};

struct MTLClearColor
{
    double red, green, blue, alpha;
};
inline MTLClearColor MTLClearColorMake(double red, double green, double blue, double alpha)
{
    return {red, green, blue, alpha};
}

struct MTLRenderPassAttachmentDescriptor
{
    // Empty means the attachment is unused, and both load and store steps skip it.
    MetalRef<MTLTexture> texture;
    uint64_t level = 0;
    uint64_t slice = 0;
    uint64_t depthPlane = 0;
    MTLLoadAction loadAction = MTLLoadActionDontCare;
    MTLStoreAction storeAction = MTLStoreActionDontCare;
    // Read only for the two resolve store actions, which report an error if it is empty.
    MetalRef<MTLTexture> resolveTexture;
    uint64_t resolveLevel = 0;
    uint64_t resolveSlice = 0;

    void setTexture(MTLTexture* value) { texture = MetalRef<MTLTexture>(value); }
    void setLevel(uint64_t value) { level = value; }
    void setSlice(uint64_t value) { slice = value; }
    void setDepthPlane(uint64_t value) { depthPlane = value; }
    void setLoadAction(MTLLoadAction value) { loadAction = value; }
    void setStoreAction(MTLStoreAction value) { storeAction = value; }
    void setResolveTexture(MTLTexture* value) { resolveTexture = MetalRef<MTLTexture>(value); }
};

struct MTLRenderPassColorAttachmentDescriptor : MTLRenderPassAttachmentDescriptor
{
    // Opaque black unless set.
    MTLClearColor clearColor{0.0, 0.0, 0.0, 1.0};
    void setClearColor(MTLClearColor value) { clearColor = value; }
};

struct MTLRenderPassDepthAttachmentDescriptor : MTLRenderPassAttachmentDescriptor
{
    double clearDepth = 1.0;
    void setClearDepth(double value) { clearDepth = value; }
};

struct MTLRenderPassStencilAttachmentDescriptor : MTLRenderPassAttachmentDescriptor
{
    uint32_t clearStencil = 0;
    void setClearStencil(uint32_t value) { clearStencil = value; }
};

class MTLRenderPassDescriptor : public MetalObject
{
  public:
    static constexpr int kMaxColorAttachments = 8;
    static MetalRef<MTLRenderPassDescriptor> renderPassDescriptor() { return MetalNew<MTLRenderPassDescriptor>(); }
    // A new descriptor with the same attachments (textures shared, not copied).
    MetalRef<MTLRenderPassDescriptor> copy() const
    {
        // Levels, actions and clear values are copied by value, so changing them on the result
        // leaves this descriptor alone.
        MetalRef<MTLRenderPassDescriptor> result = renderPassDescriptor();
        result->colorAttachments = colorAttachments;
        result->depthAttachment = depthAttachment;
        result->stencilAttachment = stencilAttachment;
        return result;
    }

    std::array<MTLRenderPassColorAttachmentDescriptor, kMaxColorAttachments> colorAttachments{};
    MTLRenderPassDepthAttachmentDescriptor depthAttachment;
    MTLRenderPassStencilAttachmentDescriptor stencilAttachment;
};
