/*
 * Makes and tears down the OpenGL ES objects behind a screen and carries a finished frame from
 * them to the layer. The steps build on each other: the system step sets the colour format that
 * the multisample buffer uses, the target step settles which framebuffer the engine draws into,
 * the depth step attaches to that one, and the engine step wraps the resulting names. A name of 0
 * means that the object does not exist, and later steps choose their path by it. InitRenderingGLES
 * fills the capability state shared between surfaces, so it has to run before the first one is
 * made.
 */
#include "Classes/VorunDisplaySurfaceGLES.h"

#include "Classes/Services/RenderPluginDelegate.h"

#include "Classes/EAGLContextGuard.h"
#include "Classes/Services/MainDisplayContextGLES.h"
#include "Classes/Services/RenderingAPI.h"
#include "Classes/VorunAppController.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/ScreenManager/DisplaySurfaceGLES/DisplaySurfaceGLES.h"
#include "Runtime/Graphics/ScreenManager/DisplaySurfaceGLES/PresentDisplayTextureGLES.h"
#include "Runtime/Primitives/VorunAssert.h"

#include <EGL/egl.h>
#include <GLES2/gl2ext.h>
#include <GLES3/gl3.h>

namespace
{
constexpr uint32_t kDepth24Stencil8 = 0x88F0;
constexpr uint32_t kDepth24 = 0x81A6;
// Selectors for VorunBindFramebuffer and Discard, not OpenGL enumerants; Discard turns them into
// the real targets.
constexpr int32_t kDrawFramebuffer = 0;
constexpr int32_t kReadFramebuffer = 1;

// One set for the whole process, not one per surface. InitRenderingGLES writes it; the depth step,
// Discard and PreparePresentGLES read it.
DisplayCapsGLES g_Caps;

// The cast is unchecked: the steps in this file may be given only a base that really is a
// VorunDisplaySurfaceGLES.
VorunDisplaySurfaceGLES& GLES(VorunDisplaySurfaceBase& surface)
{
    return static_cast<VorunDisplaySurfaceGLES&>(surface);
}
// A surface without a context counts as API 2, so callers need no null test of their own.
bool IsES3(const VorunDisplaySurfaceGLES& surface)
{
    return surface.context != nullptr && surface.context->GetAPI() >= kEAGLRenderingAPIOpenGLES3;
}
// Sample counts of 0 and 1 both mean a plain buffer: with support, 4 gives true and 1 gives false.
// The target and depth steps must both ask this, because a framebuffer is complete only when its
// colour and depth attachments have the same number of samples.
bool Multisampled(const VorunDisplaySurfaceGLES& surface)
{
    return IsDisplayMultisampleSupported() && surface.sampleCount >= 2;
}

// The OpenGL ES 2 extensions' entry points, looked up once.
template <typename Function> Function Extension(const char* name)
{
    // EGL may return a pointer even for a function the context does not support. Support is
    // therefore decided by the flags from InitRenderingGLES, and the callers' null tests are only
    // a second check.
    return reinterpret_cast<Function>(eglGetProcAddress(name));
}
// Gives storage to whatever renderbuffer is bound, so the caller binds its own first. The size is
// the target's, not the screen's, since the engine draws at the target's size.
void RenderbufferStorageMultisample(const VorunDisplaySurfaceGLES& surface, uint32_t format)
{
    const auto width = static_cast<GLsizei>(surface.targetWidth);
    const auto height = static_cast<GLsizei>(surface.targetHeight);
    if (IsES3(surface))
    {
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, surface.sampleCount, format, width, height);
        return;
    }
    static const auto apple =
        Extension<PFNGLRENDERBUFFERSTORAGEMULTISAMPLEAPPLEPROC>("glRenderbufferStorageMultisampleAPPLE");
    if (apple != nullptr)
        apple(GL_RENDERBUFFER, surface.sampleCount, format, width, height);
}

