#include "Platform/CoreVideo/CVMetalTextureCache.h"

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
    MetalRef<MTLTextureDescriptor> descriptor =
        MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(pixelFormat, width, height, false);
    descriptor->setUsage(MTLTextureUsageShaderRead);
    MetalRef<MTLTexture> texture = cache->Device()->newTextureWithDescriptor(descriptor.get());
    if (!texture)
        return kCVReturnPixelBufferNotMetalCompatible;
    texture->replaceRegion(MTLRegionMake2D(0, 0, width, height), 0, image->BaseAddressOfPlane(plane),
                           image->BytesPerRowOfPlane(plane));
    *out = std::make_shared<CVMetalTexture>(CVMetalTexture{image, std::move(texture)});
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
    if (cache && image && image->PlaneCount() > 0)
        return CreatePlaneTexture(cache, image, pixelFormat, width, height, plane, out);
    if (!cache || !image || plane != 0 || width != image->Width() || height != image->Height() ||
        (pixelFormat != MTLPixelFormatBGRA8Unorm && pixelFormat != MTLPixelFormatBGRA8Unorm_sRGB))
        return kCVReturnInvalidArgument;
    MetalRef<MTLTexture> texture;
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
        if (!texture)
            return kCVReturnPixelBufferNotMetalCompatible;
        image->AdoptMetalBacking(texture);
    }
    *out = std::make_shared<CVMetalTexture>(CVMetalTexture{image, std::move(texture)});
    return kCVReturnSuccess;
}
