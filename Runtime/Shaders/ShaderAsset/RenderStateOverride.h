#pragma once
// States that replace a pass's own when it is applied (renderers' per-draw overrides): each flag
// marks one state object; the stencil flag carries the reference with it.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

enum RenderStateOverrideFlags : uint32_t
{
    kOverrideBlend = 1,
    kOverrideRaster = 2,
    kOverrideDepth = 4,
    kOverrideStencil = 8,
};

struct RenderStateOverride
{
    const DeviceBlendState* blend = nullptr;
    const DeviceDepthState* depth = nullptr;
    const DeviceRasterState* raster = nullptr;
    const DeviceStencilState* stencil = nullptr;
    int32_t stencilRef = 0;
    uint32_t flags = 0;
};

inline void ApplyRenderStateOverrides(const RenderStateOverride& record, const DeviceBlendState*& blend,
                                      const DeviceDepthState*& depth, const DeviceRasterState*& raster,
                                      const DeviceStencilState*& stencil, int32_t& stencilRef)
{
    if ((record.flags & kOverrideBlend) != 0)
        blend = record.blend;
    if ((record.flags & kOverrideDepth) != 0)
        depth = record.depth;
    if ((record.flags & kOverrideRaster) != 0)
        raster = record.raster;
    if ((record.flags & kOverrideStencil) != 0)
    {
        stencil = record.stencil;
        stencilRef = record.stencilRef;
    }
}
