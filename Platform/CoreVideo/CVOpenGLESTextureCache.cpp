/*
 * Uploads pixel buffers into OpenGL ES 2D textures and recycles the names of textures no longer
 * held. A request is first checked against the buffer's layout; then, with the cache's context
 * current, a pending name of the same size and stored format is taken or a new one generated, and
 * the bytes go up as swapped RGBA or as one tightly packed plane. The resulting texture object
 * holds both cache and buffer, and its destructor only queues the name, so the GL deletion waits
 * for a flush or for the cache's own end. Bindings, pixel-store values and the current context are
 * put back afterwards.
 */
#include "Platform/CoreVideo/CVOpenGLESTextureCache.h"

#include "Platform/EAGL/EAGLContext.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstring>
#include <utility>

namespace
{
// Makes the cache's context current for the scope and puts the previous one back.
class CacheContextScope
{
  public:
    explicit CacheContextScope(EAGLContext* context) : m_Previous(EAGLContext::GetCurrentContext())
    {
        if (m_Previous != context)
            EAGLContext::SetCurrentContext(context);
    }
    ~CacheContextScope()
    {
        // Compares with the context current now, not with the one set above, so a switch made
        // inside the scope is undone as well. A null previous context leaves none current again.
        if (EAGLContext::GetCurrentContext() != m_Previous)
            EAGLContext::SetCurrentContext(m_Previous);
    }
    CacheContextScope(const CacheContextScope&) = delete;
    CacheContextScope& operator=(const CacheContextScope&) = delete;

  private:
    EAGLContext* m_Previous;
};

// Sets one pixel-store value for the scope and puts the context's own back: the graphics device
// drives the same context and keeps its pixel-store values in its state cache, so an upload of
// its own after ours must find them as it left them.
class PixelStoreScope
{
  public:
    PixelStoreScope(GLenum parameter, GLint value) : m_Parameter(parameter), m_Value(value)
    {
        // Reads the live value from the context instead of assuming the GL default of 4, since
        // another user of the context may have set something else.
        glGetIntegerv(parameter, &m_Previous);
        if (m_Previous != value)
            glPixelStorei(parameter, value);
    }
    ~PixelStoreScope()
    {
        if (m_Previous != m_Value)
            glPixelStorei(m_Parameter, m_Previous);
    }
    PixelStoreScope(const PixelStoreScope&) = delete;
    PixelStoreScope& operator=(const PixelStoreScope&) = delete;

  private:
    GLenum m_Parameter;
    GLint m_Value;
    GLint m_Previous = 0;
};

// BGRA and RGBA differ by the swap of bytes 0 and 2 of each texel, both ways.
void SwapRedAndBlue(const uint8_t* source, uint8_t* destination, size_t texels)
{
    for (size_t i = 0; i < texels; ++i, source += 4, destination += 4)
    {
        // Held in a local so the swap still works when source and destination are the same bytes.
        const uint8_t blue = source[0];
        destination[0] = source[2];
        destination[1] = source[1];
        destination[2] = blue;
        destination[3] = source[3];
    }
}

// Into a texture of the same size and format, the new bytes replace the old ones in place.
void SpecifyLevel0(bool reuse, GLenum internalFormat, GLsizei width, GLsizei height, GLenum format, const void* pixels)
{
    // glTexSubImage2D keeps the existing storage, so the reused name must already have exactly
    // this width, height and format; internalFormat plays no part on this path.
    if (reuse)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, pixels);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format, GL_UNSIGNED_BYTE,
                     pixels);
}