// Invalidation on API 3, the discard extension on API 2 (whose one framebuffer target stands for
// both bindings). kind: 0 draw, 1 read.
void Discard(const VorunDisplaySurfaceGLES& surface, int32_t kind, const GLenum* attachments, GLsizei count)
{
    // Works on the framebuffer bound at the time of the call, so callers bind the one they mean
    // just before. Its contents are undefined afterwards for the attachments listed.
    if (IsES3(surface))
    {
        glInvalidateFramebuffer(kind == kReadFramebuffer ? GL_READ_FRAMEBUFFER : GL_DRAW_FRAMEBUFFER, count,
                                attachments);
        return;
    }
    if (!g_Caps.discardFramebufferSupported)
        return;
    static const auto discard = Extension<PFNGLDISCARDFRAMEBUFFEREXTPROC>("glDiscardFramebufferEXT");
    if (discard != nullptr)
        discard(GL_FRAMEBUFFER, count, attachments);
}
// The order matters: callers pass kAllAttachments + 1 with a count of 2 to name depth and stencil
// while keeping colour.
constexpr GLenum kAllAttachments[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};

// Takes the name by reference and zeroes it, so a second call does nothing and the destroy steps
// can be repeated. The context that owns the object must be current.
void DeleteRenderbuffer(uint32_t& name)
{
    if (name != 0)
        glDeleteRenderbuffers(1, &name);
    name = 0;
}
void DeleteFramebuffer(uint32_t& name)
{
    if (name != 0)
        glDeleteFramebuffers(1, &name);
    name = 0;
}

// Null both when there is no device and when the device is of another renderer. The engine steps
// return early on null, and PreparePresentGLES leaves out the copy.
GfxDeviceGLES* RealDeviceGLES() { return dynamic_cast<GfxDeviceGLES*>(GetUncheckedRealGfxDevice()); }
// Falls back to the real device when no separate main-thread device is set, so
// ReleaseDisplaySurface is given a valid reference for both of its device arguments.
GfxDevice& MainThreadDevice(GfxDeviceGLES& real)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    return device != nullptr ? *device : real;
}

RenderSurfaceDescGLES TargetDesc(const VorunDisplaySurfaceGLES& surface)
{
    return RenderSurfaceDescGLES{static_cast<int32_t>(surface.targetWidth), static_cast<int32_t>(surface.targetHeight),
                                 1, surface.sampleCount, true};
}
// The screen's buffer is described with 1 sample whatever the surface asks for. For a 640 x 360
// target with 4 samples on a 1280 x 720 screen, TargetDesc gives 640 x 360 with 4 and this gives
// 1280 x 720 with 1.
RenderSurfaceDescGLES SystemDesc(const VorunDisplaySurfaceGLES& surface)
{
    return RenderSurfaceDescGLES{static_cast<int32_t>(surface.systemWidth), static_cast<int32_t>(surface.systemHeight),
                                 1, 1, true};
}

// A colour handle for a texture or a renderbuffer, made on first use and updated in place.
RenderSurfaceBase* WrapColor(GfxDeviceGLES& device, RenderSurfaceBase* handle, bool texture, uint32_t name,
                             uint32_t format, const RenderSurfaceDescGLES& desc)
{
    auto* surface = static_cast<RenderSurfaceGLES*>(handle);
    if (!texture)
        return WrapGLDisplayRenderbuffer(device, surface, true, name, format, desc);
    // The texture path needs a surface to update, so the first use makes a placeholder; later uses
    // pass the existing handle through. The format is used only on the renderbuffer path above.
    if (surface == nullptr)
        surface = InitPlaceholderSurface(device, nullptr, true, desc);
    return WrapGLDisplayBuffer(device, surface, true, name, desc);
}
// Gives the engine a depth handle of the right size even when no depth renderbuffer stands behind
// it, so that a colour handle is registered together with a depth handle in either case.
RenderSurfaceBase* DepthWithoutStorage(GfxDeviceGLES& device, RenderSurfaceBase* handle,
                                       const RenderSurfaceDescGLES& desc)
{
    return InitPlaceholderSurface(device, static_cast<RenderSurfaceGLES*>(handle), false, desc);
}

