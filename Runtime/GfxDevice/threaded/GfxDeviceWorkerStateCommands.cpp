// The worker's hand-written command bodies for ids 10001 to 10099 and the transform state: state,
// transforms, bindings, shaders, constant buffers, geometry jobs, shared data, render surfaces,
// textures and frames. RunCommand dispatches to them from the operation list.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/GfxDevice/threaded/GfxCommandRecords.h"
#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedResourceProxies.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Threads/AtomicQueue.h"

using namespace GfxCommandStream;
using namespace GfxCommandRecords;

namespace
{
// Turns the client's surface object into the one the real device knows. Null in gives null out,
// and so does a client surface whose m_RealSurface has not been set, so callers here pass the
// result on without telling the two cases apart.
RenderSurfaceBase* RealStateSurface(const ClientDeviceRenderSurface* surface)
{
    return surface != nullptr ? surface->m_RealSurface : nullptr;
}

// Same null rule as for surfaces: a missing buffer, or a proxy with no real buffer yet, reaches
// the real device as null.
GfxBuffer* RealStateBuffer(const ThreadedBuffer* buffer) { return buffer != nullptr ? buffer->realBuffer : nullptr; }
GPUSkinPoseBuffer* RealPoseBuffer(const ThreadedGPUSkinPoseBuffer* proxy)
{
    return proxy != nullptr ? proxy->realPoseBuffer : nullptr;
}

// Slices the client surface down to its RenderSurfaceBase part and writes that over the real
// surface. The copy goes one way, client to real, and replaces the base fields of the real
// surface, flags and resolveSurface included, so anything set on the real side that must survive
// has to be set after this call.
void CopySharedSurfacePart(ClientDeviceRenderSurface& surface)
{
    if (surface.m_RealSurface != nullptr)
        *surface.m_RealSurface = static_cast<const RenderSurfaceBase&>(surface);
}
} // namespace

// One body for the five full texture uploads. They share a record layout, so the fields are copied
// once and the command id decides only which device call receives them.
void GfxDeviceWorker::UploadTexture(int32_t command, ThreadedStreamBuffer& stream)
{
    const TextureUploadArgs args = Read<TextureUploadArgs>(stream);
    TextureUploadDesc upload;
    // A negative dataSize reads a block of zero bytes instead of turning into a huge unsigned
    // length. For example, -1 becomes 0 here, while upload.dataSize below still carries the value
    // as sent. Bit 0 of uploadFlags goes to ReadDataBlock as well as to the device.
    upload.data = static_cast<const uint8_t*>(ReadDataBlock(
        stream, static_cast<uint64_t>(args.dataSize > 0 ? args.dataSize : 0), (args.uploadFlags & 1) != 0));
    upload.dataSize = args.dataSize;
    upload.width = args.width;
    upload.height = args.height;
    upload.depth = args.depth;
    upload.format = args.format;
    upload.mipCount = args.mipCount;
    upload.uploadFlags = args.uploadFlags;
    upload.usage = args.usage;
    upload.colorSpace = args.colorSpace;
    const TextureID texture(static_cast<int32_t>(args.texture));
    switch (command)
    {
    case kGfxCmd_UploadTexture2D: m_RealDevice->UploadTexture2D(texture, upload); break;
    case kGfxCmd_UploadTextureCube: m_RealDevice->UploadTextureCube(texture, upload); break;
    case kGfxCmd_UploadTexture3D: m_RealDevice->UploadTexture3D(texture, upload); break;
    case kGfxCmd_UploadTexture2DArray: m_RealDevice->UploadTexture2DArray(texture, upload); break;
    // The default branch stands for the cube array upload, so a new command routed to this body
    // needs its own case above or it will be uploaded as a cube array.
    default: m_RealDevice->UploadTextureCubeArray(texture, upload); break;
    }
    // Closed only after the device call has returned, because upload.data points at the block that
    // was read.
    EndDataBlock(stream);
}

VertexDeclaration* GfxDeviceWorker::RealDeclaration(VertexDeclaration* declaration)
{
    return ResolveVertexDeclaration(*m_RealDevice, declaration);
}

// The stream holds a 64-bit size followed by the flattened sheet. The sheet is rebuilt in
// temporary memory for the length of one device call, so the device cannot keep a reference to it
// after that.
void GfxDeviceWorker::SetShaderPropertiesCopied(ThreadedStreamBuffer& stream)
{
    const uint64_t size = Read<uint64_t>(stream);
    // When no block can be read, the method returns before building a sheet and the device keeps
    // the properties it already has.
    const void* block = stream.GetReadDataPointer(static_cast<uint32_t>(size), 4);
    if (block == nullptr)
        return;
    ShaderPropertySheet sheet(kMemTempAlloc);
    sheet.SetFromFlattened(block, static_cast<size_t>(size));
    m_RealDevice->SetShaderPropertiesCopied(sheet);
}

