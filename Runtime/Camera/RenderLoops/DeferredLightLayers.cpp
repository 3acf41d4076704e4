/*
 * Assigns the four layer stencil bits and works out which of them a light must avoid.
 * ComputeLightLayerMask finds the layers that some light leaves out, BuildLightLayerStencilTable
 * gives the lowest four of a mask a bit, and LightExcludedLayerStencilBits turns one light's
 * culling mask into the bits its stencil test has to find clear.
 */
#include "Runtime/Camera/RenderLoops/DeferredLightLayers.h"

#include "Runtime/Culling/VisibleLights.h"

namespace
{
constexpr int32_t kLayerStencilBitCount = 4;
}

LightLayerStencilTable BuildLightLayerStencilTable(uint32_t layerMask)
{
    LightLayerStencilTable table;
    table.layerMask = layerMask;
    for (int32_t layer = 0; layer < 32; ++layer)
    {
        table.stencilBits[layer] = -1;
        if ((layerMask & (1u << layer)) == 0)
            continue;
        // Layers 2, 5, 9, 10 and 12 get bits 3, 2, 1, 0 and none, with a count of 5.
        if (table.count < kLayerStencilBitCount)
            table.stencilBits[layer] = kLayerStencilBitCount - 1 - table.count;
        ++table.count;
    }
    return table;
}

uint32_t ComputeLightLayerMask(const VisibleLights& lights)
{
    if (lights.lights.empty())
        return 0;
    uint32_t common = ~0u;
    for (const VisibleLight& light : lights.lights)
    {
        // A zero mask would clear the whole AND and make every layer count as left out.
        if (light.cullingMask != 0)
            common &= light.cullingMask;
    }
    return ~common;
}

int32_t LightExcludedLayerStencilBits(uint32_t cullingMask, const LightLayerStencilTable& table)
{
    if (cullingMask == ~0u)
        return 0;
    int32_t bits = 0;
    for (int32_t layer = 0; layer < 32; ++layer)
    {
        if ((cullingMask & (1u << layer)) == 0 && table.stencilBits[layer] != -1)
            bits |= 1 << table.stencilBits[layer];
    }
    return bits;
}
