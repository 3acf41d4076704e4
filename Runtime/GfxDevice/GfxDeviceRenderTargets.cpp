// Render surfaces, the checked render-target entry and the render-pass emulation of the base.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/DynamicScaleManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
// The masked comparison asks for two things at once: the scaling flag must be set and the other
// masked bits must be clear. Depth surfaces have one more bit, 0x1000, that rules them out.
// Creation, cloning and destruction all use this test, so changing these flags on a live surface
// would unbalance registering and unregistering.
bool IsScaledSurface(const RenderSurfaceBase& surface)
{
    const int32_t mask = surface.colorSurface ? 0x140 : 0x1140;
    return (surface.flags & mask) == kSurfaceDynamicallyScaled;
}

// The description is filled in before the platform call, which receives only the surface and the
// format and so has to read size, samples and flags from the surface. The result is never a null
// handle on a platform failure: the surface comes back marked kSurfaceCreateFailed, and the caller
// must check that flag and still destroy it.
RenderSurfaceHandle CreateSurface(GfxDevice& device, bool color, TextureID texture, int32_t width, int32_t height,
                                  int32_t samples, int32_t volumeDepth, int32_t dimension, int32_t format,
                                  int32_t flags)
{
    RenderSurfaceBase* surface = device.AllocRenderSurface(color);
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->volumeDepth = volumeDepth;
    surface->samples = samples;
    surface->flags = flags;
    surface->dim = dimension;
    surface->backBuffer = 0;
    if ((flags & kSurfaceContentsNeverNeeded) != 0 && GetGraphicsCaps().hasLoadStoreActionHint)
    {
        surface->loadAction = kLoadActionDontCare;
        surface->storeAction = kStoreActionDontCare;
    }
    const bool created = color ? device.CreateColorRenderSurfacePlatform(surface, format)
                               : device.CreateDepthRenderSurfacePlatform(surface, format);
    if (!created)
        surface->flags |= kSurfaceCreateFailed;
    if (IsScaledSurface(*surface))
        DynamicScaleManager::Get().RegisterSurface(surface);
    return RenderSurfaceHandle(surface);
}
} // namespace

// The size depends on the kind of surface, so colorSurface must stay as set here:
// CopyRenderSurfaceDesc uses it to work out how many bytes to copy. Everything else starts as zero
// except samples, where 1 means no antialiasing. The memory must go back through
// DeallocRenderSurface.
RenderSurfaceBase* GfxDevice::AllocRenderSurface(bool colorSurface)
{
    const size_t size = GetRenderSurfaceSize(colorSurface);
    auto* surface = static_cast<RenderSurfaceBase*>(VORUN_MALLOC_ALIGNED(kMemGfxDevice, size, 16));
    std::memset(static_cast<void*>(surface), 0, size);
    surface->samples = 1;
    surface->colorSurface = colorSurface;
    return surface;
}

void GfxDevice::DeallocRenderSurface(RenderSurfaceBase* surface) { VORUN_FREE(kMemGfxDevice, surface); }

RenderSurfaceHandle GfxDevice::CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height,
                                                        int32_t samples, int32_t volumeDepth, int32_t dimension,
                                                        int32_t format, int32_t flags)
{
    return CreateSurface(*this, true, texture, width, height, samples, volumeDepth, dimension, format, flags);
}

RenderSurfaceHandle GfxDevice::CreateRenderDepthSurface(TextureID texture, int32_t width, int32_t height,
                                                        int32_t samples, int32_t volumeDepth, int32_t dimension,
                                                        int32_t depthFormat, int32_t flags)
{
    return CreateSurface(*this, false, texture, width, height, samples, volumeDepth, dimension, depthFormat, flags);
}

// The copy gets its own memory but shares the source's texture through ShareRenderSurfaceTexture.
// The new texture ID has to be set after the description is copied, since the copy overwrites it
// with the source's. A scaled clone is registered under its own pointer, so it needs its own
// DestroyRenderSurface call.
RenderSurfaceBase* CloneRenderSurface(GfxDevice& device, TextureID texture, const RenderSurfaceBase& source)
{
    RenderSurfaceBase* copy = device.AllocRenderSurface(source.colorSurface != 0);
    device.CopyRenderSurfaceDesc(copy, &source);
    copy->textureID = texture;
    device.ShareRenderSurfaceTexture(copy, source.textureID);
    if (IsScaledSurface(*copy))
        DynamicScaleManager::Get().RegisterSurface(copy);
    return copy;
}