void UploadImage(GLuint name, bool reuse, const CVPixelBuffer& image)
{
    const size_t texels = static_cast<size_t>(image.Width()) * image.Height();
    std::vector<uint8_t> rgba(texels * 4);
    SwapRedAndBlue(image.BaseAddress(), rgba.data(), texels);
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, name);
    // RGBA rows are width * 4 bytes, a multiple of 4, so GL finds them without gaps. Under a
    // leftover alignment of 8, a 3-texel row of 12 bytes would be read as 16 and the later rows
    // would shift.
    const PixelStoreScope alignment(GL_UNPACK_ALIGNMENT, 4);
    SpecifyLevel0(reuse, GL_RGBA, static_cast<GLsizei>(image.Width()), static_cast<GLsizei>(image.Height()), GL_RGBA,
                  rgba.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

// One plane of a bi-planar buffer, one or two bytes a texel; padded rows are packed first.
void UploadPlane(GLuint name, bool reuse, const CVPixelBuffer& image, size_t plane, GLenum internalFormat,
                 GLenum format)
{
    const uint32_t width = image.WidthOfPlane(plane);
    const uint32_t height = image.HeightOfPlane(plane);
    const size_t rowBytes = static_cast<size_t>(width) * (plane == 0 ? 1 : 2);
    const size_t stride = image.BytesPerRowOfPlane(plane);
    const uint8_t* rows = image.BaseAddressOfPlane(plane);
    // Declared outside the branch because rows may point into it until the upload is done.
    std::vector<uint8_t> packed;
    // OpenGL ES 2 has no core setting for a row length, so padding has to be removed on the CPU.
    // Rows that are already tight go up straight from the buffer.
    if (stride != rowBytes)
    {
        packed.resize(rowBytes * height);
        for (uint32_t y = 0; y < height; ++y)
            std::memcpy(packed.data() + y * rowBytes, rows + y * stride, rowBytes);
        rows = packed.data();
    }
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, name);
    // Packed rows can have any length: a chroma row of 3 texels is 6 bytes, which an alignment of
    // 4 would step over as 8.
    const PixelStoreScope alignment(GL_UNPACK_ALIGNMENT, 1);
    SpecifyLevel0(reuse, internalFormat, static_cast<GLsizei>(width), static_cast<GLsizei>(height), format, rows);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

// True only for a non-planar buffer created as OpenGL-ES-compatible. Constructor and destructor of
// the texture both ask this, so the lock source is removed exactly where one was installed.
bool SharesBytesWithTarget(const CVPixelBuffer& image)
{
    return image.Attributes().openGLESCompatible && image.PlaneCount() == 0;
}

// Reads level 0 of the texture into the buffer through a temporary framebuffer.
void ReadBackImage(EAGLContext* context, GLuint name, CVPixelBuffer& image)
{
    CacheContextScope scope(context);
    GLint previousFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    // With an incomplete framebuffer the buffer keeps the bytes it had; bindings are still
    // restored and the framebuffer deleted below.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
    {
        const size_t texels = static_cast<size_t>(image.Width()) * image.Height();
        std::vector<uint8_t> rgba(texels * 4);
        const PixelStoreScope alignment(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, static_cast<GLsizei>(image.Width()), static_cast<GLsizei>(image.Height()), GL_RGBA,
                     GL_UNSIGNED_BYTE, rgba.data());
        SwapRedAndBlue(rgba.data(), image.BaseAddress(), texels);
    }
    // Runs while the cache's context is still current: framebuffer names belong to a single
    // context, and scope switches back only at the end of the function.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    glDeleteFramebuffers(1, &framebuffer);
}
} // namespace

// Each texture holds a shared reference to its cache, so by now they have all queued their names
// and this flush deletes the last of them. The context is not owned and must still exist if names
// are pending.
CVOpenGLESTextureCache::~CVOpenGLESTextureCache() { Flush(); }

uint32_t CVOpenGLESTextureCache::TakeReleased(uint32_t width, uint32_t height, uint32_t internalFormat)
{
    // Searches from the oldest release on. The name is copied out before erase, which invalidates
    // the iterator.
    for (auto it = m_Released.begin(); it != m_Released.end(); ++it)
        if (it->width == width && it->height == height && it->internalFormat == internalFormat)
        {
            const uint32_t name = it->name;
            m_Released.erase(it);
            return name;
        }
    return 0;
}

void CVOpenGLESTextureCache::Flush()
{
    if (m_Released.empty())
        return;
    CacheContextScope scope(m_Context);
    for (const CVOpenGLESTextureStorage& storage : m_Released)
        glDeleteTextures(1, &storage.name);
    // Keeps its capacity, so a steady frame loop allocates nothing here.
    m_Released.clear();
}

