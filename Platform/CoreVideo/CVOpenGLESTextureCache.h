#pragma once
// The texture cache of an OpenGL ES context: it makes a 2D texture of a BGRA pixel buffer by
// uploading the buffer's bytes. For a buffer made OpenGL-ES-compatible (a render target's), locking
// the buffer reads the texture back into it. A released texture's storage is taken again by the
// next texture of the same size and format, which re-uploads into it; what is still unused at the
// next flush is deleted there, on the cache's context. A texture still referenced is never taken
// nor deleted. Thread that renders.
#include "Platform/CoreVideo/CVPixelBuffer.h"

#include <cstdint>
#include <memory>
#include <vector>

class EAGLContext;

// A texture name with the size and internal format of its level 0.
struct CVOpenGLESTextureStorage
{
    uint32_t name = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t internalFormat = 0;
};

class CVOpenGLESTextureCache
{
  public:
    explicit CVOpenGLESTextureCache(EAGLContext* context) : m_Context(context) {}
    ~CVOpenGLESTextureCache();
    CVOpenGLESTextureCache(const CVOpenGLESTextureCache&) = delete;
    CVOpenGLESTextureCache& operator=(const CVOpenGLESTextureCache&) = delete;

    EAGLContext* Context() const { return m_Context; }
    void Release(const CVOpenGLESTextureStorage& storage) { m_Released.push_back(storage); }
    // The name of a released texture of that size and format, no longer the cache's to delete;
    // 0 when there is none.
    uint32_t TakeReleased(uint32_t width, uint32_t height, uint32_t internalFormat);
    size_t ReleasedCount() const { return m_Released.size(); }
    void Flush();

  private:
    EAGLContext* m_Context;
    std::vector<CVOpenGLESTextureStorage> m_Released;
};

using CVOpenGLESTextureCacheRef = std::shared_ptr<CVOpenGLESTextureCache>;

class CVOpenGLESTexture
{
  public:
    CVOpenGLESTexture(CVOpenGLESTextureCacheRef cache, CVPixelBufferRef image, const CVOpenGLESTextureStorage& storage);
    ~CVOpenGLESTexture();
    CVOpenGLESTexture(const CVOpenGLESTexture&) = delete;
    CVOpenGLESTexture& operator=(const CVOpenGLESTexture&) = delete;

    uint32_t Name() const { return m_Storage.name; }
    const CVPixelBufferRef& Image() const { return m_Image; }

  private:
    CVOpenGLESTextureCacheRef m_Cache;
    CVPixelBufferRef m_Image;
    CVOpenGLESTextureStorage m_Storage;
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
