#pragma once
// The batching rules of mesh render nodes: which meshes are small enough for the CPU to transform
// into one dynamic chunk, and how consecutive parts of one combined static mesh merge into few
// draw ranges of a single draw call.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

struct SharedMeshData;
struct SubMesh;

// One item of a run of render nodes drawn together; the sub-mesh is also the material index.
struct RenderNodeBatchItem
{
    uint32_t nodeIndex;
    uint32_t subMeshIndex;
};

// The most indices one static-batch draw may cover.
constexpr uint32_t GetStaticBatchIndexLimit() { return 0x60000; }

// At most 300 vertices, set channels x vertices at most 900, index data present and 16-bit, base
// vertex 0 and the standard (batchable) vertex layout.
bool CanDynamicBatchMesh(const SharedMeshData& mesh, uint32_t channelMask, uint32_t vertexCount, uint32_t baseVertex);

// The draw ranges of a run of static-batched items over `subMeshes` (item sub-mesh indices clamp
// to the last): a sub-mesh whose indices directly follow the previous range's, with the same
// triangle or quad topology, widens that range; any other starts a new one. `tessellation` says a
// hull or domain program is bound (strips then draw, and quads otherwise draw, as triangle lists).
void BuildStaticBatchRanges(const SubMesh* subMeshes, uint32_t subMeshCount, const RenderNodeBatchItem* items,
                            uint32_t itemCount, bool tessellation, dynamic_array<GfxDrawRange>& ranges);