CVOpenGLESTexture::CVOpenGLESTexture(CVOpenGLESTextureCacheRef cache, CVPixelBufferRef image,
                                     const CVOpenGLESTextureStorage& storage)
    : m_Cache(std::move(cache)), m_Image(std::move(image)), m_Storage(storage)
{
    // A local copy lets the callback capture the plain name and context, not this object or its
    // buffer, so the buffer holds no reference back to its texture.
    const uint32_t name = m_Storage.name;
    if (SharesBytesWithTarget(*m_Image))
    {
        EAGLContext* context = m_Cache->Context();
        m_Image->SetLockSource([context, name](CVPixelBuffer& buffer) { ReadBackImage(context, name, buffer); });
    }
}

CVOpenGLESTexture::~CVOpenGLESTexture()
{
    // The callback goes before the name does: once queued, the name may be deleted or filled with
    // another image, and a later lock would read that into this buffer.
    if (SharesBytesWithTarget(*m_Image))
        m_Image->SetLockSource(nullptr);
    m_Cache->Release(m_Storage);
}

CVReturn CVOpenGLESTextureCacheCreate(EAGLContext* context, CVOpenGLESTextureCacheRef* out)
{
    if (out == nullptr)
        return kCVReturnInvalidArgument;
    *out = nullptr;
    if (context == nullptr)
        return kCVReturnInvalidArgument;
    *out = std::make_shared<CVOpenGLESTextureCache>(context);
    return kCVReturnSuccess;
}

void CVOpenGLESTextureCacheFlush(const CVOpenGLESTextureCacheRef& cache, uint64_t /*options*/)
{
    if (cache)
        cache->Flush();
}

CVReturn CVOpenGLESTextureCacheCreateTextureFromImage(const CVOpenGLESTextureCacheRef& cache,
                                                      const CVImageBufferRef& image, uint32_t target,
                                                      int32_t internalFormat, uint32_t width, uint32_t height,
                                                      uint32_t format, uint32_t type, size_t plane,
                                                      CVOpenGLESTextureRef* out)
{
    if (out == nullptr)
        return kCVReturnInvalidArgument;
    *out = nullptr;
    const bool planar = cache && image && image->PlaneCount() > 0;
    // GL_R8 with GL_RED for the luma plane, GL_RG8 with GL_RG for the chroma pairs.
    const GLenum planeInternal = plane == 0 ? GL_R8_EXT : GL_RG8_EXT;
    const GLenum planeFormat = plane == 0 ? GL_RED_EXT : GL_RG_EXT;
    // The plane index is tested before the plane's size is asked for, so an index past the last
    // plane never reaches WidthOfPlane. A null cache or image makes planar false and then fails
    // the second branch.
    const bool valid = planar ? target == GL_TEXTURE_2D && plane < image->PlaneCount() &&
                                    internalFormat == static_cast<int32_t>(planeInternal) && format == planeFormat &&
                                    type == GL_UNSIGNED_BYTE && width == image->WidthOfPlane(plane) &&
                                    height == image->HeightOfPlane(plane)
                              : cache && image && target == GL_TEXTURE_2D && internalFormat == GL_RGBA &&
                                    (format == GL_BGRA_EXT || format == GL_RGBA) && type == GL_UNSIGNED_BYTE &&
                                    plane == 0 && width == image->Width() && height == image->Height();
    if (!valid)
        return kCVReturnInvalidArgument;
    // An OpenGL ES 2 context takes the unsized formats of its extension.
    const GLenum storedFormat = !planar ? GL_RGBA : cache->Context()->GetAPI() >= 3 ? planeInternal : planeFormat;
    CVOpenGLESTextureStorage storage{0, width, height, storedFormat};
    CacheContextScope scope(cache->Context());
    // The lookup uses the stored format, not the requested one, so on an OpenGL ES 2 context a
    // luma texture is filed and found under GL_RED_EXT.
    storage.name = cache->TakeReleased(width, height, storedFormat);
    const bool reuse = storage.name != 0;
    if (!reuse)
        glGenTextures(1, &storage.name);
    if (storage.name == 0)
        return kCVReturnPixelBufferNotOpenGLCompatible;
    if (planar)
        UploadPlane(storage.name, reuse, *image, plane, storedFormat, planeFormat);
    else
        UploadImage(storage.name, reuse, *image);
    *out = std::make_shared<CVOpenGLESTexture>(cache, image, storage);
    return kCVReturnSuccess;
}
