// Draws, dispatches, clears, blits, draw buffers and renderbuffers: one GL entry point chosen by
// the capabilities, with engine values translated by the constant tables.
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"

#include "Runtime/GfxDevice/opengles/GLTranslationTables.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Slots of BindGenericBuffer: 5 binds GL_DRAW_INDIRECT_BUFFER and 4 binds
// GL_DISPATCH_INDIRECT_BUFFER.
constexpr int32_t kDrawIndirectSlot = 5;
constexpr int32_t kDispatchIndirectSlot = 4;
// With this readBuffer value BlitFramebuffer neither sets nor restores the GL read buffer.
constexpr int32_t kKeepReadBuffer = 1;

bool HasInstancing() { return GetGraphicsCaps().HasInstancing(); }

// A stride other than 4 is taken as 16-bit indices.
GLenum GetIndexType(int32_t indexStride) { return indexStride == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT; }
} // namespace

// A program with tessellation stages can only draw patches, so the cached flag overrides the
// primitive. The program must therefore be in use before the draw asks for its mode.
GLenum CallLayerGLES::GetDrawMode(int32_t primitive) const
{
    return m_Cache.programHasTessellation != 0 ? static_cast<GLenum>(GL_PATCHES) : GetDrawModeGLES(primitive);
}

void CallLayerGLES::DrawArrays(int32_t primitive, int32_t firstVertex, int32_t vertexCount, int32_t instanceCount)
{
    const GLenum mode = GetDrawMode(primitive);
    // One instance takes the plain call, and so does a higher count on a device without
    // instancing, which then draws the geometry once.
    if (instanceCount >= 2 && HasInstancing())
        m_GL.glDrawArraysInstanced(mode, firstVertex, vertexCount, instanceCount);
    else
        m_GL.glDrawArrays(mode, firstVertex, vertexCount);
}

// indexByteOffset is in bytes, not indices: starting at the sixth 16-bit index means passing 12
// less one stride, which is 10.
void CallLayerGLES::DrawElements(int32_t primitive, uintptr_t indexByteOffset, int32_t indexCount, int32_t baseVertex,
                                 int32_t instanceCount, int32_t indexStride)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Tested before the first GL call, so a skipped draw leaves the GL state as it was.
    if (indexStride == 4 && !caps.supports32BitIndexBuffer)
    {
        WarningString("OpenGL: GPU does not support 32 bit mesh index buffers; skipped draw call");
        return;
    }
    const GLenum type = GetIndexType(indexStride);
    const GLenum mode = GetDrawMode(primitive);
    // With an index buffer bound, GL reads the pointer argument as a byte offset into that buffer,
    // so the buffer has to be bound beforehand.
    const void* offset = reinterpret_cast<const void*>(indexByteOffset);
    const bool instanced = instanceCount >= 2 && HasInstancing();
    // A zero baseVertex needs no capability and takes the ordinary calls. With base-vertex
    // support, baseVertex 5 and 3 instances reach glDrawElementsInstancedBaseVertex, given
    // instancing.
    if (baseVertex != 0 && caps.gles.hasDrawBaseVertex)
    {
        if (instanced)
            m_GL.glDrawElementsInstancedBaseVertex(mode, indexCount, type, offset, instanceCount, baseVertex);
        else
            m_GL.glDrawElementsBaseVertex(mode, indexCount, type, offset, baseVertex);
    }
    // Without base-vertex draws the draw path has already offset the attribute pointers.
    else if (instanced)
        m_GL.glDrawElementsInstanced(mode, indexCount, type, offset, instanceCount);
    else
        m_GL.glDrawElements(mode, indexCount, type, offset);
}

void CallLayerGLES::DrawArraysIndirect(int32_t primitive, uint32_t buffer, uintptr_t byteOffset)
{
    // The vertex and instance counts come from the record at byteOffset in this buffer, so it must
    // be bound before the draw.
    BindGenericBuffer(kDrawIndirectSlot, buffer);
    m_GL.glDrawArraysIndirect(GetDrawModeGLES(primitive), reinterpret_cast<const void*>(byteOffset));
}

