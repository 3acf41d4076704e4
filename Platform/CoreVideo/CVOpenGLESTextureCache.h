#pragma once
// The texture cache of an OpenGL ES context: it makes a 2D texture of a BGRA pixel buffer by
// uploading the buffer's bytes. For a buffer made OpenGL-ES-compatible (a render target's), locking
// the buffer reads the texture back into it. Textures released are deleted at the next flush, on
// the cache's context. Thread that renders.
#include "Platform/CoreVideo/CVPixelBuffer.h"

#include <cstdint>
#include <memory>
#include <vector>

class EAGLContext;

class CVOpenGLESTextureCache
{
  public:
    explicit CVOpenGLESTextureCache(EAGLContext* context) : m_Context(context) {}
    ~CVOpenGLESTextureCache();
    CVOpenGLESTextureCache(const CVOpenGLESTextureCache&) = delete;
    CVOpenGLESTextureCache& operator=(const CVOpenGLESTextureCache&) = delete;

    EAGLContext* Context() const { return m_Context; }
    void QueueDelete(uint32_t name) { m_PendingDeletes.push_back(name); }
    size_t PendingDeletes() const { return m_PendingDeletes.size(); }
    void Flush();

  private:
    EAGLContext* m_Context;
    std::vector<uint32_t> m_PendingDeletes;
};

using CVOpenGLESTextureCacheRef = std::shared_ptr<CVOpenGLESTextureCache>;

class CVOpenGLESTexture
{
  public:
    CVOpenGLESTexture(CVOpenGLESTextureCacheRef cache, CVPixelBufferRef image, uint32_t name);
    ~CVOpenGLESTexture();
    CVOpenGLESTexture(const CVOpenGLESTexture&) = delete;
    CVOpenGLESTexture& operator=(const CVOpenGLESTexture&) = delete;

    uint32_t Name() const { return m_Name; }
    const CVPixelBufferRef& Image() const { return m_Image; }

  private:
    CVOpenGLESTextureCacheRef m_Cache;
    CVPixelBufferRef m_Image;
    uint32_t m_Name;
};

using CVOpenGLESTextureRef = std::shared_ptr<CVOpenGLESTexture>;

// kCVReturnInvalidArgument without a context.
CVReturn CVOpenGLESTextureCacheCreate(EAGLContext* context, CVOpenGLESTextureCacheRef* out);
void CVOpenGLESTextureCacheFlush(const CVOpenGLESTextureCacheRef& cache, uint64_t options);
// For a BGRA buffer: target GL_TEXTURE_2D, internal format GL_RGBA, format GL_BGRA_EXT (or
// GL_RGBA), unsigned bytes, plane 0, at the buffer's own size. For a bi-planar buffer: plane 0 as
// GL_R8 with GL_RED or plane 1 as GL_RG8 with GL_RG, unsigned bytes, at the plane's size (an
// OpenGL ES 3 context). kCVReturnInvalidArgument otherwise.
CVReturn CVOpenGLESTextureCacheCreateTextureFromImage(const CVOpenGLESTextureCacheRef& cache,
                                                      const CVImageBufferRef& image, uint32_t target,
                                                      int32_t internalFormat, uint32_t width, uint32_t height,
                                                      uint32_t format, uint32_t type, size_t plane,
                                                      CVOpenGLESTextureRef* out);
inline uint32_t CVOpenGLESTextureGetName(const CVOpenGLESTextureRef& texture) { return texture ? texture->Name() : 0; }