bool IsSystemMissingGLES(const VorunDisplaySurfaceBase& surface)
{
    return static_cast<const VorunDisplaySurfaceGLES&>(surface).systemFramebuffer == 0;
}
} // namespace

const DisplayCapsGLES& GetDisplayCapsGLES() { return g_Caps; }

void InitRenderingGLES()
{
    // Reads the selected API, so the selection has to be made before this call.
    const int32_t api = VorunSelectedRenderingAPI();
    VORUN_ASSERT(api == apiOpenGLES2 || api == apiOpenGLES3, "");
    if (api == apiOpenGLES3)
    {
        g_Caps = DisplayCapsGLES{true, true};
        SetDisplayMultisampleSupported(true);
        return;
    }
    g_Caps.discardFramebufferSupported = VorunHasGLExtension("GL_EXT_discard_framebuffer");
    SetDisplayMultisampleSupported(VorunHasGLExtension("GL_APPLE_framebuffer_multisample"));
    g_Caps.packedDepthStencilSupported = VorunHasGLExtension("GL_OES_packed_depth_stencil");
}

void GLESSurfaceCreateSystem(VorunDisplaySurfaceBase& base)
{
    VorunDisplaySurfaceGLES& surface = GLES(base);
    // Destroying first lets the step run again on a live surface without leaking names; on a new
    // surface every name is 0 and nothing is deleted.
    GLESSurfaceDestroySystem(surface);
    EAGLContextGuard guard(surface.context);
    if (surface.layer != nullptr)
    {
        surface.layer->SetOpaque(true);
        surface.layer->SetDrawableProperties(false, CAEAGLLayer::kColorFormatRGBA8);
    }
    // Set even without a layer, because the multisample storage and the colour handles take their
    // format from here.
    surface.colorFormat = CAEAGLLayer::kColorFormatRGBA8;
    glGenRenderbuffers(1, &surface.systemColorRenderbuffer);
    // The layer call below has no name argument: it gives storage to the renderbuffer bound here,
    // so the binding must come first.
    glBindRenderbuffer(GL_RENDERBUFFER, surface.systemColorRenderbuffer);
    if (surface.layer != nullptr)
        surface.layer->RenderbufferStorageFromDrawable();
    glGenFramebuffers(1, &surface.systemFramebuffer);
    VorunBindFramebuffer(kDrawFramebuffer, surface.systemFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface.systemColorRenderbuffer);
}

void GLESSurfaceDestroySystem(VorunDisplaySurfaceBase& base)
{
    VorunDisplaySurfaceGLES& surface = GLES(base);
    EAGLContextGuard guard(surface.context);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    VorunBindFramebuffer(kDrawFramebuffer, 0);
    if (surface.systemColorRenderbuffer != 0)
    {
        // Bound again so that the layer lets go of the storage of this renderbuffer, which has to
        // happen while the name still exists.
        glBindRenderbuffer(GL_RENDERBUFFER, surface.systemColorRenderbuffer);
        if (surface.layer != nullptr)
            surface.layer->ReleaseDrawableStorage();
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        DeleteRenderbuffer(surface.systemColorRenderbuffer);
    }
    // Without another framebuffer the depth renderbuffer was the screen framebuffer's.
    if (surface.targetFramebuffer == 0 && surface.msaaFramebuffer == 0)
        DeleteRenderbuffer(surface.depthRenderbuffer);
    // Comes last and sets the name to 0, which is what IsSystemMissingGLES reports on.
    DeleteFramebuffer(surface.systemFramebuffer);
}

