#pragma once
// The steps of a canvas batch build, each run by one job: elements from instruction ranges, their
// combination, depth and sort, batch generation and geometry writing. Job memory only; every step
// runs on a worker thread after the one before it.
#include "Modules/UI/Canvas/CanvasBatchOutput.h"
#include "Runtime/GfxDevice/GeometryJobOutput.h"
#include "Runtime/Jobs/JobRange.h"
#include "Runtime/Math/Color.h"

namespace UI
{
struct CanvasElement
{
    int32_t materialID = 0;
    int32_t textureID = 0;
    int32_t alphaTextureID = 0;
    Vector4f texelSize{0.0f, 0.0f, 0.0f, 0.0f};
    // Holds one reference while set.
    SharedMeshData* mesh = nullptr;
    SubMesh subMesh{};
    int32_t elementIndex = 0;
    int32_t depth = 0;
    Matrix4x4f matrix;
    Vector4f rectangles[2];
    MinMaxAABB canvasBounds;
    ColorRGBAf color{1.0f, 1.0f, 1.0f, 1.0f};
    float alpha = 1.0f;
    Rectf clipRect{0.0f, 0.0f, 0.0f, 0.0f};
    uint8_t alphaOnlyTexture = 0;
    uint8_t clipping = 0;
    uint8_t nestedMarker = 0;
    uint8_t flat = 1;
};

struct CanvasDrawRecord
{
    // Holds one reference while set.
    SharedMeshData* mesh = nullptr;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    Matrix4x4f matrix;
    uint32_t baseVertex = 0;
    ColorRGBAf color{1.0f, 1.0f, 1.0f, 1.0f};
    bool drawn = false;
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
    dynamic_array<CanvasElement> elements{kMemTempJobAlloc};
    MinMaxAABB bounds;
    dynamic_array<CanvasDrawRecord> records{kMemTempJobAlloc};
    CanvasBatchOutput* output = nullptr;
    uint32_t stride = 0;
    uint32_t channelMask = 0;
    JobFence batchFence;
    CanvasGeometryTask geometry;
};

void BuildElementsJob(void* data, uint32_t rangeIndex);
void CombineElementsJob(void* data);
void SortElementsJob(void* data);
void GenerateBatchesJob(void* data);
// Runs as the device's geometry job with the job data's GeometryJobOutput; frees the job data.
void WriteGeometryJob(void* geometryOutput);

// 0 when `other` and `element` may share a batch and a depth, else 1.
int CompareElementsForBatching(const CanvasElement& other, const CanvasElement& element);
// The depth of every element from how elements overlap, then sorted by depth, material, texture
// and element index.
void AssignDepthsAndSort(dynamic_array<CanvasElement>& elements, const MinMaxAABB& bounds, float bucketSize,
                         float canvasCellSize);
} // namespace UI