// The fixed record names the programs and parameters for all stages; the value bytes follow it
// with a variable length. How much is read therefore depends on which programs are set.
void GfxDeviceWorker::SetShaders(ThreadedStreamBuffer& stream)
{
    const ShaderStageArgs stages = Read<ShaderStageArgs>(stream);
    const uint8_t* values[kShaderTypeCount] = {};
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        // A stage without a program has neither a length nor bytes in the stream, so it must be
        // skipped without reading. With programs in stages 0 and 2 only, the stream holds length,
        // bytes, length, bytes, and values[1] stays null. Reading a length for stage 1 would take
        // the one meant for stage 2.
        if (stages.programs[stage] == nullptr)
            continue;
        const uint32_t length = Read<uint32_t>(stream);
        values[stage] = ReadArray<uint8_t>(stream, length);
    }
    // The cast comes after the loop so that the value bytes are consumed whatever kind of device
    // is behind the worker; a device that is not a GfxThreadableDevice just gets no shader call.
    if (auto* threadable = dynamic_cast<GfxThreadableDevice*>(m_RealDevice))
        threadable->SetShadersThreadable(stages.programs, stages.parameters, values);
    // Runs for both outcomes of the cast above.
    m_RealDevice->ClearMatrixChangedBits();
}

// Takes over memory blocks filled elsewhere: entry i of the three parallel arrays gives the block,
// the buffer id and the size. The worker becomes the owner of the blocks, so the sender must
// neither free nor reuse them after recording the command.
void GfxDeviceWorker::UpdateConstantBuffersAndFree(ThreadedStreamBuffer& stream)
{
    FenceAndCount header = Read<FenceAndCount>(stream);
    void* const* blocks = ReadArray<void*>(stream, header.count, true);
    const uint64_t* ids = ReadArray<uint64_t>(stream, header.count, true);
    const uint64_t* sizes = ReadArray<uint64_t>(stream, header.count, true);
    // The fence has to be completed before the loop touches a block, since its contents are not to
    // be read while the work behind the fence is still running. It is completed even if the arrays
    // turn out to be missing.
    if (!header.fence.IsEmpty())
        CompleteFence(header.fence);
    if (blocks == nullptr || ids == nullptr || sizes == nullptr)
        return;
    for (uint64_t i = 0; i < header.count; ++i)
    {
        m_RealDevice->UpdateConstantBuffer(static_cast<int32_t>(ids[i]), blocks[i], static_cast<int32_t>(sizes[i]));
        // Freed straight after its update, so the device must be done with the data when
        // UpdateConstantBuffer returns. The label has to match the one the block was allocated
        // with.
        VORUN_FREE(kMemTempJobAlloc, blocks[i]);
    }
}

// The setup arrives with client surfaces in its entries. They are swapped for real ones in this
// local copy, which is then handed to the device.
void GfxDeviceWorker::SetRenderTargets(ThreadedStreamBuffer& stream)
{
    GfxRenderTargetSetup setup = Read<GfxRenderTargetSetup>(stream);
    // Rewrites one entry in place through the reference. The flag matters only when there is no
    // real surface, to choose between the back buffer's depth and color surface.
    auto translate = [this](RenderSurfaceBase*& entry, bool depth)
    {
        auto* client = static_cast<ClientDeviceRenderSurface*>(entry);
        // An empty entry and a client surface with no real surface are treated alike: both mean
        // the back buffer. The early return leaves the back buffer's own resolveSurface as it is.
        if (client == nullptr || client->m_RealSurface == nullptr)
        {
            entry =
                (depth ? m_RealDevice->GetBackBufferDepthSurface() : m_RealDevice->GetBackBufferColorSurface()).object;
            return;
        }
        entry = client->m_RealSurface;
        // The real surface may hold a client pointer here, since CopySharedSurfacePart copies
        // resolveSurface unchanged. It is replaced with the real counterpart, or null, before the
        // device sees the setup.
        entry->resolveSurface = RealStateSurface(static_cast<ClientDeviceRenderSurface*>(client->resolveSurface));
    };
    // Bounds the loop to the eight entries it may translate: -1 gives 0, 3 stays 3, and 12 gives
    // 8.
    const int32_t colorCount = setup.colorCount < 0 ? 0 : (setup.colorCount > 8 ? 8 : setup.colorCount);
    for (int32_t i = 0; i < colorCount; ++i)
        translate(setup.color[i], false);
    // Depth is translated regardless of the color count, so a setup without a depth surface gets
    // the back buffer's.
    translate(setup.depth, true);
    m_RealDevice->SetRenderTargets(setup);
}

void GfxDeviceWorker::RunClear(ThreadedStreamBuffer& stream)
{
    const ClearArgs args = Read<ClearArgs>(stream);
    m_RealDevice->Clear(args.flags, args.color, args.depth, args.stencil);
}

void GfxDeviceWorker::RunSetUserBackfaceMode(ThreadedStreamBuffer& stream)
{
    m_RealDevice->SetUserBackfaceMode(ReadFlag(stream));
}

void GfxDeviceWorker::RunSetInvertProjectionMatrix(ThreadedStreamBuffer& stream)
{
    m_RealDevice->SetInvertProjectionMatrix(ReadFlag(stream));
}

