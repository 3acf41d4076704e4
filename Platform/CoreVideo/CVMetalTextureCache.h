#pragma once
// The texture cache of a Metal device: the texture it makes of a BGRA pixel buffer shares the
// buffer's bytes (the buffer's memory becomes the texture's), so either side's writes show in the
// other. Thread that renders.
#include "Platform/CoreVideo/CVPixelBuffer.h"
#include "Platform/Metal/MTLDevice.h"
#include "Platform/Metal/MTLTexture.h"

#include <memory>

class CVMetalTextureCache
{
  public:
    explicit CVMetalTextureCache(MTLDevice* device) : m_Device(device) {}
    MTLDevice* Device() const { return m_Device.get(); }

  private:
    MetalRef<MTLDevice> m_Device;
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
// The cache keeps no textures of its own: nothing to flush.
inline void CVMetalTextureCacheFlush(const CVMetalTextureCacheRef& /*cache*/, uint64_t /*options*/) {}
// For a BGRA buffer: pixel format 80 or 81 (4 bytes a texel, as the buffer), plane 0, at the
// buffer's own size. For a bi-planar buffer: plane 0 as R8 unorm (10) or plane 1 as RG8 unorm
// (30), at the plane's size; the texture holds a copy of the plane's rows without their padding.
// kCVReturnInvalidArgument otherwise.
CVReturn CVMetalTextureCacheCreateTextureFromImage(const CVMetalTextureCacheRef& cache, const CVImageBufferRef& image,
                                                   MTLPixelFormat pixelFormat, uint32_t width, uint32_t height,
                                                   size_t plane, CVMetalTextureRef* out);
inline MTLTexture* CVMetalTextureGetTexture(const CVMetalTextureRef& texture)
{
    return texture ? texture->texture.get() : nullptr;
}
