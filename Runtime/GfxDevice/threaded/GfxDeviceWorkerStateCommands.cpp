// The worker's commands 10001 to 10099: state, transforms, bindings, shaders, constant buffers,
// geometry jobs, shared data, render surfaces, textures and frames.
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
RenderSurfaceBase* RealSurface(const ClientDeviceRenderSurface* surface)
{
    return surface != nullptr ? surface->m_RealSurface : nullptr;
}

GfxBuffer* RealBuffer(const ThreadedBuffer* buffer) { return buffer != nullptr ? buffer->realBuffer : nullptr; }

void CopySharedSurfacePart(ClientDeviceRenderSurface& surface)
{
    if (surface.m_RealSurface != nullptr)
        *surface.m_RealSurface = static_cast<const RenderSurfaceBase&>(surface);
}
} // namespace

void GfxDeviceWorker::UploadTexture(int32_t command, ThreadedStreamBuffer& stream)
{
    const TextureUploadArgs args = Read<TextureUploadArgs>(stream);
    TextureUploadDesc upload;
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
    default: m_RealDevice->UploadTextureCubeArray(texture, upload); break;
    }
    EndDataBlock(stream);
}

VertexDeclaration* GfxDeviceWorker::RealDeclaration(VertexDeclaration* declaration)
{
    return ResolveVertexDeclaration(*m_RealDevice, declaration);
}

void GfxDeviceWorker::SetShaderPropertiesCopied(ThreadedStreamBuffer& stream)
{
    const uint64_t size = Read<uint64_t>(stream);
    const void* block = stream.GetReadDataPointer(static_cast<uint32_t>(size), 4);
    if (block == nullptr)
        return;
    ShaderPropertySheet sheet(kMemTempAlloc);
    sheet.SetFromFlattened(block, static_cast<size_t>(size));
    m_RealDevice->SetShaderPropertiesCopied(sheet);
}

void GfxDeviceWorker::SetShaders(ThreadedStreamBuffer& stream)
{
    const ShaderStageArgs stages = Read<ShaderStageArgs>(stream);
    const uint8_t* values[kShaderTypeCount] = {};
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        if (stages.programs[stage] == nullptr)
            continue;
        const uint32_t length = Read<uint32_t>(stream);
        values[stage] = ReadArray<uint8_t>(stream, length);
    }
    if (auto* threadable = dynamic_cast<GfxThreadableDevice*>(m_RealDevice))
        threadable->SetShadersThreadable(stages.programs, stages.parameters, values);
    m_RealDevice->ClearMatrixChangedBits();
}

void GfxDeviceWorker::UpdateConstantBuffersAndFree(ThreadedStreamBuffer& stream)
{
    FenceAndCount header = Read<FenceAndCount>(stream);
    void* const* blocks = ReadArray<void*>(stream, header.count, true);
    const uint64_t* ids = ReadArray<uint64_t>(stream, header.count, true);
    const uint64_t* sizes = ReadArray<uint64_t>(stream, header.count, true);
    if (!header.fence.IsEmpty())
        CompleteFence(header.fence);
    if (blocks == nullptr || ids == nullptr || sizes == nullptr)
        return;
    for (uint64_t i = 0; i < header.count; ++i)
    {
        m_RealDevice->UpdateConstantBuffer(static_cast<int32_t>(ids[i]), blocks[i], static_cast<int32_t>(sizes[i]));
        VORUN_FREE(kMemTempJobAlloc, blocks[i]);
    }
}

void GfxDeviceWorker::SetRenderTargets(ThreadedStreamBuffer& stream)
{
    GfxRenderTargetSetup setup = Read<GfxRenderTargetSetup>(stream);
    auto translate = [this](RenderSurfaceBase*& entry, bool depth)
    {
        auto* client = static_cast<ClientDeviceRenderSurface*>(entry);
        if (client == nullptr || client->m_RealSurface == nullptr)
        {
            entry =
                (depth ? m_RealDevice->GetBackBufferDepthSurface() : m_RealDevice->GetBackBufferColorSurface()).object;
            return;
        }
        entry = client->m_RealSurface;
        entry->resolveSurface = RealSurface(static_cast<ClientDeviceRenderSurface*>(client->resolveSurface));
    };
    const int32_t colorCount = setup.colorCount < 0 ? 0 : (setup.colorCount > 8 ? 8 : setup.colorCount);
    for (int32_t i = 0; i < colorCount; ++i)
        translate(setup.color[i], false);
    translate(setup.depth, true);
    m_RealDevice->SetRenderTargets(setup);
}

