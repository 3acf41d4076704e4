// The client's draws, dynamic vertex buffer, dynamic batching, geometry jobs and GPU skinning.
// These test m_Threaded: a client with a render thread writes them into the stream also while
// the main thread owns the real device.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/GfxDevice/threaded/GfxCommandRecords.h"
#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClientCommandWriter.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"

using namespace GfxCommandStream;
using namespace GfxCommandRecords;

namespace
{
// The low 24 bits of a slot id are the slot index the device gets; 0x02000005 gives 5. The set of
// live jobs compares the whole id, so two ids with the same index stay apart.
constexpr uint32_t kSlotIndexMask = 0xFFFFFFu;

// Null stays null. Used only where there is no render thread; the threaded paths send the proxy
// and leave the look-up to the worker.
GfxBuffer* RealDrawBuffer(GfxBuffer* buffer)
{
    return buffer != nullptr ? static_cast<ThreadedBuffer*>(buffer)->realBuffer : nullptr;
}
// Undoes the cast made by CreateGPUSkinPoseBuffer. A pose buffer that came straight from the real
// device would be misread here.
ThreadedGPUSkinPoseBuffer* PoseProxy(GPUSkinPoseBuffer* poseBuffer)
{
    return reinterpret_cast<ThreadedGPUSkinPoseBuffer*>(poseBuffer);
}
} // namespace

VertexDeclaration* GfxDeviceClient::RealDeclaration(VertexDeclaration* declaration)
{
    return ResolveVertexDeclaration(*m_RealDevice, declaration);
}

// With a render thread the draw is written into the stream, as one frame when its arrays are small
// enough and piece by piece otherwise. Without one the proxies are resolved on the spot and the
// real device draws at once.
void GfxDeviceClient::DrawBuffers(GfxBuffer* indexBuffer, uint32_t indexStride, const GfxVertexStream* streams,
                                  int32_t streamCount, const GfxDrawRange* ranges, int32_t rangeCount,
                                  VertexDeclaration* declaration)
{
    // A negative count becomes 0 before the cast; -1 would otherwise turn into 4294967295
    // elements.
    const uint32_t streamsSent = streamCount > 0 ? static_cast<uint32_t>(streamCount) : 0;
    const uint32_t rangesSent = rangeCount > 0 ? static_cast<uint32_t>(rangeCount) : 0;
    if (m_Threaded)
    {
        const DrawBuffersArgs args{static_cast<ThreadedBuffer*>(indexBuffer), indexStride, streamsSent, rangesSent,
                                   declaration};
        if (streamsSent <= kMaxVertexStreams && rangesSent <= kFramedArrayLimit)
        {
            FrameWriter frame(nullptr);
            // An upper limit for everything put into the frame below, so it has to grow with a new
            // field. Two streams and one range add 2 * sizeof(GfxVertexStream) +
            // sizeof(GfxDrawRange) to the fixed part.
            const uint32_t bound = kFrameBound<DrawBuffersArgs> + 4 + streamsSent * uint32_t(sizeof(GfxVertexStream)) +
                                   rangesSent * uint32_t(sizeof(GfxDrawRange));
            if (BeginCommandFrame(kGfxCmd_DrawBuffers, bound, frame))
            {
                frame.Put(args);
                frame.PutArray(streams, streamsSent, true);
                frame.PutArray(ranges, rangesSent);
                EndCommandFrame(frame);
            }
        }
        else
        {
            ThreadedStreamBuffer& stream = Stream();
            WriteCommand(kGfxCmd_DrawBuffers);
            // Same order as in the frame: the arguments carry both counts, so a reader knows the
            // array lengths before it gets to them.
            Write(stream, args);
            WriteArray(stream, streams, streamsSent, true);
            WriteArray(stream, ranges, rangesSent);
        }
        SubmitCommands();
        return;
    }
    GfxVertexStream real[kMaxVertexStreams] = {};
    // `real` has kMaxVertexStreams places, so streams beyond that are dropped on this path. The
    // threaded path sends all of them.
    const int32_t count = streamsSent > kMaxVertexStreams ? kMaxVertexStreams : static_cast<int32_t>(streamsSent);
    ResolveVertexStreams(streams, static_cast<uint32_t>(count), real);
    m_RealDevice->DrawBuffers(RealDrawBuffer(indexBuffer), indexStride, real, count, ranges, rangeCount,
                              RealDeclaration(declaration));
}

