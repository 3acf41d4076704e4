// Render jobs on the device client. Each job of a split pass records into a job client of its
// own: a client with the parent's real device, worker and back buffers that starts from the
// parent's mirrored state and writes its commands into a growable stream. The jobs run on the job
// system's workers; the parent then hands each job's commands on as a display list, in job order
// (to the render thread when threaded; not threaded, the worker's playback runs them at once, and
// the calling thread, which owns the real device, makes the GPU programs the jobs ask for),
// takes the last job's mirrored state as its own and adds the jobs' draw statistics to its own.
// The lists, and the state objects and buffers their commands point at, live until they have
// been replayed.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

#include <atomic>
#include <cstring>

namespace
{
struct RenderJobRun
{
    GfxDeviceClient** clients;
    GfxDeviceAsyncCommandFunction function;
    GfxDeviceAsyncCommandArg** args;
    const void* userData;
    std::atomic<int32_t> pending;
    // Told when the last job is done: the unthreaded parent's wake-up.
    Semaphore* lastDone;
};

// Job worker: one render job, drawing on its job client.
void RunRenderJob(void* data, uint32_t index)
{
    RenderJobRun& run = *static_cast<RenderJobRun*>(data);
    GfxDeviceClient& client = *run.clients[index];
    RenderJobDeviceScope scope(client, true);
    run.args[index]->device = &client;
    run.function(run.args[index], run.userData);
    run.args[index]->OnComplete();
    if (run.pending.fetch_sub(1, std::memory_order_acq_rel) == 1 && run.lastDone != nullptr)
        run.lastDone->Signal();
}

void AddCounts(GfxFrameStats& totals, const GfxFrameStats& jobStats)
{
    totals.renderTextureGrabs += jobStats.renderTextureGrabs;
    GfxFrameDrawStats& total = totals.draw;
    const GfxFrameDrawStats& job = jobStats.draw;
    total.drawCalls += job.drawCalls;
    total.batchedDrawCalls += job.batchedDrawCalls;
    total.triangles += job.triangles;
    total.vertices += job.vertices;
    total.dynamicBatches += job.dynamicBatches;
    total.dynamicBatchedMeshes += job.dynamicBatchedMeshes;
    total.dynamicBatchedTriangles += job.dynamicBatchedTriangles;
    total.dynamicBatchedVertices += job.dynamicBatchedVertices;
    total.dynamicBatchingTicks += job.dynamicBatchingTicks;
    total.setPassCalls += job.setPassCalls;
    total.shadowCasters += job.shadowCasters;
}
} // namespace

GfxDeviceClient::GfxDeviceClient(GfxDeviceClient& parent)
    : GfxDeviceDirectPath(parent.m_MemoryLabel), m_Threaded(true), m_Serialize(true), m_JobParent(&parent)
{
    for (DisplayListContext& context : m_Contexts)
    {
        for (auto& list : context.patches.lists)
            list = dynamic_array<GpuProgramParameters::DeferredPatch>(kMemDynamicArray);
        context.stream =
            VORUN_NEW(ThreadedStreamBuffer, kMemGfxThread)(ThreadedStreamBuffer::kModeGrowable, 0, kMemGfxThread);
    }
    m_CurrentStream = m_Contexts[0].stream;
    m_Worker = parent.m_Worker;
    m_RealDevice = parent.m_RealDevice;
    SetRenderer(parent.GetRenderer());
    m_ObjectKey = parent.m_ObjectKey;
    m_VertexDeclCache = parent.m_VertexDeclCache;
}

void GfxDeviceClient::ReleaseJobClient()
{
    // Borrowed from the parent, which deletes them.
    m_Worker = nullptr;
    m_RealDevice = nullptr;
    m_VertexDeclCache = nullptr;
    m_BackBufferColor = nullptr;
    m_BackBufferDepth = nullptr;
    m_DefaultVertexBuffers[0] = m_DefaultVertexBuffers[1] = nullptr;
    m_QuadIndexBuffer16 = m_QuadIndexBuffer32 = nullptr;
    // What the jobs made themselves is released into the job's stream, which nothing replays any
    // more: only the client-side records go.
    ReleaseDeviceBuffers();
    ReleaseCachedDynamicVBO();
    for (DisplayListContext& context : m_Contexts)
        VORUN_DELETE(context.stream, kMemGfxThread);
}

GfxDeviceClient& GfxDeviceClient::JobClient(int32_t index)
{
    while (static_cast<int32_t>(m_JobClients.size()) <= index)
        m_JobClients.push_back(VORUN_NEW(GfxDeviceClient, kMemGfxDevice)(*this));
    return *m_JobClients[static_cast<size_t>(index)];
}

