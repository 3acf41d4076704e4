// The Metal textures behind render surfaces: the colour or depth texture, the single-sample
// resolve texture of a multisampled colour surface, the stencil texture and the depth and stencil
// resolve copies; and the device's render-surface operations.
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cstring>

namespace
{
// Counts halvings of the largest side until it reaches 1. For 8 x 4 x 1 the sizes are 8, 4, 2, 1,
// so 4 levels; 5 x 3 gives 5, 2, 1, so 3. All-zero sizes still give 1.
uint64_t FullMipCount(uint64_t width, uint64_t height, uint64_t depth)
{
    uint64_t levels = 1;
    for (uint64_t size = std::max({width, height, depth}); size > 1; size >>= 1)
        ++levels;
    return levels;
}
} // namespace

// Fills a descriptor from the surface and creates the main texture if there is none yet. The
// descriptor goes back through out, so that callers can derive matching resolve and stencil
// textures from it.
void GfxDeviceMetalBase::MakeSurfaceTextureDescriptor(RenderSurfaceMetal& surface, MTLPixelFormat format,
                                                      MetalRef<MTLTextureDescriptor>& out)
{
    // Metal has no 3D depth textures, so a depth surface asking for one becomes 2D. The change is
    // written to the surface itself and stays after the call.
    if (!surface.colorSurface && surface.dim == 3)
        surface.dim = 2;
    // A resolve-only surface gets a single-sample texture, whatever its own sample count.
    const int32_t samples = (surface.resolveFlags & kMetalResolveOnly) != 0 ? 1 : surface.samples;
    MetalRef<MTLTextureDescriptor> descriptor = MetalNew<MTLTextureDescriptor>();
    descriptor->setArrayLength(1);
    descriptor->setDepth(1);
    switch (surface.dim)
    {
    case 3:
        descriptor->setTextureType(MTLTextureType3D);
        // volumeDepth means depth for a 3D texture but the number of slices for a 2D array. It is
        // raised to at least 1 in both cases, as Metal rejects zero.
        descriptor->setDepth(static_cast<uint64_t>(std::max(1, surface.volumeDepth)));
        break;
    case 4: descriptor->setTextureType(MTLTextureTypeCube); break;
    case 5:
        descriptor->setTextureType(MTLTextureType2DArray);
        descriptor->setArrayLength(static_cast<uint64_t>(std::max(1, surface.volumeDepth)));
        break;
    default: descriptor->setTextureType(samples > 1 ? MTLTextureType2DMultisample : MTLTextureType2D); break;
    }
    descriptor->setWidth(static_cast<uint64_t>(std::max(1, surface.width)));
    descriptor->setHeight(static_cast<uint64_t>(std::max(1, surface.height)));
    descriptor->setPixelFormat(format);
    // Width, height and depth are read back from the descriptor, after their clamping. Array
    // slices do not count towards the mip chain; the depth of a 3D texture does.
    descriptor->setMipmapLevelCount(
        (surface.flags & kMetalSurfaceMipMaps) != 0
            ? FullMipCount(descriptor->width, descriptor->height, surface.dim == 3 ? descriptor->depth : 1)
            : 1);
    // The request is limited to 1 to 4 samples, and a count the device lacks becomes 4. A request
    // for 8 asks for 4; a request for 3 becomes 4 where 3 is unsupported.
    const uint64_t wanted = samples <= 0 ? 1 : static_cast<uint64_t>(std::min(samples, 4));
    descriptor->setSampleCount(m_Device->supportsTextureSampleCount(wanted) ? wanted : 4);
    descriptor->setUsage(
        MTLTextureUsageShaderRead | MTLTextureUsageRenderTarget |
        ((surface.flags & kMetalSurfaceRandomWrite) != 0 ? static_cast<uint32_t>(MTLTextureUsageShaderWrite) : 0u));
    if (GetGraphicsCaps().metal.memorylessRenderTextures && (surface.flags & kMetalSurfaceMemoryless) != 0)
        descriptor->setStorageMode(MTLStorageModeMemoryless);
    // An existing texture is kept, and the call then just produces the descriptor.
    // CreateDepthResolveCopies clears the pointer beforehand to force a new texture.
    if (surface.texture == nullptr)
    {
        MetalRef<MTLTexture> texture = m_Device->newTextureWithDescriptor(descriptor.get());
        // The surface takes its own reference, since the local one ends with this block. If
        // creation failed the surface's texture stays null, which the platform create methods
        // report as failure.
        SetRetainedTexture(surface.texture, texture.get());
        if (texture && surface.textureID.IsValid())
            SetTextureForId(surface.textureID, texture.get(), false);
    }
    out = descriptor;
}

