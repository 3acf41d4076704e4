#include "Runtime/Graphics/ScreenManager/DisplaySurfaceGLES/PresentDisplayTextureGLES.h"

#include "Runtime/GfxDevice/opengles/GLTextureRecord.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Graphics/Texture/LowerResBlitTexture.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/GraphicsCaps.h"

namespace
{
constexpr uint32_t kClearColor = 1;

// The screen manager's display texture takes the target's GL texture, size and texel size; the
// id drawn to the screen (the target's own when there is no display texture).
TextureID ShowThroughDisplayTexture(GfxDeviceGLES& device, const RenderSurfaceBase& source)
{
    const GLTextureRecord* sourceRecord = FindGLTextureRecord(source.textureID);
    if (sourceRecord == nullptr)
        return source.textureID;
    LowerResBlitTexture* display =
        GetScreenManager().PrepareLowerResBlitTexture(device, source.width, source.height, false);
    if (display == nullptr)
        return source.textureID;
    GLTextureRecord* record = FindOrCreateGLTextureRecord(display->GetDeviceTextureID());
    if (record == nullptr)
        return source.textureID;
    record->name = sourceRecord->name;
    record->target = sourceRecord->target;
    record->format = sourceRecord->format;
    record->width = sourceRecord->width;
    record->height = sourceRecord->height;
    return display->GetDeviceTextureID();
}
} // namespace

void PresentDisplayTexture(GfxDeviceGLES& device, RenderSurfaceBase* target, RenderSurfaceBase* systemColor,
                           RenderSurfaceBase* systemDepth)
{
    RenderSurfaceBase* source = device.GetRealRenderSurface(target);
    RenderSurfaceBase* color = device.GetRealRenderSurface(systemColor);
    RenderSurfaceBase* depth = device.GetRealRenderSurface(systemDepth);
    if (source == nullptr || color == nullptr)
        return;
    const TextureID shown = ShowThroughDisplayTexture(device, *source);
    GfxRenderTargetSetup setup;
    InitRenderTargetSetup(setup, color, depth);
    device.SetRenderTargets(setup);
    device.SetViewport(RectInt{0, 0, color->width, color->height});
    FramebufferGLES& framebuffer = device.GetFramebuffer();
    framebuffer.ApplyPendingTargets();
    framebuffer.Clear(kClearColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    const bool linearToSRGB = GetActiveColorSpace() == kLinearColorSpace && GetGraphicsCaps().supportsLinearRendering;
    BlitterGLES& blitter = framebuffer.GetBlitter();
    if (!blitter.Init(device.GetCallLayer(), device, false, linearToSRGB ? 1 : 0))
        return;
    blitter.Blit(device.GetCallLayer(), device, shown);
    // The blit's state went through the device's caches; only the framebuffer binding is the
    // shell's next (its discards), so the device binds its own again when it next draws.
    framebuffer.InvalidateBinding();
}
