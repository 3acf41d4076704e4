/*
 * Manages the device's framebuffer objects: it builds them on demand, caches them by attachment
 * names, and tracks which targets are requested and which are bound. SetRenderTargets only records
 * a request and marks it pending; ApplyPendingTargets later binds it, generates waiting mipmaps
 * and acts on the load actions. Clears apply the pending request first, because they work on the
 * bound set-up. When a surface is destroyed, the cached framebuffers naming it are deleted and the
 * targets fall back to the back buffer if needed. Surfaces that belong to another context are
 * noted and purged when that context becomes active.
 */
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"

#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/ContextMapGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GLTextureRecord.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

namespace
{
RenderSurfaceGLES* AsGLES(RenderSurfaceBase* surface) { return static_cast<RenderSurfaceGLES*>(surface); }

// Null and failed surfaces are handled alike, since neither has storage to attach.
bool IsPlaceholder(const RenderSurfaceBase* surface)
{
    return surface == nullptr || (surface->flags & kSurfaceCreateFailed) != 0;
}

bool SameRect(const RectInt& a, const RectInt& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The live GL texture of a surface, or null for renderbuffer surfaces.
const GLTextureRecord* LiveTexture(const RenderSurfaceGLES& surface)
{
    const GLTextureRecord* record = FindGLTextureRecord(surface.textureID);
    // Format 0 also counts as no texture, so a wrapped texture needs its format set before a
    // framebuffer is built from it.
    return record != nullptr && record->name != 0 && surface.format != 0 ? record : nullptr;
}

// Removes the surface from a set-up; true when the set-up changed.
bool RemoveSurfaceFromSetup(GfxRenderTargetSetup& setup, const RenderSurfaceBase* surface)
{
    bool changed = false;
    int32_t kept = 0;
    for (int32_t i = 0; i < setup.colorCount && i < 8; ++i)
    {
        if (setup.color[i] == surface)
        {
            changed = true;
            continue;
        }
        // Later colours move down to close the gap: removing B from {A, B, C} leaves {A, C} with a
        // count of 2.
        setup.color[kept++] = setup.color[i];
    }
    for (int32_t i = kept; i < 8; ++i)
        setup.color[i] = nullptr;
    setup.colorCount = kept;
    if (setup.depth == surface)
    {
        setup.depth = nullptr;
        changed = true;
    }
    return changed;
}

// The owned copies keep their own shared counts: the shell owns the originals.
void CopyBackBufferSurface(RenderSurfaceGLES& owned, const RenderSurfaceGLES* source)
{
    // A null source keeps what the owned copy already holds.
    if (source == nullptr)
        return;
    std::atomic<int32_t>* count = owned.sharedCount;
    // The byte copy also overwrites sharedCount, so the owned pointer is saved before and put back
    // after. Otherwise the destructor would delete a count that belongs to the source.
    std::memcpy(static_cast<void*>(&owned), static_cast<const void*>(source), sizeof(RenderSurfaceGLES));
    owned.sharedCount = count;
}
} // namespace

// The ordering for the framebuffer cache. It compares just the colour entries below colorCount,
// and the depth names only when there is depth, so unused fields cannot make equal set-ups differ.
bool operator<(const FramebufferKeyGLES& a, const FramebufferKeyGLES& b)
{
    if (a.colorCount != b.colorCount)
        return a.colorCount < b.colorCount;
    for (uint32_t i = 0; i < a.colorCount && i < 8; ++i)
    {
        if (a.colorTextures[i] != b.colorTextures[i])
            return a.colorTextures[i] < b.colorTextures[i];
        if (a.colorRenderbuffers[i] != b.colorRenderbuffers[i])
            return a.colorRenderbuffers[i] < b.colorRenderbuffers[i];
    }
    if (a.hasDepth != b.hasDepth)
        return a.hasDepth < b.hasDepth;
    if (a.hasDepth != 0)
    {
        if (a.depthRenderbuffer != b.depthRenderbuffer)
            return a.depthRenderbuffer < b.depthRenderbuffer;
        if (a.depthTexture != b.depthTexture)
            return a.depthTexture < b.depthTexture;
        if (a.depthStencilRenderbuffer != b.depthStencilRenderbuffer)
            return a.depthStencilRenderbuffer < b.depthStencilRenderbuffer;
    }
    // The same surfaces at mip 0 and at mip 1 need different framebuffers, so the level, slice and
    // face are part of the key.
    return std::tie(a.mipLevel, a.depthSlice, a.cubeFace) < std::tie(b.mipLevel, b.depthSlice, b.cubeFace);
}

bool FramebufferKeyGLES::RefersTo(const RenderSurfaceGLES& surface) const
{
    const uint32_t texture = static_cast<uint32_t>(surface.textureID.m_ID);
    // Zero means that there is no such object. Without this test, a surface that has no texture
    // would match each key with an empty texture slot.
    auto matches = [](uint32_t value, uint32_t name) { return name != 0 && value == name; };
    for (uint32_t i = 0; i < colorCount && i < 8; ++i)
    {
        if (matches(colorTextures[i], texture) || matches(colorRenderbuffers[i], surface.renderbuffer))
            return true;
    }
    if (hasDepth == 0)
        return false;
    return matches(depthTexture, texture) || matches(depthRenderbuffer, surface.renderbuffer) ||
           matches(depthStencilRenderbuffer, surface.stencilRenderbuffer);
}

// Builds the key from texture ids and renderbuffer names rather than surface pointers, so two
// surface objects that describe the same storage share one framebuffer.
FramebufferKeyGLES MakeFramebufferKeyGLES(const GfxRenderTargetSetup& setup)
{
    FramebufferKeyGLES key;
    const int32_t count = std::clamp(setup.colorCount, 0, 8);
    // A lone placeholder colour counts as no colour, which gives a depth-only key. With two or
    // more colours the placeholders keep their slots, so {placeholder, B} has a count of 2 and B
    // stays attachment 1.
    key.colorCount = static_cast<uint32_t>(count == 1 && IsPlaceholder(setup.color[0]) ? 0 : count);
    for (uint32_t i = 0; i < key.colorCount; ++i)
    {
        if (const RenderSurfaceGLES* color = AsGLES(setup.color[i]))
        {
            key.colorTextures[i] = static_cast<uint32_t>(color->textureID.m_ID);
            key.colorRenderbuffers[i] = color->renderbuffer;
        }
    }
    if (!IsPlaceholder(setup.depth))
    {
        const RenderSurfaceGLES* depth = AsGLES(setup.depth);
        key.hasDepth = 1;
        key.depthTexture = static_cast<uint32_t>(depth->textureID.m_ID);
        key.depthRenderbuffer = depth->renderbuffer;
        key.depthStencilRenderbuffer = depth->stencilRenderbuffer;
    }
    key.mipLevel = static_cast<uint32_t>(setup.mipLevel);
    key.depthSlice = setup.depthSlice;
    key.cubeFace = setup.cubemapFace;
    return key;
}

FramebufferGLES::FramebufferGLES(CallLayerGLES& layer, DeviceStateGLES& state)
    : m_Layer(layer), m_State(state), m_PurgeTextures(kMemDynamicArray), m_PurgeRenderbuffers(kMemDynamicArray)
{
    // Comes first because the lines below copy the set-up and handle it fills in.
    ResetBackBuffer(nullptr, nullptr, kGLDefaultObjectHandle);
    m_Requested = m_BackBufferSetup;
    m_Bound = m_BackBufferSetup;
    m_RequestedHandle = m_BackBufferHandle;
    m_BoundHandle = m_BackBufferHandle;
    // Makes the first ApplyPendingTargets bind, though requested and bound already agree.
    m_BindPending = 1;
}

FramebufferGLES::~FramebufferGLES()
{
    for (RenderSurfaceGLES* surface : {&m_BackBufferColor, &m_BackBufferDepth})
    {
        // The back-buffer surfaces are members, so just their separately allocated counts need
        // freeing.
        if (surface->sharedCount != nullptr)
            VORUN_DELETE(surface->sharedCount, kMemGfxDevice);
        surface->sharedCount = nullptr;
    }
}

// Returns the cached framebuffer for these attachments or builds it. Build restores the previous
// binding, so calling this does not change which framebuffer is bound.
GLObjectHandle FramebufferGLES::GetOrCreateFramebuffer(const GfxRenderTargetSetup& setup)
{
    const FramebufferKeyGLES key = MakeFramebufferKeyGLES(setup);
    auto found = m_Cache.find(key);
    if (found != m_Cache.end())
        return found->second;
    const GLObjectHandle handle = Build(key, setup);
    m_Cache.emplace(key, handle);
    return handle;
}

GLObjectHandle FramebufferGLES::GetFramebufferForColor(RenderSurfaceBase* surface)
{
    GfxRenderTargetSetup setup;
    InitRenderTargetSetup(setup, surface, nullptr);
    return GetOrCreateFramebuffer(setup);
}

GLObjectHandle FramebufferGLES::GetFramebufferForDepth(RenderSurfaceBase* surface)
{
    GfxRenderTargetSetup setup;
    InitRenderTargetSetup(setup, nullptr, surface);
    return GetOrCreateFramebuffer(setup);
}

void FramebufferGLES::RegisterFramebuffer(const GfxRenderTargetSetup& setup, uint32_t name, uint64_t context)
{
    // Replaces an entry that is already under this key, so the registered framebuffer is the one
    // found from now on.
    m_Cache[MakeFramebufferKeyGLES(setup)] = GLObjectHandle{name, context};
}

// Creates a framebuffer, attaches the surfaces, sets its draw buffers and label, and rebinds what
// was bound before. The key supplies the counts and the set-up supplies the surfaces, so the key
// must have been made from the same set-up.
GLObjectHandle FramebufferGLES::Build(const FramebufferKeyGLES& key, const GfxRenderTargetSetup& setup)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& gles = caps.gles;
    const GLEntryPointsGLES& gl = m_Layer.GL();
    const GLenum target = gles.resolveDrawTarget != 0 ? gles.resolveDrawTarget : static_cast<GLenum>(GL_FRAMEBUFFER);

