/*
 * Stands Metal textures in for engine render surfaces and copies an off-screen target onto the
 * screen's drawable. The wrap and placeholder functions share one path: take the given record or
 * allocate one, reset its common part, then set the Metal references. A texture is also registered
 * under the record's texture id, which survives a reset, so later wraps replace the texture behind
 * the same id. Presenting relies on such a wrapped colour surface to obtain the drawable.
 */
#include "Runtime/Graphics/ScreenManager/DisplaySurfaceMetal/DisplaySurfaceMetal.h"

#include "Runtime/GfxDevice/metal/MetalPluginInterface.h"
#include "Runtime/GfxDevice/metal/MetalTextureRecords.h"
#include "Runtime/Graphics/ScreenManager/DisplayTargetsReset.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Graphics/Texture/LowerResBlitTexture.h"
#include "Runtime/Primitives/VorunAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
// The record as a display handle of the description, keeping its texture id.
void ResetDisplayRecord(RenderSurfaceMetal& surface, bool color, const DisplayRenderSurfaceDesc& desc, int32_t samples)
{
    const TextureID id = surface.textureID;
    // Only the RenderSurfaceBase part is cleared. Members added by RenderSurfaceMetal keep their
    // old values, including retained textures, so each caller has to set or release them itself.
    std::memset(static_cast<void*>(&surface), 0, sizeof(RenderSurfaceBase));
    surface.textureID = id;
    surface.width = desc.width;
    surface.height = desc.height;
    surface.volumeDepth = 1;
    // A count of 0 becomes 1.
    surface.samples = std::max(1, samples);
    surface.dim = 2; // 2D
    surface.colorSurface = color ? 1 : 0;
    surface.backBuffer = desc.display != 0 ? 1 : 0;
    surface.resolveFlags = 0;
}

RenderSurfaceMetal* RecordFor(GfxDeviceMetal& device, RenderSurfaceBase* surface, bool color)
{
    // A new record is allocated as colour or depth according to `color`; a given one is used as it
    // is, so it must already be of the right kind.
    return AsMetal(surface != nullptr ? surface : device.AllocRenderSurface(color));
}

int32_t SamplesOf(const MTLTexture* texture, const DisplayRenderSurfaceDesc& desc)
{
    // The texture's real count wins over the description: a single-sampled texture described with
    // 4 samples gives 1.
    return texture != nullptr ? static_cast<int32_t>(texture->sampleCount()) : desc.samples;
}
} // namespace

TextureID RegisterMetalNativeTexture(GfxDeviceMetal& device, TextureID id, MTLTexture* texture)
{
    VORUN_ASSERT_RENDER_THREAD();
    // A valid id is kept and now leads to the new texture. The caller must store the returned id,
    // since it may have just been made.
    if (!id.IsValid())
        id = device.CreateTextureID();
    SetTextureForId(id, texture, true);
    return id;
}

RenderSurfaceBase* WrapMetalDisplayColor(GfxDeviceMetal& device, RenderSurfaceBase* surface, MTLTexture* texture,
                                         MTLTexture* resolve, const DisplayRenderSurfaceDesc& desc,
                                         VorunDisplaySurfaceMTL* link)
{
    VORUN_ASSERT_RENDER_THREAD();
    RenderSurfaceMetal* record = RecordFor(device, surface, true);
    ResetDisplayRecord(*record, true, desc, SamplesOf(texture, desc));
    SetRetainedTexture(record->texture, texture);
    // A null resolve texture drops the one left from an earlier wrap.
    SetRetainedTexture(record->secondary, resolve);
    record->displaySurface = link;
    // Without a texture nothing is registered and the record keeps the id it had.
    if (texture != nullptr)
        record->textureID = RegisterMetalNativeTexture(device, record->textureID, texture);
    return record;
}

RenderSurfaceBase* WrapMetalDisplayDepth(GfxDeviceMetal& device, RenderSurfaceBase* surface, MTLTexture* depth,
                                         MTLTexture* stencil, const DisplayRenderSurfaceDesc& desc)
{
    VORUN_ASSERT_RENDER_THREAD();
    RenderSurfaceMetal* record = RecordFor(device, surface, false);
    ResetDisplayRecord(*record, false, desc, SamplesOf(depth, desc));
    SetRetainedTexture(record->texture, depth);
    SetRetainedTexture(record->secondary, stencil);
    // Depth records hold two more references, which the reset does not touch, so leftovers from
    // earlier use are dropped here.
    DepthSurfaceMetal* withResolves = AsMetalDepth(record);
    SetRetainedTexture(withResolves->depthResolve, nullptr);
    SetRetainedTexture(withResolves->stencilResolve, nullptr);
    // 2: depth with stencil.
    record->depthKind = stencil != nullptr ? 2 : 1;
    if (depth != nullptr)
        record->textureID = RegisterMetalNativeTexture(device, record->textureID, depth);
    return record;
}

