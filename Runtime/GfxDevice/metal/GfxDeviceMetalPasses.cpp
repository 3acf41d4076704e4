// Render targets, render passes, viewport and scissor. Binding targets only records them; the
// pass opens at the first draw or clear with a descriptor naming every attachment, its load and
// store actions; it closes when the targets change, for blits and compute, or at presentation.
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"
#include "Runtime/GfxDevice/metal/MetalPluginInterface.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <algorithm>
#include <cstring>

namespace
{
// The texture must already be set on the attachment, because the mip level is clamped to the
// levels that texture has: level 5 on a texture with 4 levels becomes 3. Slice and depth plane
// start at 0 and at most one of them is then changed, chosen by the surface's dim. A cube face of
// -1, meaning none, clamps to face 0.
void SetLevelAndSlice(MTLRenderPassAttachmentDescriptor& attachment, const RenderSurfaceBase& surface,
                      const GfxRenderTargetSetup& setup)
{
    const uint64_t levels = attachment.texture ? attachment.texture->mipmapLevelCount() : 1;
    attachment.setLevel(
        static_cast<uint64_t>(std::clamp<int64_t>(setup.mipLevel, 0, static_cast<int64_t>(levels) - 1)));
    attachment.setSlice(0);
    attachment.setDepthPlane(0);
    if (surface.dim == 3)
        attachment.setDepthPlane(static_cast<uint64_t>(std::max(setup.depthSlice, 0)));
    else if (surface.dim == 5)
        attachment.setSlice(static_cast<uint64_t>(std::max(setup.depthSlice, 0)));
    else if (surface.dim == 4)
        attachment.setSlice(static_cast<uint64_t>(std::clamp(setup.cubemapFace, 0, 5)));
}

MTLLoadAction LoadActionFor(uint8_t kind)
{
    return kind == kLoadActionClear      ? MTLLoadActionClear
           : kind == kLoadActionDontCare ? MTLLoadActionDontCare
                                         : MTLLoadActionLoad;
}

// The remap word of a subpass's attachment list: field i is the colour slot of its i-th
// attachment, that is the attachment's index less one when the depth attachment sits below it.
uint32_t RemapWord(const dynamic_array<int32_t>& attachments, int32_t depthIndex, bool input)
{
    // Fields are four bits wide with field 0 lowest, and fields beyond the list keep their digit
    // from this start value. With attachments {0, 2} and depth at index 1, field 0 becomes 0 and
    // field 1 becomes 2 - 1 = 1, giving 0x01234510.
    uint32_t word = 0x01234567;
    for (size_t i = 0; i < attachments.size() && i < 8; ++i)
    {
        int32_t index = attachments[i];
        int32_t slot;
        // Depth has no colour slot, so when a subpass reads it as an input it is given the fixed
        // slot 7.
        if (input && index == depthIndex)
            slot = 7;
        else
            slot = depthIndex >= 0 && index > depthIndex ? index - 1 : index;
        const uint32_t shift = 4 * static_cast<uint32_t>(i);
        word = (word & ~(0xFu << shift)) | ((static_cast<uint32_t>(slot) & 0xFu) << shift);
    }
    return word;
}
} // namespace

// Viewport and scissor

RectInt GfxDeviceMetalBase::FullTargetRect() const
{
    // The size comes from colour slot 0 alone, so the rect is empty when that slot is. Each side
    // is halved once per mip level and held at 1 or more: a 1024x4 surface at level 3 gives 128x1.
    const RenderSurfaceBase* color = m_Active.color[0];
    if (color == nullptr)
        return RectInt{0, 0, 0, 0};
    return RectInt{0, 0, std::max(1, color->width >> m_Active.mipLevel),
                   std::max(1, color->height >> m_Active.mipLevel)};
}

void GfxDeviceMetalBase::SetViewport(const RectInt& rect)
{
    VORUN_ASSERT_RENDER_THREAD();
    // The incoming rect is converted to the surface's own origin here, so m_Viewport and
    // ApplyViewport work with converted rects only.
    const RectInt converted = FlipRectToSurfaceOrigin(m_Active.color[0], rect);
    // In single-pass stereo mode 1 the rect is only recorded. The encoder receives it when
    // OpenPass next replays m_Viewport.
    if (GetSinglePassStereo() != 1)
        ApplyViewport(converted);
    else
        m_Viewport = converted;
}