void GfxDevice::DestroyRenderSurface(RenderSurfaceHandle& handle)
{
    RenderSurfaceBase* surface = handle.object;
    // Back-buffer surfaces belong to the device and are left alone; the handle is not cleared in
    // that case.
    if (surface == nullptr || surface->backBuffer)
        return;
    // Pending jobs and releases may still refer to the surface, so they are finished before its
    // memory goes away.
    if (GfxDevice* main = GetUncheckedGfxDevice())
        main->SyncPendingJobsAndReleases();
    // The scale manager was given this pointer and must forget it before the surface is freed.
    if (IsScaledSurface(*surface))
        DynamicScaleManager::Get().UnregisterSurface(surface, false);
    DestroyRenderSurfacePlatform(surface);
    DeallocRenderSurface(surface);
    // Only the caller's handle is cleared. Other copies of it still hold the freed pointer.
    handle.object = nullptr;
}

// Empty default: on a device that does not override it, the depth resolve at the end of a render
// pass has no effect.
void GfxDevice::ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle) {}
void GfxDevice::ResetActiveTargetsContentState() {}
void GfxDevice::ResetSurfaceContentState(RenderSurfaceHandle&) {}

// The caller's array must have room for as many handles as GetActiveRenderTargetCount reports.
int32_t GfxDevice::GetActiveRenderTargets(RenderSurfaceHandle* outColors, RenderSurfaceHandle& outDepth) const
{
    const int32_t count = GetActiveRenderTargetCount();
    for (int32_t i = 0; i < count; ++i)
        outColors[i] = GetActiveRenderColorSurface(i);
    outDepth = GetActiveRenderDepthSurface();
    return count;
}

// Taken from colour target 0 at full size, without regard to the active mip level. With no colour
// target bound the result is 0, even if a depth surface is.
int32_t GfxDevice::GetCurrentTargetWidth() const
{
    const RenderSurfaceHandle color = GetActiveRenderColorSurface(0);
    return color.object != nullptr ? color.object->width : 0;
}

int32_t GfxDevice::GetCurrentTargetHeight() const
{
    const RenderSurfaceHandle color = GetActiveRenderColorSurface(0);
    return color.object != nullptr ? color.object->height : 0;
}

bool GfxDevice::IsRenderingToBackBuffer() const
{
    const RenderSurfaceHandle color = GetActiveRenderColorSurface(0);
    return color.object != nullptr && color.object->backBuffer != 0;
}

RenderSurfaceHandle GfxDevice::GetBackBufferColorSurface() const { return RenderSurfaceHandle(m_BackBufferColor); }
RenderSurfaceHandle GfxDevice::GetBackBufferDepthSurface() const { return RenderSurfaceHandle(m_BackBufferDepth); }

// The device keeps its own back-buffer surfaces, allocated on first use and overwritten
// afterwards, so handles given out earlier stay valid and see the new description. A null argument
// leaves that half as it was.
void GfxDevice::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (color != nullptr)
    {
        if (m_BackBufferColor == nullptr)
            m_BackBufferColor = AllocRenderSurface(true);
        CopyRenderSurfaceDesc(m_BackBufferColor, color);
        // Set after the copy, which would otherwise replace it with the source's value. This mark
        // is what makes DestroyRenderSurface leave the surface alone.
        m_BackBufferColor->backBuffer = 1;
    }
    if (depth != nullptr)
    {
        if (m_BackBufferDepth == nullptr)
            m_BackBufferDepth = AllocRenderSurface(false);
        CopyRenderSurfaceDesc(m_BackBufferDepth, depth);
        m_BackBufferDepth->backBuffer = 1;
    }
}

void GfxDevice::UpdateDynamicResolutionScale(const DynamicResolutionScaleRecord*) {}
void GfxDevice::OnTempColorSurfaceReleased(RenderSurfaceBase*, int32_t, float) {}
void GfxDevice::OnTempDepthSurfaceReleased(RenderSurfaceBase*, int32_t) {}
void GfxDevice::OnTempColorSurfaceAcquired(RenderSurfaceBase*, int32_t, int32_t, int32_t, float) {}
void GfxDevice::OnTempDepthSurfaceAcquired(RenderSurfaceBase*, int32_t, int32_t, int32_t, int32_t, float) {}
void GfxDevice::ScaleRenderSurface(RenderSurfaceBase*, float, float) {}