// Like DrawBuffers, but the draw counts come from argumentBuffer at argumentOffset, so no ranges
// are sent, and the threaded command always goes through the stream piece by piece.
void GfxDeviceClient::DrawBuffersIndirect(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int32_t streamCount,
                                          int32_t topology, VertexDeclaration* declaration, GfxBuffer* argumentBuffer,
                                          uint32_t argumentOffset)
{
    const uint32_t streamsSent = streamCount > 0 ? static_cast<uint32_t>(streamCount) : 0;
    if (m_Threaded)
    {
        ThreadedStreamBuffer& stream = Stream();
        WriteCommand(kGfxCmd_DrawBuffersIndirect);
        Write(stream, DrawIndirectArgs{static_cast<ThreadedBuffer*>(indexBuffer), streamsSent, declaration,
                                       static_cast<uint32_t>(topology), argumentOffset,
                                       static_cast<ThreadedBuffer*>(argumentBuffer)});
        WriteArray(stream, streams, streamsSent, true);
        SubmitCommands();
        return;
    }
    GfxVertexStream real[kMaxVertexStreams] = {};
    const int32_t count = streamsSent > kMaxVertexStreams ? kMaxVertexStreams : static_cast<int32_t>(streamsSent);
    ResolveVertexStreams(streams, static_cast<uint32_t>(count), real);
    m_RealDevice->DrawBuffersIndirect(RealDrawBuffer(indexBuffer), real, count, topology, RealDeclaration(declaration),
                                      RealDrawBuffer(argumentBuffer), argumentOffset);
}

// Creates the buffer on the first call. The client of a render job links its buffer to that of
// m_JobParent, whose cached buffer must be a ThreadedDynamicVBO for the cast to hold.
DynamicVBO& GfxDeviceClient::GetDynamicVBO()
{
    // One buffer per client: the base's cache owns it, so every caller shares it.
    if (m_CachedDynamicVBO == nullptr)
        m_CachedDynamicVBO = new ThreadedDynamicVBO(
            *this,
            m_JobParent != nullptr ? &static_cast<ThreadedDynamicVBO&>(m_JobParent->GetCachedDynamicVBO()) : nullptr);
    return *m_CachedDynamicVBO;
}

void GfxDeviceClient::BeginDynamicVBOFrame(uint32_t frameIndex)
{
    // The main thread's handles carry the new frame too; render jobs number their chunks from it.
    GetCachedDynamicVBO().NewFrame(frameIndex);
    // Without a render thread the worker object is called directly. Otherwise the frame number
    // takes its turn in the stream, behind the commands of the frame before.
    if (!m_Threaded)
        return m_Worker->BeginDynamicVBOFrame(frameIndex);
    WriteCommandValues(kGfxCmd_BeginDynamicVBOFrame, static_cast<int32_t>(frameIndex));
    SubmitCommands();
}

// Remembers the ids that EndGeometryJob may end. Called before the tasks are scheduled, so an id
// is known by the time its job can run.
template <typename Task> void GfxDeviceClient::NoteLiveGeometryJobs(const Task* tasks, uint64_t count)
{
    Mutex::AutoLock lock(m_GeometryJobMutex);
    for (uint64_t i = 0; i < count; ++i)
        m_LiveGeometryJobIds.insert(tasks[i].slotId);
}