void GfxDeviceMetalBase::ApplyViewport(const RectInt& rect)
{
    // The rect is recorded whether or not a pass is open, since OpenPass sends the recorded one to
    // each encoder it starts.
    m_Viewport = rect;
    if (m_PassOpen)
        MetalMessage(m_Encoder.renderEncoder, &MTLRenderCommandEncoder::setViewport,
                     MTLViewport{static_cast<double>(rect.x), static_cast<double>(rect.y),
                                 static_cast<double>(rect.width), static_cast<double>(rect.height), 0.0, 1.0});
}

RectInt GfxDeviceMetalBase::GetViewport() const
{
    VORUN_ASSERT_RENDER_THREAD();
    return m_Viewport;
}

void GfxDeviceMetalBase::SetScissorRect(const RectInt& rect)
{
    VORUN_ASSERT_RENDER_THREAD();
    // Enabling comes first because ApplyScissorRect sends the rect to the encoder only while the
    // flag is set.
    EnableScissor();
    ApplyScissorRect(FlipRectToSurfaceOrigin(m_Active.color[0], rect));
}

void GfxDeviceMetalBase::ApplyScissorRect(const RectInt& rect)
{
    m_Scissor = rect;
    // Negative values are raised to 0 before the cast, as Metal's scissor fields are unsigned and
    // a -1 would turn into an enormous number. With no open pass or with the scissor off, the rect
    // is only remembered.
    if (m_PassOpen && m_ScissorEnabled)
        MetalMessage(m_Encoder.renderEncoder, &MTLRenderCommandEncoder::setScissorRect,
                     MTLScissorRect{static_cast<uint64_t>(std::max(rect.x, 0)),
                                    static_cast<uint64_t>(std::max(rect.y, 0)),
                                    static_cast<uint64_t>(std::max(rect.width, 0)),
                                    static_cast<uint64_t>(std::max(rect.height, 0))});
}

void GfxDeviceMetalBase::EnableScissor() { m_ScissorEnabled = true; }

void GfxDeviceMetalBase::DisableScissor()
{
    VORUN_ASSERT_RENDER_THREAD();
    // Metal has no switch to turn the scissor off, so a rect covering the whole target stands in
    // for it. It has to be sent before the flag is cleared, otherwise ApplyScissorRect would
    // record it without telling the encoder.
    ApplyScissorRect(FullTargetRect());
    m_ScissorEnabled = false;
}

bool GfxDeviceMetalBase::IsScissorEnabled() const
{
    VORUN_ASSERT_RENDER_THREAD();
    return m_ScissorEnabled;
}
RectInt GfxDeviceMetalBase::GetScissorRect() const
{
    VORUN_ASSERT_RENDER_THREAD();
    return m_Scissor;
}
void GfxDeviceMetalBase::SetStereoEyeIndex(int32_t, bool) {}

// Binding targets

void GfxDeviceMetalBase::SetRenderTargetsImpl(const GfxRenderTargetSetup& setup)
{
    // A request for the targets already bound leaves the open pass running. Load and store actions
    // take no part in the comparison, so a setup that differs only in those also returns early and
    // the earlier actions stay in force.
    VORUN_ASSERT_RENDER_THREAD();
    // Colour and depth pointers, colour count, mip level, cube face and depth slice.
    if (std::memcmp(&setup, &m_Active, 88) == 0)
        return;
    ++m_RenderTargetChanges;
    BindRenderTargets(setup, nullptr, nullptr, nullptr);
}