void GfxDeviceWorker::RunInvalidateState(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.InvalidateState();
}

void GfxDeviceWorker::RunSetMaxFramesInFlight(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.SetMaxFramesInFlight(Read<int32_t>(stream));
}

void GfxDeviceWorker::RunClear(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    const ClearArgs args = Read<ClearArgs>(stream);
    device.Clear(args.flags, args.color, args.depth, args.stencil);
}

void GfxDeviceWorker::RunSetUserBackfaceMode(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.SetUserBackfaceMode(ReadFlag(stream));
}

void GfxDeviceWorker::RunSetForceCullMode(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.SetForceCullMode(Read<int32_t>(stream));
}

void GfxDeviceWorker::RunSetInvertProjectionMatrix(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.SetInvertProjectionMatrix(ReadFlag(stream));
}

void GfxDeviceWorker::RunCreateBlendState(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    auto* state = Read<ClientDeviceBlendState*>(stream);
    state->realState = device.CreateBlendState(state->descriptor);
}

void GfxDeviceWorker::RunCreateDepthState(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    auto* state = Read<ClientDeviceDepthState*>(stream);
    state->realState = device.CreateDepthState(state->descriptor);
}

void GfxDeviceWorker::RunCreateStencilState(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    auto* state = Read<ClientDeviceStencilState*>(stream);
    state->realState = device.CreateStencilState(state->descriptor);
}

void GfxDeviceWorker::RunCreateRasterState(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    auto* state = Read<ClientDeviceRasterState*>(stream);
    state->realState = device.CreateRasterState(state->descriptor);
}

void GfxDeviceWorker::RunSetBlendState(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.SetBlendState(Read<ClientDeviceBlendState*>(stream)->realState);
}

void GfxDeviceWorker::RunSetDepthState(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.SetDepthState(Read<ClientDeviceDepthState*>(stream)->realState);
}

void GfxDeviceWorker::RunSetStencilState(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    auto* state = Read<ClientDeviceStencilState*>(stream);
    device.SetStencilState(state->realState, static_cast<int32_t>(Read<uint32_t>(stream)));
}

void GfxDeviceWorker::RunSetRasterState(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.SetRasterState(Read<ClientDeviceRasterState*>(stream)->realState);
}

void GfxDeviceWorker::RunSetSRGBWrite(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.SetSRGBWrite(ReadFlag(stream));
}

void GfxDeviceWorker::RunSetWorldMatrix(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.SetWorldMatrix(Read<Matrix4x4f>(stream));
}

void GfxDeviceWorker::RunSetViewMatrix(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.SetViewMatrix(Read<Matrix4x4f>(stream));
}

void GfxDeviceWorker::RunSetProjectionMatrix(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.SetProjectionMatrix(Read<Matrix4x4f>(stream));
}

void GfxDeviceWorker::RunRestoreTransformState(ThreadedStreamBuffer& stream)
{
    m_RealDevice->RestoreTransformState(Read<GfxTransformState>(stream));
}

void GfxDeviceWorker::RunUpdateViewProjectionMatrix(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.UpdateViewProjectionMatrix();
}

void GfxDeviceWorker::RunSetStereoMatrix(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    const int32_t eye = Read<int32_t>(stream);
    const int32_t kind = Read<int32_t>(stream);
    device.SetStereoMatrix(eye, kind, Read<Matrix4x4f>(stream));
}

void GfxDeviceWorker::RunUpdateStereoViewProjectionMatrix(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.UpdateStereoViewProjectionMatrix(Read<int32_t>(stream));
}