void GfxDeviceClient::ScheduleGeometryJobs(GeometryJobFunction jobFunction, const GeometryJobTask* tasks,
                                           int32_t taskCount)
{
    const uint64_t count = taskCount > 0 ? static_cast<uint64_t>(taskCount) : 0;
    NoteLiveGeometryJobs(tasks, count);
    if (!m_Threaded)
    {
        // ResolveGeometryJobBuffers swaps the buffers in place, and the caller's tasks are const,
        // so it works on a copy.
        dynamic_array<GeometryJobTask> real(kMemTempAlloc);
        real.assign(tasks, tasks + count);
        ResolveGeometryJobBuffers(real.data(), real.size());
        // The qualified name skips virtual dispatch and runs the base class version on the real
        // device.
        return m_RealDevice->GfxDevice::ScheduleGeometryJobs(jobFunction, real.data(), static_cast<int32_t>(count));
    }
    ThreadedStreamBuffer& stream = Stream();
    WriteCommand(kGfxCmd_ScheduleGeometryJobs);
    Write(stream, jobFunction);
    // The count goes ahead of the array because the reader needs it to know how many tasks follow.
    Write<int32_t>(stream, static_cast<int32_t>(count));
    WriteArray(stream, tasks, count, true);
    SubmitCommands();
}

// Differs from ScheduleGeometryJobs in the task type and in afterSchedule, which is written right
// behind the job function; the order of the writes is the record's layout.
void GfxDeviceClient::ScheduleGeometryJobsToMemory(GeometryJobFunction jobFunction,
                                                   GeometryJobAfterSchedule afterSchedule,
                                                   const GeometryJobMemoryTask* tasks, int32_t taskCount)
{
    const uint64_t count = taskCount > 0 ? static_cast<uint64_t>(taskCount) : 0;
    NoteLiveGeometryJobs(tasks, count);
    if (!m_Threaded)
    {
        dynamic_array<GeometryJobMemoryTask> real(kMemTempAlloc);
        real.assign(tasks, tasks + count);
        ResolveGeometryJobBuffers(real.data(), real.size());
        return m_RealDevice->GfxDevice::ScheduleGeometryJobsToMemory(jobFunction, afterSchedule, real.data(),
                                                                     static_cast<int32_t>(count));
    }
    ThreadedStreamBuffer& stream = Stream();
    WriteCommand(kGfxCmd_ScheduleGeometryJobsToMemory);
    Write(stream, jobFunction);
    Write(stream, afterSchedule);
    Write<int32_t>(stream, static_cast<int32_t>(count));
    WriteArray(stream, tasks, count, true);
    SubmitCommands();
}

// Takes no slot ids, so nothing is noted as live and EndGeometryJob has no part in it. jobData is
// sent as a bare pointer: what it points to must last until the jobs have used it.
void GfxDeviceClient::ScheduleDynamicVBOGeometryJobs(DynamicVBOGeometryJobFunction jobFunction,
                                                     GeometryJobFunction completion,
                                                     GeometryJobAfterSchedule afterSchedule, void* jobData,
                                                     int32_t taskCount, int32_t topology,
                                                     DynamicVBOChunkHandle* outChunk)
{
    if (!m_Threaded)
        return m_RealDevice->GfxDevice::ScheduleDynamicVBOGeometryJobs(jobFunction, completion, afterSchedule, jobData,
                                                                       taskCount, topology, outChunk);
    // The caller may use the handle at once; the worker fills that chunk later.
    const DynamicVBOChunkHandle chunk = static_cast<ThreadedDynamicVBO&>(GetCachedDynamicVBO()).TakeChunkHandle();
    // Optional for the caller; the chunk is reserved and sent even if nobody wants the handle.
    if (outChunk != nullptr)
        *outChunk = chunk;
    ThreadedStreamBuffer& stream = Stream();
    WriteCommand(kGfxCmd_ScheduleDynamicVBOGeometryJobs);
    Write(stream, jobFunction);
    Write(stream, completion);
    Write(stream, afterSchedule);
    Write<int32_t>(stream, taskCount);
    Write(stream, jobData);
    Write<int32_t>(stream, topology);
    Write(stream, chunk);
    SubmitCommands();
}

void GfxDeviceClient::EndGeometryJob(uint32_t slotId)
{
    // An id already ended (or never scheduled) ends nothing.
    {
        // Test and removal happen under one lock, so of two calls with the same id only one goes
        // on. The lock is released before anything is sent.
        Mutex::AutoLock lock(m_GeometryJobMutex);
        if (m_LiveGeometryJobIds.erase(slotId) == 0)
            return;
    }
    if (!m_Threaded)
        return m_RealDevice->GfxDevice::EndGeometryJob(slotId & kSlotIndexMask);
    WriteCommandValues(kGfxCmd_EndGeometryJob, static_cast<int32_t>(slotId & kSlotIndexMask));
}

