/*
 * Turns a canvas's instruction list into batches and filled vertex and index buffers, choosing by
 * size where the work runs. Build waits for the previous build, settles the buffers and makes one
 * job data object that the element, batch and geometry steps share. A small build finishes before
 * Build returns; a larger one leaves a fence or a geometry job ID behind, which Wait completes.
 * Because the jobs write into this object's arrays and buffers, Build and Release both begin with
 * Wait.
 */
#include "Modules/UI/Canvas/CanvasBatchOutput.h"

#include "Modules/UI/Canvas/CanvasBatchJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cmath>

namespace UI
{
namespace
{
constexpr uint32_t kMinInstructionsPerJob = 1024;

// Builds of at most this many vertices (a full batch) run whole on the building thread: with the
// job system's one worker on the building thread's core, 1,000 and 10,000 quads built here took
// 0.8x and 0.55x of the time through jobs, and 100,000 the same.
constexpr uint32_t kMaxInlineBuildVertices = 65536;

GfxBuffer* CreateGeometryBuffer(GfxDevice& device, uint32_t size, int32_t target)
{
    GfxBufferDesc desc{};
    desc.size = std::max(size, 1u);
    desc.target = target;
    desc.usageMode = 1;
    return device.CreateBuffer(desc, nullptr, 0);
}
} // namespace

// Bytes per vertex: 24 in every case plus the optional channels, so flags 1, 8 and 16 together
// give 24 + 8 + 12 + 16 = 60.
uint32_t GetCanvasVertexStride(uint32_t channelFlags)
{
    uint32_t stride = 24;
    if (channelFlags & 8)
        stride += 12;
    if (channelFlags & 16)
        stride += 16;
    for (uint32_t bit : {1u, 2u, 4u})
        stride += (channelFlags & bit) ? 8 : 0;
    return stride;
}

// Tests the same flags as the stride, and the two must change together to describe one layout.
// Flags 9 give 25, plus 2 for flag 8 and 32 for flag 1: 59.
uint32_t GetCanvasChannelMask(uint32_t channelFlags)
{
    uint32_t mask = 1u | 8u | 16u;
    if (channelFlags & 8)
        mask |= 2u;
    if (channelFlags & 16)
        mask |= 4u;
    if (channelFlags & 1)
        mask |= 32u;
    if (channelFlags & 2)
        mask |= 64u;
    if (channelFlags & 4)
        mask |= 128u;
    return mask;
}

CanvasBatchOutput::~CanvasBatchOutput() { Release(); }

// An ID of 0 means no geometry job is open, so a second call does nothing. Without a device there
// is nothing left to end, and the ID is just forgotten.
void CanvasBatchOutput::EndGeometryJob()
{
    if (m_GeometryJobID == 0)
        return;
    if (GfxDevice* device = GetUncheckedGfxDevice())
    {
        device->EndGeometryJob(m_GeometryJobID);
        device->GetGeometryJobHandles().Free(m_GeometryJobID);
    }
    m_GeometryJobID = 0;
}

void CanvasBatchOutput::Wait()
{
    // The batch jobs come first, since the geometry job depends on the records they make.
    CompleteFence(m_BatchFence);
    EndGeometryJob();
}

void CanvasBatchOutput::Release()
{
    Wait();
    // Goes over every entry, not just the used ones: entries past m_UsedBatchCount still hold a
    // sheet kept for reuse.
    for (CanvasBatch& batch : m_Batches)
    {
        if (batch.sheet != nullptr)
            batch.sheet->Release();
    }
    // Drops only this output's reference; a batch renderer that shares the buffers keeps them
    // alive. The byte sizes may stay as they are, since they are read only while m_Buffers is set.
    if (m_Buffers != nullptr)
        m_Buffers->Release();
    m_Buffers = nullptr;
    m_Runs.clear_dealloc();
    m_Batches.clear_dealloc();
    m_UsedBatchCount = 0;
    m_ChannelMask = 0;
    m_Stride = 0;
    m_Bounds = MinMaxAABB();
}

void CanvasBatchOutput::EnsureGeometryBuffers(uint32_t vertexCount, uint32_t indexCount, uint32_t channelFlags)
{
    m_ChannelMask = GetCanvasChannelMask(channelFlags);
    m_Stride = GetCanvasVertexStride(channelFlags);
    // Widened before multiplying: 60,000,000 vertices of 76 bytes are 4.56 billion bytes, which
    // would wrap in 32 bits and pass the size checks below.
    const uint64_t vertexBytes = uint64_t(m_Stride) * vertexCount;
    const uint64_t indexBytes = uint64_t(2) * indexCount;
    if (m_Buffers != nullptr)
    {
        // A count of 1 means no renderer shares the buffers, so they may be overwritten. A shared
        // pair still holds geometry that others draw and is replaced, whatever its size.
        if (m_Buffers->refCount.load(std::memory_order_acquire) == 1 && m_VertexBytes >= vertexBytes &&
            m_IndexBytes >= indexBytes)
            return;
        m_Buffers->Release();
        m_Buffers = nullptr;
    }
    if (vertexCount == 0 && indexCount == 0)
        return;
    GfxDevice* device = GetUncheckedGfxDevice();
    // The geometry task carries sizes as int32_t, so larger builds get no buffers; at 24 bytes a
    // vertex the limit is 89,478,485 vertices. Build handles the null m_Buffers.
    if (device == nullptr || vertexBytes > INT32_MAX || indexBytes > INT32_MAX)
        return;
    m_VertexBytes = std::max(uint32_t(vertexBytes), 1u);
    m_IndexBytes = std::max(uint32_t(indexBytes), 1u);
    m_Buffers =
        CanvasMeshBuffers::Create(kMemGfxDevice, CreateGeometryBuffer(*device, m_VertexBytes, kGfxBufferTargetVertex),
                                  CreateGeometryBuffer(*device, m_IndexBytes, kGfxBufferTargetIndex));
}

// Needs the batches finished, as it writes their records straight away. It frees the job data on
// every path, even when nothing could be written, so the caller must not touch it afterwards.
void CanvasBatchOutput::WriteGeometryHere(CanvasBatchJobData& job, const CanvasBatchSettings& settings)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device != nullptr && m_Buffers != nullptr)
    {
        // Mapped and unmapped as the device's geometry job does it.
        const int32_t vertexSize = int32_t(m_Stride * settings.vertexTotal);
        const int32_t indexSize = int32_t(2 * settings.indexTotal);
        GeometryJobOutput& out = job.geometry.output;
        out.vertexData = device->BeginBufferWrite(m_Buffers->vertexBuffer, 0, size_t(vertexSize));
        out.indexData = device->BeginBufferWrite(m_Buffers->indexBuffer, 0, size_t(indexSize));
        out.vertexSize = out.vertexData != nullptr ? vertexSize : 0;
        out.indexSize = out.indexData != nullptr ? indexSize : 0;
        if (out.vertexData != nullptr && out.indexData != nullptr)
            WriteAllRecords(job);
        // Each buffer is unmapped by its own pointer, so one that was mapped is still closed when
        // mapping the other failed.
        if (out.vertexData != nullptr)
            device->EndBufferWrite(m_Buffers->vertexBuffer, size_t(vertexSize));
        if (out.indexData != nullptr)
            device->EndBufferWrite(m_Buffers->indexBuffer, size_t(indexSize));
    }
    CanvasBatchJobData* done = &job;
    VORUN_DELETE(done, kMemTempJobAlloc);
}