void GfxDeviceWorker::RunSetStereoEyeMask(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.SetStereoEyeMask(Read<int32_t>(stream));
}

void GfxDeviceWorker::RunSetBackfaceMode(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.SetBackfaceMode(ReadByte(stream));
}

void GfxDeviceWorker::RunSetViewport(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.SetViewport(Read<RectInt>(stream));
}

void GfxDeviceWorker::RunSetStereoViewport(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    const int32_t eye = Read<int32_t>(stream);
    device.SetStereoViewport(eye, Read<RectInt>(stream));
}

void GfxDeviceWorker::RunSetStereoScissorRects(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.SetStereoScissorRects(ReadArray<RectInt>(stream, 2));
}

void GfxDeviceWorker::RunSetScissorRect(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.SetScissorRect(Read<RectInt>(stream));
}

void GfxDeviceWorker::RunDisableScissor(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.DisableScissor();
}

void GfxDeviceWorker::RunSetTextures(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    const int32_t stage = Read<int32_t>(stream);
    const int32_t count = Read<int32_t>(stream);
    device.SetTextures(stage, count, ReadArray<GfxTextureBinding>(stream, count < 0 ? 0 : count));
}

void GfxDeviceWorker::RunSetStageResourceHandles(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    const int32_t stage = Read<int32_t>(stream);
    const int32_t count = Read<int32_t>(stream);
    device.SetStageResourceHandles(stage, count, ReadArray<uint64_t>(stream, count < 0 ? 0 : count));
}

void GfxDeviceWorker::RunSetTextureParams(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    const TextureID texture(Read<int32_t>(stream));
    device.SetTextureParams(texture, Read<GfxTextureSamplingParams>(stream));
}

void GfxDeviceWorker::RunSetShaderPropertiesCopied(ThreadedStreamBuffer& stream) { SetShaderPropertiesCopied(stream); }

void GfxDeviceWorker::RunSetShaderPropertiesShared(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    const auto* sheet = Read<const ShaderPropertySheet*>(stream);
    device.SetShaderPropertiesShared(*sheet);
    sheet->Release();
}

void GfxDeviceWorker::RunSetShadersMainThread(ThreadedStreamBuffer& stream) { SetShaders(stream); }

void GfxDeviceWorker::RunDestroySubProgram(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.DestroySubProgram(Read<SubProgram*>(stream));
}

void GfxDeviceWorker::RunUpdateConstantBuffer(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    const ConstantBufferArgs args = Read<ConstantBufferArgs>(stream);
    const void* data = args.size != 0 ? ReadDataBlock(stream, args.size, false) : nullptr;
    device.UpdateConstantBuffer(static_cast<int32_t>(args.bufferId), data, static_cast<int32_t>(args.size));
    EndDataBlock(stream);
}

void GfxDeviceWorker::RunUpdateConstantBufferSizes(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    const uint64_t count = Read<uint64_t>(stream);
    const uint64_t* keys = ReadArray<uint64_t>(stream, count, true);
    const uint64_t* sizes = ReadArray<uint64_t>(stream, count, true);
    device.UpdateConstantBufferSizes(keys, sizes, static_cast<int32_t>(count), Read<int32_t>(stream));
}

void GfxDeviceWorker::RunUpdateConstantBuffersAndFree(ThreadedStreamBuffer& stream)
{
    UpdateConstantBuffersAndFree(stream);
}

void GfxDeviceWorker::RunLinkStereoConstantBuffers(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    const LinkStereoArgs args = Read<LinkStereoArgs>(stream);
    device.LinkStereoConstantBuffers(args.leftNameId, args.rightNameId, args.combinedNameId,
                                     static_cast<int32_t>(args.size));
}

void GfxDeviceWorker::RunEndAllGeometryJobs(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.EndAllGeometryJobs();
}

void GfxDeviceWorker::RunEndGeometryJob(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.EndGeometryJob(static_cast<uint32_t>(Read<int32_t>(stream)));
}