// A raw byte copy sized by the source's kind, so the destination must have been allocated as the
// same kind. It also carries over the texture ID, the back-buffer mark and any pointers, which
// callers then correct where needed.
void GfxDevice::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    std::memcpy(destination, source, GetRenderSurfaceSize(source->colorSurface != 0));
}

void GfxDevice::ShareRenderSurfaceTexture(RenderSurfaceBase*, TextureID) {}

bool GfxDevice::IsRenderTextureSizeSupported(int32_t width, int32_t height) const
{
    const int32_t limit = GetGraphicsCaps().maxRenderTextureSize;
    return width <= limit && height <= limit;
}

void GfxDevice::SetSurfaceStoreFlags(RenderSurfaceBase*, int32_t) {}

// Mirrors a rectangle vertically for surfaces that count rows from the other end; others get it
// back unchanged. On a surface 100 high, y 10 and height 30 give edges 60 and 90, so y becomes 60
// and the height stays 30.
RectInt FlipRectToSurfaceOrigin(const RenderSurfaceBase* surface, const RectInt& rect)
{
    if (surface == nullptr || (!surface->backBuffer && (surface->flags & kSurfaceFlippedOrigin) == 0))
        return rect;
    const int32_t surfaceHeight = surface->height;
    const int32_t flippedBottom = surfaceHeight - rect.y - rect.height;
    const int32_t flippedTop = surfaceHeight - rect.y;
    RectInt result = rect;
    // Taking the lower and higher edge also turns a negative height into a positive one. The part
    // below zero is cut off: y 80 and height 30 on a surface 100 high give edges -10 and 20, so y
    // 0 and height 20. The upper edge is not limited to the surface.
    result.y = std::max(0, std::min(flippedBottom, flippedTop));
    result.height = std::max(0, std::max(flippedBottom, flippedTop) - result.y);
    return result;
}

void InitRenderTargetSetup(GfxRenderTargetSetup& setup, RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    std::memset(&setup, 0, sizeof(setup));
    setup.color[0] = color;
    setup.colorCount = color != nullptr ? 1 : 0;
    setup.depth = depth;
    // Must follow the memset, since the face needs -1 rather than 0.
    setup.cubemapFace = -1;
}

bool GfxDevice::IsViewportFullTarget() const
{
    const RectInt viewport = GetViewport();
    // Shifting an int by a negative amount or by 32 and more is undefined, hence the clamp. A mip
    // is never smaller than one pixel: 256x64 at mip 7 shifts to 2x0 and is compared as 2x1.
    const int32_t mip = std::clamp(GetActiveMipLevel(), 0, 31);
    const int32_t width = std::max(GetCurrentTargetWidth() >> mip, 1);
    const int32_t height = std::max(GetCurrentTargetHeight() >> mip, 1);
    return viewport.x == 0 && viewport.y == 0 && viewport.width == width && viewport.height == height;
}

// Both kinds of surface are checked before anything changes, so a rejected setup leaves the
// previous targets and frame state in place. Null colour entries are accepted. The face, mip and
// slice are recorded before the device-specific call.
void GfxDevice::SetRenderTargets(const GfxRenderTargetSetup& setup)
{
    for (int32_t i = 0; i < setup.colorCount; ++i)
    {
        if (setup.color[i] != nullptr && !setup.color[i]->colorSurface)
        {
            ErrorString("SetRenderTargets: Cannot set a depth surface as a color render target");
            return;
        }
    }
    if (setup.depth != nullptr && setup.depth->colorSurface)
    {
        ErrorString("SetRenderTargets: Cannot set a color surface as a depth render target");
        return;
    }
    m_FrameState.cubemapFace = setup.cubemapFace;
    m_FrameState.mipLevel = setup.mipLevel;
    m_FrameState.depthSlice = setup.depthSlice;
    MarkStateDirty();
    SetRenderTargetsImpl(setup);
}

