#pragma once
// A canvas's prepared geometry: draw runs of batches that share a material, one property sheet
// per batch, and one vertex and one index buffer holding the whole canvas. Built from the
// instruction list on job-system workers, or on the building thread when small; the main thread
// reads or changes the instructions or this output only after WaitForBatches.
#include "Modules/UI/Canvas/CanvasBatchData.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Camera/RendererScene/CanvasBatchIntermediateRenderer.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Jobs/JobFence.h"

#include <atomic>
#include <cstdint>

class ShaderPropertySheet;

namespace UI
{
struct CanvasBatchJobData;

struct CanvasDrawRun
{
    uint8_t nestedCanvas = 0;
    uint32_t materialID = 0;
    uint32_t firstBatch = 0;
    uint32_t batchCount = 0;
};

struct CanvasBatch
{
    // Holds one reference; kept with the entry for reuse.
    ShaderPropertySheet* sheet = nullptr;
    GfxDrawRange range{};
};

// What one build reads besides the instructions.
struct CanvasBatchSettings
{
    bool screenSpace = true;
    float bucketSize = 0.1f;
    float canvasCellSize = 0.0f;
    uint32_t channelFlags = 0;
    uint32_t vertexTotal = 0;
    uint32_t indexTotal = 0;
    float alpha = 1.0f;
};

// The most vertices one batch (16-bit indices) may hold.
constexpr uint32_t kMaxCanvasBatchVertices = 65535;

class CanvasBatchOutput
{
  public:
    CanvasBatchOutput() = default;
    ~CanvasBatchOutput();
    CanvasBatchOutput(const CanvasBatchOutput&) = delete;
    CanvasBatchOutput& operator=(const CanvasBatchOutput&) = delete;

    // Turns `count` instructions into runs, batches and written buffers: here for a small build,
    // else through scheduled jobs. The instructions must stay untouched until Wait. Main thread.
    void Build(const CanvasInstruction* instructions, uint32_t count, const CanvasBatchSettings& settings);
    // Keeps the buffers when unshared and large enough, else makes new ones.
    void EnsureGeometryBuffers(uint32_t vertexCount, uint32_t indexCount, uint32_t channelFlags);
    // Completes the batch jobs and ends the device's geometry job. Main thread.
    void Wait();
    // Drops the sheets, the buffers and the arrays.
    void Release();

    const dynamic_array<CanvasDrawRun>& GetRuns() const { return m_Runs; }
    const dynamic_array<CanvasBatch>& GetBatches() const { return m_Batches; }
    uint32_t GetUsedBatchCount() const { return m_UsedBatchCount; }
    const MinMaxAABB& GetBounds() const { return m_Bounds; }
    // Shared with the batch renderers that draw the canvas for cameras, so they outlive a rebuild.
    CanvasMeshBuffers* GetGeometryBuffers() const { return m_Buffers; }
    uint32_t GetChannelMask() const { return m_ChannelMask; }
    uint32_t GetStride() const { return m_Stride; }

    // Filled by the batch job.
    dynamic_array<CanvasDrawRun>& Runs() { return m_Runs; }
    dynamic_array<CanvasBatch>& Batches() { return m_Batches; }
    uint32_t& UsedBatchCount() { return m_UsedBatchCount; }
    MinMaxAABB& Bounds() { return m_Bounds; }

  private:
    void EndGeometryJob();
    // Writes a build's records into the buffers on this thread and frees its job data.
    void WriteGeometryHere(CanvasBatchJobData& job, const CanvasBatchSettings& settings);

    dynamic_array<CanvasDrawRun> m_Runs;
    dynamic_array<CanvasBatch> m_Batches;
    uint32_t m_UsedBatchCount = 0;
    MinMaxAABB m_Bounds;
    CanvasMeshBuffers* m_Buffers = nullptr;
    uint32_t m_VertexBytes = 0;
    uint32_t m_IndexBytes = 0;
    uint32_t m_ChannelMask = 0;
    uint32_t m_Stride = 0;
    JobFence m_BatchFence;
    uint32_t m_GeometryJobID = 0;
};

// Vertex stride and channel mask of the geometry buffers for `m_AdditionalShaderChannelsFlag`.
uint32_t GetCanvasVertexStride(uint32_t channelFlags);
uint32_t GetCanvasChannelMask(uint32_t channelFlags);
} // namespace UI