void GfxDeviceClient::CopyMirroredStateFrom(const GfxDeviceClient& other)
{
    GfxTransformState transform;
    other.SaveTransformState(transform);
    GfxDevice::RestoreTransformState(transform);
    ISinglePassStereoImpl* const stereoImpl = m_Stereo.impl;
    GfxDevice* const stereoDevice = m_Stereo.device;
    m_Stereo = other.m_Stereo;
    m_Stereo.impl = stereoImpl;
    m_Stereo.device = stereoDevice;
    m_StencilReference = other.m_StencilReference;
    m_MatrixChangedBits = other.m_MatrixChangedBits;
    m_MaxFramesInFlight = other.m_MaxFramesInFlight;
    m_Viewport = other.m_Viewport;
    m_ScissorRect = other.m_ScissorRect;
    m_ScissorState = other.m_ScissorState;
    std::memcpy(m_ActiveColorSurfaces, other.m_ActiveColorSurfaces, sizeof(m_ActiveColorSurfaces));
    m_ActiveDepthSurface = other.m_ActiveDepthSurface;
    m_ActiveColorCount = other.m_ActiveColorCount;
    m_Wireframe = other.m_Wireframe;
    m_SRGBWrite = other.m_SRGBWrite;
    m_RandomWriteTargetSet = other.m_RandomWriteTargetSet;
    const DisplayListContext& from = other.CurrentContext();
    DisplayListContext& to = CurrentContext();
    std::memcpy(to.m_StageActive, from.m_StageActive, sizeof(to.m_StageActive));
    to.m_ShadersSet = from.m_ShadersSet;
    to.m_StencilRef = from.m_StencilRef;
}

void GfxDeviceClient::BeginJob(const GfxDeviceClient& parent)
{
    CopyMirroredStateFrom(parent);
    m_BackBufferColor = parent.m_BackBufferColor;
    m_BackBufferDepth = parent.m_BackBufferDepth;
    std::memcpy(m_DefaultVertexBuffers, parent.m_DefaultVertexBuffers, sizeof(m_DefaultVertexBuffers));
    std::memcpy(m_DefaultVertexBufferCounts, parent.m_DefaultVertexBufferCounts, sizeof(m_DefaultVertexBufferCounts));
    m_QuadIndexBuffer16 = parent.m_QuadIndexBuffer16;
    m_QuadIndexBuffer32 = parent.m_QuadIndexBuffer32;
    m_QuadIndexBuffer32Quads = parent.m_QuadIndexBuffer32Quads;
    m_Stats.renderTextureGrabs = 0;
    m_Stats.draw = GfxFrameDrawStats{};
    m_Stats.draw.timingActive = parent.m_Stats.draw.timingActive;
    GetCachedDynamicVBO().NewFrame(m_JobParent->GetCachedDynamicVBO().GetFrameIndex());
    m_CurrentStream->ResetWrite();
}

ThreadedDisplayList* GfxDeviceClient::EndJob()
{
    WriteCommand(kGfxCmd_EndDisplayList);
    ThreadedStreamBuffer& stream = *m_CurrentStream;
    auto* list = VORUN_NEW(ThreadedDisplayList, kMemGfxDevice)(kMemGfxDevice, stream.GetReadBlock(),
                                                               stream.GetCurrentSize(), CurrentContext());
    stream.ResetWrite();
    return list;
}

void GfxDeviceClient::ServeRenderJobs(const std::atomic<int32_t>& pending)
{
    AtomicQueue& creations = m_Worker->GetGpuProgramCreationQueue();
    // This thread runs none of the jobs itself: one that waited for a lock a job held while that
    // job waited for its program would never let this thread make it.
    while (pending.load(std::memory_order_acquire) != 0)
    {
        GfxDeviceWorker::CreateGpuProgramOnRenderThread(creations, *m_RealDevice);
        m_RenderJobsWake.WaitForSignal();
    }
}

void GfxDeviceClient::AddJobStats(const GfxFrameStats& job) { AddCounts(m_Stats, job); }

void GfxDeviceClient::ExecuteAsync(int32_t count, GfxDeviceAsyncCommandFunction function,
                                   GfxDeviceAsyncCommandArg** args, const void* userData, JobFence& fence)
{
    // Recorded display lists, jobs inside jobs and jobs while the main thread owns the threaded
    // device run here, as one stream. Not threaded, the jobs' commands play on this thread.
    if ((m_Threaded && !m_Serialize) || m_JobParent != nullptr || m_RecordingDepth != 0 || count <= 1)
        return GfxDevice::ExecuteAsync(count, function, args, userData, fence);
    if (!fence.IsEmpty())
        CompleteFence(fence);
    // Made here so the jobs' buffers number their chunks from it.
    GetCachedDynamicVBO();
    dynamic_array<GfxDeviceClient*> clients(kMemTempAlloc);
    clients.resize_uninitialized(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        clients[static_cast<size_t>(i)] = &JobClient(i);
        clients[static_cast<size_t>(i)]->BeginJob(*this);
    }
    RenderJobRun run{clients.data(), function, args, userData, {count}, m_Threaded ? nullptr : &m_RenderJobsWake};
    JobFence jobs;
    ScheduleParallelJob(jobs, &RunRenderJob, &run, static_cast<uint32_t>(count), nullptr, 0);
    // Without workers the wait below runs the jobs here, where they make their programs directly.
    if (!m_Threaded && GetJobWorkerCount() > 0)
        ServeRenderJobs(run.pending);
    CompleteFence(jobs);
    for (GfxDeviceClient* client : clients)
    {
        ThreadedDisplayList* list = client->EndJob();
        CallDisplayList(*list, nullptr);
        list->Release();
        AddJobStats(client->m_Stats);
    }
    CopyMirroredStateFrom(*clients[clients.size() - 1]);
    // A shared quad index buffer a job made first becomes the parent's.
    for (GfxDeviceClient* client : clients)
    {
        if (m_QuadIndexBuffer16 == nullptr)
            m_QuadIndexBuffer16 = client->m_QuadIndexBuffer16;
    }
}