void GfxDeviceMetalBase::BindRenderTargets(const GfxRenderTargetSetup& setup, const ColorRGBAf* clearColors,
                                           const float* clearDepth, const uint32_t* clearStencil)
{
    // This needs the outgoing targets, so it must run before m_Active is overwritten below.
    if (GetGraphicsCaps().metal.msaaLeavesResolveOnlyWhenUnbound)
        ResetResolveFlagsOfChangedTargets(m_Active, setup, false);
    // The old pass is closed before the copy for two reasons: ClosePass reads m_Active to finish
    // the old targets, and it then points m_Active at the back buffer, which would undo a copy
    // made earlier.
    ClosePass(false);
    std::memcpy(static_cast<void*>(&m_Active), &setup, 110);
    // FullTargetRect reads m_Active, so this follows the copy. Any viewport or scissor set for the
    // previous targets is lost, and callers set theirs after binding.
    m_Viewport = m_Scissor = FullTargetRect();
    // These values are used by OpenPass when the load action is a clear and no explicit clear was
    // requested. Slots beyond the setup's colour count are never read from clearColors and get
    // transparent black.
    for (int32_t i = 0; i < 8; ++i)
        m_ClearColors[i] = clearColors != nullptr && i < setup.colorCount ? clearColors[i] : ColorRGBAf(0, 0, 0, 0);
    m_ClearDepth = clearDepth != nullptr ? *clearDepth : 0.0f;
    m_ClearStencil = clearStencil != nullptr ? *clearStencil : 0;
}

void GfxDeviceMetalBase::ResetResolveFlagsOfChangedTargets(const GfxRenderTargetSetup& outgoing,
                                                           const GfxRenderTargetSetup& incoming, bool force)
{
    // The loop runs one step past the colour count, and that last step handles the depth surface.
    for (int32_t i = 0; i <= outgoing.colorCount; ++i)
    {
        RenderSurfaceBase* surface = i < outgoing.colorCount ? outgoing.color[i] : outgoing.depth;
        // Surfaces are compared slot by slot, so one that moves from slot 0 to slot 1 counts as
        // changed. Single-sampled surfaces are passed over, and force resets the flags even where
        // the slot keeps its surface.
        RenderSurfaceBase* same = i < outgoing.colorCount ? incoming.color[i] : incoming.depth;
        if (surface != nullptr && surface->samples >= 2 && (force || surface != same))
            SetSurfaceResolveFlags(surface, 0);
    }
}

// The device keeps its own back buffer objects and copies the descriptions into them, so pointers
// to them held in m_Active stay valid. A null argument leaves that half unchanged. Any open pass
// is closed afterwards, which also makes the back buffer the active target.
void GfxDeviceMetalBase::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (color != nullptr)
    {
        CopyRenderSurfaceDesc(m_BackBufferColor, color);
        // Set after the copy so the mark holds whatever the source surface carried.
        m_BackBufferColor->backBuffer = 1;
    }
    if (depth != nullptr)
    {
        CopyRenderSurfaceDesc(m_BackBufferDepth, depth);
        m_BackBufferDepth->backBuffer = 1;
    }
    ClosePass(false);
}

RenderSurfaceHandle GfxDeviceMetalBase::GetActiveRenderColorSurface(int32_t index) const
{
    VORUN_ASSERT_RENDER_THREAD();
    // An index outside 0 to 7 yields a null handle instead of reading past the array.
    return RenderSurfaceHandle(index >= 0 && index < 8 ? m_Active.color[index] : nullptr);
}
RenderSurfaceHandle GfxDeviceMetalBase::GetActiveRenderDepthSurface() const
{
    VORUN_ASSERT_RENDER_THREAD();
    return RenderSurfaceHandle(m_Active.depth);
}
int32_t GfxDeviceMetalBase::GetActiveRenderTargetCount() const
{
    VORUN_ASSERT_RENDER_THREAD();
    return m_Active.colorCount;
}

// Opening and closing passes

void GfxDeviceMetalBase::EnsurePassOpen()
{
    // With clear flags of 0 the colour, stencil and depth arguments are ignored. OpenPass then
    // follows the load actions and clear values recorded when the targets were bound.
    if (!m_PassOpen)
        OpenPass(0, ColorRGBAf(0, 0, 0, 0), 0, 0.0f);
}

// Clearing before the first draw is folded into the opening of the pass as a load action, which
// covers the whole attachment regardless of viewport and scissor. Flag 1 is colour, 2 depth and 4
// stencil; an attachment whose flag is missing keeps its recorded load action, so flags of 1 clear
// colour while depth may still be loaded.
void GfxDeviceMetalBase::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int32_t stencil)
{
    VORUN_ASSERT_RENDER_THREAD();
    // Inside an open pass the clear is a quad of the internal clear programs, which come with draws.
    if (!m_PassOpen)
        OpenPass(clearFlags, color, static_cast<uint32_t>(stencil), depth);
}