void GfxDeviceClient::EndAllGeometryJobs()
{
    {
        Mutex::AutoLock lock(m_GeometryJobMutex);
        // Forgetting the ids first turns a later EndGeometryJob for one of them into a no-op.
        m_LiveGeometryJobIds.clear();
    }
    if (!m_Threaded)
        return m_RealDevice->GfxDevice::EndAllGeometryJobs();
    WriteCommand(kGfxCmd_EndAllGeometryJobs);
    SubmitCommands();
}

// Opens a batch that DynamicBatchMesh fills and EndDynamicBatching closes. The threaded record
// keeps the client's declaration, while the direct call needs the resolved one.
void GfxDeviceClient::BeginDynamicBatching(uint32_t channels, uint32_t secondArgument, uint32_t stride,
                                           VertexDeclaration* declaration, size_t maxVertices, size_t maxIndices,
                                           int32_t topology)
{
    if (!m_Threaded)
        return m_RealDevice->BeginDynamicBatching(channels, secondArgument, stride, RealDeclaration(declaration),
                                                  maxVertices, maxIndices, topology);
    WriteCommandValues(kGfxCmd_BeginDynamicBatching,
                       DynamicBatchingArgs{channels, secondArgument, stride, declaration, maxVertices, maxIndices,
                                           static_cast<uint32_t>(topology)});
}

// The matrix travels by value, but only the addresses of vertexData and indices go into the
// record. With a render thread both arrays must stay unchanged until it has played the command.
void GfxDeviceClient::DynamicBatchMesh(const Matrix4x4f& matrix, const uint8_t* vertexData, uint32_t firstVertex,
                                       uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                                       uint32_t channels, uint32_t stride)
{
    if (!m_Threaded)
        return m_RealDevice->DynamicBatchMesh(matrix, vertexData, firstVertex, vertexCount, indices, indexCount,
                                              channels, stride);
    WriteCommandValues(kGfxCmd_DynamicBatchMesh, DynamicBatchMeshArgs{matrix, vertexData, firstVertex, vertexCount,
                                                                      indices, indexCount, channels, 0, stride, 0});
    SubmitCommands();
}

void GfxDeviceClient::EndDynamicBatching(int32_t transformType)
{
    if (!m_Threaded)
        return m_RealDevice->EndDynamicBatching(transformType);
    WriteCommandValues(kGfxCmd_EndDynamicBatching, static_cast<int32_t>(transformType));
    SubmitCommands();
}

void GfxDeviceClient::IncrementSetPassCalls()
{
    if (!m_Threaded)
        return m_RealDevice->IncrementSetPassCalls();
    WriteCommand(kGfxCmd_IncrementSetPassCalls);
}

// With a render thread the release is queued behind the commands already written, so those can
// still use the data. The same holds for the two releases that follow.
void GfxDeviceClient::ReleaseSharedMeshData(SharedMeshData* data)
{
    if (!m_Threaded)
        return m_RealDevice->ReleaseSharedMeshData(data);
    WriteCommandValues(kGfxCmd_ReleaseSharedMeshData, data);
}

void GfxDeviceClient::ReleaseSharedTextureData(SharedTextureData* data)
{
    if (!m_Threaded)
        return m_RealDevice->ReleaseSharedTextureData(data);
    WriteCommandValues(kGfxCmd_ReleaseSharedTextureData, data);
}

void GfxDeviceClient::ReleaseAsyncCommandArg(GfxDeviceAsyncCommandArg* arg)
{
    if (!m_Threaded)
        return m_RealDevice->ReleaseAsyncCommandArg(arg);
    WriteCommandValues(kGfxCmd_ReleaseAsyncCommandArg, arg);
}