void GLESSurfaceCreateTarget(VorunDisplaySurfaceBase& base)
{
    VorunDisplaySurfaceGLES& surface = GLES(base);
    GLESSurfaceDestroyTarget(surface);
    EAGLContextGuard guard(surface.context);
    // A 640 x 360 request on a 1280 x 720 screen gets a target of its own. A 750 x 1334 request on
    // a 750 x 1334 screen gets none, and the engine then draws into the multisample or the
    // screen's framebuffer, unless a texture cache is asked for.
    if (surface.targetWidth != surface.systemWidth || surface.targetHeight != surface.systemHeight ||
        surface.useTextureCache != 0)
    {
        if (surface.useTextureCache != 0)
        {
            surface.cvTextureCache = CreateCVTextureCache();
            if (HasCVTextureCache(surface.cvTextureCache))
            {
                surface.cvTextureCacheTexture = CreatePixelBufferWithTexture(
                    surface.cvTextureCache, surface.targetWidth, surface.targetHeight, &surface.cvPixelBuffer);
                // The name belongs to the cache here, which is why GLESSurfaceDestroyTarget does
                // not delete it.
                surface.targetColorTexture = GetGLTextureFromCVTextureCache(surface.cvTextureCacheTexture);
            }
        }
        // Reached with 0 when no cache was asked for or none could be made; the target then
        // becomes an ordinary texture.
        if (surface.targetColorTexture == 0)
            glGenTextures(1, &surface.targetColorTexture);
        // The caller's texture binding is saved here and put back at the end of the block. The
        // framebuffer binding is not: it stays on the new target.
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(GL_TEXTURE_2D, surface.targetColorTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Only level 0 is ever given storage, so the default mipmapped minification filter would
        // leave the texture incomplete. On API 2 a size that is no power of two, such as 640 x
        // 360, also needs the clamped wrapping below.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A texture from the cache already has the pixel buffer as its storage; a new image here
        // would cut that link.
        if (!HasCVTextureCache(surface.cvTextureCache))
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(surface.targetWidth),
                         static_cast<GLsizei>(surface.targetHeight), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &surface.targetFramebuffer);
        VorunBindFramebuffer(kDrawFramebuffer, surface.targetFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface.targetColorTexture, 0);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    }
    if (Multisampled(surface))
    {
        glGenRenderbuffers(1, &surface.msaaColorRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, surface.msaaColorRenderbuffer);
        glGenFramebuffers(1, &surface.msaaFramebuffer);
        VorunBindFramebuffer(kDrawFramebuffer, surface.msaaFramebuffer);
        // Uses the colour format set by GLESSurfaceCreateSystem, so that step must have run before
        // this one.
        RenderbufferStorageMultisample(surface, surface.colorFormat);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface.msaaColorRenderbuffer);
    }
}

void GLESSurfaceDestroyTarget(VorunDisplaySurfaceBase& base)
{
    VorunDisplaySurfaceGLES& surface = GLES(base);
    EAGLContextGuard guard(surface.context);
    // A texture made through a cache belongs to the cache.
    if (surface.targetColorTexture != 0 && !HasCVTextureCache(surface.cvTextureCache))
    {
        glDeleteTextures(1, &surface.targetColorTexture);
        // glDeleteTextures leaves the variable unchanged, so the old name can still be passed on
        // here. It is zeroed only afterwards.
        VorunForgetGLTexture(surface.targetColorTexture);
    }
    surface.targetColorTexture = 0;
    VorunBindFramebuffer(kDrawFramebuffer, 0);
    VorunBindFramebuffer(kReadFramebuffer, 0);
    // Released in the reverse order of their making: texture, pixel buffer, cache. The ownership
    // test above needs the cache, so it has to come before this.
    surface.cvTextureCacheTexture = {};
    surface.cvPixelBuffer = nullptr;
    surface.cvTextureCache = {};
    DeleteFramebuffer(surface.targetFramebuffer);
    DeleteRenderbuffer(surface.msaaColorRenderbuffer);
    DeleteFramebuffer(surface.msaaFramebuffer);
}

