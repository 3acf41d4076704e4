/*
 * Answers questions about display surfaces (sample count, sRGB, colour gamut, depth) from the
 * quality and player settings, and connects GL display buffers to the engine's render surfaces. A
 * buffer arrives as a GL texture or renderbuffer name, is wrapped in a RenderSurfaceGLES, and can
 * then be registered with a ready framebuffer, made the back buffer or set as a render target. The
 * framebuffer work itself is passed on to the device's FramebufferGLES, which caches framebuffers
 * by attachment. The gamut answer is kept in two file-level variables that belong together.
 */
#include "Runtime/GfxDevice/opengles/DisplaySurfaceGLES.h"

#include "Classes/DeviceQueries.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/opengles/GLTextureRecord.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>

namespace
{
// Used for a surface whose format is still 0. The framebuffer code counts a texture surface with
// format 0 as having no live texture and would attach its renderbuffer instead.
constexpr uint32_t kDisplayFormatFallback = 8;
constexpr int32_t kColorGamutSRGB = 0;
constexpr int32_t kColorGamutDisplayP3 = 3;

// The settings instance the effective gamut was worked out for, and the answer.
const PlayerSettings* g_GamutSettings = nullptr;
// Holds for g_GamutSettings only, and stays sRGB when no listed gamut is accepted.
int32_t g_EffectiveGamut = kColorGamutSRGB;
} // namespace

int32_t QuerySurfaceMSAASamples(int32_t fallback)
{
    const QualitySettings* quality = GetQualitySettingsIfExists();
    // An empty level list also ends here: index 0 is not below a count of 0, so GetCurrent is not
    // reached.
    if (quality == nullptr || quality->GetCurrentIndex() < 0 || quality->GetCurrentIndex() >= quality->GetLevelCount())
        return fallback;
    // A level asking for 8 gives 4 and one holding -1 gives 0; the fallback above is returned
    // unclamped.
    return std::clamp(quality->GetCurrent().antiAliasing, 0, 4);
}

bool QuerySurfaceSRGB() { return GetActiveColorSpace() == kLinearColorSpace; }

bool QuerySurfaceWideColor() { return GetEffectiveColorGamut() == kColorGamutDisplayP3; }

bool AcceptDisplayColorGamut(int32_t gamut)
{
    if (gamut == kColorGamutSRGB)
        return true;
    // Display P3 needs both the display and the GL capabilities to support it, while sRGB is
    // accepted untested.
    return gamut == kColorGamutDisplayP3 && VorunIsWideColorDisplay() && GetGraphicsCaps().hasWideColor;
}

// The first accepted entry wins, so the order of m_ColorGamuts is the order of preference. With
// {3, 0} on a display without wide colour, 3 is refused and 0 is returned.
int32_t GetEffectiveColorGamut()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr)
        return kColorGamutSRGB;
    // The list is walked once per settings instance; while the same pointer comes back, the stored
    // answer is returned without asking the display again.
    if (settings != g_GamutSettings)
    {
        g_GamutSettings = settings;
        g_EffectiveGamut = kColorGamutSRGB;
        for (const int32_t gamut : settings->m_ColorGamuts)
        {
            if (AcceptDisplayColorGamut(gamut))
            {
                g_EffectiveGamut = gamut;
                break;
            }
        }
    }
    return g_EffectiveGamut;
}

bool QuerySurfaceNoDepth()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->disableDepthAndStencilBuffers;
}

bool QuerySurfaceFramebufferOnly()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->metalFramebufferOnly;
}