namespace
{
// A render job's commands may use a state object that a later job created: its creation replays
// after the use, so the first use makes the real state and the creation then finds it made.
template <typename Client, typename Real, typename Descriptor>
Real* RealStateOf(Client* state, GfxDevice& device, Real* (GfxDevice::*create)(const Descriptor&))
{
    // A null client state is passed through as null, which lets the Set commands hand the device a
    // null state without a special case.
    if (state == nullptr)
        return nullptr;
    // A non-null realState is what marks the state as made. If the device returns null, the field
    // stays null and the next command that uses the state tries again.
    if (state->realState == nullptr)
        state->realState = (device.*create)(state->descriptor);
    return state->realState;
}
} // namespace

void GfxDeviceWorker::RunCreateBlendState(ThreadedStreamBuffer& stream)
{
    // The returned pointer is not needed, because RealStateOf stores it in the client object,
    // where the later Set commands find it. The other three Create bodies work the same way.
    RealStateOf(Read<ClientDeviceBlendState*>(stream), *m_RealDevice, &GfxDevice::CreateBlendState);
}

void GfxDeviceWorker::RunCreateDepthState(ThreadedStreamBuffer& stream)
{
    RealStateOf(Read<ClientDeviceDepthState*>(stream), *m_RealDevice, &GfxDevice::CreateDepthState);
}

void GfxDeviceWorker::RunCreateStencilState(ThreadedStreamBuffer& stream)
{
    RealStateOf(Read<ClientDeviceStencilState*>(stream), *m_RealDevice, &GfxDevice::CreateStencilState);
}

void GfxDeviceWorker::RunCreateRasterState(ThreadedStreamBuffer& stream)
{
    RealStateOf(Read<ClientDeviceRasterState*>(stream), *m_RealDevice, &GfxDevice::CreateRasterState);
}

void GfxDeviceWorker::RunSetBlendState(ThreadedStreamBuffer& stream)
{
    m_RealDevice->SetBlendState(
        RealStateOf(Read<ClientDeviceBlendState*>(stream), *m_RealDevice, &GfxDevice::CreateBlendState));
}

void GfxDeviceWorker::RunSetDepthState(ThreadedStreamBuffer& stream)
{
    m_RealDevice->SetDepthState(
        RealStateOf(Read<ClientDeviceDepthState*>(stream), *m_RealDevice, &GfxDevice::CreateDepthState));
}

void GfxDeviceWorker::RunSetStencilState(ThreadedStreamBuffer& stream)
{
    // The state is read in its own statement because C++ does not fix the order in which function
    // arguments are evaluated. With both reads inside the SetStencilState call, the reference
    // value could be taken from the stream before the state pointer.
    auto* state = RealStateOf(Read<ClientDeviceStencilState*>(stream), *m_RealDevice, &GfxDevice::CreateStencilState);
    m_RealDevice->SetStencilState(state, static_cast<int32_t>(Read<uint32_t>(stream)));
}

void GfxDeviceWorker::RunSetRasterState(ThreadedStreamBuffer& stream)
{
    m_RealDevice->SetRasterState(
        RealStateOf(Read<ClientDeviceRasterState*>(stream), *m_RealDevice, &GfxDevice::CreateRasterState));
}

void GfxDeviceWorker::RunSetSRGBWrite(ThreadedStreamBuffer& stream) { m_RealDevice->SetSRGBWrite(ReadFlag(stream)); }

void GfxDeviceWorker::RunSetStereoMatrix(ThreadedStreamBuffer& stream)
{
    // Values are read in the order they were written, and all but the last go into locals first.
    // At most one read may stay inside the call's argument list, or the order would be up to the
    // compiler.
    const int32_t eye = Read<int32_t>(stream);
    const int32_t kind = Read<int32_t>(stream);
    m_RealDevice->SetStereoMatrix(eye, kind, Read<Matrix4x4f>(stream));
}

void GfxDeviceWorker::RunSetBackfaceMode(ThreadedStreamBuffer& stream)
{
    m_RealDevice->SetBackfaceMode(ReadByte(stream));
}

void GfxDeviceWorker::RunSetStereoViewport(ThreadedStreamBuffer& stream)
{
    const int32_t eye = Read<int32_t>(stream);
    m_RealDevice->SetStereoViewport(eye, Read<RectInt>(stream));
}

void GfxDeviceWorker::RunSetStereoScissorRects(ThreadedStreamBuffer& stream)
{
    // The number of rectangles is fixed at two, so no count precedes them in the stream.
    m_RealDevice->SetStereoScissorRects(ReadArray<RectInt>(stream, 2));
}

void GfxDeviceWorker::RunSetTextures(ThreadedStreamBuffer& stream)
{
    const int32_t stage = Read<int32_t>(stream);
    const int32_t count = Read<int32_t>(stream);
    // A negative count reads no elements, so it cannot become a huge length.
    // RunSetStageResourceHandles guards its array in the same way.
    m_RealDevice->SetTextures(stage, count, ReadArray<GfxTextureBinding>(stream, count < 0 ? 0 : count));
}

void GfxDeviceWorker::RunSetStageResourceHandles(ThreadedStreamBuffer& stream)
{
    const int32_t stage = Read<int32_t>(stream);
    const int32_t count = Read<int32_t>(stream);
    m_RealDevice->SetStageResourceHandles(stage, count, ReadArray<uint64_t>(stream, count < 0 ? 0 : count));
}