    const GLObjectHandle handle = m_Layer.GenFramebuffer();
    const GLObjectHandle previous = m_Layer.GetFramebufferBinding(0);
    m_Layer.BindFramebuffer(0, handle);

    bool multiview = false;
    for (uint32_t i = 0; i < key.colorCount; ++i)
    {
        const RenderSurfaceGLES* color = AsGLES(setup.color[i]);
        // The slot is skipped but not closed up: later colours keep their attachment number.
        if (IsPlaceholder(color))
            continue;
        const GLenum attachment = GL_COLOR_ATTACHMENT0 + i;
        if (const GLTextureRecord* record = LiveTexture(*color))
        {
            const bool surfaceMultiview = (color->flags & kSurfaceMultiview) != 0;
            AttachTexture(target, attachment, *color, record->name, record->mipCount, setup, surfaceMultiview);
            multiview = multiview || surfaceMultiview;
        }
        else
            gl.glFramebufferRenderbuffer(target, attachment, GL_RENDERBUFFER, color->renderbuffer);
    }

    if (key.hasDepth != 0)
    {
        const RenderSurfaceGLES* depth = AsGLES(setup.depth);
        const bool hasStencil = FormatHasStencilGLES(depth->format);
        if (const GLTextureRecord* record = LiveTexture(*depth))
        {
            AttachTexture(target, GL_DEPTH_ATTACHMENT, *depth, record->name, record->mipCount, setup, multiview);
            // A depth-stencil texture is attached at both points, unless the stencil has a
            // renderbuffer of its own. In the remaining cases the stencil point is explicitly left
            // empty.
            if (hasStencil && !gles.adrenoES2DepthLimits)
            {
                if (depth->stencilRenderbuffer != 0)
                    gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                                 depth->stencilRenderbuffer);
                else
                    AttachTexture(target, GL_STENCIL_ATTACHMENT, *depth, record->name, record->mipCount, setup,
                                  multiview);
            }
            else
                gl.glFramebufferTexture2D(target, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
        }
        else
        {
            gl.glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth->renderbuffer);
            // The stencil's own renderbuffer comes first, then the depth one for packed formats,
            // then 0, which detaches. A packed renderbuffer 7 with no separate stencil ends up at
            // both points.
            const uint32_t stencil =
                hasStencil ? (depth->stencilRenderbuffer != 0 ? depth->stencilRenderbuffer : depth->renderbuffer) : 0;
            gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
        }
    }

    if (key.colorCount == 0)
    {
        if (gles.noES2CompatibilityPath)
        {
            // With no colour attachment there is nothing to draw to, and the draw buffer has to
            // say so.
            const GLenum none = GL_NONE;
            m_Layer.SetDrawBuffers(1, &none);
        }
    }
    else if (gles.hasDrawBuffers)
    {
        GLenum buffers[8];
        // ES requires entry i to be either attachment i or GL_NONE, so {A, placeholder, C} becomes
        // attachment 0, GL_NONE, attachment 2.
        for (uint32_t i = 0; i < key.colorCount; ++i)
            buffers[i] = IsPlaceholder(setup.color[i]) ? static_cast<GLenum>(GL_NONE) : GL_COLOR_ATTACHMENT0 + i;
        m_Layer.SetDrawBuffers(static_cast<int32_t>(key.colorCount), buffers);
    }

    if (gles.hasDebugLabel)
        LabelFramebuffer(handle, setup);
    m_Layer.BindFramebuffer(0, previous);
    return handle;
}

