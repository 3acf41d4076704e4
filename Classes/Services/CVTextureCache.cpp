/*
 * Puts one interface over the Metal and OpenGL ES texture caches of Core Video. The selected
 * rendering API decides which kind of cache is created; after that, the kind held in the cache
 * decides which calls flush it or make textures from it. Textures come from pixel buffers and are
 * read back as a Metal pointer or a GL name. Creating a cache or texture that fails prints the
 * status and gives a default value.
 */
#include "Classes/Services/CVTextureCache.h"

#include "Classes/Services/MainDisplayContextGLES.h"
#include "Classes/Services/RenderingAPI.h"
#include "Classes/Services/VorunMetalShell.h"
#include "Runtime/Primitives/VorunAssert.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdio>

CVTextureCacheRef CreateCVTextureCache()
{
    CVReturn status = kCVReturnSuccess;
    CVTextureCacheRef result;
    if (VorunSelectedRenderingAPI() == apiMetal)
    {
        CVMetalTextureCacheRef cache;
        status = CVMetalTextureCacheCreate(ShellMetalDevice(), &cache);
        // Assigning the typed reference also records which API the cache belongs to, which the
        // later functions test.
        result = cache;
    }
    else
    {
        CVOpenGLESTextureCacheRef cache;
        status = CVOpenGLESTextureCacheCreate(VorunGetMainDisplayContextGLES(), &cache);
        result = cache;
    }
    if (status != kCVReturnSuccess)
    {
        std::printf("Error at CVOpenGLESTextureCacheCreate: %d", status);
        return {};
    }
    return result;
}

// Goes by what the cache holds, not by the selected API, and does nothing when it holds neither
// kind.
void FlushCVTextureCache(const CVTextureCacheRef& cache)
{
    if (const auto* metal = std::get_if<CVMetalTextureCacheRef>(&cache))
        CVMetalTextureCacheFlush(*metal, 0);
    else if (const auto* gles = std::get_if<CVOpenGLESTextureCacheRef>(&cache))
        CVOpenGLESTextureCacheFlush(*gles, 0);
}

CVTextureRef CreateTextureFromCVTextureCache(const CVTextureCacheRef& cache, const CVImageBufferRef& image,
                                             uint32_t width, uint32_t height)
{
    // Starts as a failure, so a cache of neither kind takes the error path below instead of
    // returning an empty texture as a success.
    CVReturn status = kCVReturnInvalidArgument;
    CVTextureRef result;
    if (const auto* metal = std::get_if<CVMetalTextureCacheRef>(&cache))
    {
        CVMetalTextureRef texture;
        // BGRA with 8 bits a channel, matching the 32BGRA buffers made below; the 0 after the size
        // picks plane 0. The GLES branch asks for the same byte order through GL_BGRA_EXT.
        status = CVMetalTextureCacheCreateTextureFromImage(*metal, image, MTLPixelFormatBGRA8Unorm, width, height, 0,
                                                           &texture);
        result = texture;
    }
    else if (const auto* gles = std::get_if<CVOpenGLESTextureCacheRef>(&cache))
    {
        CVOpenGLESTextureRef texture;
        status = CVOpenGLESTextureCacheCreateTextureFromImage(*gles, image, GL_TEXTURE_2D, GL_RGBA, width, height,
                                                              GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0, &texture);
        result = texture;
    }
    if (status != kCVReturnSuccess)
    {
        std::printf("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d", status);
        return {};
    }
    return result;
}

uint32_t GetGLTextureFromCVTextureCache(const CVTextureRef& texture)
{
    VORUN_ASSERT(VorunSelectedRenderingAPI() != apiMetal, "");
    const auto* gles = std::get_if<CVOpenGLESTextureRef>(&texture);
    // 0 is never the name of a GL texture object, so it can stand for a texture of the other kind.
    return gles != nullptr ? CVOpenGLESTextureGetName(*gles) : 0;
}

MTLTexture* GetMetalTextureFromCVTextureCache(const CVTextureRef& texture)
{
    VORUN_ASSERT(VorunSelectedRenderingAPI() == apiMetal, "");
    const auto* metal = std::get_if<CVMetalTextureRef>(&texture);
    return metal != nullptr ? CVMetalTextureGetTexture(*metal) : nullptr;
}

// The result is a pointer under Metal and a GL texture name otherwise, so the receiver must read
// it by the same selected API.
intptr_t GetTextureFromCVTextureCache(const CVTextureRef& texture)
{
    if (VorunSelectedRenderingAPI() == apiMetal)
        return reinterpret_cast<intptr_t>(GetMetalTextureFromCVTextureCache(texture));
    return static_cast<intptr_t>(GetGLTextureFromCVTextureCache(texture));
}

CVPixelBufferRef CreatePixelBufferForTextureCache(uint32_t width, uint32_t height)
{
    CVPixelBufferAttributes attributes;
    attributes.pixelFormat = kCVPixelFormatType_32BGRA;
    attributes.width = width;
    attributes.height = height;
    if (VorunSelectedRenderingAPI() == apiMetal)
        attributes.metalCompatible = true;
    else
        attributes.openGLESCompatible = true;
    // Asks for IOSurface backing, which lets the GPU texture share the buffer's memory instead of
    // copying it.
    attributes.ioSurfaceProperties = true;
    CVPixelBufferRef buffer;
    CVPixelBufferCreate(width, height, kCVPixelFormatType_32BGRA, attributes, &buffer);
    return buffer;
}

// The buffer is stored before the texture is made, so the caller holds it even when the texture
// fails. `pixelBuffer` must not be null, and what it held before is overwritten.
CVTextureRef CreatePixelBufferWithTexture(const CVTextureCacheRef& cache, uint32_t width, uint32_t height,
                                          CVPixelBufferRef* pixelBuffer)
{
    *pixelBuffer = CreatePixelBufferForTextureCache(width, height);
    return CreateTextureFromCVTextureCache(cache, *pixelBuffer, width, height);
}
