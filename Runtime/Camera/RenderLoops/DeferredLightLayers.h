#pragma once
// Which G-buffer stencil bit stands for which layer, so that the deferred light passes can skip
// pixels of layers a light does not light. Four bits (3, 2, 1, 0) are free for this; layers past
// the fourth get none and are lit by every light. Plain functions; any thread.
#include <cstdint>

struct VisibleLights;

struct LightLayerStencilTable
{
    uint32_t layerMask = 0;
    // The stencil bit of each layer, -1 for none.
    int32_t stencilBits[32];
    // Layers in the mask, including those without a bit.
    int32_t count = 0;
};

// The layers of the mask from layer 0 upwards: the first four get bits 3, 2, 1, 0.
LightLayerStencilTable BuildLightLayerStencilTable(uint32_t layerMask);

// The layers some visible light leaves out: the complement of the AND of the lights' non-zero
// culling masks; 0 without visible lights.
uint32_t ComputeLightLayerMask(const VisibleLights& lights);

// The stencil bits of the layers the culling mask leaves out; 0 for a mask of all layers.
int32_t LightExcludedLayerStencilBits(uint32_t cullingMask, const LightLayerStencilTable& table);
