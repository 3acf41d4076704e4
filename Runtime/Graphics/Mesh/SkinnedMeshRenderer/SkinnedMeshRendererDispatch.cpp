// The per-frame skinning of skinned mesh renderers: the buffers that receive the deformed
// vertices, the choice of GPU or CPU skinning, and the submission of the records to the device,
// CPU skinning as geometry jobs into the mapped buffers.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawBuffers.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRendererManager.h"
#include "Runtime/Graphics/Mesh/Skinning/SkinnedMeshDeformation.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Misc/PlayerLoop/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Misc/PlayerSettings/PlayerSettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <cstring>

namespace
{
bool IsGLFamily(GfxDeviceRenderer renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
           renderer == kGfxRendererOpenGLCore;
}

// Compares bufferID too, so a structured buffer matches only if the caller has carried over the
// existing ID.
bool SameDesc(const GfxBufferDesc& a, const GfxBufferDesc& b)
{
    return a.size == b.size && a.target == b.target && a.usageMode == b.usageMode && a.dynamicUsage == b.dynamicUsage &&
           a.stride == b.stride && a.bufferID == b.bufferID;
}

void UpdateAllSkinnedMeshes()
{
    SkinnedMeshRendererManager* manager = GetSkinnedMeshRendererManagerPtr();
    // The order matters: the device is fetched only after IsGfxDevice has confirmed that there is
    // one.
    if (manager == nullptr || !IsRenderingEnabledThisFrame() || !IsGfxDevice() || !GetGfxDevice().IsValidState())
        return;
    manager->UpdateSkinnedMeshes();
}

// Tasks on the stack while they need under the limit, else in temporary memory.
class SkinTaskArray
{
  public:
    // Subtracting 1 keeps the array strictly below the limit: with a limit of 1000 bytes and tasks
    // of 100, this gives 9 and not 10.
    static constexpr size_t kStackTasks = (SkinnedMeshRenderer::kStackTaskBytes - 1) / sizeof(GeometryJobTask);
    explicit SkinTaskArray(size_t count) : m_Tasks(m_Stack)
    {
        // Heap tasks are not constructed or cleared; SubmitSkin fills in the fields of each task
        // it counts.
        if (count > kStackTasks)
            m_Tasks = static_cast<GeometryJobTask*>(VORUN_MALLOC(kMemTempAlloc, sizeof(GeometryJobTask) * count));
    }
    ~SkinTaskArray()
    {
        if (m_Tasks != m_Stack)
            VORUN_FREE(kMemTempAlloc, m_Tasks);
    }
    // A copy would point into the other object's stack array or free the same heap block twice.
    SkinTaskArray(const SkinTaskArray&) = delete;
    SkinTaskArray& operator=(const SkinTaskArray&) = delete;
    GeometryJobTask* Get() { return m_Tasks; }
    bool OnStack() const { return m_Tasks == m_Stack; }

  private:
    GeometryJobTask m_Stack[kStackTasks];
    GeometryJobTask* m_Tasks;
};
static_assert(sizeof(GeometryJobTask) * SkinTaskArray::kStackTasks < SkinnedMeshRenderer::kStackTaskBytes);
} // namespace

void InstallUpdateAllSkinnedMeshesSystem(bool install)
{
    GetPlayerLoopCallbacks().updateFunctions[kPostLateUpdateUpdateAllSkinnedMeshes] =
        install ? &UpdateAllSkinnedMeshes : nullptr;
}

bool SkinnedMeshRenderer::SkinTasksFitOnStack(size_t count) { return count <= SkinTaskArray::kStackTasks; }

// Needs a pose buffer or compute skinning data on the renderer, then both the player setting and
// the device capability. Missing settings count as no.
bool SkinnedMeshRenderer::CanSkinOnGPU() const
{
    if (gpuSkinPoseBuffer == nullptr && computeSkinData == nullptr)
        return false;
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->gpuSkinning && GetGraphicsCaps().hasGPUSkinning;
}

