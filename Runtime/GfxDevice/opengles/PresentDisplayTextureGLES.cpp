#include "Runtime/GfxDevice/opengles/PresentDisplayTextureGLES.h"

#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/GraphicsCaps.h"

namespace
{
constexpr uint32_t kClearColor = 1;
}

void PresentDisplayTexture(GfxDeviceGLES& device, RenderSurfaceBase* target, RenderSurfaceBase* systemColor,
                           RenderSurfaceBase* systemDepth)
{
    RenderSurfaceBase* source = device.GetRealRenderSurface(target);
    RenderSurfaceBase* color = device.GetRealRenderSurface(systemColor);
    RenderSurfaceBase* depth = device.GetRealRenderSurface(systemDepth);
    if (source == nullptr || color == nullptr)
        return;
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
    blitter.Blit(device.GetCallLayer(), device, source->textureID);
    // The blit's state went through the device's caches; only the framebuffer binding is the
    // shell's next (its discards), so the device binds its own again when it next draws.
    framebuffer.InvalidateBinding();
}