// Attaches one level of a texture with the GL call its dimension needs. A depthSlice of -1 asks
// for the whole layered texture; where layered attachment is not available, a single face or layer
// is attached instead.
void FramebufferGLES::AttachTexture(GLenum target, GLenum attachment, const RenderSurfaceGLES& surface, uint32_t name,
                                    uint32_t mipCount, const GfxRenderTargetSetup& setup, bool multiview)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GLEntryPointsGLES& gl = m_Layer.GL();
    int32_t level = setup.mipLevel;
    // Without support for rendering to mip levels, the request falls back to level 0 with a
    // warning.
    if (level != 0 && !caps.gles.hasFboRenderMipmap)
    {
        WarningString(kMipLevelWarning);
        level = 0;
    }
    // Level 5 of a texture with 4 mips becomes 3; a mip count of 0 still allows level 0.
    level = std::clamp(level, 0, std::max(static_cast<int32_t>(mipCount) - 1, 0));
    const int32_t slice = setup.depthSlice;
    // On ES, glFramebufferTexture is used from the ES 3.1 AEP level up; other contexts are taken
    // to have it.
    const bool hasLayered = IsGLContextLevelES(caps.gles.level) ? caps.gles.level >= kGLContextLevelES31AEP : true;
    // Multiview attachments need GL_OVR_multiview entry points the call layer does not load;
    // such surfaces attach as layered arrays.
    (void)multiview;
    switch (surface.dim)
    {
    case kTextureDimensionCube:
        if (slice == -1 && hasLayered)
            gl.glFramebufferTexture(target, attachment, name, level);
        else
        {
            // GL numbers the faces consecutively from positive X, so face 3 is negative Y.
            // Negative faces become 0 and those above 5 become 5.
            const int32_t face = setup.cubemapFace < 0 ? 0 : std::min(setup.cubemapFace, 5);
            gl.glFramebufferTexture2D(target, attachment, static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face),
                                      name, level);
        }
        break;
    case kTextureDimension3D:
    case kTextureDimension2DArray:
    case kTextureDimensionCubeArray:
        if (slice == -1 && hasLayered)
            gl.glFramebufferTexture(target, attachment, name, level);
        else
            gl.glFramebufferTextureLayer(target, attachment, name, level, slice == -1 ? 0 : slice);
        break;
    default:
        // A real multisample texture must use its own target, so it is tested first. Otherwise,
        // several samples on an ordinary texture use the multisampled render-to-texture call where
        // it is supported.
        if ((surface.flags & kSurfaceMultisampleTexture) != 0)
            gl.glFramebufferTexture2D(target, attachment, GL_TEXTURE_2D_MULTISAMPLE, name, level);
        else if (surface.samples > 1 && caps.hasMultisampleRenderToTexture)
            gl.glFramebufferTexture2DMultisample(target, attachment, GL_TEXTURE_2D, name, level, surface.samples);
        else
            gl.glFramebufferTexture2D(target, attachment, GL_TEXTURE_2D, name, level);
        break;
    }
}