void GfxDeviceWorker::RunSetTextureParams(ThreadedStreamBuffer& stream)
{
    const TextureID texture(Read<int32_t>(stream));
    m_RealDevice->SetTextureParams(texture, Read<GfxTextureSamplingParams>(stream));
}

void GfxDeviceWorker::RunSetShaderPropertiesCopied(ThreadedStreamBuffer& stream) { SetShaderPropertiesCopied(stream); }

// The stream carries a pointer, not a copy, together with a reference to the sheet that this
// command must give back. The pointer is used unchecked, so the sender has to record a real sheet.
void GfxDeviceWorker::RunSetShaderPropertiesShared(ThreadedStreamBuffer& stream)
{
    const auto* sheet = Read<const ShaderPropertySheet*>(stream);
    m_RealDevice->SetShaderPropertiesShared(*sheet);
    // Dropped after the device call, because this may be the last reference and the sheet could be
    // gone afterwards.
    sheet->Release();
}

void GfxDeviceWorker::RunSetShadersMainThread(ThreadedStreamBuffer& stream) { SetShaders(stream); }

void GfxDeviceWorker::RunDestroySubProgram(ThreadedStreamBuffer& stream)
{
    m_RealDevice->DestroySubProgram(Read<Qarn::SubProgram*>(stream));
}

void GfxDeviceWorker::RunUpdateConstantBuffer(ThreadedStreamBuffer& stream)
{
    const ConstantBufferArgs args = Read<ConstantBufferArgs>(stream);
    // A size of zero means that no block is read and the device gets null data with size 0.
    // EndDataBlock below runs in both cases.
    const void* data = args.size != 0 ? ReadDataBlock(stream, args.size, false) : nullptr;
    m_RealDevice->UpdateConstantBuffer(static_cast<int32_t>(args.bufferId), data, static_cast<int32_t>(args.size));
    EndDataBlock(stream);
}

void GfxDeviceWorker::RunUpdateConstantBufferSizes(ThreadedStreamBuffer& stream)
{
    const uint64_t count = Read<uint64_t>(stream);
    const uint64_t* keys = ReadArray<uint64_t>(stream, count, true);
    const uint64_t* sizes = ReadArray<uint64_t>(stream, count, true);
    // The last integer lies behind both arrays in the stream, so it can be read only once keys and
    // sizes have been taken, even though the count stood in front of them.
    m_RealDevice->UpdateConstantBufferSizes(keys, sizes, static_cast<int32_t>(count), Read<int32_t>(stream));
}

void GfxDeviceWorker::RunUpdateConstantBuffersAndFree(ThreadedStreamBuffer& stream)
{
    UpdateConstantBuffersAndFree(stream);
}

void GfxDeviceWorker::RunLinkStereoConstantBuffers(ThreadedStreamBuffer& stream)
{
    const LinkStereoArgs args = Read<LinkStereoArgs>(stream);
    m_RealDevice->LinkStereoConstantBuffers(args.leftNameId, args.rightNameId, args.combinedNameId,
                                            static_cast<int32_t>(args.size));
}

void GfxDeviceWorker::RunEndGeometryJob(ThreadedStreamBuffer& stream)
{
    m_RealDevice->EndGeometryJob(static_cast<uint32_t>(Read<int32_t>(stream)));
}

void GfxDeviceWorker::RunScheduleGeometryJobs(ThreadedStreamBuffer& stream)
{
    const auto function = Read<GeometryJobFunction>(stream);
    const int32_t count = Read<int32_t>(stream);
    const GeometryJobTask* tasks = ReadArray<GeometryJobTask>(stream, count < 0 ? 0 : count, true);
    // The tasks are copied out because their buffers still have to be exchanged for real ones in
    // place, and the array read from the stream is const.
    dynamic_array<GeometryJobTask> real(kMemTempAlloc);
    // A negative count or a missing array gives an empty list rather than a bad range. The device
    // is still called, with a count of 0. For example, 3 tasks copy three entries and -2 copies
    // none.
    real.assign(tasks, tasks + (tasks != nullptr && count > 0 ? count : 0));
    ResolveGeometryJobBuffers(real.data(), real.size());
    m_RealDevice->ScheduleGeometryJobs(function, real.data(), static_cast<int32_t>(real.size()));
}

void GfxDeviceWorker::RunScheduleGeometryJobsToMemory(ThreadedStreamBuffer& stream)
{
    const auto function = Read<GeometryJobFunction>(stream);
    const auto afterSchedule = Read<GeometryJobAfterSchedule>(stream);
    const int32_t count = Read<int32_t>(stream);
    const GeometryJobMemoryTask* tasks = ReadArray<GeometryJobMemoryTask>(stream, count < 0 ? 0 : count, true);
    dynamic_array<GeometryJobMemoryTask> real(kMemTempAlloc);
    real.assign(tasks, tasks + (tasks != nullptr && count > 0 ? count : 0));
    // The buffers must be resolved before scheduling, since the jobs work from this array and the
    // proxies in it mean nothing to the real device.
    ResolveGeometryJobBuffers(real.data(), real.size());
    m_RealDevice->ScheduleGeometryJobsToMemory(function, afterSchedule, real.data(), static_cast<int32_t>(real.size()));
    Publish(stream);
}

