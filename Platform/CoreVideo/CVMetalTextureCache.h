#pragma once
// The texture cache of a Metal device: the texture it makes of a BGRA pixel buffer shares the
// buffer's bytes (the buffer's memory becomes the texture's), so either side's writes show in the
// other. A plane texture comes back to the cache when its last reference goes, and the next plane
// of its format and size is copied into it rather than into a new texture. Thread that renders.
#include "Platform/CoreVideo/CVPixelBuffer.h"
#include "Platform/Metal/MTLDevice.h"
#include "Platform/Metal/MTLTexture.h"

#include <memory>
#include <vector>

class CVMetalTextureCache
{
  public:
    explicit CVMetalTextureCache(MTLDevice* device) : m_Device(device) {}
    MTLDevice* Device() const { return m_Device.get(); }
    void Release(MetalRef<MTLTexture> texture) { m_Released.push_back(std::move(texture)); }
    // A released texture of that format and size, no longer the cache's; null when there is none.
    MetalRef<MTLTexture> TakeReleased(MTLPixelFormat pixelFormat, uint32_t width, uint32_t height);
    size_t ReleasedCount() const { return m_Released.size(); }
    // Lets the released textures go.
    void Flush() { m_Released.clear(); }

  private:
    MetalRef<MTLDevice> m_Device;
    std::vector<MetalRef<MTLTexture>> m_Released;
};

using CVMetalTextureCacheRef = std::shared_ptr<CVMetalTextureCache>;

struct CVMetalTexture
{
    CVPixelBufferRef image;
    MetalRef<MTLTexture> texture;
};

using CVMetalTextureRef = std::shared_ptr<CVMetalTexture>;

// kCVReturnInvalidArgument without a device.
CVReturn CVMetalTextureCacheCreate(MTLDevice* device, CVMetalTextureCacheRef* out);
inline void CVMetalTextureCacheFlush(const CVMetalTextureCacheRef& cache, uint64_t /*options*/)
{
    if (cache)
        cache->Flush();
}
// For a BGRA buffer: pixel format 80 or 81 (4 bytes a texel, as the buffer), plane 0, at the
// buffer's own size. For a bi-planar buffer: plane 0 as R8 unorm (10) or plane 1 as RG8 unorm
// (30), at the plane's size; the texture holds a copy of the plane's rows without their padding
// (a released texture of the cache when one fits).
// kCVReturnInvalidArgument otherwise.
CVReturn CVMetalTextureCacheCreateTextureFromImage(const CVMetalTextureCacheRef& cache, const CVImageBufferRef& image,
                                                   MTLPixelFormat pixelFormat, uint32_t width, uint32_t height,
                                                   size_t plane, CVMetalTextureRef* out);
inline MTLTexture* CVMetalTextureGetTexture(const CVMetalTextureRef& texture)
{
    return texture ? texture->texture.get() : nullptr;
}