void GLESSurfaceCreateDepth(VorunDisplaySurfaceBase& base)
{
    VorunDisplaySurfaceGLES& surface = GLES(base);
    GLESSurfaceDestroyDepth(surface);
    // Returning after the destroy leaves depthRenderbuffer at 0, by which the engine step picks a
    // depth handle without storage.
    if (surface.noDepthStencil != 0)
        return;
    EAGLContextGuard guard(surface.context);
    // Without packed formats there is depth only, and no stencil is attached below.
    surface.depthFormat = g_Caps.packedDepthStencilSupported ? kDepth24Stencil8 : kDepth24;
    glGenRenderbuffers(1, &surface.depthRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, surface.depthRenderbuffer);
    if (Multisampled(surface))
        RenderbufferStorageMultisample(surface, surface.depthFormat);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, surface.depthFormat, static_cast<GLsizei>(surface.targetWidth),
                              static_cast<GLsizei>(surface.targetHeight));
    // Must be the framebuffer the engine draws into, so the order of choice is the same as in
    // GLESSurfaceCreateEngineBuffers: multisample, then target, then the screen's. With 4 samples
    // and a target, depth goes to the multisample framebuffer and the target has none.
    const uint32_t framebuffer = surface.msaaFramebuffer != 0     ? surface.msaaFramebuffer
                                 : surface.targetFramebuffer != 0 ? surface.targetFramebuffer
                                                                  : surface.systemFramebuffer;
    VorunBindFramebuffer(kDrawFramebuffer, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface.depthRenderbuffer);
    if (g_Caps.packedDepthStencilSupported)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, surface.depthRenderbuffer);
}

void GLESSurfaceDestroyDepth(VorunDisplaySurfaceBase& base)
{
    VorunDisplaySurfaceGLES& surface = GLES(base);
    EAGLContextGuard guard(surface.context);
    DeleteRenderbuffer(surface.depthRenderbuffer);
}

void GLESSurfaceCreateEngineBuffers(VorunDisplaySurfaceBase& base)
{
    VorunDisplaySurfaceGLES& surface = GLES(base);
    GfxDeviceGLES* device = RealDeviceGLES();
    if (device == nullptr)
        return;
    EAGLContextGuard guard(surface.context);
    // Starts from the screen's buffer and moves to the multisample or the target framebuffer if
    // there is one. Only the target's colour is a texture; the other two are renderbuffers and are
    // wrapped differently.
    uint32_t framebuffer = surface.systemFramebuffer;
    uint32_t colorName = surface.systemColorRenderbuffer;
    bool colorIsTexture = false;
    if (surface.msaaFramebuffer != 0)
    {
        framebuffer = surface.msaaFramebuffer;
        colorName = surface.msaaColorRenderbuffer;
    }
    else if (surface.targetFramebuffer != 0)
    {
        framebuffer = surface.targetFramebuffer;
        colorName = surface.targetColorTexture;
        colorIsTexture = true;
    }
    const RenderSurfaceDescGLES target = TargetDesc(surface);
    surface.engineColorBuffer =
        WrapColor(*device, surface.engineColorBuffer, colorIsTexture, colorName, surface.colorFormat, target);
    surface.engineDepthBuffer =
        surface.depthRenderbuffer != 0
            ? WrapGLDisplayRenderbuffer(*device, static_cast<RenderSurfaceGLES*>(surface.engineDepthBuffer), false,
                                        surface.depthRenderbuffer, surface.depthFormat, target)
            : DepthWithoutStorage(*device, surface.engineDepthBuffer, target);
    // Ties the handle pair to the existing framebuffer name, so rendering to these handles reaches
    // the framebuffer built by the earlier steps.
    VorunRegisterFramebuffer(surface.engineColorBuffer, surface.engineDepthBuffer, framebuffer);
    // Separate handles for the screen are needed only when the engine draws elsewhere; otherwise
    // the engine's own pair already stands for the screen's buffer.
    if (surface.msaaFramebuffer != 0 || surface.targetFramebuffer != 0)
    {
        const RenderSurfaceDescGLES system = SystemDesc(surface);
        surface.systemColorBuffer = WrapColor(*device, surface.systemColorBuffer, false,
                                              surface.systemColorRenderbuffer, surface.colorFormat, system);
        surface.systemDepthBuffer = DepthWithoutStorage(*device, surface.systemDepthBuffer, system);
        VorunRegisterFramebuffer(surface.systemColorBuffer, surface.systemDepthBuffer, surface.systemFramebuffer);
    }
    // With both framebuffers the engine's colour is the multisample renderbuffer, which cannot be
    // sampled, so the resolved texture gets its own handle. In the other cases the handle must go
    // back to null, because PreparePresentGLES picks the source of its copy by that.
    if (surface.msaaFramebuffer != 0 && surface.targetFramebuffer != 0)
        surface.resolvedColorBuffer = WrapColor(*device, surface.resolvedColorBuffer, true, surface.targetColorTexture,
                                                surface.colorFormat, target);
    else if (surface.resolvedColorBuffer != nullptr)
    {
        ReleaseDisplaySurface(*device, MainThreadDevice(*device), surface.resolvedColorBuffer);
        surface.resolvedColorBuffer = nullptr;
    }
}