// Works out the description the buffer should have and recreates the buffer only if it is absent
// or the description differs. Without a mesh or a device it changes nothing.
void SkinnedMeshRenderer::EnsureSkinnedVertexBuffer(bool skinOnGPU)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (cachedMesh == nullptr || device == nullptr)
        return;
    const bool compute = DeviceSkinsWithCompute();
    GfxBufferDesc desc;
    std::memset(&desc, 0, sizeof(desc));
    const VertexStream& stream = cachedMesh->GetVertexData().GetStream(0);
    // Widened before multiplying so the product is computed in 64 bits: 1000 vertices of 40 bytes
    // give 40000.
    desc.size = uint64_t(cachedMesh->GetVertexCount()) * stream.stride;
    desc.stride = static_cast<int32_t>(stream.stride);
    if (skinOnGPU && !compute)
        desc.usageMode = 3;
    else
        desc.usageMode =
            IsGLFamily(device->GetRenderer()) && GetGraphicsCaps().hasStreamingSkinnedVertexBuffers ? 2 : 1;
    if (skinOnGPU && compute)
    {
        desc.target = kGfxBufferTargetVertex | kGfxBufferTargetStructured;
        desc.usageMode = 0;
        // Borrows the existing buffer's ID for the comparison below. With 0 here the descriptions
        // would differ on each call and the buffer would be recreated every time.
        desc.bufferID = skinnedVertexBuffer != nullptr ? m_SkinnedVertexBufferDesc.bufferID : 0;
    }
    else
    {
        desc.target = kGfxBufferTargetVertex;
    }
    const bool sameDesc = SameDesc(desc, m_SkinnedVertexBufferDesc);
    if (skinnedVertexBuffer != nullptr && sameDesc)
        return;
    // The buffer a pending write was given stays with the device's task until it ends.
    EndPendingGeometryJob();
    if (skinnedVertexBuffer != nullptr)
        device->DeleteBuffer(skinnedVertexBuffer);
    skinnedVertexBuffer = nullptr;
    // Last frame's vertices in another layout cannot stand for this frame's.
    if (!sameDesc && previousSkinnedVertexBuffer != nullptr)
    {
        device->DeleteBuffer(previousSkinnedVertexBuffer);
        previousSkinnedVertexBuffer = nullptr;
    }
    // A new ID is made only now that the comparison has failed; creating it earlier would make a
    // match impossible.
    if ((desc.target & kGfxBufferTargetStructured) != 0)
        desc.bufferID = GetRealGfxDevice().CreateBufferID();
    // Kept for the next comparison, and SubmitSkin takes the task's vertex size from it.
    m_SkinnedVertexBufferDesc = desc;
    skinnedVertexBuffer = device->CreateBuffer(desc, nullptr, 0);
}

// Returns null when there is nothing to skin. Otherwise the caller holds a reference to the record
// and gives it up by passing it to SubmitSkin.
SkinMeshInfo* SkinnedMeshRenderer::PrepareSkinForDraw(bool allowGPU, JobBatchDispatcher* dispatcher)
{
    SkinMeshInfo* info = PrepareSkin(allowGPU, dispatcher);
    if (info != nullptr && info->skinOnGPU)
        info->gpuSkinBuffer = cachedMesh->GetSkinBuffer(info->bonesPerVertex);
    return info;
}

// Slot 0 means that no job is pending. The job is ended before its handle is freed, so the handle
// cannot be given out again while the write is still under way.
void SkinnedMeshRenderer::EndPendingGeometryJob()
{
    if (geometryJobSlot == 0)
        return;
    if (GfxDevice* device = GetUncheckedGfxDevice())
    {
        device->EndGeometryJob(geometryJobSlot);
        device->GetGeometryJobHandles().Free(geometryJobSlot);
    }
    geometryJobSlot = 0;
}

