#pragma once
// Drawing particle render nodes: the callbacks the node fill stores, which draw a node's trails
// (material slot 1) and its particles (the other slots) from the frame's dynamic-buffer chunks,
// a run of nodes sharing material and batch key in at most two chunk draws, and instanced mesh
// particles with one instanced draw per mesh over the renderer's instance buffer, with the
// stencil state of the renderer's sprite-mask interaction. They read only the node's copy of the
// render data and run where the render loop draws; the waits are for the chunks' jobs and the
// instance buffer's job.
#include "Modules/ParticleSystem/Renderer/ParticleRenderData.h"
#include "Modules/ParticleSystem/Renderer/ParticleRenderModes.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"

#include <cstdint>

struct DeviceStencilState;

// Particles per draw item: four vertices each stay within the 65536 of 16-bit indices.
constexpr uint32_t kParticleDrawGroupSize = 16384;

// The node's renderer data: the renderer's render data and its render mode.
struct ParticleRenderNodeData
{
    ParticleRenderData data;
    int32_t renderMode = kParticleRenderModeBillboard;
};

// The single-node and run callbacks of the mask interaction.
RenderNodeDrawCallback GetParticleRenderNodeCallback(ParticleMaskInteraction mask);
RenderNodeBatchDrawCallback GetParticleRenderNodesCallback(ParticleMaskInteraction mask);

// Draws the listed (node, material slot) entries; the stencil state of the mask interaction.
void DrawParticleRenderNodes(const RenderNodeQueue& queue, const BatchItem* entries, uint32_t count, uint32_t channels,
                             ParticleMaskInteraction mask);

// The three stencil states of sprite masks (none, inside, outside), made by the device.
void CreateSpriteMaskStencilStates();
void ClearSpriteMaskStencilStates();
const DeviceStencilState* GetSpriteMaskStencilState(int index);