void GLESSurfaceDestroyEngineBuffers(VorunDisplaySurfaceBase& base)
{
    VorunDisplaySurfaceGLES& surface = GLES(base);
    GfxDeviceGLES* device = RealDeviceGLES();
    if (device == nullptr)
        return;
    EAGLContextGuard guard(surface.context);
    // The main screen's handles are the device's back buffer.
    if (surface.captureAllowed != 0)
        ReleaseDisplayBackBuffer(*device);
    for (RenderSurfaceBase** handle :
         {&surface.engineColorBuffer, &surface.systemColorBuffer, &surface.engineDepthBuffer,
          &surface.systemDepthBuffer, &surface.resolvedColorBuffer})
    {
        ReleaseDisplaySurface(*device, MainThreadDevice(*device), *handle);
        *handle = nullptr;
    }
}

void PreparePresentGLES(VorunDisplaySurfaceBase& base)
{
    VorunDisplaySurfaceGLES* const surface = &GLES(base);
    if (surface->context == nullptr)
        return;
    {
        EAGLContextGuard guard(surface->context);
        if (Multisampled(*surface) && surface->msaaFramebuffer != 0)
        {
            VorunBindFramebuffer(kReadFramebuffer, surface->msaaFramebuffer);
            // Without an off-screen target the resolve writes straight to the screen's
            // framebuffer, and the copy further down is not needed.
            VorunBindFramebuffer(kDrawFramebuffer, surface->targetFramebuffer != 0 ? surface->targetFramebuffer
                                                                                   : surface->systemFramebuffer);
            // Only colour is resolved, so the multisample depth and stencil can be dropped before
            // the blit and need not be written back to memory.
            Discard(*surface, kReadFramebuffer, kAllAttachments + 1, 2);
            if (IsES3(*surface))
            {
                const auto width = static_cast<GLint>(surface->targetWidth);
                const auto height = static_cast<GLint>(surface->targetHeight);
                // Source and destination rectangles are equal because OpenGL ES 3 does not allow a
                // multisample blit to scale or move. A 640 x 360 frame stays 640 x 360 here;
                // PresentDisplayTexture brings it to the screen's size.
                glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            }
            else
            {
                static const auto resolve =
                    Extension<PFNGLRESOLVEMULTISAMPLEFRAMEBUFFERAPPLEPROC>("glResolveMultisampleFramebufferAPPLE");
                if (resolve != nullptr)
                    resolve();
            }
        }
        // No frame-capture interface is registered on this host, so nothing is captured here.
    }
    if (RenderPluginDelegate* delegate = GetRenderDelegate())
        delegate->OnFrameResolved();
    if (surface->targetColorTexture != 0)
    {
        // A target texture comes with a target framebuffer, for which the engine step has made
        // both system handles.
        VORUN_ASSERT(surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0, "");
        if (GfxDeviceGLES* device = RealDeviceGLES())
        {
            EAGLContextGuard guard(VorunGetMainDisplayContextGLES());
            PresentDisplayTexture(*device,
                                  surface->resolvedColorBuffer != nullptr ? surface->resolvedColorBuffer
                                                                          : surface->engineColorBuffer,
                                  surface->systemColorBuffer, surface->systemDepthBuffer);
        }
    }
    if (g_Caps.discardFramebufferSupported)
    {
        EAGLContextGuard guard(surface->context);
        if (surface->msaaFramebuffer != 0)
        {
            // The copy to the screen binds framebuffers of its own: the read binding is made the
            // multisample framebuffer again.
            VorunBindFramebuffer(kReadFramebuffer, surface->msaaFramebuffer);
            // All three can go, colour included, since the samples have already been resolved.
            Discard(*surface, kReadFramebuffer, kAllAttachments, 3);
        }
        if (surface->targetFramebuffer != 0)
        {
            VorunBindFramebuffer(kDrawFramebuffer, surface->targetFramebuffer);
            Discard(*surface, kDrawFramebuffer, kAllAttachments, 3);
        }
        VorunBindFramebuffer(kDrawFramebuffer, surface->systemFramebuffer);
        // Skips the first entry: the screen's colour must survive, because GLESSurfacePresent has
        // yet to show it.
        Discard(*surface, kDrawFramebuffer, kAllAttachments + 1, 2);
    }
}