// Gives the framebuffer the label of its attachments, but only if they all carry the same one; the
// first mismatch leaves it unlabelled. A surface with neither a live texture nor a renderbuffer
// counts as having an empty label.
void FramebufferGLES::LabelFramebuffer(const GLObjectHandle& handle, const GfxRenderTargetSetup& setup)
{
    constexpr int32_t kLabelSize = 128;
    // These are positions in the label-kind table that EnumTablesGLES::Build fills.
    constexpr int32_t kTextureKind = 7;
    constexpr int32_t kRenderbufferKind = 8;
    constexpr int32_t kFramebufferKind = 9;
    std::vector<const RenderSurfaceGLES*> surfaces;
    for (int32_t i = 0; i < std::clamp(setup.colorCount, 0, 8); ++i)
    {
        if (!IsPlaceholder(setup.color[i]))
            surfaces.push_back(AsGLES(setup.color[i]));
    }
    if (!IsPlaceholder(setup.depth))
        surfaces.push_back(AsGLES(setup.depth));
    if (surfaces.empty())
        return;
    std::string first;
    for (size_t i = 0; i < surfaces.size(); ++i)
    {
        char label[kLabelSize] = {};
        int32_t length = 0;
        if (const GLTextureRecord* record = LiveTexture(*surfaces[i]))
            m_Layer.GetObjectLabel(kTextureKind, record->name, kLabelSize, &length, label);
        else if (surfaces[i]->renderbuffer != 0)
            m_Layer.GetObjectLabel(kRenderbufferKind, surfaces[i]->renderbuffer, kLabelSize, &length, label);
        // Keeps the reported length within the buffer: a length of 200 is cut to 127.
        const std::string text(label, static_cast<size_t>(std::clamp(length, 0, kLabelSize - 1)));
        if (i == 0)
            first = text;
        else if (text != first)
            return;
    }
    m_Layer.SetObjectLabel(kFramebufferKind, handle.name, first.c_str());
}

// Discards what the outgoing targets no longer need, then records the new request. The viewport
// and scissor are reset to the whole target, so a custom rectangle has to be set after this call.
void FramebufferGLES::SetRenderTargets(const GfxRenderTargetSetup& setup)
{
    uint32_t discardMask = 0;
    bool discardDepth = false;
    for (int32_t i = 0; i < std::clamp(m_Bound.colorCount, 0, 8); ++i)
    {
        RenderSurfaceBase* color = m_Bound.color[i];
        if (color != nullptr && color->storeAction == kStoreActionDontCare)
        {
            // The request to discard is used up here; without the reset, the surface would be
            // discarded again at each later change of targets.
            color->storeAction = kStoreActionStore;
            discardMask |= 1u << i;
        }
    }
    if (m_Bound.depth != nullptr && m_Bound.depth->storeAction == kStoreActionDontCare)
    {
        m_Bound.depth->storeAction = kStoreActionStore;
        discardDepth = true;
    }
    // Must happen before the new targets are bound, because the invalidation acts on the
    // framebuffer bound at that moment.
    if (discardMask != 0 || discardDepth)
        DiscardAttachments(discardMask, discardDepth);

    m_Requested = setup;
    m_RequestedValid = 1;
    m_BindPending = 1;
    // A depth-only set-up takes its size from the depth surface; with neither, both rectangles are
    // empty.
    const RenderSurfaceBase* color0 = setup.colorCount > 0 ? setup.color[0] : setup.depth;
    const int32_t width = color0 != nullptr ? color0->width : 0;
    const int32_t height = color0 != nullptr ? color0->height : 0;
    m_RequestedViewport = RectInt(0, 0, width, height);
    m_RequestedScissor = RectInt(0, 0, width, height);
    // The framebuffer is found or built right away, and just the bind is put off.
    m_RequestedHandle = GetOrCreateFramebuffer(m_Requested);
}

// Requests the back buffer for 0, the current request again for 1, and the bound targets for other
// values.
void FramebufferGLES::SetRenderTargetsFrom(int32_t which, bool dontCareLoads)
{
    // Works on a copy, so the load actions changed below do not alter the stored back-buffer or
    // bound set-up.
    GfxRenderTargetSetup setup = which == 0 ? m_BackBufferSetup : which == 1 ? m_Requested : m_Bound;
    if (dontCareLoads)
    {
        setup.colorLoadAction[0] = kLoadActionDontCare;
        setup.depthLoadAction = kLoadActionDontCare;
        // ApplyPendingTargets reads the load action from the surface and not from the set-up, so
        // both are marked.
        if (setup.color[0] != nullptr)
            setup.color[0]->loadAction = kLoadActionDontCare;
        if (setup.depth != nullptr)
            setup.depth->loadAction = kLoadActionDontCare;
    }
    SetRenderTargets(setup);
}

// Makes the requested targets (1) or the back buffer (other values) the bound ones and binds at
// once. It leaves m_BindPending alone, so a pending request stays pending.
void FramebufferGLES::Bind(int32_t which)
{
    if (which == 1)
    {
        m_Bound = m_Requested;
        m_BoundHandle = m_RequestedHandle;
    }
    else
    {
        m_Bound = m_BackBufferSetup;
        m_BoundHandle = m_BackBufferHandle;
    }
    m_BoundValid = 1;
    m_Layer.BindFramebuffer(0, m_BoundHandle);
    ApplyViewportAndScissor();
}