// All checks come before the first write to m_RenderPass, so a rejected setup does not start a
// pass. They also let the later steps index attachments and read their surfaces without checking
// again.
void GfxDevice::BeginRenderPass(const RenderPassSetup& setup)
{
    if (setup.attachments.empty())
    {
        ErrorString("BeginRenderPass: No attachments specified");
        return;
    }
    if (setup.subPasses.empty())
    {
        ErrorString("BeginRenderPass: No subpasses specified");
        return;
    }
    int32_t width = 0;
    int32_t height = 0;
    int32_t samples = 0;
    for (size_t i = 0; i < setup.attachments.size(); ++i)
    {
        const RenderSurfaceBase* surface = setup.attachments[i].surface;
        if (surface == nullptr)
        {
            ErrorString("BeginRenderPass: Attachment surface == NULL");
            return;
        }
        // The first attachment with a real size sets the size and sample count the others must
        // match. Those with a zero size are passed over: 0x0, 1280x720, 0x0, 640x360 fails at
        // attachment 3, against 1280x720.
        if (width == 0 || height == 0)
        {
            width = surface->width;
            height = surface->height;
            samples = surface->samples;
            continue;
        }
        if (surface->width == 0 || surface->height == 0)
            continue;
        if (surface->width != width || surface->height != height)
        {
            ErrorString(
                FormatString("BeginRenderPass: Attachment resolutions must match: (%dx%d) vs (%dx%d) in attachment %d",
                             width, height, surface->width, surface->height, static_cast<int>(i))
                    .c_str());
            return;
        }
        if (surface->samples != samples)
        {
            ErrorString("BeginRenderPass: Attachment AA sample counts must match");
            return;
        }
    }
    // -1 means no depth attachment. The range tests must stay ahead of the surface lookup, as they
    // keep a bad index from reading outside the array.
    if (setup.depthAttachmentIndex != -1 &&
        (setup.depthAttachmentIndex < 0 ||
         setup.depthAttachmentIndex >= static_cast<int32_t>(setup.attachments.size()) ||
         setup.attachments[setup.depthAttachmentIndex].surface->colorSurface))
    {
        ErrorString("BeginRenderPass: Cannot use color surface as depth attachment");
        return;
    }
    for (const RenderPassSubPass& subPass : setup.subPasses)
    {
        for (int32_t index : subPass.colors)
        {
            if (index < 0 || index >= static_cast<int32_t>(setup.attachments.size()) ||
                !setup.attachments[index].surface->colorSurface)
            {
                ErrorString("BeginRenderPass: Cannot use depth surface as color attachment");
                return;
            }
        }
        for (int32_t index : subPass.inputs)
        {
            if (index < 0 || index >= static_cast<int32_t>(setup.attachments.size()))
            {
                ErrorString("BeginRenderPass: Input attachment index out of range");
                return;
            }
        }
    }
    // The pass is copied because NextSubPass and EndRenderPass read it after the caller's setup
    // may be gone; the stored setup itself may also be passed in. The surfaces are held by plain
    // pointer, so they must outlive the pass.
    if (&setup != &m_RenderPass.pass)
        m_RenderPass.pass = setup;
    // Must precede BeginRenderPassImpl, which ends by binding the subpass this index names.
    m_RenderPass.currentSubPass = 0;
    BeginRenderPassImpl(m_RenderPass.pass);
}

void GfxDevice::NextSubPass()
{
    if (m_RenderPass.currentSubPass == -1)
    {
        ErrorString("NextSubPass: Not inside a renderpass");
        return;
    }
    ++m_RenderPass.currentSubPass;
    if (m_RenderPass.currentSubPass < static_cast<int32_t>(m_RenderPass.pass.subPasses.size()))
        NextSubPassImpl();
    else
    {
        // Holds the index at the subpass count. With two subpasses, the second call moves 1 to 2
        // and reports the error, and further calls do the same. The pass still counts as open, so
        // EndRenderPass works.
        m_RenderPass.currentSubPass = static_cast<int32_t>(m_RenderPass.pass.subPasses.size());
        ErrorString("NextSubPass: Already at the last subpass");
    }
}

void GfxDevice::EndRenderPass()
{
    if (m_RenderPass.currentSubPass == -1)
    {
        ErrorString("EndRenderPass: Not inside a renderpass");
        return;
    }
    EndRenderPassImpl();
    // -1 marks being outside a pass, which is what NextSubPass and EndRenderPass test for.
    m_RenderPass.currentSubPass = -1;
}