MetalRef<MTLTexture> GfxDeviceMetalBase::MakeResolveTexture(RenderSurfaceMetal& surface,
                                                            const MTLTextureDescriptor& descriptor)
{
    MetalRef<MTLTextureDescriptor> copy = descriptor.copy();
    copy->setSampleCount(1);
    copy->setTextureType(MTLTextureType2D);
    // Memoryless contents last no longer than the render pass, while a resolve texture is read
    // after it, so the copy needs real storage.
    if (copy->storageMode == MTLStorageModeMemoryless)
        copy->setStorageMode(MTLStorageModePrivate);
    MetalRef<MTLTexture> texture = m_Device->newTextureWithDescriptor(copy.get());
    if (!texture)
        return nullptr;
    if (surface.texture != nullptr && !surface.texture->label().empty())
        texture->setLabel(surface.texture->label() + " resolved");
    if (surface.textureID.IsValid())
        SetResolveTextureForId(surface.textureID, texture.get());
    return texture;
}

// Makes single-sample depth and stencil copies for a resolve-only surface, and does nothing else
// for other surfaces than record the depth kind.
void GfxDeviceMetalBase::CreateDepthResolveCopies(DepthSurfaceMetal& surface, int32_t depthKind)
{
    surface.depthKind = depthKind;
    if ((surface.flags & kMetalSurfaceNoNativeTexture) != 0 || (surface.resolveFlags & kMetalResolveOnly) == 0)
        return;
    MetalRef<MTLTextureDescriptor> descriptor;
    // The main texture is set aside with plain pointer assignments, so its reference count does
    // not change. The new texture is created in its slot, moved to depthResolve, and the main
    // pointer is put back.
    MTLTexture* main = surface.texture;
    surface.texture = nullptr;
    MakeSurfaceTextureDescriptor(surface, DepthPixelFormat(depthKind), descriptor);
    SetRetainedTexture(surface.depthResolve, surface.texture);
    // This drops the slot's reference to the new texture, which depthResolve now holds. Doing it
    // after main is restored would release the main texture instead.
    SetRetainedTexture(surface.texture, nullptr);
    surface.texture = main;
    if (surface.depthResolve != nullptr && main != nullptr && !main->label().empty())
        surface.depthResolve->setLabel(main->label());
    if (depthKind == 2)
    {
        // The descriptor is local and the depth copy already exists, so it can be reused with just
        // the format changed.
        descriptor->setPixelFormat(MTLPixelFormatStencil8);
        MetalRef<MTLTexture> stencil = m_Device->newTextureWithDescriptor(descriptor.get());
        SetRetainedTexture(surface.stencilResolve, stencil.get());
        if (stencil && surface.secondary != nullptr && !surface.secondary->label().empty())
            stencil->setLabel(surface.secondary->label());
    }
}

// For a colour surface, secondary holds the single-sample resolve texture. It is cleared first, so
// a surface with fewer than 2 samples does not keep an old one.
void GfxDeviceMetalBase::CreateColorSurfaceTextures(RenderSurfaceMetal* surface, int32_t renderTextureFormat)
{
    if (surface == nullptr || (surface->flags & kMetalSurfaceNoNativeTexture) != 0)
        return;
    const MTLPixelFormat pixelFormat =
        RenderTextureFormatToMetal(renderTextureFormat, (surface->flags & kMetalSurfaceSRGB) != 0);
    MetalRef<MTLTextureDescriptor> descriptor;
    MakeSurfaceTextureDescriptor(*surface, pixelFormat, descriptor);
    SetRetainedTexture(surface->secondary, nullptr);
    // The temporary reference lives until the end of the statement, long enough for the surface to
    // retain the texture.
    if (surface->samples >= 2)
        SetRetainedTexture(surface->secondary, MakeResolveTexture(*surface, *descriptor).get());
}