void GfxDeviceWorker::RunScheduleGeometryJobs(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    const auto function = Read<GeometryJobFunction>(stream);
    const int32_t count = Read<int32_t>(stream);
    const GeometryJobTask* tasks = ReadArray<GeometryJobTask>(stream, count < 0 ? 0 : count, true);
    dynamic_array<GeometryJobTask> real(kMemTempAlloc);
    real.assign(tasks, tasks + (tasks != nullptr && count > 0 ? count : 0));
    ResolveGeometryJobBuffers(real.data(), real.size());
    device.ScheduleGeometryJobs(function, real.data(), static_cast<int32_t>(real.size()));
}

void GfxDeviceWorker::RunScheduleGeometryJobsToMemory(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    const auto function = Read<GeometryJobFunction>(stream);
    const auto afterSchedule = Read<GeometryJobAfterSchedule>(stream);
    const int32_t count = Read<int32_t>(stream);
    const GeometryJobMemoryTask* tasks = ReadArray<GeometryJobMemoryTask>(stream, count < 0 ? 0 : count, true);
    device.ScheduleGeometryJobsToMemory(function, afterSchedule, tasks, count);
    Publish(stream);
}

void GfxDeviceWorker::RunScheduleDynamicVBOGeometryJobs(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    const auto function = Read<DynamicVBOGeometryJobFunction>(stream);
    const auto completion = Read<GeometryJobFunction>(stream);
    const auto afterSchedule = Read<GeometryJobAfterSchedule>(stream);
    const int32_t count = Read<int32_t>(stream);
    void* tasks = Read<void*>(stream);
    const int32_t topology = Read<int32_t>(stream);
    DynamicVBOChunkHandle chunk = Read<DynamicVBOChunkHandle>(stream);
    device.ScheduleDynamicVBOGeometryJobs(function, completion, afterSchedule, tasks, count, topology, &chunk);
    Publish(stream);
}

void GfxDeviceWorker::RunBeginDynamicBatching(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    const DynamicBatchingArgs args = Read<DynamicBatchingArgs>(stream);
    device.BeginDynamicBatching(args.channels, args.secondArgument, args.stride, RealDeclaration(args.declaration),
                                args.maxVertices, args.maxIndices, static_cast<int32_t>(args.topology));
}

void GfxDeviceWorker::RunDynamicBatchMesh(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    const DynamicBatchMeshArgs args = Read<DynamicBatchMeshArgs>(stream);
    device.DynamicBatchMesh(args.matrix, args.vertexData, args.firstVertex, args.vertexCount, args.indices,
                            args.indexCount, args.channels, args.stride);
    Publish(stream);
}

void GfxDeviceWorker::RunEndDynamicBatching(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.EndDynamicBatching(Read<int32_t>(stream));
}

void GfxDeviceWorker::RunIncrementSetPassCalls(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.IncrementSetPassCalls();
}

void GfxDeviceWorker::RunReleaseSharedMeshData(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.ReleaseSharedMeshData(Read<SharedMeshData*>(stream));
}

void GfxDeviceWorker::RunReleaseSharedTextureData(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.ReleaseSharedTextureData(Read<SharedTextureData*>(stream));
}

void GfxDeviceWorker::RunReleaseAsyncCommandArg(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.ReleaseAsyncCommandArg(Read<GfxDeviceAsyncCommandArg*>(stream));
}

void GfxDeviceWorker::RunCreateGPUSkinPoseBuffer(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    auto* proxy = Read<ThreadedGPUSkinPoseBuffer*>(stream);
    proxy->realPoseBuffer = device.CreateGPUSkinPoseBuffer();
}

void GfxDeviceWorker::RunDeleteGPUSkinPoseBuffer(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    auto* proxy = Read<ThreadedGPUSkinPoseBuffer*>(stream);
    if (proxy->realPoseBuffer != nullptr)
        device.DeleteGPUSkinPoseBuffer(proxy->realPoseBuffer);
    VORUN_DELETE(proxy, kMemGfxThread);
}

void GfxDeviceWorker::RunUpdateSkinPoseBuffer(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    auto* proxy = Read<ThreadedGPUSkinPoseBuffer*>(stream);
    device.UpdateSkinPoseBuffer(proxy->realPoseBuffer, Read<SkinMeshInfo*>(stream));
}

