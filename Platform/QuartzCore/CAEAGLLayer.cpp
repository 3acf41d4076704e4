/*
 * Creates a color renderbuffer with a framebuffer around it, and reads its pixels back for the
 * frame writer. Both GL names and the size are set together or are all zero, and the other methods
 * take a zero framebuffer to mean that there is no storage.
 */
#include "Platform/QuartzCore/CAEAGLLayer.h"

#include <GLES3/gl3.h>

#include <vector>

CAEAGLLayer::~CAEAGLLayer() { Release(); }

void CAEAGLLayer::Release()
{
    if (m_Framebuffer != 0)
        glDeleteFramebuffers(1, &m_Framebuffer);
    if (m_Renderbuffer != 0)
        glDeleteRenderbuffers(1, &m_Renderbuffer);
    m_Framebuffer = 0;
    m_Renderbuffer = 0;
    m_Width = 0;
    m_Height = 0;
}

bool CAEAGLLayer::RenderbufferStorageFromDrawable(uint32_t width, uint32_t height)
{
    // The old storage goes first, so a refused size or a failed allocation leaves the layer empty,
    // not with its former storage.
    Release();
    if (width == 0 || height == 0)
        return false;
    glGenRenderbuffers(1, &m_Renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glGenFramebuffers(1, &m_Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Renderbuffer);
    if (m_Renderbuffer == 0 || glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE ||
        glGetError() != GL_NO_ERROR)
    {
        Release();
        return false;
    }
    m_Width = width;
    m_Height = height;
    // The new framebuffer is still bound here, so the clear reaches the new storage; it stays
    // bound on return.
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

bool CAEAGLLayer::PresentRenderbuffer()
{
    if (m_Framebuffer == 0)
        return false;
    if (m_Writer == nullptr)
        return true;
    // Widening before the multiplication keeps it out of 32 bits, where 32768 * 32768 * 4 would
    // wrap to 0.
    std::vector<uint8_t> pixels(size_t{m_Width} * m_Height * 4);
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL reads from the lower left, so the writer gets the bottom row first.
    glReadPixels(0, 0, static_cast<GLsizei>(m_Width), static_cast<GLsizei>(m_Height), GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (glGetError() != GL_NO_ERROR)
        return false;
    return m_Writer->Write(m_Width, m_Height, pixels);
}
