#pragma once
// The two Metal textures of a texture-to-texture copy, resolved from their ids: the source (the
// id's resolve texture when it has one), the destination (or a view of it in the source's pixel
// format, so that a blit between equal formats becomes possible), the slice and mip counts both
// have, the source's copy granularity and whether a blit can do the copy.
#include "Platform/Metal/MTLTexture.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// Array length of 1D- and 2D-array textures, 6 for cubes, 1 otherwise.
int32_t MetalTextureSliceCount(const MTLTexture& texture);

struct TextureCopyPair
{
    MetalRef<MTLTexture> source;
    MetalRef<MTLTexture> destination;
    int32_t sliceCount = 0;
    int32_t mipCount = 0;
    int32_t copyGranularity = 1;
    bool blitCompatible = false;
    bool valid = false;

    // `forceView` asks for the view even when a copy draw could write the destination's format.
    // A destination with fewer slices than the source gives an invalid pair.
    void Resolve(TextureID sourceId, TextureID destinationId, bool forceView, bool deviceHasTextureViews);
};