void CallLayerGLES::DrawElementsIndirect(int32_t primitive, uint32_t buffer, uintptr_t byteOffset, int32_t indexStride)
{
    BindGenericBuffer(kDrawIndirectSlot, buffer);
    m_GL.glDrawElementsIndirect(GetDrawModeGLES(primitive), GetIndexType(indexStride),
                                reinterpret_cast<const void*>(byteOffset));
}

void CallLayerGLES::DrawTransformFeedback(int32_t primitive, int32_t vertexCount)
{
    // The capture mode comes from the table even when the draw itself uses GL_PATCHES, since
    // glBeginTransformFeedback accepts only points, lines or triangles.
    m_GL.glBeginTransformFeedback(GetDrawModeGLES(primitive));
    m_GL.glDrawArrays(GetDrawMode(primitive), 0, vertexCount);
    m_GL.glEndTransformFeedback();
}

void CallLayerGLES::DispatchCompute(uint32_t x, uint32_t y, uint32_t z) { m_GL.glDispatchCompute(x, y, z); }

void CallLayerGLES::DispatchComputeIndirect(uint32_t buffer, uintptr_t byteOffset)
{
    // The three group counts are read from this buffer; GL requires byteOffset to be a multiple of
    // 4.
    BindGenericBuffer(kDispatchIndirectSlot, buffer);
    m_GL.glDispatchComputeIndirect(static_cast<GLintptr>(byteOffset));
}

