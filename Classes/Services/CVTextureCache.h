#pragma once
// Textures of CoreVideo pixel buffers without a copy through the selected API's texture cache: the
// OpenGL ES cache of the main screen's context or the Metal cache of the shell's device. A native
// texture is the GL texture name or the MTLTexture pointer, as an integer. Thread that renders.
#include "Platform/CoreVideo/CVTextureCacheVariant.h"

#include <cstdint>
#include <memory>

class MTLTexture;

// Empty, with the status printed, when the cache cannot be made.
CVTextureCacheRef CreateCVTextureCache();
void FlushCVTextureCache(const CVTextureCacheRef& cache);
// Empty, with the status printed, when the texture cannot be made.
CVTextureRef CreateTextureFromCVTextureCache(const CVTextureCacheRef& cache, const CVImageBufferRef& image,
                                             uint32_t width, uint32_t height);
uint32_t GetGLTextureFromCVTextureCache(const CVTextureRef& texture);
MTLTexture* GetMetalTextureFromCVTextureCache(const CVTextureRef& texture);
intptr_t GetTextureFromCVTextureCache(const CVTextureRef& texture);
// A BGRA buffer the selected API's cache can share; null when it cannot be made.
CVPixelBufferRef CreatePixelBufferForTextureCache(uint32_t width, uint32_t height);
CVTextureRef CreatePixelBufferWithTexture(const CVTextureCacheRef& cache, uint32_t width, uint32_t height,
                                          CVPixelBufferRef* pixelBuffer);