void GfxDeviceWorker::RunScheduleDynamicVBOGeometryJobs(ThreadedStreamBuffer& stream)
{
    const auto function = Read<DynamicVBOGeometryJobFunction>(stream);
    const auto completion = Read<GeometryJobFunction>(stream);
    const auto afterSchedule = Read<GeometryJobAfterSchedule>(stream);
    const int32_t count = Read<int32_t>(stream);
    // The task block is not in the stream, only its address is. It is passed on as it stands, so
    // it has to stay alive until the device has finished with it.
    void* tasks = Read<void*>(stream);
    const int32_t topology = Read<int32_t>(stream);
    const DynamicVBOChunkHandle chunk = Read<DynamicVBOChunkHandle>(stream);
    // Receives the chunk the real device hands out. It is stored under the id of the client's own
    // handle, which links the two, and a later command with the same id replaces the entry.
    DynamicVBOChunkHandle real;
    m_RealDevice->ScheduleDynamicVBOGeometryJobs(function, completion, afterSchedule, tasks, count, topology, &real);
    // The client draws the chunk by the handle it handed out.
    m_DynamicVBOChunks[chunk.chunkId] = real;
    // Comes after the chunk has been entered in the table, so the mapping exists by the time this
    // command is published.
    Publish(stream);
}

void GfxDeviceWorker::RunBeginDynamicBatching(ThreadedStreamBuffer& stream)
{
    const DynamicBatchingArgs args = Read<DynamicBatchingArgs>(stream);
    // The declaration is a client object like the buffers and surfaces, so it goes through
    // RealDeclaration before the real device gets it.
    m_RealDevice->BeginDynamicBatching(args.channels, args.secondArgument, args.stride,
                                       RealDeclaration(args.declaration), args.maxVertices, args.maxIndices,
                                       static_cast<int32_t>(args.topology));
}

void GfxDeviceWorker::RunDynamicBatchMesh(ThreadedStreamBuffer& stream)
{
    const DynamicBatchMeshArgs args = Read<DynamicBatchMeshArgs>(stream);
    // The vertices and indices do not follow the record in the stream; the device gets them from
    // where the record says they are, so they must still be there when the command replays.
    m_RealDevice->DynamicBatchMesh(args.matrix, args.vertexData, args.firstVertex, args.vertexCount, args.indices,
                                   args.indexCount, args.channels, args.stride);
    Publish(stream);
}

void GfxDeviceWorker::RunReleaseSharedMeshData(ThreadedStreamBuffer& stream)
{
    m_RealDevice->ReleaseSharedMeshData(Read<SharedMeshData*>(stream));
}

void GfxDeviceWorker::RunReleaseSharedTextureData(ThreadedStreamBuffer& stream)
{
    m_RealDevice->ReleaseSharedTextureData(Read<SharedTextureData*>(stream));
}

void GfxDeviceWorker::RunReleaseAsyncCommandArg(ThreadedStreamBuffer& stream)
{
    m_RealDevice->ReleaseAsyncCommandArg(Read<GfxDeviceAsyncCommandArg*>(stream));
}

// The client has the proxy before the real buffer exists. This fills in the link that
// RealPoseBuffer follows later, so it must replay before a command that needs the real buffer. The
// proxy may not be null.
void GfxDeviceWorker::RunCreateGPUSkinPoseBuffer(ThreadedStreamBuffer& stream)
{
    auto* proxy = Read<ThreadedGPUSkinPoseBuffer*>(stream);
    proxy->realPoseBuffer = m_RealDevice->CreateGPUSkinPoseBuffer();
}

// Ends the life of both halves. The client gives up the proxy when it records this command, and no
// later command may name it.
void GfxDeviceWorker::RunDeleteGPUSkinPoseBuffer(ThreadedStreamBuffer& stream)
{
    auto* proxy = Read<ThreadedGPUSkinPoseBuffer*>(stream);
    // A proxy that never received a real buffer is still deleted; only the device call is left
    // out.
    if (proxy->realPoseBuffer != nullptr)
        m_RealDevice->DeleteGPUSkinPoseBuffer(proxy->realPoseBuffer);
    // The proxy goes last because it holds the pointer to the real buffer. The label must be the
    // one it was allocated with.
    VORUN_DELETE(proxy, kMemGfxThread);
}

void GfxDeviceWorker::RunUpdateSkinPoseBuffer(ThreadedStreamBuffer& stream)
{
    GPUSkinPoseBuffer* pose = RealPoseBuffer(Read<ThreadedGPUSkinPoseBuffer*>(stream));
    m_RealDevice->UpdateSkinPoseBuffer(pose, Read<SkinMeshInfo*>(stream));
}