RenderSurfaceBase* InitMetalPlaceholderSurface(GfxDeviceMetal& device, RenderSurfaceBase* surface, bool color,
                                               const DisplayRenderSurfaceDesc& desc)
{
    VORUN_ASSERT_RENDER_THREAD();
    RenderSurfaceMetal* record = RecordFor(device, surface, color);
    // Only a surface passed in can still own textures. They are released before the reset wipes
    // the fields that describe them.
    if (surface != nullptr)
        device.DestroyRenderSurfacePlatform(surface);
    // One sample whatever the description says, as there is no texture to take a count from.
    ResetDisplayRecord(*record, color, desc, 1);
    record->flags = kMetalSurfaceNoNativeTexture;
    if (!color)
        record->depthKind = 0;
    else
        record->displaySurface = nullptr;
    return record;
}

void ReleaseDisplaySurface(GfxDeviceMetal& device, RenderSurfaceBase* surface)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (surface == nullptr)
        return;
    // The textures go first, while the record is still valid; after the second call the pointer
    // must not be used.
    device.DestroyRenderSurfacePlatform(surface);
    device.DeallocRenderSurface(surface);
}

void PresentDisplayTexture(GfxDeviceMetal& device, RenderSurfaceBase* target, RenderSurfaceBase* systemColor,
                           RenderSurfaceBase* systemDepth)
{
    VORUN_ASSERT_RENDER_THREAD();
    RenderSurfaceMetal* source = AsMetal(device.GetRealRenderSurface(target));
    RenderSurfaceMetal* color = AsMetal(device.GetRealRenderSurface(systemColor));
    if (source == nullptr || color == nullptr)
        return;
    // A multisampled target shows its resolved image.
    MTLTexture* image = source->samples >= 2 && source->secondary != nullptr ? source->secondary : source->texture;
    // A multisampled target without a resolve texture falls back to its main texture, as a
    // single-sampled one does, and that may be null.
    if (image == nullptr)
        return;
    // The screen manager's display texture is the image, sampled upside down.
    if (LowerResBlitTexture* display =
            GetScreenManager().PrepareLowerResBlitTexture(device, source->width, source->height, true))
        RegisterMetalNativeTexture(device, display->GetDeviceTextureID(), image);
    GfxRenderTargetSetup setup;
    InitRenderTargetSetup(setup, color, device.GetRealRenderSurface(systemDepth));
    // Set before the drawable is requested, so the system pair is the current target even when no
    // drawable arrives and the function returns early.
    device.SetRenderTargets(setup);
    MTLTexture* screen = AcquirePendingDrawable(color);
    if (screen == nullptr)
        return;
    // A blit encoder copy neither scales, converts nor resolves, so size, format and sample count
    // must all fit. A 1280 x 720 image for a 2560 x 1440 drawable is drawn instead.
    const bool sameImage = image->width() == screen->width() && image->height() == screen->height() &&
                           image->pixelFormat() == screen->pixelFormat() && image->sampleCount() == 1;
    // Metal does not allow a framebuffer-only texture as the destination of a blit copy, so even
    // an identical image is drawn in that case.
    if (!sameImage || screen->isFramebufferOnly())
    {
        device.Blit(image, 0, 0, screen, 0, 0, false);
        return;
    }
    // A command buffer can have only one open encoder, so the render pass is closed before the
    // blit encoder is made.
    device.ClosePass(true);
    MetalRef<MTLBlitCommandEncoder> blit = device.GetBlitEncoder();
    if (!blit)
        return;
    blit->copyFromTexture(image, 0, 0, {0, 0, 0}, {image->width(), image->height(), 1}, screen, 0, 0, {0, 0, 0});
    // Ended here so that another encoder can be opened on the same command buffer.
    blit->endEncoding();
}

MTLCommandBuffer* GetCurrentCommandBufferMTL(GfxDeviceMetal& device)
{
    VORUN_ASSERT_RENDER_THREAD();
    device.EnsureCommandBuffer();
    // A plain pointer: the device's encoder state keeps its reference, and a caller that needs the
    // buffer for longer has to retain it.
    return device.GetEncoderState().frameCommandBuffer.get();
}

void OnDisplayDisconnected(GfxDeviceMetal&, int32_t displayIndex, const RenderSurfaceBase* targetBuffer)
{
    VORUN_ASSERT_RENDER_THREAD();
    ResetDisplayTargets(displayIndex, targetBuffer);
}
