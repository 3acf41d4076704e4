#pragma once
// The Metal device's render-surface records: the engine's record followed by the Metal textures
// behind it. Textures are held retained by raw pointer so that the records stay plain memory
// that the base allocates and clears.
#include "Platform/Metal/MTLTexture.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct VorunDisplaySurfaceMTL;

enum MetalSurfaceFlags : int32_t
{
    kMetalSurfaceMipMaps = 0x2,
    kMetalSurfaceSRGB = 0x4,
    kMetalSurfaceRandomWrite = 0x10,
    kMetalSurfaceNoNativeTexture = 0x40,
    kMetalSurfaceGenerateMips = 0x80,
    kMetalSurfaceMemoryless = 0x2000,
    kMetalSurfaceNoDepthResolveCopies = 0x4000,
};

// Resolve flag 4: the descriptor is single-sampled (the surface is only ever resolved into).
constexpr uint32_t kMetalResolveOnly = 4;

struct RenderSurfaceMetal : RenderSurfaceBase
{
    MTLTexture* texture;
    uint32_t resolveFlags;
    // Colour: the single-sample resolve texture of a multisampled surface. Depth: the stencil.
    MTLTexture* secondary;
    union
    {
        // Colour surfaces of the back buffer: the display whose drawable becomes the texture,
        // until it has been taken for the frame.
        VorunDisplaySurfaceMTL* displaySurface;
        int32_t depthKind;
    };
};

struct DepthSurfaceMetal : RenderSurfaceMetal
{
    MTLTexture* depthResolve;
    MTLTexture* stencilResolve;
};

static_assert(sizeof(RenderSurfaceMetal) == 72 && sizeof(DepthSurfaceMetal) == 88);

inline RenderSurfaceMetal* AsMetal(RenderSurfaceBase* surface) { return static_cast<RenderSurfaceMetal*>(surface); }
inline DepthSurfaceMetal* AsMetalDepth(RenderSurfaceBase* surface)
{
    return surface != nullptr && !surface->colorSurface ? static_cast<DepthSurfaceMetal*>(surface) : nullptr;
}

// Stores `value` retained in `slot`, releasing what the slot held.
inline void SetRetainedTexture(MTLTexture*& slot, MTLTexture* value)
{
    if (value != nullptr)
        value->retain();
    if (slot != nullptr)
        slot->release();
    slot = value;
}