// The applied rectangles mirror what GL was last given, so GL is called just for those that
// changed.
void FramebufferGLES::ApplyViewportAndScissor()
{
    if (!SameRect(m_RequestedViewport, m_AppliedViewport))
    {
        m_AppliedViewport = m_RequestedViewport;
        m_Layer.GL().glViewport(m_AppliedViewport.x, m_AppliedViewport.y, m_AppliedViewport.width,
                                m_AppliedViewport.height);
    }
    if (!SameRect(m_RequestedScissor, m_AppliedScissor))
    {
        m_AppliedScissor = m_RequestedScissor;
        m_Layer.GL().glScissor(m_AppliedScissor.x, m_AppliedScissor.y, m_AppliedScissor.width, m_AppliedScissor.height);
    }
}

// Carries out the last SetRenderTargets. Several requests in a row cost one bind, because just the
// latest is stored.
void FramebufferGLES::ApplyPendingTargets()
{
    if (m_BindPending == 0)
        return;
    Bind(1);

    // The queue holds the previous targets that need automatic mipmaps. Drawing to them ended with
    // the bind above, so their mipmaps can be generated now, and the queue is then refilled from
    // the new targets.
    dynamic_array<RenderSurfaceGLES*>& queue = m_State.mipQueue;
    for (RenderSurfaceGLES* surface : queue)
    {
        if (const GLTextureRecord* record = FindGLTextureRecord(surface->textureID);
            record != nullptr && record->name != 0)
            m_Layer.GenerateMipmaps(record->name, record->target);
    }
    queue.clear();
    for (int32_t i = 0; i < std::clamp(m_Bound.colorCount, 0, 8); ++i)
    {
        RenderSurfaceBase* color = m_Bound.color[i];
        if (color != nullptr &&
            (color->flags & (kSurfaceMipmapped | kSurfaceAutoMips)) == (kSurfaceMipmapped | kSurfaceAutoMips))
            queue.push_back(AsGLES(color));
    }

    // Load actions are used once: they are read and set back to load, so that binding the surface
    // again keeps its contents. Only colour 0 decides whether the colour is discarded or cleared
    // below.
    bool colorDontCare = false;
    for (int32_t i = 0; i < std::clamp(m_Bound.colorCount, 0, 8); ++i)
    {
        if (RenderSurfaceBase* color = m_Bound.color[i])
        {
            if (i == 0)
                colorDontCare = color->loadAction == kLoadActionDontCare;
            color->loadAction = kLoadActionLoad;
        }
    }
    bool depthDontCare = false;
    if (m_Bound.depth != nullptr)
    {
        depthDontCare = m_Bound.depth->loadAction == kLoadActionDontCare;
        m_Bound.depth->loadAction = kLoadActionLoad;
    }
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    // Tile-based GPUs would otherwise load the old contents into tile memory. Depending on the
    // capability flags, this is avoided by invalidating the attachments or by clearing them.
    if (gles.adrenoWorkaround && (colorDontCare || depthDontCare))
        DiscardAttachments(colorDontCare ? 1u : 0u, depthDontCare);
    if (gles.powerVROrMali && (colorDontCare || depthDontCare))
        ClearDontCare(colorDontCare, depthDontCare);
    // From here SetViewport and SetScissor go straight to GL.
    m_BindPending = 0;
}