// The returned handle is the proxy in disguise and can be passed on at once. With a render thread
// realPoseBuffer may not be set yet on return, so later calls send the proxy through the stream
// instead of reading that field.
GPUSkinPoseBuffer* GfxDeviceClient::CreateGPUSkinPoseBuffer()
{
    auto* proxy = VORUN_NEW(ThreadedGPUSkinPoseBuffer, kMemGfxThread)();
    if (!m_Threaded)
        proxy->realPoseBuffer = m_RealDevice->CreateGPUSkinPoseBuffer();
    else
    {
        WriteCommandValues(kGfxCmd_CreateGPUSkinPoseBuffer, proxy);
        SubmitCommands();
    }
    return reinterpret_cast<GPUSkinPoseBuffer*>(proxy);
}

// With a render thread the proxy is not deleted here, because commands already queued may still
// use it; it goes along with the delete command instead. Without one the real buffer goes first,
// as its pointer is lost with the proxy. Null is ignored.
void GfxDeviceClient::DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer)
{
    ThreadedGPUSkinPoseBuffer* proxy = PoseProxy(poseBuffer);
    if (proxy == nullptr)
        return;
    if (m_Threaded)
    {
        WriteCommandValues(kGfxCmd_DeleteGPUSkinPoseBuffer, proxy);
        SubmitCommands();
        return;
    }
    if (proxy->realPoseBuffer != nullptr)
        m_RealDevice->DeleteGPUSkinPoseBuffer(proxy->realPoseBuffer);
    VORUN_DELETE(proxy, kMemGfxThread);
}

void GfxDeviceClient::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, SkinMeshInfo* skin)
{
    ThreadedGPUSkinPoseBuffer* proxy = PoseProxy(poseBuffer);
    // Kept on the proxy right away, on the calling thread; a null skin leaves the old count.
    if (proxy != nullptr && skin != nullptr)
        proxy->boneCount = static_cast<int32_t>(skin->boneCount);
    if (!m_Threaded)
        return m_RealDevice->UpdateSkinPoseBuffer(proxy != nullptr ? proxy->realPoseBuffer : nullptr, skin);
    // `skin` is sent as a pointer, so it has to live until the render thread has used it.
    WriteCommandValues(kGfxCmd_UpdateSkinPoseBuffer, proxy, skin);
    SubmitCommands();
}

void GfxDeviceClient::SkinOnGPU(const VertexStreamSource& source, GfxBuffer* skinBuffer, GPUSkinPoseBuffer* poseBuffer,
                                GfxBuffer* destination, int32_t vertexCount, int32_t bonesPerVertex, int32_t channels,
                                bool lastThisFrame)
{
    ThreadedGPUSkinPoseBuffer* pose = PoseProxy(poseBuffer);
    if (!m_Threaded)
    {
        VertexStreamSource real = source;
        // `source` is const and names a proxy, so the swap is done on a copy.
        real.buffer = RealDrawBuffer(source.buffer);
        return m_RealDevice->SkinOnGPU(real, RealDrawBuffer(skinBuffer),
                                       pose != nullptr ? pose->realPoseBuffer : nullptr, RealDrawBuffer(destination),
                                       vertexCount, bonesPerVertex, channels, lastThisFrame);
    }
    WriteCommand(kGfxCmd_SkinOnGPU);
    // Value-initialized, so a field of the record that is not set below goes out as zero. The
    // buffers in it are still proxies, source.buffer included.
    SkinOnGPUArgs args{};
    args.source = source;
    args.skinBuffer = static_cast<ThreadedBuffer*>(skinBuffer);
    args.poseBuffer = pose;
    args.destination = static_cast<ThreadedBuffer*>(destination);
    args.vertexCount = vertexCount;
    args.bonesPerVertex = bonesPerVertex;
    args.channels = channels;
    args.lastThisFrame = lastThisFrame ? 1 : 0;
    Write(Stream(), args);
    SubmitCommands();
}

void GfxDeviceClient::UpdateSkinBonesBuffer(GfxBuffer* boneBuffer, SkinMeshInfo* skin)
{
    if (!m_Threaded)
        return m_RealDevice->UpdateSkinBonesBuffer(RealDrawBuffer(boneBuffer), skin);
    WriteCommandValues(kGfxCmd_UpdateSkinBonesBuffer, static_cast<ThreadedBuffer*>(boneBuffer), skin);
    SubmitCommands();
}