void CallLayerGLES::Clear(GLbitfield mask, const float color[4], bool alphaOnly, int32_t stencil, float depth)
{
    // Leaving here also skips the colour mask change, so an empty clear makes no GL call even with
    // alphaOnly set.
    if (mask == 0)
        return;
    // These colour masks bypass the device's blend-state cache; its clear code restores that.
    if (alphaOnly)
        m_GL.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    // color is read only when the mask has the colour bit. Clear values are GL state, so they have
    // to be set before glClear.
    if ((mask & GL_COLOR_BUFFER_BIT) != 0)
        m_GL.glClearColor(color[0], color[1], color[2], color[3]);
    if ((mask & GL_DEPTH_BUFFER_BIT) != 0)
    {
        // glClearDepthf is the ES form, which desktop GL has through ES2 compatibility; the other
        // branch passes the same depth as a double.
        if (GetGraphicsCaps().gles.hasES2Compatibility)
            m_GL.glClearDepthf(depth);
        else
            m_GL.glClearDepth(static_cast<double>(depth));
    }
    if ((mask & GL_STENCIL_BUFFER_BIT) != 0)
        m_GL.glClearStencil(stencil);
    m_GL.glClear(mask);
    if (alphaOnly)
        m_GL.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Copies sourceRect to destinationRect and puts the earlier framebuffer bindings back. The
// intermediate is used only when a multisampled source must be scaled without scaled-resolve
// support; it must then be single-sampled and cover sourceRect, offset included.
void CallLayerGLES::BlitFramebuffer(const GLObjectHandle& source, int32_t readBuffer, const GLObjectHandle& destination,
                                    const GLObjectHandle& intermediate, const BlitRectGLES& sourceRect,
                                    const BlitRectGLES& destinationRect, int32_t kind)
{
    // Slot 0 is the draw binding and slot 1 the read binding. Both are copied before the first
    // bind so that they can be restored at the end.
    const GLObjectHandle previousDraw = m_Cache.framebuffers[0];
    const GLObjectHandle previousRead = m_Cache.framebuffers[1];

    // GL_SAMPLES describes the draw framebuffer, so the source is bound there just for the query.
    BindFramebuffer(0, source);
    const bool multisampled = GetInteger(GL_SAMPLES) != 0;
    // Only the sizes count: rectangles of equal size at different positions still take one nearest
    // blit.
    const bool sizesDiffer = sourceRect.width != destinationRect.width || sourceRect.height != destinationRect.height;
    GLenum filter = GL_NEAREST;
    if (sizesDiffer)
        filter = multisampled ? GL_SCALED_RESOLVE_NICEST_EXT : GL_LINEAR;

    // The read buffer belongs to the framebuffer bound for reading, so it is queried before the
    // source takes that binding.
    const GLint previousReadBuffer = GetInteger(GL_READ_BUFFER);
    BindFramebuffer(1, source);
    // The default framebuffer has no colour attachments, so name 0 reads from GL_BACK instead of a
    // table value.
    if (readBuffer != kKeepReadBuffer)
        m_GL.glReadBuffer(source.name == 0 ? static_cast<GLenum>(GL_BACK) : GetReadBufferGLES(readBuffer));

    const GLbitfield mask = GetBlitMaskGLES(kind);
    auto blit = [this, mask](const BlitRectGLES& from, const BlitRectGLES& to, GLenum blitFilter)
    {
        // GL takes opposite corners rather than sizes: a rectangle at 4, 8 of size 16 by 16 is
        // passed as 4, 8, 20, 24.
        m_GL.glBlitFramebuffer(from.x, from.y, from.x + from.width, from.y + from.height, to.x, to.y, to.x + to.width,
                               to.y + to.height, mask, blitFilter);
    };
    // One blit is enough for equal sizes, a single-sampled source or a device with scaled
    // resolves. A 4-sample source going from 16x16 to 32x32 without them takes the other branch.
    if (!sizesDiffer || GetGraphicsCaps().gles.hasMultisampleBlitScaled || !multisampled)
    {
        BindFramebuffer(0, destination);
        blit(sourceRect, destinationRect, filter);
    }
    else
    {
        // Resolve onto the intermediate at the source size, then scale from it.
        BindFramebuffer(0, intermediate);
        // Both sides use sourceRect, because an ordinary multisample resolve cannot scale. The
        // second blit then finds the pixels at the same offset in the intermediate.
        blit(sourceRect, sourceRect, GL_NEAREST);
        BindFramebuffer(1, intermediate);
        BindFramebuffer(0, destination);
        blit(sourceRect, destinationRect, GL_LINEAR);
    }

    // The read framebuffer comes back before glReadBuffer, so the saved value lands on the
    // framebuffer it was queried from.
    BindFramebuffer(1, previousRead);
    if (readBuffer != kKeepReadBuffer)
        m_GL.glReadBuffer(static_cast<GLenum>(previousReadBuffer));
    BindFramebuffer(0, previousDraw);
}

void CallLayerGLES::BlitFramebufferSameSize(const GLObjectHandle& source, int32_t readBuffer,
                                            const GLObjectHandle& destination, int32_t width, int32_t height,
                                            int32_t kind)
{
    // Without blit support nothing is copied and nothing is reported.
    if (!GetGraphicsCaps().gles.hasBlitFramebuffer)
        return;
    const BlitRectGLES rect{0, 0, width, height};
    // Equal rectangles always take the single-blit branch, so the default handle merely fills the
    // intermediate argument and is never bound for it.
    BlitFramebuffer(source, readBuffer, destination, kGLDefaultObjectHandle, rect, rect, kind);
}

void CallLayerGLES::SetDrawBuffers(int32_t count, const GLenum* buffers)
{
    if (count < 1 || buffers == nullptr)
        return;
    // ES has no glDrawBuffer, so even a single buffer goes through the array call there.
    if (count > 1 || IsGLContextLevelES(GetGraphicsCaps().gles.level))
        m_GL.glDrawBuffers(count, buffers);
    else
        m_GL.glDrawBuffer(buffers[0]);
}

uint32_t CallLayerGLES::CreateRenderbuffer(int32_t samples, int32_t format, int32_t width, int32_t height)
{
    GLuint name = 0;
    m_GL.glGenRenderbuffers(1, &name);
    m_GL.glBindRenderbuffer(GL_RENDERBUFFER, name);
    const GLenum internalFormat = m_EnumTables.GetFormat(format).internalFormat;
    // A request for several samples on a device without multisampling yields single-sampled
    // storage, with no message.
    if (samples > 1 && GetGraphicsCaps().hasMultisample)
        m_GL.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internalFormat, width, height);
    else
        m_GL.glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
    m_GL.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return name;
}

// Overwrites the caller's name with a marker, so a second delete through the same variable returns
// at the check. Copies of the name held elsewhere are not updated.
void CallLayerGLES::DeleteRenderbuffer(uint32_t& name)
{
    if (name == 0 || name == 0xFFFFFFFFu)
        return;
    m_GL.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    m_GL.glDeleteRenderbuffers(1, &name);
    name = 0xFFFFFFFFu;
}