void FramebufferGLES::ClearDontCare(bool color, bool depthStencil)
{
    GLbitfield mask = 0;
    if (color && !IsPlaceholder(m_Bound.colorCount > 0 ? m_Bound.color[0] : nullptr))
    {
        // glClear obeys the write masks, so state that permits the write must be applied before
        // each bit is added.
        ApplyColorClearStateGLES(m_State, m_Layer);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (depthStencil && !IsPlaceholder(m_Bound.depth))
    {
        ApplyDepthClearStateGLES(m_State, m_Layer);
        ApplyStencilClearStateGLES(m_State, m_Layer);
        mask |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    // The old contents were declared unneeded, so these values just have to be defined.
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    m_Layer.Clear(mask, black, false, 0, 1.0f);
}

// While a bind is pending only the request is stored, and Bind sends it with the new framebuffer.
// Otherwise GL is called at once if the rectangle differs from the applied one.
void FramebufferGLES::SetViewport(const RectInt& rect)
{
    m_RequestedViewport = rect;
    if (m_BindPending == 0 && !SameRect(rect, m_AppliedViewport))
    {
        m_AppliedViewport = rect;
        m_Layer.GL().glViewport(rect.x, rect.y, rect.width, rect.height);
    }
}

void FramebufferGLES::SetScissor(const RectInt& rect)
{
    m_RequestedScissor = rect;
    if (m_BindPending == 0 && !SameRect(rect, m_AppliedScissor))
    {
        m_AppliedScissor = rect;
        m_Layer.GL().glScissor(rect.x, rect.y, rect.width, rect.height);
    }
}

// Bit 0 of flags clears colour, bit 1 depth and bit 2 stencil, so 7 asks for all three. A part
// whose surface is a placeholder is left out of the mask.
void FramebufferGLES::Clear(uint32_t flags, const ColorRGBAf& color, float depth, int32_t stencil)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.gles.powerVROrMali && m_BindPending != 0)
    {
        RenderSurfaceBase* color0 = m_Requested.colorCount > 0 ? m_Requested.color[0] : nullptr;
        // When the viewport covers the whole target, the don't-care clear in ApplyPendingTargets
        // would repeat work, so the load actions are set back to load beforehand. With a smaller
        // viewport they are kept.
        if (color0 != nullptr && m_RequestedViewport.x == 0 && m_RequestedViewport.y == 0 &&
            m_RequestedViewport.width == color0->width && m_RequestedViewport.height == color0->height)
        {
            color0->loadAction = kLoadActionLoad;
            if (m_Requested.depth != nullptr)
                m_Requested.depth->loadAction = kLoadActionLoad;
        }
    }
    // Has to come before the mask is built, since the tests below look at the bound targets.
    ApplyPendingTargets();

    GLbitfield mask = 0;
    if ((flags & 1u) != 0 && !IsPlaceholder(m_Bound.colorCount > 0 ? m_Bound.color[0] : nullptr))
    {
        ApplyColorClearStateGLES(m_State, m_Layer);
        mask |= GL_COLOR_BUFFER_BIT;
        if (caps.gles.hasNVCoverageSample)
            mask |= GL_COVERAGE_BUFFER_BIT_NV;
    }
    if ((flags & 2u) != 0 && !IsPlaceholder(m_Bound.depth))
    {
        ApplyDepthClearStateGLES(m_State, m_Layer);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    // A back-buffer depth surface is taken to have stencil whatever its format says; other
    // surfaces are asked by format.
    if ((flags & 4u) != 0 && !IsPlaceholder(m_Bound.depth) &&
        (m_Bound.depth->backBuffer != 0 || FormatHasStencilGLES(AsGLES(m_Bound.depth)->format)))
    {
        ApplyStencilClearStateGLES(m_State, m_Layer);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    const float values[4] = {color.r, color.g, color.b, color.a};
    m_Layer.Clear(mask, values, false, stencil, depth);
}

// Only marks the surface; nothing is sent to GL here. The store action takes effect when
// SetRenderTargets replaces the targets, and the load action when the surface is next bound.
void FramebufferGLES::DiscardContents(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    bool inUse = false;
    if (surface->colorSurface != 0)
    {
        for (int32_t i = 0; i < std::clamp(m_Requested.colorCount, 0, 8); ++i)
            inUse = inUse || m_Requested.color[i] == surface;
    }
    else
        inUse = m_Requested.depth == surface;
    // A surface outside the requested targets, or a context that cannot invalidate, keeps the
    // ordinary store action.
    surface->storeAction =
        inUse && GetGraphicsCaps().gles.hasInvalidateFramebuffer ? kStoreActionDontCare : kStoreActionStore;
    surface->loadAction = kLoadActionDontCare;
}

// Once colour 0 is resolved, the depth and stencil are not needed any more. The store action is
// set back afterwards, so a second call does nothing until another set-up with a resolve is bound.
void FramebufferGLES::DiscardDepthStencilOfResolvedSetup()
{
    if (m_Bound.colorStoreAction[0] != kStoreActionResolve)
        return;
    DiscardAttachments(0, true);
    m_Bound.colorStoreAction[0] = kStoreActionStore;
}

// Sends the viewport without comparing, so it also corrects a GL viewport that was changed without
// updating m_AppliedViewport.
void FramebufferGLES::ReapplyViewport()
{
    m_AppliedViewport = m_RequestedViewport;
    m_Layer.GL().glViewport(m_AppliedViewport.x, m_AppliedViewport.y, m_AppliedViewport.width,
                            m_AppliedViewport.height);
}

void FramebufferGLES::DiscardBoundDepthStencil(bool onlyBackBuffer)
{
    if (!GetGraphicsCaps().gles.hasInvalidateFramebuffer)
        return;
    // Name 0 is the default framebuffer in each context, so two handles with name 0 count as the
    // back buffer even if their contexts differ.
    if (onlyBackBuffer &&
        !(m_BoundHandle == m_BackBufferHandle || (m_BoundHandle.name == 0 && m_BackBufferHandle.name == 0)))
        return;
    DiscardAttachments(0, true);
}

// Returns the index of the colour attachment with the same storage. A renderbuffer is compared by
// name, a texture by id, and a surface with neither matches an attachment that also has neither.
int32_t FindColorAttachmentGLES(const GfxRenderTargetSetup& setup, const RenderSurfaceGLES& surface)
{
    for (int32_t i = 0; i < std::clamp(setup.colorCount, 0, 8); ++i)
    {
        const auto* color = static_cast<const RenderSurfaceGLES*>(setup.color[i]);
        if (color == nullptr)
            continue;
        if (surface.renderbuffer != 0     ? color->renderbuffer == surface.renderbuffer
            : surface.textureID.IsValid() ? color->renderbuffer == 0 && color->textureID == surface.textureID
                                          : color->renderbuffer == 0 && !color->textureID.IsValid())
            return i;
    }
    // No match gives 0 as well, so the result alone does not prove that the surface is attached.
    return 0;
}

void FramebufferGLES::DiscardAttachments(uint32_t colorMask, bool depth)
{
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    // The discard extension's own entry point is not loaded: ES 2 contexts discard nothing.
    if (!gles.hasInvalidateFramebuffer || gles.level == kGLContextLevelES20)
        return;
    // The default framebuffer has no attachment points; GL names its buffers GL_COLOR, GL_DEPTH
    // and GL_STENCIL instead.
    const bool defaultFramebuffer = m_BoundHandle.name == 0;
    // Room for eight colours, depth and stencil.
    GLenum attachments[10];
    GLsizei count = 0;
    for (int32_t i = 0; i < std::clamp(m_Bound.colorCount, 0, 8); ++i)
    {
        // Mask 5 with three bound colours picks attachments 0 and 2; bits at or beyond the colour
        // count are ignored.
        if ((colorMask & (1u << i)) != 0)
            attachments[count++] = defaultFramebuffer ? static_cast<GLenum>(GL_COLOR) : GL_COLOR_ATTACHMENT0 + i;
    }
    if (depth)
    {
        const bool addDepth =
            !defaultFramebuffer || (m_Bound.depth != nullptr && FormatHasDepthGLES(AsGLES(m_Bound.depth)->format));
        if (addDepth)
        {
            attachments[count++] = defaultFramebuffer ? static_cast<GLenum>(GL_DEPTH) : GL_DEPTH_ATTACHMENT;
            attachments[count++] = defaultFramebuffer ? static_cast<GLenum>(GL_STENCIL) : GL_STENCIL_ATTACHMENT;
        }
    }
    if (count > 0)
        m_Layer.GL().glInvalidateFramebuffer(GL_FRAMEBUFFER, count, attachments);
}

// Deletes the cached framebuffers whose key satisfies the predicate and returns whether the bound
// one was among them. Its context must be current, as each framebuffer is bound to detach its
// attachments before deletion.
template <typename Match> bool FramebufferGLES::DeleteCachedFramebuffers(Match&& match)
{
    const GLenum target = GL_FRAMEBUFFER;
    const GLEntryPointsGLES& gl = m_Layer.GL();
    bool deletedBound = false;
    const GLObjectHandle wasBound = m_Layer.GetFramebufferBinding(0);
    for (auto it = m_Cache.begin(); it != m_Cache.end();)
    {
        const FramebufferKeyGLES& key = it->first;
        GLObjectHandle handle = it->second;
        // The default framebuffer and the back buffer stay cached even if their key matches.
        if (!match(key) || handle.name == 0 || handle == m_BackBufferHandle)
        {
            ++it;
            continue;
        }
        if (handle == wasBound)
            deletedBound = true;
        m_Layer.BindFramebuffer(0, handle);
        for (uint32_t i = 0; i < key.colorCount; ++i)
            gl.glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, 0, 0);
        if (key.hasDepth != 0)
        {
            gl.glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
            gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        }
        m_Layer.DeleteFramebuffer(handle, m_BackBufferHandle);
        // The key reference dies with the entry, so it is not used after this line.
        it = m_Cache.erase(it);
    }
    // The loop moved the binding. The old one is restored unless it was deleted, and m_BoundHandle
    // then takes over what the call layer reports.
    if (!deletedBound)
        m_Layer.BindFramebuffer(0, wasBound);
    m_BoundHandle = m_Layer.GetFramebufferBinding(0);
    return deletedBound;
}

// Framebuffer objects are not shared between contexts, so they cannot be deleted while another
// context is current. The names are queued for PurgeDeferred, and the cleared valid flags make
// Revalidate choose new targets.
void FramebufferGLES::ForgetSurfaceOfOtherContext(RenderSurfaceGLES& surface)
{
    if (RemoveSurfaceFromSetup(m_Requested, &surface))
        m_RequestedValid = 0;
    if (RemoveSurfaceFromSetup(m_Bound, &surface))
        m_BoundValid = 0;
    if (surface.textureID.IsValid())
        m_PurgeTextures.push_back(static_cast<uint32_t>(surface.textureID.m_ID));
    if (surface.renderbuffer != 0)
        m_PurgeRenderbuffers.push_back(surface.renderbuffer);
    if (surface.stencilRenderbuffer != 0)
        m_PurgeRenderbuffers.push_back(surface.stencilRenderbuffer);
}

void FramebufferGLES::OnDestroySurface(RenderSurfaceGLES& surface, ContextMapGLES& contexts)
{
    contexts.ForEachOtherContext(surface);
    dynamic_array<RenderSurfaceGLES*>& queue = m_State.mipQueue;
    // The queue holds bare pointers, and ApplyPendingTargets would read the destroyed surface
    // through them.
    queue.erase(std::remove(queue.begin(), queue.end(), &surface), queue.end());

    DeleteCachedFramebuffers([&surface](const FramebufferKeyGLES& key) { return key.RefersTo(surface); });

    // Both keys must be made before the loop below nulls the pointers; after that, the set-ups
    // would no longer show that they used the surface.
    const bool requestedRefers = MakeFramebufferKeyGLES(m_Requested).RefersTo(surface);
    m_RequestedValid = requestedRefers ? 0 : 1;
    m_BoundValid = MakeFramebufferKeyGLES(m_Bound).RefersTo(surface) ? 0 : 1;
    // A placeholder has no storage, so no key names it and the set-ups keep pointing at it; the pointer
    // goes in place (a null colour or depth is a placeholder too) so that no later key reads the freed
    // surface.
    for (GfxRenderTargetSetup* setup : {&m_Requested, &m_Bound})
    {
        for (int32_t i = 0; i < std::clamp(setup->colorCount, 0, 8); ++i)
        {
            if (setup->color[i] == &surface)
                setup->color[i] = nullptr;
        }
        if (setup->depth == &surface)
            setup->depth = nullptr;
    }
    if (requestedRefers)
        ErrorString(kDestroyActiveMessage);
    // Runs last, when the set-ups are free of the surface and the valid flags are up to date.
    Revalidate();
}

// Replaces targets that lost a surface. If just the bound ones are invalid, the request is bound;
// if both are, the back buffer is bound and requested. If just the request is invalid, the back
// buffer is requested and the bound targets stay until the next apply.
void FramebufferGLES::Revalidate()
{
    if (m_BoundValid == 0)
    {
        if (m_RequestedValid != 0)
            Bind(1);
        else
        {
            Bind(0);
            SetRenderTargetsFrom(0, false);
        }
    }
    else if (m_RequestedValid == 0)
        SetRenderTargetsFrom(0, false);
}

// Deletes framebuffers for the names queued by ForgetSurfaceOfOtherContext. The surfaces may be
// gone by now, so keys are matched by name, and this object's context must be current.
void FramebufferGLES::PurgeDeferred()
{
    for (uint32_t texture : m_PurgeTextures)
    {
        DeleteCachedFramebuffers(
            [texture](const FramebufferKeyGLES& key)
            {
                for (uint32_t i = 0; i < key.colorCount; ++i)
                {
                    if (key.colorTextures[i] == texture)
                        return true;
                }
                return key.hasDepth != 0 && key.depthTexture == texture;
            });
    }
    for (uint32_t renderbuffer : m_PurgeRenderbuffers)
    {
        DeleteCachedFramebuffers(
            [renderbuffer](const FramebufferKeyGLES& key)
            {
                for (uint32_t i = 0; i < key.colorCount; ++i)
                {
                    if (key.colorRenderbuffers[i] == renderbuffer)
                        return true;
                }
                return key.hasDepth != 0 &&
                       (key.depthRenderbuffer == renderbuffer || key.depthStencilRenderbuffer == renderbuffer);
            });
    }
    // GL can reuse the names of deleted objects, so a name left here could later match a new
    // framebuffer.
    m_PurgeTextures.clear();
    m_PurgeRenderbuffers.clear();
}

void FramebufferGLES::RebuildBackBufferSetup()
{
    InitRenderTargetSetup(m_BackBufferSetup, &m_BackBufferColor, &m_BackBufferDepth);
}

// Installs the given surfaces as the back buffer, together with a framebuffer that already exists.
void FramebufferGLES::SetBackBufferSurfaces(const RenderSurfaceGLES* color, const RenderSurfaceGLES* depth,
                                            const GLObjectHandle& handle)
{
    CopyBackBufferSurface(m_BackBufferColor, color);
    CopyBackBufferSurface(m_BackBufferDepth, depth);
    RebuildBackBufferSetup();
    // With the handle cached under the new key, a request for the back buffer finds it and nothing
    // is built.
    m_Cache[MakeFramebufferKeyGLES(m_BackBufferSetup)] = handle;
    m_BackBufferHandle = handle;
}

void FramebufferGLES::SetBackBufferColorDepth(const RenderSurfaceGLES* color, const RenderSurfaceGLES* depth)
{
    CopyBackBufferSurface(m_BackBufferColor, color);
    CopyBackBufferSurface(m_BackBufferDepth, depth);
    RebuildBackBufferSetup();
    // No handle is supplied here, so the framebuffer is looked up or built from the copied
    // surfaces.
    m_BackBufferHandle = GetOrCreateFramebuffer(m_BackBufferSetup);
}

// Returns the back buffer to freshly initialised surfaces with the given handle. The out pointers,
// which may be null, receive the addresses of members, so they live as long as this object and
// must not be freed by the caller.
void FramebufferGLES::ResetBackBuffer(RenderSurfaceBase** colorOut, RenderSurfaceBase** depthOut,
                                      const GLObjectHandle& handle)
{
    const RenderSurfaceDescGLES desc{};
    InitRenderSurfaceGLES(m_BackBufferColor, true, desc);
    m_BackBufferColor.backBuffer = 1;
    InitRenderSurfaceGLES(m_BackBufferDepth, false, desc);
    // Clear reads this mark on the depth surface to allow a stencil clear without asking the
    // format.
    m_BackBufferDepth.backBuffer = 1;
    RebuildBackBufferSetup();
    m_Cache[MakeFramebufferKeyGLES(m_BackBufferSetup)] = handle;
    m_BackBufferHandle = handle;
    if (colorOut != nullptr)
        *colorOut = &m_BackBufferColor;
    if (depthOut != nullptr)
        *depthOut = &m_BackBufferDepth;
}

// The order matters: the back buffer is reset first because Revalidate may fall back to it, and
// the purge comes last, once the targets no longer depend on the surfaces being purged.
void FramebufferGLES::OnContextActivated(RenderSurfaceBase** colorOut, RenderSurfaceBase** depthOut)
{
    ResetBackBuffer(colorOut, depthOut, m_BackBufferHandle);
    InvalidateBinding();
    Revalidate();
    PurgeDeferred();
}

void FramebufferGLES::InvalidateBinding()
{
    m_BindPending = 1;
    m_BoundHandle = m_Layer.GetFramebufferBinding(0);
    // Empty applied rectangles differ from real ones, so the next bind sends the viewport and
    // scissor again.
    m_AppliedViewport = RectInt(0, 0, 0, 0);
    m_AppliedScissor = RectInt(0, 0, 0, 0);
}

void FramebufferGLES::Release()
{
    m_Cache.clear();
    m_Blitter.Release(m_Layer);
}