namespace
{
struct AttachmentUsage
{
    // Starts above any real subpass index so that std::min takes the first use found.
    int32_t firstUse = 134217727;
    int32_t lastUse = 0;
    bool usedAsInput = false;
};

// A clear or a discard may happen only at the first use. A colour attachment used in subpasses 1
// and 3 with a clear is cleared in 1 and loaded in 3; clearing again would lose what 1 drew.
int32_t ResolveLoadAction(int32_t action, const AttachmentUsage& usage, int32_t subPass)
{
    if (action == kLoadActionClear || action == kLoadActionDontCare)
        return usage.firstUse >= subPass ? action : kLoadActionLoad;
    return action;
}

// Resolves turn into plain stores because EndRenderPassImpl does them once, at the end. Contents
// may be dropped only at the last use and only if no subpass reads the attachment as input: used
// in 0 and 2, it is stored after 0 and dropped after 2.
int32_t ResolveStoreAction(int32_t action, const AttachmentUsage& usage, int32_t subPass)
{
    if (action == kStoreActionResolve || action == kStoreActionStoreAndResolve)
        return kStoreActionStore;
    if (action == kStoreActionDontCare)
        return usage.lastUse == subPass && !usage.usedAsInput ? kStoreActionDontCare : kStoreActionStore;
    return action;
}
} // namespace

void GfxDevice::BeginRenderPassImpl(const RenderPassSetup& setup)
{
    const int32_t subPassCount = static_cast<int32_t>(setup.subPasses.size());
    dynamic_array<AttachmentUsage> usage(kMemTempAlloc);
    usage.resize_initialized(setup.attachments.size());
    if (setup.depthAttachmentIndex >= 0)
    {
        // Depth is bound in each subpass, so its use spans the whole pass: it is cleared at most
        // in subpass 0, and dropped at the earliest after the last.
        usage[setup.depthAttachmentIndex].firstUse = 0;
        usage[setup.depthAttachmentIndex].lastUse = subPassCount - 1;
    }
    // This loop has to finish before actions are chosen, because a store depends on uses in later
    // subpasses.
    for (int32_t i = 0; i < subPassCount; ++i)
    {
        for (int32_t input : setup.subPasses[i].inputs)
            usage[input].usedAsInput = true;
        for (int32_t color : setup.subPasses[i].colors)
        {
            usage[color].firstUse = std::min(usage[color].firstUse, i);
            usage[color].lastUse = std::max(usage[color].lastUse, i);
        }
    }
    m_RenderPass.actions.resize_initialized(subPassCount);
    for (int32_t i = 0; i < subPassCount; ++i)
    {
        RenderPassState::SubPassActions& actions = m_RenderPass.actions[i];
        // Entries may remain from an earlier pass, so the lists are emptied before appending. They
        // run parallel to the subpass's colors, and NextSubPassImpl reads them by the same
        // position.
        actions.colorLoad.clear();
        actions.colorStore.clear();
        for (int32_t color : setup.subPasses[i].colors)
        {
            actions.colorLoad.push_back(ResolveLoadAction(setup.attachments[color].loadAction, usage[color], i));
            actions.colorStore.push_back(ResolveStoreAction(setup.attachments[color].storeAction, usage[color], i));
        }
        actions.depthLoad = actions.depthStore = 0;
        if (setup.depthAttachmentIndex >= 0)
        {
            const int32_t depth = setup.depthAttachmentIndex;
            actions.depthLoad = ResolveLoadAction(setup.attachments[depth].loadAction, usage[depth], i);
            actions.depthStore = ResolveStoreAction(setup.attachments[depth].storeAction, usage[depth], i);
        }
    }
    NextSubPassImpl();
}