void GfxDeviceWorker::RunSkinOnGPU(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    const SkinOnGPUArgs args = Read<SkinOnGPUArgs>(stream);
    VertexStreamSource source = args.source;
    source.buffer = RealBuffer(static_cast<ThreadedBuffer*>(source.buffer));
    device.SkinOnGPU(
        source, RealBuffer(args.skinBuffer), args.poseBuffer != nullptr ? args.poseBuffer->realPoseBuffer : nullptr,
        RealBuffer(args.destination), args.vertexCount, args.bonesPerVertex, args.channels, args.lastThisFrame != 0);
    Publish(stream);
}

void GfxDeviceWorker::RunUpdateSkinBonesBuffer(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    auto* buffer = Read<ThreadedBuffer*>(stream);
    device.UpdateSkinBonesBuffer(buffer->realBuffer, Read<SkinMeshInfo*>(stream));
}

void GfxDeviceWorker::CreateSurfacePlatform(int32_t command, ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    auto* surface = Read<ClientDeviceRenderSurface*>(stream);
    const int32_t format = static_cast<int32_t>(Read<uint32_t>(stream));
    CopySharedSurfacePart(*surface);
    const bool created = command == kGfxCmd_CreateColorRenderSurfacePlatform
                             ? device.CreateColorRenderSurfacePlatform(surface->m_RealSurface, format)
                             : device.CreateDepthRenderSurfacePlatform(surface->m_RealSurface, format);
    if (!created)
    {
        surface->flags |= kSurfaceCreateFailed;
        if (surface->m_RealSurface != nullptr)
            surface->m_RealSurface->flags |= kSurfaceCreateFailed;
    }
}

void GfxDeviceWorker::RunCreateColorRenderSurfacePlatform(ThreadedStreamBuffer& stream)
{
    CreateSurfacePlatform(kGfxCmd_CreateColorRenderSurfacePlatform, stream);
}
void GfxDeviceWorker::RunCreateDepthRenderSurfacePlatform(ThreadedStreamBuffer& stream)
{
    CreateSurfacePlatform(kGfxCmd_CreateDepthRenderSurfacePlatform, stream);
}

void GfxDeviceWorker::RunOnTempColorSurfaceReleased(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    auto* surface = Read<ClientDeviceRenderSurface*>(stream);
    device.OnTempColorSurfaceReleased(RealSurface(surface), ReadByte(stream), 1.0f);
    Publish(stream);
}

void GfxDeviceWorker::RunOnTempDepthSurfaceReleased(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    auto* surface = Read<ClientDeviceRenderSurface*>(stream);
    device.OnTempDepthSurfaceReleased(RealSurface(surface), ReadByte(stream));
    Publish(stream);
}

void GfxDeviceWorker::RunOnTempColorSurfaceAcquired(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    auto* surface = Read<ClientDeviceRenderSurface*>(stream);
    const int32_t first = Read<int32_t>(stream);
    const int32_t second = Read<int32_t>(stream);
    const bool third = ReadByte(stream);
    device.OnTempColorSurfaceAcquired(RealSurface(surface), first, second, third, Read<float>(stream));
    Publish(stream);
}

void GfxDeviceWorker::RunOnTempDepthSurfaceAcquired(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    auto* surface = Read<ClientDeviceRenderSurface*>(stream);
    const bool selector = ReadByte(stream);
    const int32_t first = Read<int32_t>(stream);
    const int32_t second = Read<int32_t>(stream);
    const bool third = ReadByte(stream);
    device.OnTempDepthSurfaceAcquired(RealSurface(surface), selector, first, second, third, Read<float>(stream));
    Publish(stream);
}

void GfxDeviceWorker::RunScaleRenderSurface(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    auto* surface = Read<ClientDeviceRenderSurface*>(stream);
    const float widthScale = Read<float>(stream);
    device.ScaleRenderSurface(RealSurface(surface), widthScale, Read<float>(stream));
    Publish(stream);
}

