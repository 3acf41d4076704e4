/*
 * Turns the shell's GL names into engine render surfaces, answers its questions about surface
 * settings, and forwards its GL state changes to the OpenGL ES device. A texture or renderbuffer
 * is wrapped as a surface, a colour and depth pair is registered with the framebuffer that draws
 * into it, and the pair can then become the back buffer; ReleaseDisplayBackBuffer undoes that
 * before the buffers go. The Vorun functions that need the device look it up themselves, while the
 * other functions take it as an argument. The effective colour gamut is cached here between calls.
 */
#include "Runtime/Graphics/ScreenManager/DisplaySurfaceGLES/DisplaySurfaceGLES.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/GLTextureRecord.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/ScreenManager/DisplayTargetsReset.h"
#include "Runtime/Graphics/ScreenManager/GLES/GLESPlatformBridges.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Misc/PlayerSettings/PlayerSettings.h"
#include "Runtime/Misc/PlayerSettings/QualitySettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/SystemInfoDevice.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kDisplayFormatFallback = 8;
constexpr int32_t kColorGamutSRGB = 0;
constexpr int32_t kColorGamutDisplayP3 = 3;

// The settings instance the effective gamut was worked out for, and the answer.
const PlayerSettings* g_GamutSettings = nullptr;
// Valid only for the instance in g_GamutSettings; GetEffectiveColorGamut sets the two together.
int32_t g_EffectiveGamut = kColorGamutSRGB;

// Null both when there is no real device and when it is of another kind, so callers need a single
// check.
GfxDeviceGLES* RealDeviceGLES() { return dynamic_cast<GfxDeviceGLES*>(GetUncheckedRealGfxDevice()); }

bool CurrentContextHasExtension(const char* name)
{
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // glGetString returns null when no context is current, which counts as not having the
    // extension.
    if (extensions == nullptr)
        return false;
    const size_t length = std::strlen(name);
    // A hit counts only as a whole word of the space-separated list, so a name that is merely the
    // start of a longer extension name is passed over and the search goes on behind it.
    for (const char* at = std::strstr(extensions, name); at != nullptr; at = std::strstr(at + length, name))
        if ((at == extensions || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
            return true;
    return false;
}
} // namespace

int32_t QuerySurfaceMSAASamples(int32_t fallback)
{
    const QualitySettings* quality = GetQualitySettingsIfExists();
    // The current index is checked against the level count before GetCurrent is used, so an empty
    // level list also gives the fallback.
    if (quality == nullptr || quality->GetCurrentIndex() < 0 || quality->GetCurrentIndex() >= quality->GetLevelCount())
        return fallback;
    return std::clamp(quality->GetCurrent().antiAliasing, 0, 4);
}

bool QuerySurfaceSRGB() { return GetActiveColorSpace() == kLinearColorSpace; }

bool QuerySurfaceWideColor() { return GetEffectiveColorGamut() == kColorGamutDisplayP3; }

bool AcceptDisplayColorGamut(int32_t gamut)
{
    if (gamut == kColorGamutSRGB)
        return true;
    return gamut == kColorGamutDisplayP3 && IsWideColorDisplay() && GetGraphicsCaps().hasWideColor;
}

int32_t GetEffectiveColorGamut()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr)
        return kColorGamutSRGB;
    // The instance's address is the cache key: while it stays the same, the list is not read
    // again.
    if (settings != g_GamutSettings)
    {
        g_GamutSettings = settings;
        g_EffectiveGamut = kColorGamutSRGB;
        // The list's order is the preference: {3, 0} gives 3 where Display P3 is accepted and 0
        // elsewhere, while {0, 3} gives 0 everywhere.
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
    if (surface == nullptr || name == 0)
        return surface;
    // Taken before WrapExternalSurface rebuilds the surface, then written back to both the surface
    // and its texture record.
    const uint32_t format = surface->format != 0 ? surface->format : kDisplayFormatFallback;
    const TextureID texture =
        WrapExternalTexture(device, name, surface->textureID, surface->width, surface->height, format);
    // The surface now stands for an existing texture, so a failure mark from an earlier creation
    // must not stay with it.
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
    // A surface that stood for a shell texture until now: that texture is gone, and so is its record.
    if (surface != nullptr && surface->textureID.IsValid() && surface->renderbuffer == 0)
    {
        RemoveGLTextureRecord(surface->textureID);
        surface->textureID = TextureID();
    }
    return WrapExternalSurface(device, device.GetCallLayer(), surface, color, kTextureDimension2D, TextureID(),
                               renderbuffer, glInternalFormat, 0, request);
}

void RegisterDisplayFramebuffer(GfxDeviceGLES& device, RenderSurfaceBase* color, RenderSurfaceBase* depth,
                                uint32_t framebuffer)
{
    GfxRenderTargetSetup setup;
    InitRenderTargetSetup(setup, color, depth);
    // Framebuffer objects are not shared between GL contexts, so the name is registered together
    // with the context it was made in.
    device.GetFramebuffer().RegisterFramebuffer(setup, framebuffer, device.GetCallLayer().GetCurrentContext());
}

