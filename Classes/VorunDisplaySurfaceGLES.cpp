#include "Classes/VorunDisplaySurfaceGLES.h"

#include "Classes/EAGLContextGuard.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/DisplaySurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <cstring>

namespace
{
bool HasExtension(const char* name)
{
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (extensions == nullptr)
        return false;
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at != nullptr; at = std::strstr(at + length, name))
        if ((at == extensions || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
            return true;
    return false;
}

// The screen's framebuffer keeps its colour: the last two of colour 0, depth, stencil.
void DiscardDepthAndStencil(int32_t api)
{
    const GLenum attachments[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    if (api >= kEAGLRenderingAPIOpenGLES3)
    {
        glInvalidateFramebuffer(GL_DRAW_FRAMEBUFFER, 2, attachments);
        return;
    }
    // GL_EXT_discard_framebuffer's entry point.
    using DiscardFramebuffer = void (*)(GLenum target, GLsizei count, const GLenum* attachments);
    static const auto discard = reinterpret_cast<DiscardFramebuffer>(eglGetProcAddress("glDiscardFramebufferEXT"));
    if (discard != nullptr)
        discard(GL_FRAMEBUFFER, 2, attachments);
}
GfxDeviceGLES* RealDeviceGLES() { return IsGfxDevice() ? dynamic_cast<GfxDeviceGLES*>(&GetRealGfxDevice()) : nullptr; }
} // namespace

void InitRenderingGLES(VorunDisplaySurfaceGLES& surface, EAGLContext* context, CAEAGLLayer& layer)
{
    surface.context = context;
    surface.layer = &layer;
    surface.discardFramebufferSupported = false;
    if (context == nullptr)
        return;
    EAGLContextGuard guard(context);
    surface.discardFramebufferSupported =
        context->GetAPI() >= kEAGLRenderingAPIOpenGLES3 || HasExtension("GL_EXT_discard_framebuffer");
}

void UpdateSystemBuffersGLES(VorunDisplaySurfaceGLES& surface)
{
    surface.systemFramebuffer = surface.layer != nullptr ? surface.layer->GetFramebuffer() : 0;
    surface.systemColorRenderbuffer = surface.layer != nullptr ? surface.layer->GetRenderbuffer() : 0;
}

void CreateDepthGLES(VorunDisplaySurfaceGLES& surface, int32_t width, int32_t height)
{
    if (surface.context == nullptr)
        return;
    EAGLContextGuard guard(surface.context);
    if (surface.depthRenderbuffer != 0)
        glDeleteRenderbuffers(1, &surface.depthRenderbuffer);
    surface.depthRenderbuffer = 0;
    if (surface.params.noDepthStencil || surface.systemFramebuffer == 0)
        return;
    GLint previousRenderbuffer = 0;
    GLint previousFramebuffer = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &previousRenderbuffer);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGenRenderbuffers(1, &surface.depthRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, surface.depthRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, surface.systemFramebuffer);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface.depthRenderbuffer);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, surface.depthRenderbuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previousRenderbuffer));
}

void CreateEngineBuffersGLES(VorunDisplaySurfaceGLES& surface, int32_t width, int32_t height)
{
    GfxDeviceGLES* device = RealDeviceGLES();
    if (device == nullptr || surface.context == nullptr || surface.systemFramebuffer == 0)
        return;
    EAGLContextGuard guard(surface.context);
    RenderSurfaceDescGLES desc;
    desc.width = width;
    desc.height = height;
    desc.backBuffer = true;
    surface.engineColorBuffer =
        WrapGLDisplayRenderbuffer(*device, static_cast<RenderSurfaceGLES*>(surface.engineColorBuffer), true,
                                  surface.systemColorRenderbuffer, GL_RGBA8, desc);
    auto* depth = static_cast<RenderSurfaceGLES*>(surface.engineDepthBuffer);
    surface.engineDepthBuffer =
        surface.depthRenderbuffer != 0
            ? WrapGLDisplayRenderbuffer(*device, depth, false, surface.depthRenderbuffer, GL_DEPTH24_STENCIL8, desc)
            : InitPlaceholderSurface(*device, depth, false, desc);
    RegisterDisplayFramebuffer(*device, surface.engineColorBuffer, surface.engineDepthBuffer,
                               surface.systemFramebuffer);
}

void DestroyEngineBuffersGLES(VorunDisplaySurfaceGLES& surface)
{
    GfxDeviceGLES* device = RealDeviceGLES();
    if (device == nullptr || surface.context == nullptr)
        return;
    EAGLContextGuard guard(surface.context);
    ReleaseDisplayBackBuffer(*device);
    for (RenderSurfaceBase** buffer : {&surface.engineColorBuffer, &surface.engineDepthBuffer})
    {
        ReleaseDisplaySurface(*device, GetGfxDevice(), *buffer);
        *buffer = nullptr;
    }
    surface.systemColorRenderbuffer = 0;
    surface.depthRenderbuffer = 0;
}

void VorunUpdateMainDisplaySurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxDeviceGLES* device = RealDeviceGLES();
    if (device == nullptr || color == nullptr)
        return;
    RegisterDisplayBackBuffer(*device, color, depth);
    SetDisplayRenderTargets(*device, color, depth);
}

void PreparePresentGLES(VorunDisplaySurfaceGLES& surface)
{
    if (!surface.discardFramebufferSupported || surface.context == nullptr || surface.systemFramebuffer == 0)
        return;
    EAGLContextGuard guard(surface.context);
    // OpenGL ES 2 has one framebuffer binding; later APIs bind the draw framebuffer alone.
    const bool es3 = surface.context->GetAPI() >= kEAGLRenderingAPIOpenGLES3;
    const GLenum target = es3 ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    GLint previous = 0;
    glGetIntegerv(es3 ? GL_DRAW_FRAMEBUFFER_BINDING : GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(target, surface.systemFramebuffer);
    DiscardDepthAndStencil(surface.context->GetAPI());
    glBindFramebuffer(target, static_cast<GLuint>(previous));
}

bool GLESSurfacePresent(VorunDisplaySurfaceGLES& surface)
{
    if (surface.context == nullptr || surface.layer == nullptr || surface.systemColorRenderbuffer == 0)
        return false;
    EAGLContextGuard guard(surface.context);
    GLint previous = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &previous);
    glBindRenderbuffer(GL_RENDERBUFFER, surface.systemColorRenderbuffer);
    const bool presented = surface.layer->PresentRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previous));
    return presented;
}
