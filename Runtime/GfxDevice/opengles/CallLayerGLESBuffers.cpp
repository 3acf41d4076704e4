// The buffer-object operations of CallLayerGLES: every upload, map and copy binds the buffer for
// update first, so with a common copy-write binding point the draw bindings stay untouched.
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"

#include "Runtime/Shaders/GraphicsCaps.h"

#include <cstring>

namespace
{
// Kind values that BindBuffer turns into a GL target. Callers elsewhere may pass the bare
// integers, so the numbers must stay in step with BindBuffer.
constexpr int32_t kElementArrayKind = 0;
constexpr int32_t kArrayKind = 1;
constexpr int32_t kCopyWriteKind = 2;
} // namespace

// Usages 3 and 7 to 10 ignore the Mali workaround, while 0 to 2 and 4 to 6 obey it before looking
// at hasCopyBuffer. With both flags set, usage 3 gives kind 2, usage 1 gives kind 1 and usage 5
// gives kind 0.
int32_t GetBufferTargetKindForUsage(int32_t usage)
{
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    if (usage == 3 || (usage >= 7 && usage <= 10))
        return gles.hasCopyBuffer ? kCopyWriteKind : kArrayKind;
    if (usage >= 0 && usage <= 2)
        return gles.maliBufferWorkaround ? kArrayKind : gles.hasCopyBuffer ? kCopyWriteKind : kArrayKind;
    if (usage >= 4 && usage <= 6)
        return gles.maliBufferWorkaround ? kElementArrayKind : gles.hasCopyBuffer ? kCopyWriteKind : kElementArrayKind;
    // Reached for usages below 0 or above 10. The value is negative as an int32_t, so it equals
    // none of the three kinds.
    return static_cast<int32_t>(0xDEADDEADu);
}

uint32_t CallLayerGLES::CreateBuffer(int32_t kind, int64_t size, const void* data, GLenum hint)
{
    GLuint name = 0;
    m_GL.glGenBuffers(1, &name);
    // glGenBuffers only reserves a name; this first bind creates the object that glBufferData then
    // fills. Null data allocates the storage with undefined contents.
    const GLenum target = BindBuffer(name, kind);
    m_GL.glBufferData(target, static_cast<GLsizeiptr>(size), data, hint);
    return name;
}

// Replaces the whole storage, so size and hint may change while the name stays the same.
uint32_t CallLayerGLES::BufferData(uint32_t name, int32_t kind, int64_t size, const void* data, GLenum hint)
{
    const GLenum target = BindBuffer(name, kind);
    m_GL.glBufferData(target, static_cast<GLsizeiptr>(size), data, hint);
    return name;
}

// The range must lie inside the storage last allocated for the buffer; GL rejects the upload
// otherwise.
void CallLayerGLES::BufferSubData(uint32_t name, int32_t kind, int64_t offset, int64_t size, const void* data)
{
    const GLenum target = BindBuffer(name, kind);
    m_GL.glBufferSubData(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), data);
}

void* CallLayerGLES::MapBufferRange(uint32_t name, int32_t kind, int64_t offset, int64_t length, GLbitfield access)
{
    const GLenum target = BindBuffer(name, kind);
    return m_GL.glMapBufferRange(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(length), access);
}

void CallLayerGLES::UnmapBuffer(uint32_t name, int32_t kind)
{
    // Bound again by name, since another buffer may have taken the target after the map.
    const GLenum target = BindBuffer(name, kind);
    m_GL.glUnmapBuffer(target);
}

// The offset counts from the start of the mapped range, not of the buffer, and the mapping must
// have been made with GL_MAP_FLUSH_EXPLICIT_BIT.
void CallLayerGLES::FlushMappedBufferRange(uint32_t name, int32_t kind, int64_t offset, int64_t length)
{
    const GLenum target = BindBuffer(name, kind);
    m_GL.glFlushMappedBufferRange(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(length));
}

void CallLayerGLES::CopyBufferSubData(uint32_t source, uint32_t destination, int64_t sourceOffset,
                                      int64_t destinationOffset, int64_t size)
{
    BindBuffer(destination, kCopyWriteKind);
    // Slot 3 has to be the copy-read point, because the copy names that target as its source.
    BindGenericBuffer(3, source);
    m_GL.glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(sourceOffset),
                             static_cast<GLintptr>(destinationOffset), static_cast<GLsizeiptr>(size));
}

void CallLayerGLES::ClearBuffer(uint32_t name, int32_t kind, int64_t offset, int64_t length)
{
    // Invalidating lets the driver drop the old bytes instead of preserving them; the memset below
    // overwrites the entire range.
    void* mapped = MapBufferRange(name, kind, offset, length, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
    if (mapped == nullptr)
        return;
    std::memset(mapped, 0, static_cast<size_t>(length));
    UnmapBuffer(name, kind);
}