bool GfxDeviceMetalBase::CreateColorRenderSurfacePlatform(RenderSurfaceBase* base, int32_t format)
{
    VORUN_ASSERT_RENDER_THREAD();
    RenderSurfaceMetal* surface = AsMetal(base);
    CreateColorSurfaceTextures(surface, format);
    // The surface is usable only with its texture: report a failed creation.
    return surface == nullptr || (surface->flags & kMetalSurfaceNoNativeTexture) != 0 || surface->texture != nullptr;
}

bool GfxDeviceMetalBase::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* base, int32_t depthFormat)
{
    VORUN_ASSERT_RENDER_THREAD();
    DepthSurfaceMetal* surface = AsMetalDepth(base);
    if (surface == nullptr)
        return false;
    // The kind is recorded before the early return, so surfaces without a native texture carry it
    // too. Format 0 means no depth texture and counts as success.
    surface->depthKind = depthFormat;
    if ((surface->flags & kMetalSurfaceNoNativeTexture) != 0 || depthFormat == 0)
        return true;
    CreateDepthSurfaceTextures(surface, depthFormat);
    return surface->texture != nullptr;
}

// For a depth surface, secondary holds the separate stencil texture, not a resolve texture as on
// colour surfaces. The resolve copies have fields of their own.
void GfxDeviceMetalBase::CreateDepthSurfaceTextures(DepthSurfaceMetal* surface, int32_t depthFormat)
{
    const bool canResolveDepth = GetGraphicsCaps().metal.depthMSAAResolve;
    // Resolve copies made here need several samples, no opt-out flag and a device that can resolve
    // depth. Without that last ability, CreateDepthResolveCopies is tried at the end.
    const bool resolveCopies =
        surface->samples >= 2 && (surface->flags & kMetalSurfaceNoDepthResolveCopies) == 0 && canResolveDepth;
    MetalRef<MTLTextureDescriptor> descriptor;
    MakeSurfaceTextureDescriptor(*surface, DepthPixelFormat(depthFormat), descriptor);
    SetRetainedTexture(surface->secondary, nullptr);
    SetRetainedTexture(surface->depthResolve, nullptr);
    SetRetainedTexture(surface->stencilResolve, nullptr);
    if (resolveCopies)
        SetRetainedTexture(surface->depthResolve, MakeResolveTexture(*surface, *descriptor).get());
    if (depthFormat == 2)
    {
        // Copying the descriptor keeps size and sample count equal to the depth texture's, as
        // attachments of one pass must agree in sample count.
        MetalRef<MTLTextureDescriptor> stencil = descriptor->copy();
        stencil->setPixelFormat(MTLPixelFormatStencil8);
        SetRetainedTexture(surface->secondary, m_Device->newTextureWithDescriptor(stencil.get()).get());
        if (resolveCopies)
            SetRetainedTexture(surface->stencilResolve, MakeResolveTexture(*surface, *stencil).get());
    }
    if ((surface->flags & kMetalSurfaceNoDepthResolveCopies) == 0 && !canResolveDepth)
        CreateDepthResolveCopies(*surface, depthFormat);
}

void GfxDeviceMetalBase::ReleaseSurfaceTextures(RenderSurfaceBase* base)
{
    RenderSurfaceMetal* surface = AsMetal(base);
    if (surface == nullptr)
        return;
    SetRetainedTexture(surface->texture, nullptr);
    SetRetainedTexture(surface->secondary, nullptr);
    // AsMetalDepth gives null for a colour surface, so the two extra fields are touched on depth
    // surfaces alone.
    if (DepthSurfaceMetal* depth = AsMetalDepth(base))
    {
        SetRetainedTexture(depth->depthResolve, nullptr);
        SetRetainedTexture(depth->stencilResolve, nullptr);
    }
}