MTLStoreAction GfxDeviceMetalBase::StoreActionFor(int32_t storeKind, uint32_t resolveFlags, bool hasResolve) const
{
    const bool storeAndResolve = GetGraphicsCaps().metal.storeAndResolve;
    // The requested action is first matched to whether a resolve texture exists. With one, "don't
    // care" still resolves and "store" also resolves; without one, both resolving kinds fall back
    // to a plain store, since Metal requires a resolve texture for them.
    if (hasResolve)
    {
        if (storeKind == kStoreActionDontCare)
            storeKind = kStoreActionResolve;
        else if (storeKind == kStoreActionStore)
            storeKind = kStoreActionStoreAndResolve;
    }
    else if (storeKind == kStoreActionResolve || storeKind == kStoreActionStoreAndResolve)
        storeKind = kStoreActionStore;
    // In this case OpenPass renders straight into the resolve texture, so there is nothing left to
    // resolve and the result only has to be kept.
    if ((resolveFlags & kMetalResolveOnly) != 0 && !storeAndResolve)
        return MTLStoreActionStore;
    switch (storeKind)
    {
    case kStoreActionStoreAndResolve:
        // A device without the combined action keeps the resolved image and gives up the
        // multisampled contents.
        return storeAndResolve ? MTLStoreActionStoreAndMultisampleResolve : MTLStoreActionMultisampleResolve;
    case kStoreActionResolve: return MTLStoreActionMultisampleResolve;
    case kStoreActionDontCare: return MTLStoreActionDontCare;
    default: return MTLStoreActionStore;
    }
}