void CanvasBatchOutput::Build(const CanvasInstruction* instructions, uint32_t count,
                              const CanvasBatchSettings& settings)
{
    Wait();
    // m_Batches keeps its entries, and with them their sheets; the used count of 0 is what marks
    // them as empty.
    m_Runs.resize_uninitialized(0);
    m_UsedBatchCount = 0;
    m_Bounds = MinMaxAABB();
    EnsureGeometryBuffers(settings.vertexTotal, settings.indexTotal, settings.channelFlags);
    if (count == 0 || settings.vertexTotal == 0 || settings.indexTotal == 0)
        return;

    auto* job = VORUN_NEW(CanvasBatchJobData, kMemTempJobAlloc)();
    job->instructions = instructions;
    job->settings = settings;
    // Rounds alpha to a whole step of 255: 0.5 becomes 127.5 + 0.5 = 128, and so 128 / 255, about
    // 0.502.
    job->canvasColor = ColorRGBAf(1.0f, 1.0f, 1.0f, std::trunc(settings.alpha * 255.0f + 0.5f) / 255.0f);
    job->linearColorSpace = GetActiveColorSpace() == kLinearColorSpace;
    job->output = this;
    job->stride = m_Stride;
    job->channelMask = m_ChannelMask;
    job->geometry.job = job;
    const bool here = settings.vertexTotal <= kMaxInlineBuildVertices;
    job->rangeCount = here ? SplitIntoJobRanges(job->ranges, int32_t(count), 1)
                           : SplitIntoJobRangesAuto(job->ranges, int32_t(count), kMinInstructionsPerJob);
    CollectLoadedMaterials(instructions, count, job->loadedMaterials);

    if (job->rangeCount == 1)
    {
        // One range gains nothing from workers: build the elements and batches here, which
        // saves the hand-over to a worker and back that a small canvas would mostly wait on.
        BuildElements(*job, 0);
        PrepareBatches(*job);
    }
    else
        ScheduleParallelJob(m_BatchFence, &BuildElementsJob, job, uint32_t(job->rangeCount), &PrepareBatchesJob,
                            kJobScheduleImmediately);
    if (here)
    {
        WriteGeometryHere(*job, settings);
        return;
    }
    // Copied only now, after scheduling has filled the fence.
    job->batchFence = m_BatchFence;

    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr || m_Buffers == nullptr)
    {
        // Nothing to write into: the geometry job only releases the meshes and the job memory.
        JobFence written;
        ScheduleJobAfter(written, &WriteGeometryJob, &job->geometry.output, job->batchFence, kJobScheduleImmediately);
        // No geometry job ID exists on this path, so Wait can reach the job only through this
        // fence.
        m_BatchFence = written;
        return;
    }
    m_GeometryJobID = device->GetGeometryJobHandles().Allocate();
    GeometryJobTask task{};
    task.slotId = m_GeometryJobID;
    task.output = &job->geometry.output;
    task.vertexBuffer = m_Buffers->vertexBuffer;
    task.vertexOffset = 0;
    // Neither the product nor the cast overflows: EnsureGeometryBuffers leaves buffers only when
    // the bytes fit in an int32_t.
    task.vertexSize = int32_t(m_Stride * settings.vertexTotal);
    task.indexBuffer = m_Buffers->indexBuffer;
    task.indexOffset = 0;
    task.indexSize = int32_t(2 * settings.indexTotal);
    // From here the geometry job owns the job data and may already have freed it.
    device->ScheduleGeometryJobs(&WriteGeometryJob, &task, 1);
}
} // namespace UI
