#pragma once
// Drawing runs of mesh render nodes with few draw calls: parts of one combined static mesh in one
// draw call of several ranges, small meshes transformed by geometry jobs into one dynamic-buffer
// chunk, instanced runs through the instanced drawer. Also the rules that decide which meshes may
// be batched and the geometry job that does the transform.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Mesh/VertexData/SubMesh.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexChannelFormats.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

struct DrawBuffersRange;
struct MeshDrawBuffers;
struct SharedMeshData;

// The batch draw function of mesh renderers' nodes: consecutive parts of one combined static mesh
// (16-bit indices) in one draw call, runs of small meshes through DrawDynamicBatchWithGeometryJobs
// when the run allows dynamic batching, any other node through its own draw callback. Runs on the
// thread that plays the render loop and draws on the main device; nodes without mesh data are
// skipped silently.
void DrawMeshRenderNodes(RenderNodeQueue& queue, const RenderNodeBatch& batch, uint32_t channels);

// Draws a run of static-batched items (sub-meshes of `subMeshes`, clamped to the last) with one
// draw call of as few ranges as merge.
void DrawStaticBatchRanges(GfxDevice& device, const Matrix4x4f& worldMatrix, const dynamic_array<SubMesh>& subMeshes,
                           const MeshDrawBuffers& meshBuffers, const BatchItem* items, uint32_t itemCount);

// Transforms a run of small meshes (all of topology `topology`, common channels `commonChannels`
// with the first mesh's `channelFormats`) on job threads, in waves of at most 88 jobs and fewer
// than 32000 indices; each wave fills one dynamic-buffer chunk drawn with one call.
void DrawDynamicBatchWithGeometryJobs(GfxDevice& device, const RenderNodeQueue& queue, const BatchItem* items,
                                      uint32_t itemCount, uint32_t channels, uint32_t commonChannels,
                                      const VertexChannelFormats& channelFormats, int32_t topology);

// The instanced drawer's preparation for mesh nodes: the buffers and range of the sub-mesh of the
// node's MeshRenderingData (`rendererData`), without a per-instance stream.
bool GetDrawBuffersAndRangeForInstancing(const void* rendererData, uint32_t channels, uint32_t subMeshIndex,
                                         MeshDrawBuffers& meshBuffers, DrawBuffersRange& drawRange);

// The geometry-job threshold: a job takes meshes until it holds this many indices (or 64 meshes).
uint32_t GetDynamicBatchJobIndexThreshold();

// The channels of `requested` that a dynamic batch must supply with defaults because
// `available` lacks them: normal, tangent and colour each, and texture coordinate 0 when some
// texture coordinate is missing and texture coordinate 0 is not available.
uint32_t GetMissingBatchChannels(uint32_t requested, uint32_t available);

// The most indices one static-batch draw may cover.
constexpr uint32_t GetStaticBatchIndexLimit() { return 0x60000; }

// At most 300 vertices, set channels x vertices at most 900, index data present and 16-bit, base
// vertex 0 and the standard (batchable) vertex layout.
bool CanDynamicBatchMesh(const SharedMeshData& mesh, uint32_t channelMask, uint32_t vertexCount, uint32_t baseVertex);

// The draw ranges of a run of static-batched items over `subMeshes` (item sub-mesh indices clamp
// to the last): a sub-mesh whose indices directly follow the previous range's, with the same
// triangle or quad topology, widens that range; any other starts a new one. `tessellation` says a
// hull or domain program is bound (strips then draw, and quads otherwise draw, as triangle lists).
void BuildStaticBatchRanges(const SubMesh* subMeshes, uint32_t subMeshCount, const BatchItem* items, uint32_t itemCount,
                            bool tessellation, dynamic_array<GfxDrawRange>& ranges);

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

    uint64_t GetStreamWord() const
    {
        return MakeBatchStreamWord(attributeOffset, attributeSize, attributeStride, geometryStride);
    }
    void SetStreamWord(uint64_t word)
    {
        attributeOffset = uint32_t(word);
        attributeSize = uint8_t(word >> 32);
        attributeStride = uint8_t(word >> 40);
        geometryStride = uint8_t(word >> 48);
    }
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