// Builds the pass descriptor from m_Active, starts the render encoder with it, and then restores
// the state a new encoder lacks. The caller must have checked that no pass is open. Clear flags
// override the recorded load actions for this pass only.
void GfxDeviceMetalBase::OpenPass(uint32_t clearFlags, const ColorRGBAf& color, uint32_t stencil, float depth)
{
    const GraphicsCapsMetal& metalCaps = GetGraphicsCaps().metal;
    MetalRef<MTLRenderPassDescriptor> pass = MTLRenderPassDescriptor::renderPassDescriptor();
    for (int32_t i = 0; i < m_Active.colorCount && i < 8; ++i)
    {
        RenderSurfaceMetal* surface = AsMetal(m_Active.color[i]);
        if (surface == nullptr)
            continue;
        // The back buffer takes the frame's drawable at its first pass.
        AcquirePendingDrawable(surface);
        // A surface that still has no texture leaves its slot empty, and the slots after it keep
        // their numbers.
        if (surface->texture == nullptr)
            continue;
        MTLTexture* texture = surface->texture;
        MTLTexture* resolve = nullptr;
        if (surface->samples >= 2)
        {
            // An explicit resolve surface with a valid texture wins. Otherwise the surface's own
            // secondary texture serves, unless its flags rule that out.
            if (surface->resolveSurface != nullptr && surface->resolveSurface->textureID.IsValid())
                resolve = GetNativeTextureForId(surface->resolveSurface->textureID);
            else if ((surface->flags & kMetalSurfaceNoDepthResolveCopies) == 0)
                resolve = surface->secondary;
            // When only the resolved image is wanted and the device cannot both store and resolve,
            // the resolve texture becomes the render target itself and no resolve is set up.
            if (resolve != nullptr && (surface->resolveFlags & kMetalResolveOnly) != 0 && !metalCaps.storeAndResolve)
            {
                texture = resolve;
                resolve = nullptr;
            }
        }
        MTLRenderPassColorAttachmentDescriptor& attachment = pass->colorAttachments[i];
        attachment.setTexture(texture);
        SetLevelAndSlice(attachment, *surface, m_Active);
        // An explicit clear uses one colour for every slot, while a recorded clear has a colour
        // per slot.
        const ColorRGBAf& clear = (clearFlags & 1) != 0 ? color : m_ClearColors[i];
        attachment.setClearColor(MTLClearColorMake(clear.r, clear.g, clear.b, clear.a));
        attachment.setLoadAction((clearFlags & 1) != 0 ? MTLLoadActionClear
                                                       : LoadActionFor(m_Active.colorLoadAction[i]));
        // Unknown postpones the choice until the pass ends, so a DiscardContents issued during the
        // pass can still take effect. Metal requires a real action before the encoder ends, which
        // ApplyDeferredStoreActions supplies.
        attachment.setStoreAction(
            metalCaps.deferredStoreActions
                ? MTLStoreActionUnknown
                : StoreActionFor(m_Active.colorStoreAction[i], surface->resolveFlags, resolve != nullptr));
        attachment.setResolveTexture(resolve);
    }
    DepthSurfaceMetal* depthSurface = AsMetalDepth(m_Active.depth);
    if (depthSurface != nullptr && depthSurface->samples > 1)
    {
        // The resolve copies are created on first need, before the attachments below choose
        // between them and the multisampled textures. A depthKind of 0 falls back to
        // m_DeviceSpecific.
        if ((depthSurface->resolveFlags & kMetalResolveOnly) != 0 && !metalCaps.storeAndResolve &&
            depthSurface->depthResolve == nullptr)
            CreateDepthResolveCopies(*depthSurface,
                                     depthSurface->depthKind != 0 ? depthSurface->depthKind : m_DeviceSpecific);
        // Multisampled depth is never stored.
        depthSurface->storeAction = kStoreActionDontCare;
        // Written to m_Active as well because both the attachments below and
        // ApplyDeferredStoreActions take the depth store action from there.
        m_Active.depthStoreAction = kStoreActionDontCare;
    }
    if (depthSurface != nullptr && depthSurface->texture != nullptr)
    {
        const bool resolveOnly = (depthSurface->resolveFlags & kMetalResolveOnly) != 0 && !metalCaps.storeAndResolve;
        MTLRenderPassDepthAttachmentDescriptor& attachment = pass->depthAttachment;
        attachment.setTexture(resolveOnly && depthSurface->depthResolve != nullptr ? depthSurface->depthResolve
                                                                                   : depthSurface->texture);
        SetLevelAndSlice(attachment, *depthSurface, m_Active);
        // The device's depth runs reversed: 1 near, 0 far.
        if ((clearFlags & 2) != 0)
        {
            // The caller's depth has 0 near and 1 far, so clearing to 1 writes 0 and clearing to
            // 0.25 writes 0.75.
            attachment.setClearDepth(1.0 - depth);
            attachment.setLoadAction(MTLLoadActionClear);
        }
        else
        {
            attachment.setClearDepth(1.0 - m_ClearDepth);
            attachment.setLoadAction(LoadActionFor(m_Active.depthLoadAction));
        }
        attachment.setStoreAction(m_Active.depthStoreAction == kStoreActionDontCare ? MTLStoreActionDontCare
                                                                                    : MTLStoreActionStore);
        // This replaces the store action chosen just above, so multisampled depth that is itself
        // not stored still leaves a resolved copy behind.
        if (depthSurface->depthResolve != nullptr && !resolveOnly && metalCaps.depthMSAAResolve &&
            !metalCaps.storeAndResolve)
        {
            attachment.setStoreAction(MTLStoreActionMultisampleResolve);
            attachment.setResolveTexture(depthSurface->depthResolve);
        }
        // The resolve texture stays set even though the action becomes unknown;
        // ApplyDeferredStoreActions looks at it to decide on a resolve.
        if (metalCaps.deferredStoreActions)
            attachment.setStoreAction(MTLStoreActionUnknown);
    }
    // Stencil lives in the depth surface's secondary texture and gets its own attachment. Unless
    // flag 4 asks for a clear, it shares the depth's load action.
    if (depthSurface != nullptr && depthSurface->secondary != nullptr)
    {
        const bool resolveOnly = (depthSurface->resolveFlags & kMetalResolveOnly) != 0 && !metalCaps.storeAndResolve;
        MTLRenderPassStencilAttachmentDescriptor& attachment = pass->stencilAttachment;
        attachment.setTexture(resolveOnly && depthSurface->stencilResolve != nullptr ? depthSurface->stencilResolve
                                                                                     : depthSurface->secondary);
        SetLevelAndSlice(attachment, *depthSurface, m_Active);
        attachment.setClearStencil((clearFlags & 4) != 0 ? stencil : m_ClearStencil);
        attachment.setLoadAction((clearFlags & 4) != 0 ? MTLLoadActionClear : LoadActionFor(m_Active.depthLoadAction));
        attachment.setStoreAction(m_Active.depthStoreAction == kStoreActionDontCare ? MTLStoreActionDontCare
                                                                                    : MTLStoreActionStore);
        // When the pass renders straight into the stencil resolve texture, that texture starts
        // from the clear value set above, whatever load action was recorded.
        if (depthSurface->stencilResolve != nullptr && resolveOnly && metalCaps.depthMSAAResolve)
            attachment.setLoadAction(MTLLoadActionClear);
        if (metalCaps.deferredStoreActions)
            attachment.setStoreAction(MTLStoreActionUnknown);
    }
    // The encoder keeps its own list of surfaces so that ApplyDeferredStoreActions can match each
    // attachment to the surface it was opened with.
    m_Encoder.colorCount = m_Active.colorCount;
    std::copy(std::begin(m_Active.color), std::end(m_Active.color), std::begin(m_Encoder.colorSurfaces));
    m_Encoder.depthSurface = m_Active.depth;
    m_Encoder.cubeFace = m_Active.cubemapFace;

    EnsureCommandBuffer();
    // Metal allows one open encoder per command buffer, so a compute encoder has to end before the
    // render encoder begins.
    EndComputeEncoder();
    BeginRenderEncoder(pass.get(), false);
    // A new Metal encoder inherits no bindings or state from the one before it. Textures are
    // therefore bound again and the device's cached state is invalidated.
    m_TextureBinding.BindAllForRenderEncoder(m_Encoder.renderEncoder.get());
    InvalidateState();
    // The attachment-format id: one per distinct set of formats, in order of first appearance.
    const auto formatOf = [](const MTLRenderPassAttachmentDescriptor& attachment)
    { return static_cast<uint16_t>(attachment.texture ? attachment.texture->pixelFormat() : MTLPixelFormatInvalid); };
    // The key holds eight colour formats, depth, stencil, and a word with the sample count above
    // the colour count: 4 samples and 2 colours give 0x0402. Empty slots stay 0, the value of
    // MTLPixelFormatInvalid.
    std::vector<uint16_t> key(11, 0);
    for (int32_t i = 0; i < m_Active.colorCount && i < 8; ++i)
        key[i] = formatOf(pass->colorAttachments[i]);
    key[8] = formatOf(pass->depthAttachment);
    key[9] = formatOf(pass->stencilAttachment);
    key[10] = static_cast<uint16_t>(((m_Active.color[0] != nullptr ? m_Active.color[0]->samples : 1) << 8) |
                                    m_Active.colorCount);
    // emplace keeps the existing id when the key is already known. A new key takes the map's size
    // before insertion, so ids run 0, 1, 2 and so on.
    auto inserted = m_AttachmentFormats.emplace(key, static_cast<uint16_t>(m_AttachmentFormats.size()));
    m_AttachmentFormatId = inserted.first->second;
    // Set before the calls below, which send nothing to the encoder while the pass counts as
    // closed.
    m_PassOpen = true;
    ApplyViewport(m_Viewport);
    if (m_ScissorEnabled)
        ApplyScissorRect(m_Scissor);
}

