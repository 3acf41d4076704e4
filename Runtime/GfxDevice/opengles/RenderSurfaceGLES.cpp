/*
 * Creates, shares, wraps and destroys the GL storage behind render surfaces. A surface is backed
 * either by a texture, whose GL name lives in a record found through its texture ID, or by a
 * renderbuffer whose name it holds itself; EnsureSurfaceTextureRecord decides which, and the
 * creation code follows its answer. Surfaces that use the same storage are counted through a
 * shared atomic counter, and the GL objects are deleted when the last of them is destroyed. A
 * surface starts out flagged as failed, and no storage is made for it until its flags are
 * replaced.
 */
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GLTextureRecord.h"
#include "Runtime/GfxDevice/opengles/GLTranslationTables.h"
#include "Runtime/Graphics/Formats/GfxPixelFormat.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
// Starts at one, for the surface that holds it.
std::atomic<int32_t>* NewSharedCount() { return VORUN_NEW(std::atomic<int32_t>, kMemGfxDevice)(1); }

void EnsureSharedCount(RenderSurfaceGLES& surface)
{
    if (surface.sharedCount == nullptr)
        surface.sharedCount = NewSharedCount();
}

void ClampSamples(RenderSurfaceGLES& surface)
{
    // The upper bound is raised to at least 1 because std::clamp needs its bounds in order. A
    // sample count of 0 becomes 1.
    const int32_t maxSamples = std::max(GetGraphicsCaps().gles.maxSamples, 1);
    surface.samples = std::clamp(surface.samples, 1, maxSamples);
}

int32_t FullMipChain(int32_t width, int32_t height, int32_t depth)
{
    // The bit width of the largest side is the number of levels down to 1: 256 gives 9 and 100
    // gives 7. The extra 1 keeps a surface without a size at one level.
    const uint32_t largest = static_cast<uint32_t>(std::max({width, height, depth, 1}));
    return static_cast<int32_t>(std::bit_width(largest));
}