// Uses up the caller's reference on every path: a CPU record goes to the geometry job through its
// task, while a GPU record or one without a target buffer is released here. Adds at most one task,
// so the array needs room for one per renderer.
void SkinnedMeshRenderer::SubmitSkin(SkinMeshInfo* info, bool lastGPUSkin, GfxDevice& device, GeometryJobTask* tasks,
                                     int32_t& taskCount)
{
    // The renderer remembers a single slot, so the earlier job has to end before a new slot
    // replaces it.
    EndPendingGeometryJob();
    if (!info->skinOnGPU)
    {
        if (skinnedVertexBuffer == nullptr)
        {
            ReleaseSkinMeshInfo(info);
            return;
        }
        // Taken after the buffer check, so the early return has no mesh data to give back. The job
        // deforms from this shared data.
        info->sharedMeshData = cachedMesh->AcquireSharedMeshData();
        geometryJobSlot = device.GetGeometryJobHandles().Allocate();
        GeometryJobTask& task = tasks[taskCount++];
        task.slotId = geometryJobSlot;
        // Points into the record, which must therefore outlive the job.
        task.output = &info->geometryOutput;
        task.vertexBuffer = skinnedVertexBuffer;
        task.vertexOffset = 0;
        task.vertexSize = static_cast<int32_t>(m_SkinnedVertexBufferDesc.size);
        task.indexBuffer = nullptr;
        task.indexOffset = 0;
        task.indexSize = 0;
        return;
    }
    // The device releases its reference after use.
    info->AddRef();
    MeshDrawBuffers buffers;
    cachedMesh->GetMeshBuffers(buffers, cachedMesh->GetAvailableChannels(), nullptr, false);
    const VertexStreamSource source{buffers.streams[0].buffer, buffers.streams[0].stride, 0};
    const auto channels = static_cast<int32_t>(cachedMesh->GetAvailableChannels());
    if (computeSkinData == nullptr)
    {
        // The pose has to be uploaded before the skinning call below that reads it.
        device.UpdateSkinPoseBuffer(gpuSkinPoseBuffer, info);
        device.SkinOnGPU(source, info->gpuSkinBuffer, gpuSkinPoseBuffer, skinnedVertexBuffer, info->vertexCount,
                         info->bonesPerVertex, channels, lastGPUSkin);
    }
    else
    {
        ComputeSkinData& compute = *computeSkinData;
        // The bone buffer fits one exact bone count, so going from 40 to 42 bones, or back,
        // replaces it. With the count unchanged, only its contents are updated below.
        if (compute.boneBuffer == nullptr || compute.boneCount != static_cast<uint32_t>(info->boneCount))
        {
            if (compute.boneBuffer != nullptr)
                device.DeleteBuffer(compute.boneBuffer);
            GfxBufferDesc desc;
            std::memset(&desc, 0, sizeof(desc));
            desc.size = uint64_t(info->boneCount) * sizeof(Matrix4x4f);
            desc.target = kGfxBufferTargetStructured;
            desc.stride = sizeof(Matrix4x4f);
            desc.bufferID = GetRealGfxDevice().CreateBufferID();
            compute.boneBuffer = device.CreateBuffer(desc, nullptr, 0);
            compute.boneCount = static_cast<uint32_t>(info->boneCount);
        }
        device.UpdateSkinBonesBuffer(compute.boneBuffer, info);
        device.SkinOnGPUCompute(source.buffer, info->gpuSkinBuffer, compute.boneBuffer, skinnedVertexBuffer,
                                info->vertexCount, info->bonesPerVertex, static_cast<uint32_t>(channels));
    }
    // Gives up the caller's reference; the one added above remains for the device.
    ReleaseSkinMeshInfo(info);
}

// Skins this renderer at once, outside the batch. With no dispatcher to collect for and no later
// GPU skin to follow, it passes null and marks itself as the last one. False means there was
// nothing to skin.
bool SkinnedMeshRenderer::SkinNow()
{
    SkinMeshInfo* info = PrepareSkinForDraw(true, nullptr);
    if (info == nullptr)
        return false;
    GfxDevice& device = GetGfxDevice();
    // One task on the stack is enough for one renderer. This relies on ScheduleGeometryJobs being
    // finished with the task array when it returns.
    GeometryJobTask task;
    int32_t count = 0;
    SubmitSkin(info, true, device, &task, count);
    if (count != 0)
        device.ScheduleGeometryJobs(&DeformSkinnedMeshJob, &task, count);
    return true;
}

// Goes through the renderers twice: first to prepare all records and queue their bone matrix jobs,
// then to submit them. The first pass also finds the last GPU record, which SubmitSkin has to be
// told about.
void SkinnedMeshRenderer::UpdateSkinnedMeshes(SkinnedMeshRenderer* const* renderers, size_t count)
{
    // Never kicks by itself, so the queued jobs start together at KickJobs.
    JobBatchDispatcher dispatcher(0, JobBatchDispatcher::kNeverKick);
    dynamic_array<SkinnedMeshRenderer*> kept(kMemTempAlloc);
    dynamic_array<SkinMeshInfo*> infos(kMemTempAlloc);
    kept.reserve(count);
    infos.reserve(count);
    SkinMeshInfo* lastGPU = nullptr;
    for (size_t i = 0; i < count; ++i)
    {
        SkinMeshInfo* info = renderers[i]->PrepareSkinForDraw(true, &dispatcher);
        if (info == nullptr)
            continue;
        info->releaseWhenDone = true;
        if (info->skinOnGPU)
            lastGPU = info;
        // kept and infos grow in step, so the same index names a renderer and its record even when
        // others were skipped.
        kept.push_back(renderers[i]);
        infos.push_back(info);
    }
    // Has to come before the submissions, which hand over records whose matrices these jobs still
    // have to write.
    dispatcher.KickJobs();
    if (kept.empty())
        return;
    GfxDevice& device = GetGfxDevice();
    // Sized for the case that all kept renderers skin on the CPU. GPU ones add no task, so
    // taskCount can end lower, down to 0.
    SkinTaskArray tasks(kept.size());
    int32_t taskCount = 0;
    for (size_t i = 0; i < kept.size(); ++i)
        kept[i]->SubmitSkin(infos[i], infos[i] == lastGPU, device, tasks.Get(), taskCount);
    if (taskCount != 0)
        device.ScheduleGeometryJobs(&DeformSkinnedMeshJob, tasks.Get(), taskCount);
}
