#pragma once
// The batching rules of mesh render nodes: which meshes are small enough for the CPU to transform
// into one dynamic chunk, and how consecutive parts of one combined static mesh merge into few
// draw ranges of a single draw call.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

struct DynamicVBOGeometryJobTask;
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

// One mesh of a dynamic-batch geometry job.
struct DynamicBatchMeshEntry
{
    Matrix4x4f worldMatrix;
    // The sub-mesh's first 16-bit index; null when the sub-mesh starts past the index data.
    const uint16_t* indexSource;
    const uint8_t* vertexData;
    uint32_t indexCount;
    uint32_t firstVertex;
    uint32_t vertexCount;
    // Where the attributes from the colour upward lie: byte offset in the vertex data, their total
    // size, their stream's stride; then the stride of stream 0 (position, normal, tangent).
    uint32_t attributeOffset;
    uint8_t attributeSize;
    uint8_t attributeStride;
    uint8_t geometryStride;
    uint8_t unused;
    // TransformVerticesFlags.
    uint32_t transformFlags;
};
static_assert(sizeof(DynamicBatchMeshEntry) == 104);

// The input of one geometry job: up to 64 meshes written back to back into the job's range of
// the chunk, the first at `baseVertex` vertices into the chunk.
struct DynamicBatchJobInput
{
    static constexpr uint32_t kMaxMeshes = 64;

    uint32_t topology;
    uint32_t baseVertex;
    uint32_t commonChannels;
    uint32_t vertexStride;
    uint32_t meshCount;
    uint32_t unused;
    DynamicBatchMeshEntry meshes[kMaxMeshes];
};
static_assert(sizeof(DynamicBatchJobInput) == 6680);

// The block handed to the geometry jobs of one wave; one allocation in temporary job memory.
struct DynamicBatchJobData
{
    DynamicVBOGeometryJobTask* tasks;
    DynamicBatchJobInput* inputs;
};

// A block for `jobCount` jobs; task records and inputs are left for the caller to fill.
DynamicBatchJobData* AllocateDynamicBatchJobData(uint32_t jobCount);
// The geometry job: writes job `jobIndex`'s meshes into its task's mapped ranges, indices rebased
// onto the chunk (a mesh without an index source gets its first vertex in place of each index).
// Nothing is written when the task has no mapped range. Any job thread.
void FillDynamicBatchJob(void* jobData, uint32_t jobIndex);
// The completion function of the jobs: frees the block.
void FreeDynamicBatchJobData(void* jobData);