void RegisterDisplayBackBuffer(GfxDeviceGLES& device, RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    device.SetBackBufferColorDepthSurface(color, depth);
}

void ReleaseDisplayBackBuffer(GfxDeviceGLES& device)
{
    FramebufferGLES& framebuffer = device.GetFramebuffer();
    // The reset comes first, so that the request after it reaches the default framebuffer and not
    // the shell's.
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
    // The record is set up again in place, so the caller's pointer to the surface stays the same.
    InitRenderSurfaceGLES(*surface, color, request);
    return surface;
}

void ReleaseDisplaySurface(GfxDeviceGLES& device, GfxDevice& mainThreadDevice, RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    // The GL side goes first because it works on the record that the next call frees; the caller's
    // pointer is dead afterwards.
    device.DestroyRenderSurfacePlatform(surface);
    mainThreadDevice.DeallocRenderSurface(surface);
}

void SetDisplayRenderTargets(GfxDeviceGLES& device, RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxRenderTargetSetup setup;
    InitRenderTargetSetup(setup, color, depth);
    device.GetFramebuffer().SetRenderTargets(setup);
}

void OnDisplayDisconnected(GfxDeviceGLES& device, int32_t displayIndex, const RenderSurfaceBase* targetBuffer)
{
    // glFinish: nothing may still read the display's buffers.
    device.GetCallLayer().Submit(1);
    ResetDisplayTargets(displayIndex, targetBuffer);
}

bool VorunHasGLExtension(const char* name)
{
    if (name == nullptr)
        return false;
    GfxDeviceGLES* device = RealDeviceGLES();
    return device != nullptr ? device->GetCallLayer().HasExtension(name) : CurrentContextHasExtension(name);
}

void VorunRegisterFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer)
{
    if (GfxDeviceGLES* device = RealDeviceGLES())
        RegisterDisplayFramebuffer(*device, color, depth, framebuffer);
}

void VorunBindFramebuffer(int32_t kind, uint32_t name)
{
    // Other kinds are ignored, with or without a device.
    if (kind != 0 && kind != 1)
        return;
    if (GfxDeviceGLES* device = RealDeviceGLES())
    {
        CallLayerGLES& layer = device->GetCallLayer();
        // Name 0 is GL's default framebuffer and has its own handle; any other name is paired with
        // the current context, where it was made.
        layer.BindFramebuffer(kind,
                              name == 0 ? kGLDefaultObjectHandle : GLObjectHandle{name, layer.GetCurrentContext()});
        return;
    }
    glBindFramebuffer(kind == 0 ? GL_DRAW_FRAMEBUFFER : GL_READ_FRAMEBUFFER, name);
}

void VorunForgetGLTexture(uint32_t name)
{
    // GL may hand out a deleted name again. If the cache still held it as bound, binding the new
    // texture of that name could be skipped as redundant. Without a device there is no cache to
    // correct.
    if (GfxDeviceGLES* device = RealDeviceGLES())
        device->GetCallLayer().UnbindTextureEverywhere(name);
}

void VorunSetCurrentGLContext(uint64_t nativeContext)
{
    GfxDeviceGLES* device = RealDeviceGLES();
    if (device == nullptr || nativeContext == kEGLNoContextId || device->GetContextMap() == nullptr)
        return;
    // The context map files the main context under a fixed key instead of its native id, so the id
    // is translated before it is compared or activated.
    const uint64_t key = nativeContext == GetMainGLESContext() ? ContextMapGLES::kMainContext : nativeContext;
    // Switching is skipped when the device is already on that context.
    if (device->GetContextMap()->GetCurrentKey() != key)
        device->SetActiveContext(reinterpret_cast<void*>(static_cast<uintptr_t>(key)));
}

float VorunScreenScaleForTargetDPI(double nativeScale, float screenDPI)
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr || settings->resolutionScalingMode != 1 || settings->targetPixelDensity < 1)
        return -1.0f;
    const QualitySettings* quality = GetQualitySettingsIfExists();
    const bool hasLevel =
        quality != nullptr && quality->GetCurrentIndex() >= 0 && quality->GetCurrentIndex() < quality->GetLevelCount();
    // Without a valid quality level the target density is used unscaled.
    const float factor = hasLevel ? quality->GetCurrent().resolutionScalingFixedDPIFactor : 1.0f;
    const float target = static_cast<float>(settings->targetPixelDensity) * factor;
    // Written as a negated comparison so that a NaN density also gives -1, as does a screen
    // exactly at the target.
    if (!(screenDPI > target))
        return -1.0f;
    // With a target of 200, a factor of 1, a 400 DPI screen and a native scale of 3, this gives
    // 200 / 400 * 3 = 1.5; a factor of 0.5 halves the target to 100 and the result to 0.75.
    return static_cast<float>(target / screenDPI * nativeScale);
}

float VorunScreenScaleForTargetDPI(double nativeScale)
{
    return VorunScreenScaleForTargetDPI(nativeScale, GetDeviceScreenDPI());
}
