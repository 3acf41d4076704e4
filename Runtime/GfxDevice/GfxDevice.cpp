/*
 * Gives every graphics device its common state and the neutral answers for features it does not
 * implement: empty calls, null objects, fences that have always passed. Frame state, statistics
 * and stereo data live in the device, while texture ids, buffer ids and the upload functions are
 * shared by the whole process. Foreign rendering code is bracketed by state invalidation, because
 * it can change native state unseen. Buffers and the cached dynamic VBO have release calls of
 * their own, which must come before destruction.
 */
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/NativePluginEvents.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace
{
// Texture ids start above the ten the engine reserves; buffer ids start at 1.
std::atomic<int32_t> g_TextureIdCounter{10};
std::atomic<int32_t> g_BufferIdCounter{0};
} // namespace

double GetGfxStatsTime()
{
    // Steady time never jumps with the wall clock, but its starting point is arbitrary, so only
    // differences between two results mean anything.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

GfxDevice::GfxDevice(MemLabelId label) : m_MemoryLabel(label), m_RenderPass{}
{
    // The blocks are zeroed first; the values that must not be 0 are set further down and would be
    // lost if the order were turned round.
    std::memset(&m_Stereo, 0, sizeof(m_Stereo));
    InitBuiltinParamValues(m_BuiltinParams);
    std::memset(&m_WorldMatrix, 0, sizeof(m_WorldMatrix));
    std::memset(&m_ProjectionAsPassed, 0, sizeof(m_ProjectionAsPassed));
    std::memset(&m_WorldViewMatrix, 0, sizeof(m_WorldViewMatrix));
    std::memset(&m_FrameState, 0, sizeof(m_FrameState));
    for (VertexDeclarationMRUCache& cache : m_VertexDeclarationCaches)
        cache.Reset();
    for (int i = 0; i < 8; ++i)
    {
        // The names run from _VorunFBInput0 to _VorunFBInput7, 14 characters and the terminator,
        // well within the 32 bytes.
        char name[32];
        std::snprintf(name, sizeof(name), "_VorunFBInput%d", i);
        m_FramebufferInputNames[i].Init(name);
    }

    m_FrameState.stereoMode = 0;
    m_FrameState.stereoEyeMask = 3;
    m_FrameState.forceCullMode = -1;
    m_FrameState.stateDirty = 1;
    m_Immediate = VORUN_NEW(ImmediateModeState, m_MemoryLabel)();
    m_Immediate->device = this;
    // A list head linked to itself is an empty ring, so linking and unlinking need no null checks.
    m_LiveBuffers.m_Prev = m_LiveBuffers.m_Next = &m_LiveBuffers;
    m_DynamicBatch = DynamicBatchState{};
    m_Stereo.multiEyeDraw = 1;
    InitializeStereo(nullptr);
    // Set after InitializeStereo, so the device starts with stereo off whatever that call leaves
    // here.
    m_Stereo.enabled = 0;
}

GfxDevice::~GfxDevice()
{
    // Geometry jobs are ended first, before any of the device's state is taken apart.
    EndAllGeometryJobs();
    // The back-buffer records are the base's own copies (SetBackBufferColorDepthSurface).
    for (RenderSurfaceBase* surface : {m_BackBufferColor, m_BackBufferDepth})
    {
        if (surface != nullptr)
            VORUN_FREE(kMemGfxDevice, surface);
    }
    m_BackBufferColor = m_BackBufferDepth = nullptr;
    // Already null when ReleaseDeviceBuffers ran before; the check keeps the state from being
    // deleted twice.
    if (m_Immediate != nullptr)
        VORUN_DELETE(m_Immediate, m_MemoryLabel);
    m_Immediate = nullptr;
    m_LiveBuffers.m_Prev = m_LiveBuffers.m_Next = nullptr;
}

void GfxDevice::ReleaseDeviceBuffers()
{
    // The destructor deletes neither the default vertex buffers nor the quad index buffers, so
    // this has to run while the device can still delete buffers. Every pointer is nulled, which
    // makes a second call harmless.
    if (m_Immediate != nullptr)
        VORUN_DELETE(m_Immediate, m_MemoryLabel);
    m_Immediate = nullptr;
    for (GfxBuffer*& buffer : m_DefaultVertexBuffers)
    {
        if (buffer != nullptr)
            DeleteBuffer(buffer);
        buffer = nullptr;
    }
    if (m_QuadIndexBuffer16 != nullptr)
        DeleteBuffer(m_QuadIndexBuffer16);
    if (m_QuadIndexBuffer32 != nullptr)
        DeleteBuffer(m_QuadIndexBuffer32);
    m_QuadIndexBuffer16 = m_QuadIndexBuffer32 = nullptr;
    // The count describes the 32-bit quad buffer just deleted, so it must drop to 0 with it.
    m_QuadIndexBuffer32Quads = 0;
}

void GfxDevice::ReleaseCachedDynamicVBO()
{
    // A dynamic VBO may delete its buffers through the device, as GenericDynamicVBO does, so this
    // must be called while the device still works; the destructor does not do it.
    delete m_CachedDynamicVBO;
    m_CachedDynamicVBO = nullptr;
}

void GfxThreadableDevice::SetShadersMainThread(const GpuProgram* const*, const GpuProgramParameters* const*,
                                               const uint8_t* const*)
{
    // Nothing is bound here: the call only reports the misuse.
    ErrorString("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}

// Lifetime and state

void GfxDevice::InvalidateState()
{
    // Drops the overrides and marks the state dirty, so that the next use does not rely on what
    // was set before. It runs on both sides of plug-in rendering.
    m_FrameState.userBackface = 0;
    m_FrameState.forceCullMode = -1;
    MarkStateDirty();
    ResetImmediateVertex();
}

void GfxDevice::BeforePluginRender() { InvalidateState(); }
void GfxDevice::AfterPluginRender() { InvalidateState(); }
int32_t GfxDevice::GetContextLevel() const { return 0; }
// The tier is written to the process-wide caps, not to this device.
void GfxDevice::SetActiveTier(int32_t tier) { GetGraphicsCaps().graphicsTier = tier; }
void GfxDevice::SetMaxFramesInFlight(int32_t count) { m_MaxFramesInFlight = count; }
void GfxDevice::BlendBarrier() {}
// One job matches ExecuteAsync below, which runs its work in place on the calling thread.
int32_t GfxDevice::GetRenderJobCount(int32_t) const { return 1; }
int32_t GfxDevice::GetMinRenderNodesPerJob() const { return 128; }
void GfxDevice::SetStencilReference(int32_t stencilRef) { m_StencilReference = stencilRef; }

// Textures, programs and constant buffers

void GfxDevice::SetStageResourceHandles(int32_t, int32_t, const uint64_t*) {}
void GfxDevice::SetShaderPropertiesShared(const ShaderPropertySheet& properties)
{
    // Copying is always correct for a sheet the caller would share, so it serves as the fallback.
    SetShaderPropertiesCopied(properties);
}

GpuProgram* GfxDevice::CreateGpuProgram(int32_t programType, const dynamic_array<uint8_t>& source,
                                        GpuProgramCreationRecord& record)
{
    // The leading :: is needed: inside the class the plain name finds this member, which hides the
    // free function.
    return ::CreateGpuProgram(GetRenderer(), programType, source, record);
}

void GfxDevice::DestroyGpuProgram(GpuProgram* program) { delete program; }
void GfxDevice::UpdateConstantBuffer(int32_t, const void*, int32_t) {}
void GfxDevice::UpdateConstantBufferSizes(const uint64_t*, const uint64_t*, int32_t, int32_t) {}

void GfxDevice::AllocateTempConstantBuffers(void** outBlocks, int32_t count, const int32_t* sizes)
{
    // Each block is aligned to 16 bytes and belongs to the caller until
    // UpdateConstantBuffersAndFree takes it back with the same label.
    for (int32_t i = 0; i < count; ++i)
        outBlocks[i] = VORUN_MALLOC_ALIGNED(kMemTempAlloc, sizes[i], 16);
}

void GfxDevice::UpdateConstantBuffersAndFree(JobFence& fence, void** blocks, const int32_t* bufferIds,
                                             const int32_t* sizes, int32_t count)
{
    // The fence stands for the jobs that fill the blocks, so it must be complete before the blocks
    // are read or freed.
    if (!fence.IsEmpty())
        CompleteFence(fence);
    for (int32_t i = 0; i < count; ++i)
    {
        UpdateConstantBuffer(bufferIds[i], blocks[i], sizes[i]);
        // Each block is freed even when the update does nothing, and the pointers left in the
        // array must not be used again.
        VORUN_FREE(kMemTempAlloc, blocks[i]);
    }
}

// Buffers and draws

VertexDeclaration* GfxDevice::GetVertexDeclaration(const VertexChannelLayout&) { return nullptr; }
void GfxDevice::DrawBuffers(GfxBuffer*, uint32_t, const GfxVertexStream*, int32_t, const GfxDrawRange*, int32_t,
                            VertexDeclaration*)
{
}
void GfxDevice::DrawBuffersIndirect(GfxBuffer*, const GfxVertexStream*, int32_t, int32_t, VertexDeclaration*,
                                    GfxBuffer*, uint32_t)
{
}

void GfxDevice::DrawBuffersWithIndexStride(GfxBuffer* indexBuffer, uint32_t indexBufferStride,
                                           const GfxVertexStream* streams, int32_t streamCount,
                                           const GfxDrawRange* ranges, int32_t rangeCount,
                                           VertexDeclaration* declaration)
{
    // Without an index buffer the stride is always passed as 2, so a caller's 4 or 0 makes no
    // difference to the draw.
    DrawBuffers(indexBuffer, indexBuffer != nullptr ? indexBufferStride : 2, streams, streamCount, ranges, rangeCount,
                declaration);
}

void GfxDevice::IncrementSetPassCalls() { ++m_Stats.draw.setPassCalls; }
void GfxDevice::ReleaseAsyncCommandArg(GfxDeviceAsyncCommandArg* arg)
{
    // fetch_sub gives the count before the drop, so only the holder that sees 1 deletes.
    // Acquire-release order makes the other holders' writes visible before that.
    if (arg == nullptr || arg->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    delete arg;
}
GPUSkinPoseBuffer* GfxDevice::CreateGPUSkinPoseBuffer() { return nullptr; }
void GfxDevice::DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer*) {}
// The call takes over the caller's hold on the skin data, so it must be released even though
// nothing is uploaded here.
void GfxDevice::UpdateSkinPoseBuffer(GPUSkinPoseBuffer*, SkinMeshInfo* skin) { ReleaseSkinMeshInfo(skin); }
void GfxDevice::SkinOnGPU(const VertexStreamSource&, GfxBuffer*, GPUSkinPoseBuffer*, GfxBuffer*, int32_t, int32_t,
                          int32_t, bool)
{
}

// Textures

TextureID GfxDevice::CreateTextureID()
{
    // fetch_add returns the old value, hence the + 1: the first id is 11. The atomic step keeps
    // ids distinct when several threads create textures.
    return TextureID(g_TextureIdCounter.fetch_add(1, std::memory_order_seq_cst) + 1);
}
void GfxDevice::BeforeRenderSurfaceCreation(RenderSurfaceBase*, int32_t, int32_t) {}
void GfxDevice::FreeTextureID(TextureID) {}

void GfxDevice::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, int32_t)
{
    // Without a map the registration is silently dropped.
    if (TextureIdMap* map = GetTextureIdMap())
        map->Update(texture, nativeTexture);
}

void GfxDevice::UnregisterNativeTexture(TextureID texture) { TextureIdMap::RemoveTexture(GetTextureIdMap(), texture); }

void GfxDevice::UploadTexture2DArray(TextureID, const TextureUploadDesc&) {}
void GfxDevice::UploadTextureCubeArray(TextureID, const TextureUploadDesc&) {}
void GfxDevice::GenerateRenderSurfaceMips(RenderSurfaceHandle) {}
void GfxDevice::CopyTexture(TextureID, TextureID) {}
void GfxDevice::CopyTextureElement(TextureID, int32_t, int32_t, TextureID, int32_t, int32_t) {}
void GfxDevice::CopyTextureRegion(TextureID, int32_t, int32_t, const RectInt&, TextureID, int32_t, int32_t, int32_t,
                                  int32_t)
{
}
SparseTextureInfo GfxDevice::CreateSparseTexture(TextureID, int32_t, int32_t, int32_t, int32_t) { return {1, 1}; }
void GfxDevice::UploadSparseTextureTile(TextureID, int32_t, int32_t, int32_t, const uint8_t*, int32_t, int32_t) {}

// Frames, presentation and threads

void GfxDevice::NotifyVertexDeclarationCache(void*) {}
// The parameter is ignored, so a device without a use for it presents as usual.
void GfxDevice::PresentFrameWithParam(int32_t) { PresentFrame(); }
// The index must advance by one each frame, since GenericDynamicVBO picks the records to clear by
// its parity.
void GfxDevice::BeginDynamicVBOFrame(uint32_t frameIndex) { GetCachedDynamicVBO().NewFrame(frameIndex); }
bool GfxDevice::IsValidState() { return true; }
bool GfxDevice::HandleInvalidState() { return true; }
void GfxDevice::Flush() {}
// Fence 0 goes with a wait that returns at once, so callers need no special case for devices
// without CPU fences.
uint32_t GfxDevice::InsertCPUFence() { return 0; }
uint32_t GfxDevice::GetNextCPUFence() { return 0; }
void GfxDevice::WaitOnCPUFence(uint32_t) {}
void GfxDevice::AcquireThreadOwnership() {}
void GfxDevice::ReleaseThreadOwnership() {}

// Draw bookkeeping and statistics

void GfxDevice::AfterDrawCall() {}
void GfxDevice::SetActiveContext(void*) {}

// This also wipes the start time, so it must not come between BeginFrameStats and EndFrameStats.
void GfxDevice::ResetFrameStats() { m_Stats.draw = GfxFrameDrawStats{}; }

void GfxDevice::BeginFrameStats()
{
    m_Stats.draw.timingActive = 1;
    m_Stats.draw.frameStartTime = GetGfxStatsTime();
}

void GfxDevice::EndFrameStats()
{
    m_Stats.draw.timingActive = 0;
    // The times are subtracted as doubles and only the small difference is narrowed: near 100000
    // seconds floats lie 1/128 second apart, too coarse for a frame. The result is added, so spans
    // of 2 ms and 3 ms between resets give 5 ms.
    m_Stats.draw.frameTime += static_cast<float>(GetGfxStatsTime() - m_Stats.draw.frameStartTime);
}

// There is one slot, so saves do not nest: a second save overwrites the first. Restoring discards
// what was counted since the save.
void GfxDevice::SaveDrawStats() { m_SavedDrawStats = m_Stats.draw; }
void GfxDevice::RestoreDrawStats() { m_Stats.draw = m_SavedDrawStats; }
void GfxDevice::SynchronizeStats() {}

void GfxDevice::SetGlobalDepthBias(float depthBias, float slopeDepthBias)
{
    m_FrameState.globalDepthBias = depthBias;
    m_FrameState.globalSlopeDepthBias = slopeDepthBias;
    // Without this the new bias could be missed, as the values alone do not show that the state
    // changed.
    MarkStateDirty();
}

void GfxDevice::GetGlobalDepthBias(float& outDepthBias, float& outSlopeDepthBias) const
{
    outDepthBias = m_FrameState.globalDepthBias;
    outSlopeDepthBias = m_FrameState.globalSlopeDepthBias;
}

void GfxDevice::ReservedAction1() {}
void GfxDevice::ReservedAction2() {}
void GfxDevice::ReservedAction3() {}
int32_t GfxDevice::ReservedQuery1() { return 0; }
void GfxDevice::ReservedAction4() {}
void GfxDevice::ReservedAction5() {}
void GfxDevice::ReservedAction6() {}
int32_t GfxDevice::ReservedQuery2() { return 0; }

// Debug names, formats and native objects

void GfxDevice::SetTextureName(TextureID, const char*) {}
void GfxDevice::SetRenderSurfaceName(RenderSurfaceBase*, const char*) {}
void GfxDevice::SetBufferName(GfxBuffer*, const char*) {}
void GfxDevice::SetGpuProgramName(GpuProgram*, const char*) {}
int32_t GfxDevice::GetDefaultRTFormat() const { return 0; }
int32_t GfxDevice::GetDefaultHDRRTFormat() const { return 2; }
void* GfxDevice::GetNativeGfxDevice() { return nullptr; }
void* GfxDevice::GetNativeTexturePointer(TextureID) { return nullptr; }
void* GfxDevice::GetNativeBufferPointer(GfxBuffer*) { return nullptr; }
RenderSurfaceBase* GfxDevice::GetRealRenderSurface(RenderSurfaceBase* surface) { return surface; }

// Native plug-ins

void GfxDevice::InsertCustomMarkerCallbackAndData(VorunRenderingEventAndData callback, int32_t eventId, void* data,
                                                  int32_t)
{
    if (callback != nullptr)
        callback(eventId, data);
}

void GfxDevice::InsertPluginDataEventCallback(VorunRenderingEventAndData callback, void* data)
{
    InsertCustomMarkerCallbackAndData(callback, 6, data, 0);
}

void GfxDevice::UpdateTextureFromCallback(VorunRenderingEventAndData, VorunRenderingExtTextureUpdateParams*) {}

void GfxDevice::NotifyNativePlugins(int32_t eventType)
{
    for (NativePluginEventHandler handler : GetNativePluginEventHandlers())
    {
        // Each handler gets its own bracket, so the state one plug-in leaves behind is not taken
        // as valid for the next.
        BeforePluginRender();
        handler(eventType);
        AfterPluginRender();
    }
}

void GfxDevice::InsertCustomMarkerCallback(VorunRenderingEvent callback, int32_t eventId)
{
    // The state is invalidated even for a null callback, so the effect on the device is the same
    // either way.
    BeforePluginRender();
    if (callback != nullptr)
        callback(eventId);
    AfterPluginRender();
}

// The first id is 1, which leaves 0 free. FreeBufferID does nothing here, so ids are not reused.
int32_t GfxDevice::CreateBufferID() { return g_BufferIdCounter.fetch_add(1, std::memory_order_seq_cst) + 1; }
void GfxDevice::FreeBufferID(int32_t) {}

// Compute, random-write targets and procedural draws

void GfxDevice::SetComputeBufferData(GfxBuffer*, const void*, size_t, size_t) {}
void GfxDevice::GetComputeBufferData(GfxBuffer*, void*, size_t, size_t) {}
void GfxDevice::SetComputeBufferCounterValue(GfxBuffer*, uint32_t) {}
void GfxDevice::CopyComputeBufferCount(GfxBuffer*, GfxBuffer*, uint32_t) {}

GfxAsyncReadbackData* GfxDevice::CreateAsyncReadbackData() { return VORUN_NEW(GfxAsyncReadbackData, m_MemoryLabel)(); }

void GfxDevice::DeleteAsyncReadbackData(GfxAsyncReadbackData* data)
{
    // The label must be the one CreateAsyncReadbackData allocated with.
    if (data != nullptr)
        VORUN_DELETE(data, m_MemoryLabel);
}

void GfxDevice::QueueAsyncReadback(GfxAsyncReadbackData* data, const AsyncReadbackRequest&)
{
    if (data == nullptr)
        return;
    ErrorString("This GfxDevice does not support asynchronous readback");
    // The status is set at once, because UpdateAsyncReadbackData is empty here and would never
    // change it later.
    data->status = 2147483647;
}

void GfxDevice::UpdateAsyncReadbackData(GfxAsyncReadbackData*, bool) {}
void GfxDevice::SetRandomWriteTargetTexture(int32_t, TextureID) {}
void GfxDevice::SetRandomWriteTargetBuffer(int32_t, GfxBuffer*) {}
void GfxDevice::ClearRandomWriteTargets() {}
bool GfxDevice::HasActiveRandomWriteTarget() const { return false; }
ComputeProgramHandle GfxDevice::CreateComputeProgram(const char*, const uint8_t*, size_t) { return {}; }
// The caller's handle is reset through the reference, so it no longer names a program afterwards.
void GfxDevice::DestroyComputeProgram(ComputeProgramHandle& handle) { handle = ComputeProgramHandle(); }
void GfxDevice::ReflectComputeProgram(ComputeProgramHandle, ComputeShaderKernel&, ComputeShaderKernelParameters&,
                                      ComputeShaderKernelParameters&, uint8_t)
{
}
void GfxDevice::CreateComputeConstantBuffers(int32_t, const uint32_t*, int32_t*) {}
void GfxDevice::DestroyComputeConstantBuffers(int32_t, const int32_t*) {}
void GfxDevice::SetComputeProgramParam(ComputeProgramHandle, const ComputeShaderParam&, int32_t, const void*) {}
void GfxDevice::UpdateComputeConstantBuffers(int32_t, const int32_t*, uint32_t, int32_t, const uint8_t*,
                                             const uint32_t*, const uint32_t*, const int32_t*)
{
}
void GfxDevice::UpdateComputeResources(const ComputeShaderResources&) {}
void GfxDevice::SetActiveComputeProgram(ComputeProgramHandle) {}
void GfxDevice::DispatchComputeProgram(ComputeProgramHandle, uint32_t, uint32_t, uint32_t) {}
void GfxDevice::DispatchComputeProgramIndirect(ComputeProgramHandle, GfxBuffer*, uint32_t) {}
void GfxDevice::SetCommandBufferExecutionKind(int32_t) {}
void GfxDevice::DrawNullGeometry(int32_t, int32_t, int32_t) {}
void GfxDevice::DrawNullGeometryIndirect(int32_t, GfxBuffer*, uint32_t) {}
void GfxDevice::DrawIndexedNullGeometry(int32_t, GfxBuffer*, int32_t, int32_t, int32_t) {}
void GfxDevice::DrawIndexedNullGeometryIndirect(int32_t, GfxBuffer*, GfxBuffer*, uint32_t) {}

// Stereo targets, uploads, ownership

void GfxDevice::SetStereoTarget(int32_t) {}
void GfxDevice::InvalidateCurrentFramebuffer(int32_t) {}
void GfxDevice::NotifyOptionalDisplayModule(int32_t, int32_t) {}
bool GfxDevice::QueryReservedFlag() { return true; }
uint64_t GfxDevice::GetObjectDeviceKey(const void*) { return 0; }
int32_t GfxDevice::QueryReservedValue() { return 0; }
bool GfxDevice::SetActiveDisplay(uint32_t) { return false; }
namespace
{
// Atomic, so the functions can be installed on one thread while a device calls them on another.
std::atomic<AsyncUploadProcessFunction> g_AsyncUploadProcess{nullptr};
std::atomic<AsyncUploadWaitFunction> g_AsyncUploadWait{nullptr};
} // namespace

void SetAsyncUploadFunctions(AsyncUploadProcessFunction process, AsyncUploadWaitFunction wait)
{
    // Passing null uninstalls a function, after which the matching device call does nothing.
    g_AsyncUploadProcess.store(process);
    g_AsyncUploadWait.store(wait);
}

void GfxDevice::ProcessAsyncUploads(int32_t stopTexture, int32_t timeSlice, int32_t bufferSize)
{
    // Loaded once into a local, so the null test and the call see the same pointer even if it is
    // replaced in between.
    if (AsyncUploadProcessFunction process = g_AsyncUploadProcess.load())
        process(*this, stopTexture, timeSlice, bufferSize);
}

void GfxDevice::WaitForAsyncUpload(TextureID texture, AsyncUploadCommand* upload, uint64_t sequence, int32_t bufferSize)
{
    // With no function installed this returns at once, without waiting for the upload.
    if (AsyncUploadWaitFunction wait = g_AsyncUploadWait.load())
        wait(*this, texture, upload, sequence, bufferSize);
}
bool GfxDevice::DoesFrameMaintenanceAfterRendering() const { return true; }
void GfxDevice::SetOwnerThread(Platform::ThreadId) {}

void GfxDevice::ExecuteAsync(int32_t count, GfxDeviceAsyncCommandFunction function, GfxDeviceAsyncCommandArg** args,
                             const void* userData, JobFence& fence)
{
    // The work may depend on what the fence covers, so that is completed first. No new fence is
    // set, because all the work is done when this returns.
    if (!fence.IsEmpty())
        CompleteFence(fence);
    // What the job's callees draw through GetGfxDevice goes to the job's device too.
    RenderJobDeviceScope scope(*this);
    for (int32_t i = 0; i < count; ++i)
    {
        // The device must be set before the function runs, since the function gets it from its
        // argument. The argument is not touched again after OnComplete.
        args[i]->device = this;
        function(args[i], userData);
        args[i]->OnComplete();
    }
}

RenderSurfaceHandle* GfxDevice::AllocRenderSurfaceProxy() { return nullptr; }
void GfxDevice::BindRenderSurfaceProxy(RenderSurfaceHandle* handle, RenderSurfaceBase* source, int32_t)
{
    // AllocRenderSurfaceProxy returns null here, so a null handle is an ordinary case and is
    // skipped.
    if (handle != nullptr)
        handle->object = source;
}
// Nothing was allocated for the proxy, so clearing the caller's pointer is all there is to free.
void GfxDevice::FreeRenderSurfaceProxy(RenderSurfaceHandle*& handle) { handle = nullptr; }
void GfxDevice::InsertGPUFenceRecord(GPUFenceRecord*, int32_t) {}
void GfxDevice::WaitOnGPUFenceRecord(GPUFenceRecord*, int32_t) {}
// The devices here submit everything on one queue, so the queue a command buffer asks for changes nothing.
void GfxDevice::SetCommandQueueType(int32_t) {}
// Always true, so code that polls a fence before reusing a resource goes on instead of waiting
// forever.
bool GfxDevice::HasGPUFencePassed(uint64_t) { return true; }
void GfxDevice::WaitOnGPUFence(uint64_t) {}
