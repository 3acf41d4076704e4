#pragma once
// The steps of a canvas batch build: elements from instruction ranges in parallel jobs; their
// combination, depth and sort and batch generation in the job after them; geometry writing in
// parallel record ranges from the device's geometry job. Job memory only; every step runs after
// the one before it, on a worker thread, except that a build of one instruction range makes its
// elements and batches on the building thread, and a small build does all of it there.
#include "Modules/UI/Canvas/CanvasBatchOutput.h"
#include "Runtime/GfxDevice/GeometryJobOutput.h"
#include "Runtime/Jobs/JobRange.h"
#include "Runtime/Math/Color.h"

namespace UI
{
// One drawn sub-mesh or nested marker. The rest of what it draws with (matrix, colours, clip
// rectangle, alpha texture, texel size, mesh) is read from its instruction: the instruction list
// belongs to the build's jobs until the canvas waits for them, and its meshes stay referenced by
// it all that time.
struct CanvasElement
{
    const CanvasInstruction* instruction = nullptr;
    int32_t materialID = 0;
    int32_t textureID = 0;
    int32_t elementIndex = 0;
    int32_t depth = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    MinMaxAABB canvasBounds;
    uint8_t subMesh = 0;
    uint8_t alphaOnlyTexture = 0;
    uint8_t clipping = 0;
    uint8_t nestedMarker = 0;
    uint8_t flat = 1;
};

// An element's place in the sorted order: by depth, material, texture (unsigned) and element
// index.
struct CanvasSortKey
{
    const CanvasElement* element = nullptr;
    int32_t depth = 0;
    int32_t materialID = 0;
    int32_t textureID = 0;
};

// One element written into the buffers: sub-mesh `subMesh` of its instruction, at vertex
// `vertexPosition` and index `indexPosition` of the canvas's buffers, in the batch starting at
// `baseVertex`.
struct CanvasDrawRecord
{
    const CanvasInstruction* instruction = nullptr;
    uint32_t subMesh = 0;
    uint32_t baseVertex = 0;
    uint32_t vertexPosition = 0;
    uint32_t indexPosition = 0;
};

struct CanvasElementRange
{
    dynamic_array<CanvasElement> elements{kMemTempJobAlloc};
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    MinMaxAABB bounds;
};

struct CanvasBatchJobData;

// What the device fills in for the geometry job, with the way back to the build (standard
// layout, so the job gets it back from the output's address).
struct CanvasGeometryTask
{
    GeometryJobOutput output{};
    CanvasBatchJobData* job = nullptr;
};

// Everything one build's jobs share; made by Build, freed by the geometry job.
struct CanvasBatchJobData
{
    const CanvasInstruction* instructions = nullptr;
    CanvasBatchSettings settings;
    ColorRGBAf canvasColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool linearColorSpace = false;
    JobRange ranges[kMaxJobsPerSplit] = {};
    CanvasElementRange rangeOutputs[kMaxJobsPerSplit];
    int32_t rangeCount = 0;
    // The ranges' elements in depth order, filled by the sort.
    dynamic_array<CanvasSortKey> sorted{kMemTempJobAlloc};
    // Sorted ids of the instructions' materials that were loaded when the build began.
    dynamic_array<int32_t> loadedMaterials{kMemTempJobAlloc};
    MinMaxAABB bounds;
    dynamic_array<CanvasDrawRecord> records{kMemTempJobAlloc};
    // Record ranges the geometry job writes in parallel.
    JobRange writeRanges[kMaxJobsPerSplit] = {};
    CanvasBatchOutput* output = nullptr;
    uint32_t stride = 0;
    uint32_t channelMask = 0;
    JobFence batchFence;
    CanvasGeometryTask geometry;
};

// Main thread, before the jobs: which of the instructions' materials are loaded. The jobs
// cannot look objects up themselves, since destroying an object holds the object table's lock
// while it waits for them.
void CollectLoadedMaterials(const CanvasInstruction* instructions, uint32_t count, dynamic_array<int32_t>& loadedIDs);
// The elements of one instruction range, on the calling thread.
void BuildElements(CanvasBatchJobData& job, uint32_t rangeIndex);
void CombineElementsJob(void* data);
void SortElementsJob(void* data);
void GenerateBatchesJob(void* data);
// Combine, sort and batch generation one after the other, on the calling thread.
void PrepareBatches(CanvasBatchJobData& job);
// Writes the records of one of the job data's write ranges, on the calling thread.
void WriteRecords(const CanvasBatchJobData& job, uint32_t rangeIndex);
// Writes every record on the calling thread into the job data's geometry output.
void WriteAllRecords(CanvasBatchJobData& job);

// The job entries, run only as jobs.
void BuildElementsJob(void* data, uint32_t rangeIndex);
// Run as the combine step of the element jobs, on the thread that built the last range: each
// step reads all the one before wrote, and handing each to another worker would move it between
// caches for nothing.
void PrepareBatchesJob(void* data);
// Runs as the device's geometry job with the job data's GeometryJobOutput: writes the records,
// in parallel ranges when there are many, then frees the job data.
void WriteGeometryJob(void* geometryOutput);
void WriteRecordsJob(void* data, uint32_t rangeIndex);

// 0 when `other` and `element` may share a batch and a depth, else 1.
int CompareElementsForBatching(const CanvasElement& other, const CanvasElement& element);
// The depth of every element of the ranges (in range order) from how elements overlap, then the
// elements' keys sorted by depth, material, texture and element index into `sorted`.
void AssignDepthsAndSort(CanvasElementRange* ranges, int32_t rangeCount, dynamic_array<CanvasSortKey>& sorted,
                         const MinMaxAABB& bounds, float bucketSize, float canvasCellSize);
} // namespace UI
