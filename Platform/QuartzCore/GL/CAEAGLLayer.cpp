/*
 * Gives a GL renderbuffer its storage, clears it, and later copies its pixels out as frames for
 * the writer. A successful storage call records the renderbuffer and its size, and presenting
 * depends on that record, so storage has to come first. Both paths reach the pixels through a
 * temporary framebuffer, so the caller's framebuffer bindings survive. A new drawable size takes
 * effect at the next storage call, not at the next present.
 */
#include "Platform/QuartzCore/GL/CAEAGLLayer.h"

#include <GLES3/gl3.h>

#include <cstring>
#include <vector>

namespace
{
// glGetString gives null when no context is current, which counts here as not ES 2.
bool IsOpenGLES2()
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version != nullptr && std::strncmp(version, "OpenGL ES 2", 11) == 0;
}

// A framebuffer of the current context that shows the renderbuffer, for as long as it lives; the
// previous read and draw bindings come back afterwards.
class ScopedRenderbufferFramebuffer
{
  public:
    explicit ScopedRenderbufferFramebuffer(uint32_t renderbuffer) : m_Separate(!IsOpenGLES2())
    {
        // OpenGL ES 2 has one framebuffer binding; later APIs have a read and a draw binding.
        glGetIntegerv(m_Separate ? GL_DRAW_FRAMEBUFFER_BINDING : GL_FRAMEBUFFER_BINDING, &m_PreviousDraw);
        // Binding GL_FRAMEBUFFER below replaces both the read and the draw binding on later APIs,
        // so both have to be saved first.
        if (m_Separate)
            glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &m_PreviousRead);
        glGenFramebuffers(1, &m_Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    }
    ~ScopedRenderbufferFramebuffer()
    {
        if (m_Separate)
        {
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(m_PreviousDraw));
            glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(m_PreviousRead));
        }
        else
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_PreviousDraw));
        glDeleteFramebuffers(1, &m_Framebuffer);
    }
    ScopedRenderbufferFramebuffer(const ScopedRenderbufferFramebuffer&) = delete;
    ScopedRenderbufferFramebuffer& operator=(const ScopedRenderbufferFramebuffer&) = delete;
    bool IsComplete() const { return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }

  private:
    bool m_Separate;
    GLint m_PreviousDraw = 0;
    GLint m_PreviousRead = 0;
    GLuint m_Framebuffer = 0;
};
} // namespace

void CAEAGLLayer::SetDrawableSize(uint32_t width, uint32_t height)
{
    m_DrawableWidth = width;
    m_DrawableHeight = height;
}

void CAEAGLLayer::SetDrawableProperties(bool retainedBacking, uint32_t colorFormat)
{
    m_RetainedBacking = retainedBacking;
    m_ColorFormat = colorFormat;
}

bool CAEAGLLayer::RenderbufferStorageFromDrawable()
{
    // Forgetting the old storage first means that every early return below leaves the layer
    // showing nothing.
    m_Renderbuffer = 0;
    m_Width = 0;
    m_Height = 0;
    GLint bound = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
    if (bound == 0 || m_DrawableWidth == 0 || m_DrawableHeight == 0)
        return false;
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, static_cast<GLsizei>(m_DrawableWidth),
                          static_cast<GLsizei>(m_DrawableHeight));
    if (glGetError() != GL_NO_ERROR)
        return false;
    {
        // A new drawable shows opaque black until something is drawn into it.
        ScopedRenderbufferFramebuffer framebuffer(static_cast<uint32_t>(bound));
        if (!framebuffer.IsComplete())
            return false;
        GLfloat clearColor[4] = {};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
        const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        // The scissor test also limits glClear, so a caller's scissor box would leave part of the
        // new storage uncleared.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
        if (scissor == GL_TRUE)
            glEnable(GL_SCISSOR_TEST);
    }
    m_Renderbuffer = static_cast<uint32_t>(bound);
    m_Width = m_DrawableWidth;
    m_Height = m_DrawableHeight;
    return true;
}

void CAEAGLLayer::ReleaseDrawableStorage()
{
    GLint bound = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
    // glRenderbufferStorage acts on whatever is bound, so the storage is emptied only while the
    // layer's own renderbuffer is bound; another one keeps its contents.
    if (bound != 0 && static_cast<uint32_t>(bound) == m_Renderbuffer)
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 0, 0);
    m_Renderbuffer = 0;
    m_Width = 0;
    m_Height = 0;
}

bool CAEAGLLayer::PresentRenderbuffer()
{
    if (m_Renderbuffer == 0)
        return false;
    // Counted before the readback, so a frame that then fails to be read or written still counts
    // as presented.
    ++m_FramesPresented;
    if (m_Writer == nullptr)
        return true;
    std::vector<uint8_t> pixels(size_t{m_Width} * m_Height * 4);
    {
        ScopedRenderbufferFramebuffer framebuffer(m_Renderbuffer);
        // Rows must be packed without gaps to fit the vector: with an alignment of 8, a row of 3
        // pixels would take 16 bytes instead of 12.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, static_cast<GLsizei>(m_Width), static_cast<GLsizei>(m_Height), GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
    }
    if (glGetError() != GL_NO_ERROR)
        return false;
    return m_Writer->Write(m_Width, m_Height, pixels);
}