void GfxDeviceMetalBase::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (surface == nullptr)
        return;
    // A bound surface that goes away leaves the back buffer bound in its place.
    bool bound = m_Active.depth == surface;
    for (int32_t i = 0; i < m_Active.colorCount && i < 8; ++i)
        bound = bound || m_Active.color[i] == surface;
    if (bound)
    {
        // The pass is closed before the targets change and before the textures are released, while
        // the surface it draws to still exists.
        ClosePass(false);
        // Colour and depth are both replaced, even if just one of them was going away, so the
        // bound pair stays consistent. With colorCount 1 the other slots are ignored.
        m_Active.color[0] = m_BackBufferColor;
        m_Active.depth = m_BackBufferDepth;
        m_Active.colorCount = 1;
        m_Active.mipLevel = 0;
    }
    DestroySurfaceTextures(surface);
}

// The id is removed before the textures are released, so no lookup by id finds a texture that is
// going away. The surface must not be null.
void GfxDeviceMetalBase::DestroySurfaceTextures(RenderSurfaceBase* surface)
{
    if (surface->textureID.IsValid())
        RemoveTextureId(surface->textureID);
    ReleaseSurfaceTextures(surface);
}

void GfxDeviceMetalBase::SetSurfaceResolveFlags(RenderSurfaceBase* surface, uint32_t flags)
{
    if (surface != nullptr)
        AsMetal(surface)->resolveFlags = flags;
}

// The sizes differ because a depth surface also carries its resolve copies; a block sized for
// colour would be too small for it.
size_t GfxDeviceMetalBase::GetRenderSurfaceSize(bool colorSurface) const
{
    VORUN_ASSERT_RENDER_THREAD();
    return colorSurface ? sizeof(RenderSurfaceMetal) : sizeof(DepthSurfaceMetal);
}

void GfxDeviceMetalBase::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    VORUN_ASSERT_RENDER_THREAD();
    // The textures must go first, since their references are stored in the memory the base class
    // then frees.
    ReleaseSurfaceTextures(surface);
    GfxDevice::DeallocRenderSurface(surface);
}

// Both surfaces must be non-null and of the same kind. Afterwards they share textures, each
// holding its own reference.
void GfxDeviceMetalBase::CopyRenderSurfaceDesc(RenderSurfaceBase* destinationBase, const RenderSurfaceBase* sourceBase)
{
    VORUN_ASSERT_RENDER_THREAD();
    RenderSurfaceMetal* destination = AsMetal(destinationBase);
    const auto* source = static_cast<const RenderSurfaceMetal*>(sourceBase);
    // Compared before the memcpy, which overwrites the destination's texture id and would make the
    // ids always equal.
    const bool same = destination->textureID == source->textureID && destination->width == source->width &&
                      destination->height == source->height;
    const uint32_t keptFlags = destination->resolveFlags;
    const int32_t keptDepthKind = destination->depthKind;
    // Copies the base part alone. Copying the texture pointers as bytes would lose the
    // destination's old references and add none for the new ones.
    std::memcpy(static_cast<void*>(destination), source, sizeof(RenderSurfaceBase));
    SetRetainedTexture(destination->texture, source->texture);
    SetRetainedTexture(destination->secondary, source->secondary);
    // A destination that already described the same texture id and size keeps its own resolve
    // flags, and for depth its kind; otherwise it takes the source's.
    destination->resolveFlags = same ? keptFlags : source->resolveFlags;
    if (source->colorSurface)
        destination->displaySurface = source->displaySurface;
    else
    {
        const auto* sourceDepth = static_cast<const DepthSurfaceMetal*>(sourceBase);
        DepthSurfaceMetal* destinationDepth = AsMetalDepth(destinationBase);
        destination->depthKind = same ? keptDepthKind : source->depthKind;
        SetRetainedTexture(destinationDepth->depthResolve, sourceDepth->depthResolve);
        SetRetainedTexture(destinationDepth->stencilResolve, sourceDepth->stencilResolve);
    }
}

