#pragma once
// Instanced draws of render-node runs: the render loop hands over a run of instances that share a
// mesh and pass; they are split into draws by batching key and material and into fill groups of
// at most the layout's maximum instances, whose per-instance buffers are filled on job threads.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class InstancingProps;
class MemoryPool;
struct RenderNode;
class RenderNodeQueue;
class VertexDeclaration;
struct FastPropertyName;

// What the render loop's prepare callback sets up for a batch's draws.
struct InstancedDrawArgument
{
    void* userData;
    GfxBuffer* indexBuffer;
    uint32_t indexStride;
    GfxVertexStream streams[4];
    int32_t streamCount;
    VertexDeclaration* declaration;
    GfxDrawRange range;
};

// Sets the node's material state and mesh buffers for the draws that follow; bit 0 of the result
// says whether it produced mesh buffers and a draw range.
using InstancedPrepareCallback = uint32_t (*)(const RenderNode& node, InstancedDrawArgument& argument,
                                              uint32_t materialIndex);

// instances: the render loop's instance list (see InstanceListLayout), lengthInUnits 8-byte units.
// Main thread.
void DrawInstancedRenderNodes(const InstancingProps& layout, RenderNodeQueue& queue, const uint64_t* instances,
                              uint32_t lengthInUnits, InstancedDrawArgument& argument,
                              InstancedPrepareCallback prepare);

// The property that tells the shader where its batch starts among the fill group's instances.
FastPropertyName GetBaseInstanceIdName();

// The pools the instanced and the indirect mesh intermediate renderers allocate from; they exist
// from runtime start-up to shutdown.
MemoryPool& GetInstancedMeshIntermediateRendererPool();
MemoryPool& GetIndirectMeshIntermediateRendererPool();