void GfxDeviceWorker::RunSkinOnGPU(ThreadedStreamBuffer& stream)
{
    const SkinOnGPUArgs args = Read<SkinOnGPUArgs>(stream);
    // The record is const, so the stream source is copied before its buffer is replaced. That
    // pointer is a ThreadedBuffer from the client side and needs the same translation as the other
    // buffers in the call.
    VertexStreamSource source = args.source;
    source.buffer = RealStateBuffer(static_cast<ThreadedBuffer*>(source.buffer));
    m_RealDevice->SkinOnGPU(source, RealStateBuffer(args.skinBuffer), RealPoseBuffer(args.poseBuffer),
                            RealStateBuffer(args.destination), args.vertexCount, args.bonesPerVertex, args.channels,
                            args.lastThisFrame != 0);
    Publish(stream);
}

void GfxDeviceWorker::RunUpdateSkinBonesBuffer(ThreadedStreamBuffer& stream)
{
    GfxBuffer* buffer = RealStateBuffer(Read<ThreadedBuffer*>(stream));
    m_RealDevice->UpdateSkinBonesBuffer(buffer, Read<SkinMeshInfo*>(stream));
}

// Color and depth creation differ only in the device call. The real surface object must already
// exist; this step creates what the platform needs for it and reports failure through the surface
// flags.
void GfxDeviceWorker::CreateSurfacePlatform(int32_t command, ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    auto* surface = Read<ClientDeviceRenderSurface*>(stream);
    const int32_t format = static_cast<int32_t>(Read<uint32_t>(stream));
    // Must come before creation, so that the device sees the client's current description, and
    // before the failure flag, which the copy would overwrite on the real surface.
    CopySharedSurfacePart(*surface);
    const bool created = command == kGfxCmd_CreateColorRenderSurfacePlatform
                             ? device.CreateColorRenderSurfacePlatform(surface->m_RealSurface, format)
                             : device.CreateDepthRenderSurfacePlatform(surface->m_RealSurface, format);
    if (!created)
    {
        // The failure is marked on both objects because nothing copies flags from the real surface
        // back to the client's. Without this line the client surface would show no sign of it.
        surface->flags |= kSurfaceCreateFailed;
        if (surface->m_RealSurface != nullptr)
            surface->m_RealSurface->flags |= kSurfaceCreateFailed;
    }
}

// Both commands run CreateSurfacePlatform, which tells them apart by the command id; an id other
// than the color one is handled as depth.
VORUN_WORKER_SHARED_BODY(CreateColorRenderSurfacePlatform, CreateSurfacePlatform)
VORUN_WORKER_SHARED_BODY(CreateDepthRenderSurfacePlatform, CreateSurfacePlatform)

void GfxDeviceWorker::RunOnTempColorSurfaceReleased(ThreadedStreamBuffer& stream)
{
    auto* surface = Read<ClientDeviceRenderSurface*>(stream);
    // The final 1.0f is a constant and not part of the record. Reading a float here instead would
    // consume the start of whatever follows in the stream.
    m_RealDevice->OnTempColorSurfaceReleased(RealStateSurface(surface), ReadByte(stream), 1.0f);
    Publish(stream);
}

void GfxDeviceWorker::RunOnTempDepthSurfaceReleased(ThreadedStreamBuffer& stream)
{
    auto* surface = Read<ClientDeviceRenderSurface*>(stream);
    m_RealDevice->OnTempDepthSurfaceReleased(RealStateSurface(surface), ReadByte(stream));
    Publish(stream);
}

void GfxDeviceWorker::RunOnTempColorSurfaceAcquired(ThreadedStreamBuffer& stream)
{
    auto* surface = Read<ClientDeviceRenderSurface*>(stream);
    const int32_t first = Read<int32_t>(stream);
    const int32_t second = Read<int32_t>(stream);
    const bool third = ReadByte(stream);
    m_RealDevice->OnTempColorSurfaceAcquired(RealStateSurface(surface), first, second, third, Read<float>(stream));
    Publish(stream);
}

void GfxDeviceWorker::RunOnTempDepthSurfaceAcquired(ThreadedStreamBuffer& stream)
{
    auto* surface = Read<ClientDeviceRenderSurface*>(stream);
    // The depth record has an extra byte in front of the two integers, so its layout differs from
    // the color version: pointer, byte, integer, integer, byte, float. The reads cannot be shared
    // or reordered.
    const bool selector = ReadByte(stream);
    const int32_t first = Read<int32_t>(stream);
    const int32_t second = Read<int32_t>(stream);
    const bool third = ReadByte(stream);
    m_RealDevice->OnTempDepthSurfaceAcquired(RealStateSurface(surface), selector, first, second, third,
                                             Read<float>(stream));
    Publish(stream);
}

void GfxDeviceWorker::RunScaleRenderSurface(ThreadedStreamBuffer& stream)
{
    auto* surface = Read<ClientDeviceRenderSurface*>(stream);
    const float widthScale = Read<float>(stream);
    m_RealDevice->ScaleRenderSurface(RealStateSurface(surface), widthScale, Read<float>(stream));
    Publish(stream);
}

void GfxDeviceWorker::RunShareRenderSurfaceTexture(ThreadedStreamBuffer& stream)
{
    auto* surface = Read<ClientDeviceRenderSurface*>(stream);
    const TextureID source(Read<int32_t>(stream));
    // Brings the real surface up to date with the client's description before the device attaches
    // the source texture to it. The surface is dereferenced, so it may not be null.
    CopySharedSurfacePart(*surface);
    m_RealDevice->ShareRenderSurfaceTexture(surface->m_RealSurface, source);
}