void GfxDeviceWorker::RunShareRenderSurfaceTexture(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    auto* surface = Read<ClientDeviceRenderSurface*>(stream);
    const TextureID source(Read<int32_t>(stream));
    CopySharedSurfacePart(*surface);
    device.ShareRenderSurfaceTexture(surface->m_RealSurface, source);
}

void GfxDeviceWorker::RunDestroyRenderSurfacePlatform(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.DestroyRenderSurfacePlatform(RealSurface(Read<ClientDeviceRenderSurface*>(stream)));
}

void GfxDeviceWorker::RunUpdateDynamicResolutionScale(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.UpdateDynamicResolutionScale(Read<const DynamicResolutionScaleRecord*>(stream));
    Publish(stream);
}

void GfxDeviceWorker::RunDiscardContents(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    RenderSurfaceHandle handle(RealSurface(Read<ClientDeviceRenderSurface*>(stream)));
    device.DiscardContents(handle);
}

void GfxDeviceWorker::RunSetRenderTargetsImpl(ThreadedStreamBuffer& stream) { SetRenderTargets(stream); }

void GfxDeviceWorker::RunResolveColorSurface(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    auto* source = Read<ClientDeviceRenderSurface*>(stream);
    auto* destination = Read<ClientDeviceRenderSurface*>(stream);
    device.ResolveColorSurface(RenderSurfaceHandle(RealSurface(source)), RenderSurfaceHandle(RealSurface(destination)));
}

void GfxDeviceWorker::RunResolveDepthIntoTexture(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    const SurfacePairArgs args = Read<SurfacePairArgs>(stream);
    device.ResolveDepthIntoTexture(RenderSurfaceHandle(RealSurface(args.source)),
                                   RenderSurfaceHandle(RealSurface(args.destination)));
}

void GfxDeviceWorker::RunSetBackBufferColorDepthSurface(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    auto* color = Read<ClientDeviceRenderSurface*>(stream);
    auto* depth = Read<ClientDeviceRenderSurface*>(stream);
    device.SetBackBufferColorDepthSurface(RealSurface(color), RealSurface(depth));
}

void GfxDeviceWorker::RunSetSurfaceStoreFlags(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    const SurfaceFlagsArgs args = Read<SurfaceFlagsArgs>(stream);
    device.SetSurfaceStoreFlags(RealSurface(args.surface), static_cast<int32_t>(args.flags));
}

void GfxDeviceWorker::RunGenerateRenderSurfaceMips(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.GenerateRenderSurfaceMips(RenderSurfaceHandle(RealSurface(Read<ClientDeviceRenderSurface*>(stream))));
}

void GfxDeviceWorker::RunRegisterNativeTexture(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    const NativeTextureArgs args = Read<NativeTextureArgs>(stream);
    device.RegisterNativeTexture(TextureID(static_cast<int32_t>(args.texture)),
                                 static_cast<intptr_t>(args.nativeTexture), args.dimension);
}

void GfxDeviceWorker::RunUnregisterNativeTexture(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.UnregisterNativeTexture(TextureID(static_cast<int32_t>(Read<uint32_t>(stream))));
}

void GfxDeviceWorker::RunUploadTexture2D(ThreadedStreamBuffer& stream)
{
    UploadTexture(kGfxCmd_UploadTexture2D, stream);
}
void GfxDeviceWorker::RunUploadTextureCube(ThreadedStreamBuffer& stream)
{
    UploadTexture(kGfxCmd_UploadTextureCube, stream);
}
void GfxDeviceWorker::RunUploadTexture3D(ThreadedStreamBuffer& stream)
{
    UploadTexture(kGfxCmd_UploadTexture3D, stream);
}
void GfxDeviceWorker::RunUploadTexture2DArray(ThreadedStreamBuffer& stream)
{
    UploadTexture(kGfxCmd_UploadTexture2DArray, stream);
}
void GfxDeviceWorker::RunUploadTextureCubeArray(ThreadedStreamBuffer& stream)
{
    UploadTexture(kGfxCmd_UploadTextureCubeArray, stream);
}