// The unnamed id is not used: the texture is registered again under the surface's own id.
void GfxDeviceMetalBase::ShareRenderSurfaceTexture(RenderSurfaceBase* surface, TextureID)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (surface != nullptr && surface->textureID.IsValid() && AsMetal(surface)->texture != nullptr)
        SetTextureForId(surface->textureID, AsMetal(surface)->texture, false);
}

void GfxDeviceMetalBase::SetSurfaceStoreFlags(RenderSurfaceBase* base, int32_t flags)
{
    VORUN_ASSERT_RENDER_THREAD();
    RenderSurfaceMetal* surface = AsMetal(base);
    if (surface == nullptr)
        return;
    if ((flags & kMetalResolveOnly) != 0 && !GetGraphicsCaps().metal.storeAndResolve)
    {
        // Textures are compared, not surface pointers, because two surfaces can share one texture
        // after CopyRenderSurfaceDesc or ResolveColorSurface.
        bool active = m_Active.depth != nullptr && AsMetal(m_Active.depth)->texture == surface->texture;
        for (int32_t i = 0; i < m_Active.colorCount && i < 8; ++i)
            active =
                active || (m_Active.color[i] != nullptr && AsMetal(m_Active.color[i])->texture == surface->texture);
        // On a device that cannot store and resolve in one pass, a texture that is bound now loses
        // the resolve-only bit; the other flags pass through unchanged.
        if (active)
            flags &= ~static_cast<int32_t>(kMetalResolveOnly);
    }
    SetSurfaceResolveFlags(surface, static_cast<uint32_t>(flags));
}

void GfxDeviceMetalBase::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    VORUN_ASSERT_RENDER_THREAD();
    RenderSurfaceMetal* from = AsMetal(source.object);
    RenderSurfaceMetal* to = AsMetal(destination.object);
    if (from == nullptr || to == nullptr)
        return;
    // The pass's store action already resolved: the destination takes the resolved texture.
    SetRetainedTexture(to->texture, from->secondary != nullptr ? from->secondary : from->texture);
    // The destination's texture was just replaced, so its id must be pointed at the new one, or
    // lookups would still find the old.
    if (to->textureID.IsValid() && to->texture != nullptr)
        SetTextureForId(to->textureID, to->texture, false);
}

void GfxDeviceMetalBase::GenerateRenderSurfaceMips(RenderSurfaceHandle handle)
{
    VORUN_ASSERT_RENDER_THREAD();
    RenderSurfaceMetal* surface = AsMetal(handle.object);
    if (surface == nullptr || (surface->flags & kMetalSurfaceMipMaps) == 0 || surface->texture == nullptr)
        return;
    // A command buffer allows one open encoder at a time, so the render encoder ends before the
    // blit encoder starts. Clearing m_PassOpen records that the pass is over.
    EndRenderEncoder();
    m_PassOpen = false;
    MetalRef<MTLBlitCommandEncoder> blit = GetBlitEncoder();
    MetalMessage(blit, &MTLBlitCommandEncoder::generateMipmapsForTexture, surface->texture);
    MetalMessage(blit, &MTLBlitCommandEncoder::endEncoding);
}

// The source is the depth surface bound now, not the first handle, which is ignored.
void GfxDeviceMetalBase::ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle destination)
{
    VORUN_ASSERT_RENDER_THREAD();
    RenderSurfaceMetal* depth = AsMetal(m_Active.depth);
    RenderSurfaceMetal* to = AsMetal(destination.object);
    if (depth == nullptr || to == nullptr || depth->texture == nullptr || to->texture == nullptr)
        return;
    EndRenderEncoder();
    m_PassOpen = false;
    MetalRef<MTLBlitCommandEncoder> blit = GetBlitEncoder();
    if (!blit)
        return;
    // Copies level 0 of slice 0 over the source's full size, so the destination must be at least
    // as large. Metal also requires matching formats and sample counts, as a blit copy does not
    // resolve.
    blit->copyFromTexture(depth->texture, 0, 0, {0, 0, 0},
                          {static_cast<uint64_t>(depth->width), static_cast<uint64_t>(depth->height), 1}, to->texture,
                          0, 0, {0, 0, 0});
    blit->endEncoding();
}