// Relies on currentSubPass being a valid index and on the actions prepared by BeginRenderPassImpl.
// Each subpass becomes an ordinary SetRenderTargets call, followed by a clear where asked for and
// the binding of input textures.
void GfxDevice::NextSubPassImpl()
{
    const RenderPassSetup& pass = m_RenderPass.pass;
    const int32_t current = m_RenderPass.currentSubPass;
    const RenderPassSubPass& subPass = pass.subPasses[current];
    const RenderPassState::SubPassActions& actions = m_RenderPass.actions[current];

    GfxRenderTargetSetup setup;
    std::memset(&setup, 0, sizeof(setup));
    setup.flags = kRenderTargetFromRenderPass;
    setup.colorCount = static_cast<int32_t>(std::min<size_t>(subPass.colors.size(), 8));
    bool clearColor = false;
    bool clearDepth = false;
    ColorRGBAf color(0, 0, 0, 0);
    float depth = 0.0f;
    int32_t stencil = 0;
    for (int32_t k = 0; k < setup.colorCount; ++k)
    {
        const RenderPassAttachment& attachment = pass.attachments[subPass.colors[k]];
        setup.color[k] = attachment.surface;
        setup.colorLoadAction[k] = static_cast<uint8_t>(actions.colorLoad[k]);
        setup.colorStoreAction[k] = static_cast<uint8_t>(actions.colorStore[k]);
        if (actions.colorLoad[k] == kLoadActionClear)
        {
            clearColor = true;
            color = ColorRGBAf(attachment.clearValue[0], attachment.clearValue[1], attachment.clearValue[2],
                               attachment.clearValue[3]);
        }
        // One setup has a single face, mip and slice, and these come from the first colour
        // attachment.
        if (k == 0)
        {
            setup.cubemapFace = PackedRenderTarget::CubeFace(attachment.packedTarget);
            setup.mipLevel = PackedRenderTarget::MipLevel(attachment.packedTarget);
            setup.depthSlice = PackedRenderTarget::DepthSlice(attachment.packedTarget);
        }
    }
    if (pass.depthAttachmentIndex >= 0)
    {
        const RenderPassAttachment& attachment = pass.attachments[pass.depthAttachmentIndex];
        setup.depth = attachment.surface;
        setup.depthLoadAction = static_cast<uint8_t>(actions.depthLoad);
        setup.depthStoreAction = static_cast<uint8_t>(actions.depthStore);
        if (actions.depthLoad == kLoadActionClear)
        {
            clearDepth = true;
            depth = attachment.clearValue[0];
            // The stencil value is stored as integer bits in a float slot, so the bits are copied.
            // A numeric conversion would read a stored 1 as a tiny fraction and give 0.
            std::memcpy(&stencil, &attachment.clearValue[1], sizeof(stencil));
        }
        if (subPass.readOnlyDepth)
            setup.flags |= kRenderTargetReadOnlyDepth;
    }
    SetRenderTargets(setup);
    // Clear works on the bound targets, so it has to follow SetRenderTargets. The mask is 1 for
    // colour and 6 for depth, or 7 for both.
    if (clearColor || clearDepth)
        Clear((clearColor ? 1u : 0u) | (clearDepth ? 6u : 0u), color, depth, clearDepth ? stencil : 0);
    const int32_t inputCount = static_cast<int32_t>(std::min<size_t>(subPass.inputs.size(), 8));
    for (int32_t n = 0; n < inputCount; ++n)
    {
        const RenderSurfaceBase* surface = pass.attachments[subPass.inputs[n]].surface;
        // Names go by position in the inputs list, not by attachment index: inputs {3, 1} put
        // attachment 3 under the first name. These reads are why ResolveStoreAction never drops an
        // input attachment.
        SetGlobalTextureProperty(m_FramebufferInputNames[n], surface->textureID.m_ID, surface->dim);
    }
}

void GfxDevice::EndRenderPassImpl()
{
    // Looks at the store actions as the caller gave them, since the per-subpass ones no longer
    // mention resolves. A missing resolve target or a single-sampled surface is reported and
    // skipped, and the remaining attachments are still resolved.
    for (const RenderPassAttachment& attachment : m_RenderPass.pass.attachments)
    {
        if (attachment.storeAction != kStoreActionResolve && attachment.storeAction != kStoreActionStoreAndResolve)
            continue;
        if (attachment.surface == nullptr || attachment.surface->resolveSurface == nullptr)
        {
            ErrorString("Error: Attempting to resolve render surface with no resolve target specified.");
            continue;
        }
        if (attachment.surface->samples == 1)
        {
            ErrorString("Error: Attempting to resolve a render surface that isn't antialiased.");
            continue;
        }
        const RenderSurfaceHandle source(attachment.surface);
        const RenderSurfaceHandle destination(attachment.surface->resolveSurface);
        if (attachment.surface->colorSurface)
            ResolveColorSurface(source, destination);
        else
            ResolveDepthIntoTexture(source, destination);
    }
}