RenderSurfaceGLES* WrapGLDisplayBuffer(GfxDeviceGLES& device, RenderSurfaceGLES* surface, bool color, uint32_t name,
                                       const RenderSurfaceDescGLES& request)
{
    // With nothing to wrap, the surface goes back untouched, null included.
    if (surface == nullptr || name == 0)
        return surface;
    const uint32_t format = surface->format != 0 ? surface->format : kDisplayFormatFallback;
    const TextureID texture =
        WrapExternalTexture(device, name, surface->textureID, surface->width, surface->height, format);
    // The surface has real storage now. With the failed flag left on, the framebuffer code would
    // treat it as a placeholder and skip its attachment.
    const int32_t flags = surface->flags & ~kSurfaceCreateFailed;
    WrapExternalSurface(device, device.GetCallLayer(), surface, color, kTextureDimension2D, texture, 0, 0, flags,
                        request);
    // The shell's texture keeps the format the surface had; the GL name carries no format.
    surface->format = format;
    if (GLTextureRecord* record = FindGLTextureRecord(texture))
        record->format = format;
    return surface;
}

RenderSurfaceGLES* WrapGLDisplayRenderbuffer(GfxDeviceGLES& device, RenderSurfaceGLES* surface, bool color,
                                             uint32_t renderbuffer, uint32_t glInternalFormat,
                                             const RenderSurfaceDescGLES& request)
{
    // The default TextureID leaves the renderbuffer name as the storage, so the framebuffer code
    // attaches it with glFramebufferRenderbuffer.
    return WrapExternalSurface(device, device.GetCallLayer(), surface, color, kTextureDimension2D, TextureID(),
                               renderbuffer, glInternalFormat, 0, request);
}

// Enters a finished framebuffer in the cache under the key of this colour and depth pair, so that
// setting the same pair later finds it instead of building one. The framebuffer's context must be
// current, because its handle is stored with the current context.
void RegisterDisplayFramebuffer(GfxDeviceGLES& device, RenderSurfaceBase* color, RenderSurfaceBase* depth,
                                uint32_t framebuffer)
{
    GfxRenderTargetSetup setup;
    InitRenderTargetSetup(setup, color, depth);
    device.GetFramebuffer().RegisterFramebuffer(setup, framebuffer, device.GetCallLayer().GetCurrentContext());
}

void RegisterDisplayBackBuffer(GfxDeviceGLES& device, RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    device.SetBackBufferColorDepthSurface(color, depth);
}

void ReleaseDisplayBackBuffer(GfxDeviceGLES& device)
{
    FramebufferGLES& framebuffer = device.GetFramebuffer();
    // The back buffer is reset before it is requested; in the other order the request would be
    // resolved while it still described the released display.
    framebuffer.ResetBackBuffer(nullptr, nullptr, kGLDefaultObjectHandle);
    framebuffer.SetRenderTargetsFrom(0, false);
}

RenderSurfaceGLES* InitPlaceholderSurface(GfxDeviceGLES& device, RenderSurfaceGLES* surface, bool color,
                                          const RenderSurfaceDescGLES& request)
{
    if (surface == nullptr)
        return AllocInitRenderSurfaceGLES(device, color, request);
    // Frees the texture, the shared count and the framebuffers that name the surface.
    device.DestroyRenderSurfacePlatform(surface);
    // Reinitialising in place keeps the surface's address, so pointers held elsewhere stay usable.
    InitRenderSurfaceGLES(*surface, color, request);
    return surface;
}

void ReleaseDisplaySurface(GfxDeviceGLES& device, GfxDevice& mainThreadDevice, RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    // The GL objects go first, because the names needed to free them are in the struct that the
    // next call deallocates.
    device.DestroyRenderSurfacePlatform(surface);
    mainThreadDevice.DeallocRenderSurface(surface);
}

void SetDisplayRenderTargets(GfxDeviceGLES& device, RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxRenderTargetSetup setup;
    InitRenderTargetSetup(setup, color, depth);
    // Records the request and finds or builds its framebuffer; the bind waits for
    // FramebufferGLES::ApplyPendingTargets.
    device.GetFramebuffer().SetRenderTargets(setup);
}

void OnDisplayDisconnected(GfxDeviceGLES& device, int32_t displayIndex, const RenderSurfaceBase* targetBuffer)
{
    // glFinish: nothing may still read the display's buffers.
    device.GetCallLayer().Submit(1);
    Camera::ResetTargetsOfDisplay(displayIndex, targetBuffer);
}