// Gives the surface a texture or a renderbuffer in the given format. It returns true on every
// path, also for a null surface and for one flagged as failed, so the result does not tell whether
// storage exists.
bool CreateStorage(const RenderSurfaceContextGLES& context, RenderSurfaceGLES* surface, uint32_t format, bool color)
{
    if (surface == nullptr)
        return true;
    CallLayerGLES& layer = context.layer;
    surface->format = format;
    EnsureSharedCount(*surface);
    // The clamped count is what both the texture and the renderbuffer path allocate with.
    ClampSamples(*surface);
    GLTextureRecord* record = EnsureSurfaceTextureRecord(layer, *surface);
    if (record != nullptr)
        record->format = format;
    if ((surface->flags & kSurfaceCreateFailed) != 0)
        return true;

    if (record != nullptr)
    {
        // The one-entry binding of the surface's texture on unit 0 that every creation makes.
        SetTextureGLES(context.state, layer, record->name, record->target, 0, 0xFFFFFFFFu);
        record->internalFormat = layer.GetEnumTables().GetFormat(static_cast<int32_t>(format)).internalFormat;
        if (record->name != 0)
        {
            const bool is3D = surface->dim == kTextureDimension3D;
            // Only a 3D texture halves its depth from level to level, so array layers and cube
            // faces do not count towards the chain. A mipmapped 256 x 128 surface gets 9 levels.
            const int32_t mips = (surface->flags & kSurfaceMipmapped) != 0
                                     ? FullMipChain(surface->width, surface->height, is3D ? surface->volumeDepth : 1)
                                     : 1;
            const int32_t depth = surface->dim == kTextureDimensionCube ? 6 : std::max(surface->volumeDepth, 1);
            const int32_t allocated =
                layer.AllocateTextureStorage(record->name, record->target, static_cast<int32_t>(format), mips,
                                             surface->samples, surface->width, surface->height, depth);
            record->width = static_cast<uint32_t>(surface->width);
            record->height = static_cast<uint32_t>(surface->height);
            record->depth = static_cast<uint32_t>(depth);
            record->mipCount = static_cast<uint32_t>(std::max(allocated, 1));
            // A multisample texture has a different target and is left out, as GL accepts no
            // filter or wrap parameters for it.
            if (surface->dim == kTextureDimension2D && record->target == GL_TEXTURE_2D)
            {
                TextureParamsGLES params;
                params.filterMode = 1;
                params.wrapU = params.wrapV = params.wrapW = 1;
                params.anisotropy = 1;
                params.shadowCompareMode = 2;
                layer.SetTextureParams(record->target, params, 1);
            }
        }
    }
    else
    {
        // Names already present are kept, so creating storage again for such a surface does not
        // replace its renderbuffers.
        if (surface->renderbuffer == 0)
            surface->renderbuffer = layer.CreateRenderbuffer(surface->samples, static_cast<int32_t>(format),
                                                             surface->width, surface->height);
        const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
        // Without a packed depth-stencil format, stencil needs a renderbuffer of its own. A depth
        // format is enough to ask for one, even if it has no stencil part.
        const bool needsStencil = FormatHasDepthGLES(format) || FormatHasStencilGLES(format);
        if (surface->stencilRenderbuffer == 0 && !gles.adrenoES2DepthLimits && !gles.hasPackedDepthStencil &&
            needsStencil)
            surface->stencilRenderbuffer =
                layer.CreateRenderbuffer(surface->samples, kStencilOnlyFormatGLES, surface->width, surface->height);
    }

    // Makes sampling return the result of comparing the reference with the stored depth, which
    // passes when the reference is less or equal. It applies to single-sampled depth textures
    // only, and to the texture bound earlier in this function.
    if (!color && record != nullptr && record->name != 0 && (surface->flags & kSurfaceShadowCompare) != 0 &&
        surface->samples < 2)
    {
        layer.GL().glTexParameteri(record->target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        layer.GL().glTexParameteri(record->target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    return true;
}
} // namespace

uint32_t GetSurfaceTextureTargetGLES(const RenderSurfaceBase& surface)
{
    // The multisample flag matters for 2D surfaces alone; other dimensions take their usual
    // target.
    if (surface.dim == kTextureDimension2D && (surface.flags & kSurfaceMultisampleTexture) != 0)
        return GL_TEXTURE_2D_MULTISAMPLE;
    return GetGLTextureTargetOfDimension(surface.dim);
}

bool FormatHasStencilGLES(uint32_t format)
{
    // Zero and values past the table are rejected before the format is looked up.
    return format != 0 && format < kGfxPixelFormatCount && IsGfxPixelFormatStencil(GfxPixelFormat(format));
}

bool FormatHasDepthGLES(uint32_t format)
{
    return format != 0 && format < kGfxPixelFormatCount && IsGfxPixelFormatDepth(GfxPixelFormat(format));
}

void InitRenderSurfaceGLES(RenderSurfaceGLES& surface, bool color, const RenderSurfaceDescGLES& desc)
{
    // The counter is read before the memset and put back afterwards, so a surface that is
    // initialised again keeps its count. The memset covers the base part only, which is why the GL
    // fields are cleared one by one below.
    std::atomic<int32_t>* count = surface.sharedCount;
    std::memset(static_cast<void*>(&surface), 0, sizeof(RenderSurfaceBase));
    surface.dim = kTextureDimension2D;
    surface.colorSurface = color ? 1 : 0;
    surface.width = desc.width;
    surface.height = desc.height;
    surface.backBuffer = desc.backBuffer ? 1 : 0;
    surface.samples = 1;
    // Makes CreateStorage stop before it allocates anything, until the flags are set anew.
    surface.flags = kSurfaceCreateFailed;
    surface.sharedCount = count != nullptr ? count : NewSharedCount();
    surface.renderbuffer = 0;
    surface.format = 0;
    surface.stencilRenderbuffer = 0;
}

RenderSurfaceGLES* AllocInitRenderSurfaceGLES(GfxDevice& device, bool color, const RenderSurfaceDescGLES& desc)
{
    auto* surface = static_cast<RenderSurfaceGLES*>(device.AllocRenderSurface(color));
    InitRenderSurfaceGLES(*surface, color, desc);
    return surface;
}

GLTextureRecord* EnsureSurfaceTextureRecord(CallLayerGLES& layer, RenderSurfaceGLES& surface)
{
    // Null means the surface is not backed by a texture: it has no valid texture ID or already has
    // a renderbuffer.
    if (!surface.textureID.IsValid() || surface.renderbuffer != 0)
        return nullptr;
    GLTextureRecord* record = FindOrCreateGLTextureRecord(surface.textureID);
    // A name is generated only for a record without one, so a texture registered earlier, such as
    // a wrapped one, keeps its name and target.
    if (record != nullptr && record->name == 0)
    {
        record->target = GetSurfaceTextureTargetGLES(surface);
        record->name = layer.GenTexture();
    }
    return record;
}

bool CreateColorSurfaceStorage(const RenderSurfaceContextGLES& context, RenderSurfaceGLES* surface, uint32_t format)
{
    return CreateStorage(context, surface, format, true);
}

bool CreateDepthSurfaceStorage(const RenderSurfaceContextGLES& context, RenderSurfaceGLES* surface, uint32_t format)
{
    return CreateStorage(context, surface, format, false);
}

void ShareSurfaceTexture(RenderSurfaceGLES& surface, TextureID newTexture)
{
    // A surface without a counter first gets one at 1, so the first share leaves it at 2. The
    // increment can be relaxed because nothing else is published through it.
    EnsureSharedCount(surface);
    surface.sharedCount->fetch_add(1, std::memory_order_relaxed);
    if (!newTexture.IsValid())
        return;
    GLTextureRecord* source = FindGLTextureRecord(surface.textureID);
    if (source == nullptr)
        return;
    // The copy holds the same GL name under the new ID. Both IDs reach one texture, which must
    // therefore be deleted only once.
    GLTextureRecord* copy = NewGLTextureRecord();
    *copy = *source;
    InsertGLTextureRecord(newTexture, copy);
}

void DestroySurfaceStorage(GfxDevice& device, CallLayerGLES& layer, RenderSurfaceGLES& surface)
{
    // The counter is cleared at the end, so a second call for the same surface does nothing.
    if (surface.sharedCount == nullptr)
        return;
    // With a count of 2, the first call leaves 1 and only drops this surface's own record, while
    // the GL objects stay for the other. The second call finds 1 and deletes them. The release
    // here and the acquire fence below make the other sharers' earlier writes visible before the
    // deletion.
    if (surface.sharedCount->fetch_sub(1, std::memory_order_release) == 1)
    {
        std::atomic_thread_fence(std::memory_order_acquire);
        VORUN_DELETE(surface.sharedCount, kMemGfxDevice);
        if (surface.textureID.IsValid())
            device.DeleteTexture(surface.textureID);
        layer.DeleteRenderbuffer(surface.renderbuffer);
        layer.DeleteRenderbuffer(surface.stencilRenderbuffer);
    }
    else if (surface.textureID.IsValid())
        RemoveGLTextureRecord(surface.textureID);
    surface.sharedCount = nullptr;
    surface.renderbuffer = 0;
    surface.stencilRenderbuffer = 0;
}

RenderSurfaceGLES* WrapExternalSurface(GfxDevice& device, CallLayerGLES& layer, RenderSurfaceGLES* surface, bool color,
                                       int32_t dimension, TextureID texture, uint32_t renderbuffer,
                                       uint32_t glInternalFormat, int32_t flags, const RenderSurfaceDescGLES& desc)
{
    if (surface == nullptr)
        surface = static_cast<RenderSurfaceGLES*>(device.AllocRenderSurface(color));
    // A surface flagged as failed is only reset: the given texture and renderbuffer are not stored
    // in it.
    if ((flags & kSurfaceCreateFailed) != 0)
    {
        InitRenderSurfaceGLES(*surface, color, desc);
        return surface;
    }
    surface->textureID = texture;
    surface->flags = flags;
    surface->dim = dimension;
    surface->width = desc.width;
    surface->height = desc.height;
    surface->volumeDepth = desc.depth;
    surface->samples = desc.samples;
    surface->backBuffer = desc.backBuffer ? 1 : 0;
    surface->colorSurface = color ? 1 : 0;
    EnsureSharedCount(*surface);
    ClampSamples(*surface);
    // Set before the record is asked for, because a nonzero renderbuffer makes
    // EnsureSurfaceTextureRecord return null, and the surface then gets no texture record.
    surface->renderbuffer = renderbuffer;
    surface->format = static_cast<uint32_t>(GetFormatFromGLInternalFormat(glInternalFormat));
    surface->stencilRenderbuffer = 0;
    if (GLTextureRecord* record = EnsureSurfaceTextureRecord(layer, *surface))
    {
        record->format = surface->format;
        record->width = static_cast<uint32_t>(surface->width);
        record->height = static_cast<uint32_t>(surface->height);
        record->depth = 1;
        record->mipCount = 1;
    }
    return surface;
}

TextureID WrapExternalTexture(GfxDevice& device, uint32_t name, TextureID texture, int32_t width, int32_t height,
                              uint32_t format)
{
    // GL name 0 stands for no texture, so the caller gets an invalid ID and no record is made.
    if (name == 0)
        return TextureID();
    // A valid ID passed in is kept and its record is overwritten, so holders of that ID see the
    // new texture; otherwise a new ID is made.
    if (!texture.IsValid())
        texture = device.CreateTextureID();
    GLTextureRecord* record = FindOrCreateGLTextureRecord(texture);
    if (record == nullptr)
        return TextureID();
    record->target = GL_TEXTURE_2D;
    record->name = name;
    // A format of 0 falls back to 8, and sizes below 1 are raised to 1.
    record->format = format != 0 ? format : 8;
    record->width = static_cast<uint32_t>(std::max(width, 1));
    record->height = static_cast<uint32_t>(std::max(height, 1));
    record->depth = 1;
    record->mipCount = 1;
    return texture;
}