// Runs while the encoder is still open and m_Active still describes its pass. It fills in only the
// actions that OpenPass left unknown, since Metal accepts a late store action for those alone.
void GfxDeviceMetalBase::ApplyDeferredStoreActions()
{
    MTLRenderPassDescriptor& pass = *m_Encoder.passDescriptor;
    MTLRenderCommandEncoder* encoder =
        m_Encoder.parallel ? m_Encoder.parallelRenderEncoder.get() : m_Encoder.renderEncoder.get();
    for (int32_t i = 0; i < m_Encoder.colorCount && i < 8; ++i)
    {
        const MTLRenderPassColorAttachmentDescriptor& attachment = pass.colorAttachments[i];
        RenderSurfaceMetal* surface = AsMetal(m_Encoder.colorSurfaces[i]);
        if (attachment.storeAction != MTLStoreActionUnknown || surface == nullptr)
            continue;
        // The action is read from m_Active now, not as it stood at opening, which is how a discard
        // made during the pass is honoured.
        MetalMessage(encoder, &MTLRenderCommandEncoder::setColorStoreAction,
                     StoreActionFor(m_Active.colorStoreAction[i], surface->resolveFlags,
                                    static_cast<bool>(attachment.resolveTexture)),
                     static_cast<uint64_t>(i));
    }
    const bool dontCare = m_Active.depthStoreAction == kStoreActionDontCare;
    // The resolve texture is checked first because OpenPass marks all multisampled depth "don't
    // care"; in the other order the resolve would be dropped.
    if (pass.depthAttachment.storeAction == MTLStoreActionUnknown)
        MetalMessage(encoder, &MTLRenderCommandEncoder::setDepthStoreAction,
                     pass.depthAttachment.resolveTexture ? MTLStoreActionMultisampleResolve
                     : dontCare                          ? MTLStoreActionDontCare
                                                         : MTLStoreActionStore);
    if (pass.stencilAttachment.storeAction == MTLStoreActionUnknown)
        MetalMessage(encoder, &MTLRenderCommandEncoder::setStencilStoreAction,
                     dontCare ? MTLStoreActionDontCare : MTLStoreActionStore);
}