bool GLESSurfacePresent(VorunDisplaySurfaceBase& base)
{
    VorunDisplaySurfaceGLES& surface = GLES(base);
    if (surface.context == nullptr || surface.layer == nullptr || surface.systemColorRenderbuffer == 0)
        return false;
    EAGLContextGuard guard(surface.context);
    // The layer call takes no name, so the screen's renderbuffer is bound for it here; earlier
    // steps may have left another one bound.
    glBindRenderbuffer(GL_RENDERBUFFER, surface.systemColorRenderbuffer);
    return surface.layer->PresentRenderbuffer();
}

const DisplaySurfaceSteps& GetDisplaySurfaceStepsGLES()
{
    // The entries are matched by position, so they must keep the field order of
    // DisplaySurfaceSteps, including the empty slot after IsSystemMissingGLES. The lambda drops
    // the result of the present, as the slot returns nothing.
    static const DisplaySurfaceSteps s_Steps{
        GLESSurfaceCreateSystem, GLESSurfaceCreateTarget,
        GLESSurfaceCreateDepth,  GLESSurfaceCreateEngineBuffers,
        IsSystemMissingGLES,     nullptr,
        GLESSurfaceStartFrame,   GLESSurfaceEndFrame,
        PreparePresentGLES,      [](VorunDisplaySurfaceBase& surface) { GLESSurfacePresent(surface); }};
    return s_Steps;
}

void VorunUpdateMainDisplaySurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxDeviceGLES* device = RealDeviceGLES();
    if (device == nullptr || color == nullptr)
        return;
    // A recreation on the main thread while the render thread owns the device: the main thread
    // takes the device for the call.
    const bool takeOwnership = GetGfxThreadingMode() == kGfxThreadingModeThreaded && !IsRealGfxDeviceThreadOwner();
    if (takeOwnership)
        device->AcquireThreadOwnership();
    RegisterDisplayBackBuffer(*device, color, depth);
    SetDisplayRenderTargets(*device, color, depth);
    // Gives back only what was taken above; a thread that already owned the device remains its
    // owner.
    if (takeOwnership)
        device->ReleaseThreadOwnership();
}
