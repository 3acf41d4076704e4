/*
 * Makes Metal textures from pixel buffers along two routes. A buffer with planes has one plane
 * copied into a texture drawn from the cache's released ones or newly created, and that texture
 * returns to the cache when its wrapper dies. A buffer without planes shares memory with a backing
 * texture it keeps, so later requests reuse that texture. The output reference is cleared before
 * the other arguments are checked, so a refused call leaves null.
 */
#include "Platform/CoreVideo/CVMetalTextureCache.h"

#include <cstddef>

CVReturn CVMetalTextureCacheCreate(MTLDevice* device, CVMetalTextureCacheRef* out)
{
    if (out == nullptr)
        return kCVReturnInvalidArgument;
    *out = nullptr;
    if (device == nullptr)
        return kCVReturnInvalidArgument;
    *out = std::make_shared<CVMetalTextureCache>(device);
    return kCVReturnSuccess;
}

// Takes the first exact match and removes it from the list, so a texture is never handed to two
// holders, one of whom would see it overwritten.
MetalRef<MTLTexture> CVMetalTextureCache::TakeReleased(MTLPixelFormat pixelFormat, uint32_t width, uint32_t height)
{
    for (size_t i = 0; i < m_Released.size(); ++i)
    {
        MTLTexture* texture = m_Released[i].get();
        if (texture->pixelFormat() == pixelFormat && texture->width() == width && texture->height() == height)
        {
            MetalRef<MTLTexture> taken = std::move(m_Released[i]);
            m_Released.erase(m_Released.begin() + static_cast<std::ptrdiff_t>(i));
            return taken;
        }
    }
    return {};
}

namespace
{
// A plane's rows copied into a texture of its own, without their padding.
CVReturn CreatePlaneTexture(const CVMetalTextureCacheRef& cache, const CVImageBufferRef& image,
                            MTLPixelFormat pixelFormat, uint32_t width, uint32_t height, size_t plane,
                            CVMetalTextureRef* out)
{
    const MTLPixelFormat planeFormat = plane == 0 ? MTLPixelFormatR8Unorm : MTLPixelFormatRG8Unorm;
    if (plane >= image->PlaneCount() || pixelFormat != planeFormat || width != image->WidthOfPlane(plane) ||
        height != image->HeightOfPlane(plane))
        return kCVReturnInvalidArgument;
    // A released texture still holds its previous plane. Format and size are equal, so the copy
    // below overwrites all of it.
    MetalRef<MTLTexture> texture = cache->TakeReleased(pixelFormat, width, height);
    if (!texture)
    {
        MetalRef<MTLTextureDescriptor> descriptor =
            MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(pixelFormat, width, height, false);
        descriptor->setUsage(MTLTextureUsageShaderRead);
        texture = cache->Device()->newTextureWithDescriptor(descriptor.get());
    }
    if (!texture)
        return kCVReturnPixelBufferNotMetalCompatible;
    // The plane's own stride is passed with the texel width, so the copy steps over row padding.
    texture->replaceRegion(MTLRegionMake2D(0, 0, width, height), 0, image->BaseAddressOfPlane(plane),
                           image->BytesPerRowOfPlane(plane));
    // The last reference gives the texture back to the cache.
    *out = CVMetalTextureRef(new CVMetalTexture{image, std::move(texture)},
                             [cache](CVMetalTexture* done)
                             {
                                 // The deleter's captured reference keeps the cache alive while a
                                 // plane texture is in use, even if the caller has dropped the
                                 // cache.
                                 cache->Release(std::move(done->texture));
                                 delete done;
                             });
    return kCVReturnSuccess;
}
} // namespace

CVReturn CVMetalTextureCacheCreateTextureFromImage(const CVMetalTextureCacheRef& cache, const CVImageBufferRef& image,
                                                   MTLPixelFormat pixelFormat, uint32_t width, uint32_t height,
                                                   size_t plane, CVMetalTextureRef* out)
{
    if (out == nullptr)
        return kCVReturnInvalidArgument;
    *out = nullptr;
    // Buffers with planes leave here, so the checks below concern packed BGRA only.
    if (cache && image && image->PlaneCount() > 0)
        return CreatePlaneTexture(cache, image, pixelFormat, width, height, plane, out);
    if (!cache || !image || plane != 0 || width != image->Width() || height != image->Height() ||
        (pixelFormat != MTLPixelFormatBGRA8Unorm && pixelFormat != MTLPixelFormatBGRA8Unorm_sRGB))
        return kCVReturnInvalidArgument;
    MetalRef<MTLTexture> texture;
    // The first request fixes the backing's format. If that was BGRA8Unorm, a later sRGB request
    // gets a view of the same texture.
    if (MTLTexture* backing = image->MetalBacking())
    {
        texture = backing->pixelFormat() == pixelFormat ? MetalRef<MTLTexture>(backing)
                                                        : backing->newTextureViewWithPixelFormat(pixelFormat);
    }
    else
    {
        MetalRef<MTLTextureDescriptor> descriptor =
            MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(pixelFormat, width, height, false);
        descriptor->setUsage(MTLTextureUsageShaderRead | MTLTextureUsageRenderTarget);
        texture = cache->Device()->newTextureWithDescriptor(descriptor.get());
        // On failure the buffer has adopted nothing, so a later call tries again.
        if (!texture)
            return kCVReturnPixelBufferNotMetalCompatible;
        // Must come before the wrapper is built, because the move there empties the local
        // reference.
        image->AdoptMetalBacking(texture);
    }
    *out = std::make_shared<CVMetalTexture>(CVMetalTexture{image, std::move(texture)});
    return kCVReturnSuccess;
}