// Does nothing without an open pass, so the active targets then stay as they are even when
// keepTargets is false.
void GfxDeviceMetalBase::ClosePass(bool keepTargets)
{
    if (!m_PassOpen)
        return;
    // The render encoder must end before a blit encoder can be opened below, and before m_Active
    // is changed.
    EndRenderEncoder();
    for (int32_t i = 0; i < m_Active.colorCount && i < 8; ++i)
    {
        RenderSurfaceMetal* surface = AsMetal(m_Active.color[i]);
        // Both flags are required: the surface has mip levels and asks for them to be generated.
        // The lower levels are rebuilt from what the pass has just drawn.
        if (surface != nullptr && surface->texture != nullptr &&
            (surface->flags & (kMetalSurfaceMipMaps | kMetalSurfaceGenerateMips)) ==
                (kMetalSurfaceMipMaps | kMetalSurfaceGenerateMips))
        {
            MetalRef<MTLBlitCommandEncoder> blit = GetBlitEncoder();
            MetalMessage(blit, &MTLBlitCommandEncoder::generateMipmapsForTexture, surface->texture);
            MetalMessage(blit, &MTLBlitCommandEncoder::endEncoding);
        }
    }
    if (!keepTargets)
    {
        // Only slot 0 is replaced. A colour count of 1 takes the other slots out of the loops that
        // walk the targets.
        m_Active.color[0] = m_BackBufferColor;
        m_Active.depth = m_BackBufferDepth;
        m_Active.colorCount = 1;
        m_Active.mipLevel = 0;
    }
    // The viewport and scissor return to the full target even when the targets are kept, so code
    // that interrupts a pass must set its own again. This comes after the fallback because the
    // rect depends on m_Active.
    m_Viewport = m_Scissor = FullTargetRect();
    m_PassOpen = false;
}

void GfxDeviceMetalBase::DiscardContents(RenderSurfaceHandle& handle)
{
    VORUN_ASSERT_RENDER_THREAD();
    RenderSurfaceBase* surface = handle.object;
    if (surface == nullptr)
        return;
    // The surface's load action and its store action wherever it is bound both become "don't
    // care". For an open pass the store part matters only if the actions were deferred; otherwise
    // the descriptor has already fixed them.
    surface->loadAction = kLoadActionDontCare;
    for (int32_t i = 0; i < m_Active.colorCount && i < 8; ++i)
        if (m_Active.color[i] == surface)
            m_Active.colorStoreAction[i] = kStoreActionDontCare;
    if (m_Active.depth == surface)
        m_Active.depthStoreAction = kStoreActionDontCare;
}

// Render passes