void GfxDeviceWorker::RunDestroyRenderSurfacePlatform(ThreadedStreamBuffer& stream)
{
    // Releases what the platform holds for the surface. Neither the client object nor the real
    // surface object is freed here.
    m_RealDevice->DestroyRenderSurfacePlatform(RealStateSurface(Read<ClientDeviceRenderSurface*>(stream)));
}

void GfxDeviceWorker::RunUpdateDynamicResolutionScale(ThreadedStreamBuffer& stream)
{
    m_RealDevice->UpdateDynamicResolutionScale(Read<const DynamicResolutionScaleRecord*>(stream));
    Publish(stream);
}

void GfxDeviceWorker::RunDiscardContents(ThreadedStreamBuffer& stream)
{
    RenderSurfaceHandle handle(RealStateSurface(Read<ClientDeviceRenderSurface*>(stream)));
    m_RealDevice->DiscardContents(handle);
}

void GfxDeviceWorker::RunSetRenderTargetsImpl(ThreadedStreamBuffer& stream) { SetRenderTargets(stream); }

void GfxDeviceWorker::RunResolveColorSurface(ThreadedStreamBuffer& stream)
{
    // Source comes first in the stream. A null surface becomes a handle to null here; it is not
    // replaced with the back buffer, as SetRenderTargets would do.
    auto* source = Read<ClientDeviceRenderSurface*>(stream);
    auto* destination = Read<ClientDeviceRenderSurface*>(stream);
    m_RealDevice->ResolveColorSurface(RenderSurfaceHandle(RealStateSurface(source)),
                                      RenderSurfaceHandle(RealStateSurface(destination)));
}

void GfxDeviceWorker::RunResolveDepthIntoTexture(ThreadedStreamBuffer& stream)
{
    const SurfacePairArgs args = Read<SurfacePairArgs>(stream);
    m_RealDevice->ResolveDepthIntoTexture(RenderSurfaceHandle(RealStateSurface(args.source)),
                                          RenderSurfaceHandle(RealStateSurface(args.destination)));
}

void GfxDeviceWorker::RunSetBackBufferColorDepthSurface(ThreadedStreamBuffer& stream)
{
    auto* color = Read<ClientDeviceRenderSurface*>(stream);
    auto* depth = Read<ClientDeviceRenderSurface*>(stream);
    m_RealDevice->SetBackBufferColorDepthSurface(RealStateSurface(color), RealStateSurface(depth));
}

void GfxDeviceWorker::RunSetSurfaceStoreFlags(ThreadedStreamBuffer& stream)
{
    const SurfaceFlagsArgs args = Read<SurfaceFlagsArgs>(stream);
    m_RealDevice->SetSurfaceStoreFlags(RealStateSurface(args.surface), static_cast<int32_t>(args.flags));
}

void GfxDeviceWorker::RunGenerateRenderSurfaceMips(ThreadedStreamBuffer& stream)
{
    m_RealDevice->GenerateRenderSurfaceMips(
        RenderSurfaceHandle(RealStateSurface(Read<ClientDeviceRenderSurface*>(stream))));
}

void GfxDeviceWorker::RunRegisterNativeTexture(ThreadedStreamBuffer& stream)
{
    const NativeTextureArgs args = Read<NativeTextureArgs>(stream);
    m_RealDevice->RegisterNativeTexture(TextureID(static_cast<int32_t>(args.texture)),
                                        static_cast<intptr_t>(args.nativeTexture), args.dimension);
}

void GfxDeviceWorker::RunUnregisterNativeTexture(ThreadedStreamBuffer& stream)
{
    m_RealDevice->UnregisterNativeTexture(TextureID(static_cast<int32_t>(Read<uint32_t>(stream))));
}

// The five commands share UploadTexture, which picks the device call by command id.
VORUN_WORKER_SHARED_BODY(UploadTexture2D, UploadTexture)
VORUN_WORKER_SHARED_BODY(UploadTextureCube, UploadTexture)
VORUN_WORKER_SHARED_BODY(UploadTexture3D, UploadTexture)
VORUN_WORKER_SHARED_BODY(UploadTexture2DArray, UploadTexture)
VORUN_WORKER_SHARED_BODY(UploadTextureCubeArray, UploadTexture)

void GfxDeviceWorker::RunUploadTextureSubData2D(ThreadedStreamBuffer& stream)
{
    const SubDataArgs args = Read<SubDataArgs>(stream);
    // A negative size is read as an empty block, as in UploadTexture.
    const void* data = ReadDataBlock(stream, static_cast<uint64_t>(args.dataSize > 0 ? args.dataSize : 0), false);
    m_RealDevice->UploadTextureSubData2D(TextureID(static_cast<int32_t>(args.texture)),
                                         static_cast<const uint8_t*>(data), args.mip, args.rect, args.format);
    EndDataBlock(stream);
}

void GfxDeviceWorker::RunDeleteTexture(ThreadedStreamBuffer& stream)
{
    m_RealDevice->DeleteTexture(TextureID(static_cast<int32_t>(Read<uint32_t>(stream))));
}

