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
class ShaderPropertySheet;
class VertexDeclaration;
struct Vector4f;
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

// The light-probe data of a sheet draw; null parts are looked up in the sheet per instance.
struct InstancedLightProbeData
{
    // SHAr, SHAg, SHAb.
    const Vector4f* firstSet;
    // SHBr, SHBg, SHBb, SHC.
    const Vector4f* secondSet;
    const Vector4f* occlusion;
    // The component of "vorun_ProbesOcclusion" that goes into SHC's fourth; -1 for none.
    int32_t occlusionChannel;
};

// Draws the argument's mesh buffers and range once per element of the sheet's
// "vorun_ObjectToWorldArray", with per-instance values from the sheet's arrays. Main thread.
void DrawInstancedFromSheet(const InstancingProps& layout, const ShaderPropertySheet& sheet,
                            const InstancedLightProbeData& lightProbes, const InstancedDrawArgument& mesh);

// Gives a run-time-count layout one instance of default values, uploaded with the buffers sized
// for the maximum; false when the layout has no run-time count.
bool FillDefaultInstance(const InstancingProps& layout);

// The property that tells the shader where its batch starts among the fill group's instances.
FastPropertyName GetBaseInstanceIdName();

// The pools the instanced and the indirect mesh intermediate renderers allocate from; they exist
// from runtime start-up to shutdown.
MemoryPool& GetInstancedMeshIntermediateRendererPool();
MemoryPool& GetIndirectMeshIntermediateRendererPool();