void GfxDeviceMetalBase::BeginRenderPassImpl(const RenderPassSetup& setup)
{
    VORUN_ASSERT_RENDER_THREAD();
    GfxRenderTargetSetup targets{};
    targets.cubemapFace = -1;
    ColorRGBAf colors[8]{};
    float clearDepth = 0.0f;
    uint32_t clearStencil = 0;
    // Remembered for NextSubPassImpl, which needs it to turn attachment indices into colour slots
    // for every later subpass.
    m_DepthAttachmentIndex = setup.depthAttachmentIndex;
    for (size_t i = 0; i < setup.attachments.size(); ++i)
    {
        const RenderPassAttachment& attachment = setup.attachments[i];
        // Depth is taken out of the list and the colours close up around it: with depth at index 1
        // of three attachments, indices 0 and 2 become slots 0 and 1. RemapWord relies on this
        // numbering.
        if (static_cast<int32_t>(i) == setup.depthAttachmentIndex)
        {
            targets.depth = attachment.surface;
            targets.depthLoadAction = static_cast<uint8_t>(attachment.loadAction);
            targets.depthStoreAction = static_cast<uint8_t>(attachment.storeAction);
            clearDepth = attachment.clearValue[0];
            // The stencil value is stored as raw bits in a float field, so the bits are copied; a
            // cast would convert the number instead.
            std::memcpy(&clearStencil, &attachment.clearValue[1], 4);
            continue;
        }
        // Colours beyond the eighth are dropped, while the loop goes on in case the depth
        // attachment comes later.
        if (targets.colorCount >= 8)
            continue;
        const int32_t slot = targets.colorCount++;
        targets.color[slot] = attachment.surface;
        targets.colorLoadAction[slot] = static_cast<uint8_t>(attachment.loadAction);
        targets.colorStoreAction[slot] = static_cast<uint8_t>(attachment.storeAction);
        colors[slot] = ColorRGBAf(attachment.clearValue[0], attachment.clearValue[1], attachment.clearValue[2],
                                  attachment.clearValue[3]);
    }
    if (!setup.attachments.empty())
    {
        // Mip level, cube face and depth slice are taken from the first attachment and apply to
        // all of them.
        const int32_t packed = setup.attachments[0].packedTarget;
        targets.mipLevel = PackedRenderTarget::MipLevel(packed);
        targets.cubemapFace = PackedRenderTarget::CubeFace(packed);
        targets.depthSlice = PackedRenderTarget::DepthSlice(packed);
    }
    ++m_RenderTargetChanges;
    // Called directly, without the comparison in SetRenderTargetsImpl, so new load actions and
    // clear values take effect even when the surfaces are the same as before.
    BindRenderTargets(targets, colors, &clearDepth, &clearStencil);
    // NextSubPassImpl reads the current subpass index without advancing it, so it also serves to
    // set up the first subpass.
    NextSubPassImpl();
}

void GfxDeviceMetalBase::NextSubPassImpl()
{
    VORUN_ASSERT_RENDER_THREAD();
    const RenderPassState& state = GetRenderPassState();
    // An index outside the subpass list leaves the previous remap words in place.
    if (state.currentSubPass < 0 || state.currentSubPass >= static_cast<int32_t>(state.pass.subPasses.size()))
        return;
    const RenderPassSubPass& subPass = state.pass.subPasses[state.currentSubPass];
    m_OutputRemap = RemapWord(subPass.colors, m_DepthAttachmentIndex, false);
    m_InputRemap = RemapWord(subPass.inputs, m_DepthAttachmentIndex, true);
}

void GfxDeviceMetalBase::EndRenderPassImpl()
{
    VORUN_ASSERT_RENDER_THREAD();
    // Only the remap words go back to their default. The targets stay bound and an open pass stays
    // open.
    m_OutputRemap = m_InputRemap = 0x01234567;
}

MetalAttachmentFormats GfxDeviceMetalBase::GetAttachmentFormats(uint16_t id) const
{
    MetalAttachmentFormats formats;
    // The map is keyed by formats, so finding an id means walking it. An id that was never handed
    // out returns a default-constructed result.
    for (const auto& [key, formatId] : m_AttachmentFormats)
    {
        if (formatId != id)
            continue;
        std::copy(key.begin(), key.begin() + 8, formats.color);
        formats.depth = key[8];
        formats.stencil = key[9];
        // Undoes the packing from OpenPass: 0x0402 gives 4 samples and 2 colours, and a sample
        // count of 0 is reported as 1.
        formats.sampleCount = static_cast<uint8_t>(std::max(key[10] >> 8, 1));
        formats.colorCount = static_cast<uint8_t>(key[10] & 0xFF);
        break;
    }
    return formats;
}