void GfxDeviceWorker::RunUploadTextureSubData2D(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    const SubDataArgs args = Read<SubDataArgs>(stream);
    const void* data = ReadDataBlock(stream, static_cast<uint64_t>(args.dataSize > 0 ? args.dataSize : 0), false);
    device.UploadTextureSubData2D(TextureID(static_cast<int32_t>(args.texture)), static_cast<const uint8_t*>(data),
                                  args.mip, args.rect, args.format);
    EndDataBlock(stream);
}

void GfxDeviceWorker::RunDeleteTexture(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.DeleteTexture(TextureID(static_cast<int32_t>(Read<uint32_t>(stream))));
}

void GfxDeviceWorker::RunCreateSparseTexture(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    const SparseTextureArgs args = Read<SparseTextureArgs>(stream);
    const SparseTextureInfo info = device.CreateSparseTexture(TextureID(static_cast<int32_t>(args.texture)), args.width,
                                                              args.height, args.format, args.mipCount);
    if (args.result != nullptr)
        *args.result = info;
    m_CommandDone.Signal();
}

void GfxDeviceWorker::RunUploadSparseTextureTile(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    const SparseTileArgs args = Read<SparseTileArgs>(stream);
    const void* data =
        args.dataSize != 0 ? ReadDataBlock(stream, static_cast<uint64_t>(args.dataSize), false) : nullptr;
    device.UploadSparseTextureTile(TextureID(static_cast<int32_t>(args.texture)), args.tileX, args.tileY, args.mip,
                                   static_cast<const uint8_t*>(data), args.dataSize, args.value);
    EndDataBlock(stream);
}

void GfxDeviceWorker::RunCopyTexture(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    const TextureID source(static_cast<int32_t>(Read<uint32_t>(stream)));
    device.CopyTexture(source, TextureID(static_cast<int32_t>(Read<uint32_t>(stream))));
}

void GfxDeviceWorker::RunCopyTextureElement(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    const int32_t* v = ReadArray<int32_t>(stream, 8);
    device.CopyTextureElement(TextureID(v[0]), v[1], v[2], TextureID(v[3]), v[4], v[5]);
}

void GfxDeviceWorker::RunCopyTextureRegion(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    const int32_t* v = ReadArray<int32_t>(stream, 14);
    device.CopyTextureRegion(TextureID(v[0]), v[1], v[2], RectInt{v[3], v[4], v[5], v[6]}, TextureID(v[7]), v[8], v[9],
                             v[10], v[11]);
}

void GfxDeviceWorker::RunBeginFrame(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.BeginFrame();
}

void GfxDeviceWorker::RunEndFrame(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.EndFrame();
}

void GfxDeviceWorker::RunPresentFrameWithParam(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    const PresentArgs args = Read<PresentArgs>(stream);
    if (args.parameter == -1)
        device.PresentFrame();
    else
        device.PresentFrameWithParam(args.parameter);
    if ((args.signal & 1) != 0)
        m_PresentDone.Signal();
    Publish(stream);
}

void GfxDeviceWorker::RunHandleInvalidState(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    auto* result = Read<uint8_t*>(stream);
    const bool valid = device.HandleInvalidState();
    if (result != nullptr)
        *result = valid ? 1 : 0;
    m_CommandDone.Signal();
}

void GfxDeviceWorker::RunFlush(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.Flush();
    Publish(stream);
}

void GfxDeviceWorker::RunFinishRendering(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    device.FinishRendering();
    Publish(stream);
    m_CommandDone.Signal();
}

void GfxDeviceWorker::RunInsertCPUFence(ThreadedStreamBuffer& stream)
{
    SetCPUFenceCounter(static_cast<int32_t>(CPUFenceAfter(static_cast<uint32_t>(GetCPUFenceCounter()))));
    m_CPUFenceDone.Signal();
}

void GfxDeviceWorker::RunImmediateVertex(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    const float* v = ReadArray<float>(stream, 3);
    device.ImmediateVertex(v[0], v[1], v[2]);
}