void GfxDeviceWorker::RunCreateSparseTexture(ThreadedStreamBuffer& stream)
{
    const SparseTextureArgs args = Read<SparseTextureArgs>(stream);
    const SparseTextureInfo info = m_RealDevice->CreateSparseTexture(
        TextureID(static_cast<int32_t>(args.texture)), args.width, args.height, args.format, args.mipCount);
    // The result is written into memory owned by the caller, which must keep it alive until the
    // signal below. A null pointer means that the caller does not want the information.
    if (args.result != nullptr)
        *args.result = info;
    // Signaled last and regardless of the result pointer. A thread that waits for it can then read
    // the finished result; signaling earlier would let it read the old contents.
    m_CommandDone.Signal();
}

void GfxDeviceWorker::RunUploadSparseTextureTile(ThreadedStreamBuffer& stream)
{
    const SparseTileArgs args = Read<SparseTileArgs>(stream);
    // A tile without data has no block in the stream, so nothing is read and the device gets null
    // along with the record's value.
    const void* data =
        args.dataSize != 0 ? ReadDataBlock(stream, static_cast<uint64_t>(args.dataSize), false) : nullptr;
    m_RealDevice->UploadSparseTextureTile(TextureID(static_cast<int32_t>(args.texture)), args.tileX, args.tileY,
                                          args.mip, static_cast<const uint8_t*>(data), args.dataSize, args.value);
    EndDataBlock(stream);
}

void GfxDeviceWorker::RunCopyTexture(ThreadedStreamBuffer& stream)
{
    const TextureID source(static_cast<int32_t>(Read<uint32_t>(stream)));
    m_RealDevice->CopyTexture(source, TextureID(static_cast<int32_t>(Read<uint32_t>(stream))));
}

void GfxDeviceWorker::RunCopyTextureElement(ThreadedStreamBuffer& stream)
{
    // The record is eight integers wide although the call takes six. All eight are read to leave
    // the stream at the start of the next command.
    const int32_t* v = ReadArray<int32_t>(stream, 8);
    m_RealDevice->CopyTextureElement(TextureID(v[0]), v[1], v[2], TextureID(v[3]), v[4], v[5]);
}

void GfxDeviceWorker::RunCopyTextureRegion(ThreadedStreamBuffer& stream)
{
    // Fourteen integers are read and the first twelve are used: 0 to 2 describe the source, 3 to 6
    // form the rectangle, 7 is the destination texture and 8 to 11 complete the call. The width
    // must stay at fourteen to match the record.
    const int32_t* v = ReadArray<int32_t>(stream, 14);
    m_RealDevice->CopyTextureRegion(TextureID(v[0]), v[1], v[2], RectInt{v[3], v[4], v[5], v[6]}, TextureID(v[7]), v[8],
                                    v[9], v[10], v[11]);
}

void GfxDeviceWorker::RunPresentFrameWithParam(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    const PresentArgs args = Read<PresentArgs>(stream);
    // The value -1 is reserved for a plain present, so it can never reach PresentFrameWithParam as
    // a parameter.
    if (args.parameter == -1)
        device.PresentFrame();
    else
        device.PresentFrameWithParam(args.parameter);
    // Only bit 0 asks for the signal: 1 and 3 raise it, 0 and 2 do not. It follows the present
    // call, so a waiting thread does not continue before that call has returned.
    if ((args.signal & 1) != 0)
        m_PresentDone.Signal();
    Publish(stream);
}

void GfxDeviceWorker::RunHandleInvalidState(ThreadedStreamBuffer& stream)
{
    auto* result = Read<uint8_t*>(stream);
    const bool valid = m_RealDevice->HandleInvalidState();
    // Stored as exactly 1 or 0 before the signal, so a thread that waits on m_CommandDone finds
    // the answer in place. The signal is also sent without a result pointer, since the waiter
    // would otherwise never wake.
    if (result != nullptr)
        *result = valid ? 1 : 0;
    m_CommandDone.Signal();
}

void GfxDeviceWorker::RunFlush(ThreadedStreamBuffer& stream)
{
    m_RealDevice->Flush();
    Publish(stream);
}

void GfxDeviceWorker::RunFinishRendering(ThreadedStreamBuffer& stream)
{
    m_RealDevice->FinishRendering();
    Publish(stream);
    // Comes last so that a waiting thread continues only once rendering has finished and the
    // stream has been published.
    m_CommandDone.Signal();
}

void GfxDeviceWorker::RunInsertCPUFence(ThreadedStreamBuffer& stream)
{
    // The counter is advanced before the signal, so a thread woken by it already sees the new
    // value. The casts let the next value be computed on an unsigned number while the counter is
    // kept as a signed one.
    SetCPUFenceCounter(static_cast<int32_t>(CPUFenceAfter(static_cast<uint32_t>(GetCPUFenceCounter()))));
    m_CPUFenceDone.Signal();
}

void GfxDeviceWorker::RunImmediateVertex(ThreadedStreamBuffer& stream)
{
    const float* v = ReadArray<float>(stream, 3);
    m_RealDevice->ImmediateVertex(v[0], v[1], v[2]);
}
