#include "Classes/VorunDisplaySurfaceGLES.h"

#include "Classes/EAGLContextGuard.h"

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
