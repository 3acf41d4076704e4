#pragma once
// The device the engine talks to when the threading mode asks for a client. Threaded, every
// operation it owns is written as a command into the command stream and the render thread's
// worker performs it on the real device in the same order; queries are answered from the state
// it mirrors, resources are proxies handed out at once, and the few operations that need the
// worker's result wait for it. Not threaded, the same object calls the real device directly.
// One thread (the main thread) calls the client.
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceDirectPath.h"
#include "Runtime/GfxDevice/threaded/ThreadedResourceProxies.h"
#include "Runtime/Threads/Semaphore.h"

#include <atomic>
#include <cstring>
#include <map>
#include <set>
#include <vector>

class GfxDeviceWorker;
class GfxDisplayList;
namespace GfxCommandStream
{
class FrameWriter;
}
class ShaderPropertySheet;
class ThreadedDisplayList;
class ThreadedStreamBuffer;

// One stream the client can write to, with what a recording of it needs.
struct DisplayListContext
{
    ThreadedStreamBuffer* stream = nullptr;
    GpuProgramParameters::DeferredPatches patches;
    bool m_Uncacheable = false;
    bool m_ShadersSet = false;
    bool m_StageActive[kShaderTypeCount] = {};
    int32_t m_StencilRef = 0;
};

// Orders descriptors as their words taken as unsigned numbers from the last word to the first.
template <typename Descriptor> struct DescriptorWordsLess
{
    bool operator()(const Descriptor& a, const Descriptor& b) const
    {
        if constexpr (sizeof(Descriptor) % 4 != 0)
        {
            uint16_t left;
            uint16_t right;
            std::memcpy(&left, &a, sizeof(left));
            std::memcpy(&right, &b, sizeof(right));
            return left < right;
        }
        else
        {
            uint32_t left[sizeof(Descriptor) / 4];
            uint32_t right[sizeof(Descriptor) / 4];
            std::memcpy(left, &a, sizeof(left));
            std::memcpy(right, &b, sizeof(right));
            for (size_t i = sizeof(Descriptor) / 4; i-- > 0;)
            {
                if (left[i] != right[i])
                    return left[i] < right[i];
            }
            return false;
        }
    }
};

class GfxDeviceClient : public GfxDeviceDirectPath
{
  public:
    static constexpr uint32_t kRingSize = 0x800000;
    // Commands published to the render thread at a time, unless a wait needs them sooner.
    static constexpr uint32_t kPublishBlock = 4096;
    // Arrays and data blocks up to these sizes go into the stream with their command in one piece.
    static constexpr uint32_t kFramedArrayLimit = 16;
    static constexpr uint32_t kFramedBlockLimit = 1024;

    GfxDeviceClient(MemLabelId label, int32_t flags, uint32_t ringSize, bool threaded);
    // A job client of a client: it records into a growable stream of its own with the
    // parent's real device, worker, back buffers and shared tables; one render job at a time uses it.
    explicit GfxDeviceClient(GfxDeviceClient& parent);
    ~GfxDeviceClient() override;

    void SetRealDevice(GfxDevice* device);
    // On a device whose default vertex buffers stay fixed after its creation, the base's default
    // vertex buffers are proxies of the real device's own; they never reach the real device's
    // buffer deletion.
    void CreateBuiltinBufferProxies();
    void ReleaseBuiltinBufferProxies();
    bool HasBuiltinBufferProxies() const { return m_HasBuiltinBufferProxies; }
    GfxDevice* GetRealDevice() const { return m_RealDevice; }
    GfxDeviceWorker* GetWorker() const { return m_Worker; }
    bool IsThreaded() const { return m_Threaded; }
    // The client a job client records for; null on every other client.
    GfxDeviceClient* GetJobParent() const { return m_JobParent; }
    bool IsSerializing() const { return m_Serialize; }
    ThreadedStreamBuffer* GetCurrentStream() const { return m_CurrentStream; }

    // Publishes what was appended once it fills a block; bit 0 of wake publishes everything at
    // once and wakes the worker (before any wait for the worker).
    void SubmitCommands(uint32_t wake = 0);
    // A block of bytes after a command's fixed arguments: by pointer when shared, else inline, or
    // streamed in chunks when larger than the stream's inline limit.
    void WriteBufferData(const void* data, uint64_t size, bool shared);
    // Appends a command id.
    void WriteCommand(int32_t command);

    // The operations the list marks Plain: each writes its command and its arguments as they are,
    // or calls the real device when nothing is streamed.
#define VORUN_CLIENT_PLAIN_Plain(name, id) VORUN_CLIENT_PLAIN_DECLARE
#define VORUN_CLIENT_PLAIN_PlainWorker(name, id) VORUN_CLIENT_PLAIN_NONE
#define VORUN_CLIENT_PLAIN_Record(name, id) VORUN_CLIENT_PLAIN_NONE
#define VORUN_CLIENT_PLAIN_RecordAs(name, id, command) VORUN_CLIENT_PLAIN_NONE
#define VORUN_CLIENT_PLAIN_Client(name, id) VORUN_CLIENT_PLAIN_NONE
#define VORUN_CLIENT_PLAIN_Direct(name, id) VORUN_CLIENT_PLAIN_NONE
#define VORUN_CLIENT_PLAIN_DECLARE(result, name, parameters) result name parameters override;
#define VORUN_CLIENT_PLAIN_NONE(result, name, parameters)
#define VORUN_GFX_OP(call, base, result, name, parameters, arguments, thread)                                          \
    VORUN_GFX_THREAD(VORUN_CLIENT_PLAIN_, name, thread)(result, name, parameters)
#include "Runtime/GfxDevice/GfxDeviceOperations.def"
#undef VORUN_GFX_OP
#undef VORUN_CLIENT_PLAIN_NONE
#undef VORUN_CLIENT_PLAIN_DECLARE
#undef VORUN_CLIENT_PLAIN_Direct
#undef VORUN_CLIENT_PLAIN_Client
#undef VORUN_CLIENT_PLAIN_RecordAs
#undef VORUN_CLIENT_PLAIN_Record
#undef VORUN_CLIENT_PLAIN_PlainWorker
#undef VORUN_CLIENT_PLAIN_Plain

    // The tier is a capability of the process, which the main thread reads.
    void SetActiveTier(int32_t tier) override { GfxDevice::SetActiveTier(tier); }
    // The real device's owner follows the ownership hand-over, not the client.
    void SetOwnerThread(Platform::ThreadId) override {}
    // With more than one job, each job records into a job client of its own on a job worker and
    // the jobs' commands are replayed in job order (by the render thread when threaded, here when
    // not); otherwise the functions run here with the client as their device.
    void ExecuteAsync(int32_t count, GfxDeviceAsyncCommandFunction function, GfxDeviceAsyncCommandArg** args,
                      const void* userData, JobFence& fence) override;

    // State and state objects.
    void InvalidateState() override;
    void BeforePluginRender() override {}
    void AfterPluginRender() override {}
    void SetMaxFramesInFlight(int32_t count) override;
    void SetInvertProjectionMatrix(bool enable) override;
    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int32_t stencilRef) override;
    void SetStencilReference(int32_t stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(int32_t cullMode) override;
    void SetWireframe(bool enable) override;
    bool GetWireframe() const override { return m_Wireframe; }
    void SetWorldMatrixAndType(const Matrix4x4f& matrix, int32_t transformType) override;
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void UpdateViewProjectionMatrix() override;
    void UpdateStereoViewProjectionMatrix(int32_t eye) override;
    void SetStereoMatrix(int32_t eye, int32_t kind, const Matrix4x4f& matrix) override;
    void GetStereoMatrix(int32_t eye, int32_t kind, Matrix4x4f& outMatrix) const override;
    void SetStereoViewport(int32_t eye, const RectInt& rect) override;
    void SetStereoScissorRects(const RectInt* rects) override;
    void LinkStereoConstantBuffers(int32_t leftNameId, int32_t rightNameId, int32_t combinedNameId,
                                   int32_t size) override;
    void SetStereoEyeMask(int32_t mask) override;
    const Matrix4x4f& GetWorldViewMatrix() const override { return GfxDevice::GetWorldViewMatrix(); }
    const Matrix4x4f& GetWorldMatrix() const override { return GfxDevice::GetWorldMatrix(); }
    const Matrix4x4f& GetViewMatrix() const override { return GfxDevice::GetViewMatrix(); }
    const Matrix4x4f& GetProjectionMatrix() const override { return GfxDevice::GetProjectionMatrix(); }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return GfxDevice::GetDeviceProjectionMatrix(); }
    void SetBackfaceMode(bool backface) override;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    RectInt GetFullViewport() const override { return GfxDevice::GetFullViewport(); }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorState == 1; }
    RectInt GetScissorRect() const override { return m_ScissorRect; }
    void SetTextures(int32_t shaderStage, int32_t count, const GfxTextureBinding* textures) override;
    void SetStageResourceHandles(int32_t shaderStage, int32_t count, const uint64_t* handles) override;
    void SetTextureParams(TextureID texture, const GfxTextureSamplingParams& params) override;
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override;
    void SetShaderPropertiesShared(const ShaderPropertySheet& properties) override;
    void CopyTransformStateFrom(const GfxDevice& other) override;
    void SaveTransformState(GfxTransformState& outState) const override { GfxDevice::SaveTransformState(outState); }
    // The mirror first, then the real device in stream order.
    void RestoreTransformState(const GfxTransformState& state) override;

    // Render surfaces, render targets and render passes. Every surface the client hands
    // out is a ClientDeviceRenderSurface whose real record the worker makes in stream order.
    // The base bodies, over the client's records.
    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height, int32_t samples,
                                                 int32_t volumeDepth, int32_t dimension, int32_t format,
                                                 int32_t flags) override
    {
        return GfxDevice::CreateRenderColorSurface(texture, width, height, samples, volumeDepth, dimension, format,
                                                   flags);
    }
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int32_t width, int32_t height, int32_t samples,
                                                 int32_t volumeDepth, int32_t dimension, int32_t depthFormat,
                                                 int32_t flags) override
    {
        return GfxDevice::CreateRenderDepthSurface(texture, width, height, samples, volumeDepth, dimension, depthFormat,
                                                   flags);
    }
    void DestroyRenderSurface(RenderSurfaceHandle& handle) override { GfxDevice::DestroyRenderSurface(handle); }
    int32_t GetActiveRenderTargets(RenderSurfaceHandle* outColors, RenderSurfaceHandle& outDepth) const override
    {
        return GfxDevice::GetActiveRenderTargets(outColors, outDepth);
    }
    RenderSurfaceHandle GetBackBufferColorSurface() const override { return GfxDevice::GetBackBufferColorSurface(); }
    RenderSurfaceHandle GetBackBufferDepthSurface() const override { return GfxDevice::GetBackBufferDepthSurface(); }
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int32_t stencil) override;
    size_t GetRenderSurfaceSize(bool colorSurface) const override;
    RenderSurfaceBase* AllocRenderSurface(bool colorSurface) override;
    void DeallocRenderSurface(RenderSurfaceBase* surface) override;
    // Threaded, creation always reports success; a failure shows later in the surface's flags.
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t format) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t depthFormat) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) override;
    void ShareRenderSurfaceTexture(RenderSurfaceBase* surface, TextureID sourceTexture) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    void UpdateDynamicResolutionScale(const DynamicResolutionScaleRecord* record) override;
    void OnTempColorSurfaceReleased(RenderSurfaceBase* surface, int32_t value, float scale) override;
    void OnTempDepthSurfaceReleased(RenderSurfaceBase* surface, int32_t value) override;
    void OnTempColorSurfaceAcquired(RenderSurfaceBase* surface, int32_t first, int32_t second, int32_t third,
                                    float scale) override;
    void OnTempDepthSurfaceAcquired(RenderSurfaceBase* surface, int32_t selector, int32_t first, int32_t second,
                                    int32_t third, float scale) override;
    void ScaleRenderSurface(RenderSurfaceBase* surface, float widthScale, float heightScale) override;
    bool IsRenderTextureSizeSupported(int32_t width, int32_t height) const override;
    void SetRenderTargetsImpl(const GfxRenderTargetSetup& setup) override;
    // Inside a render pass the queries follow the current subpass.
    RenderSurfaceHandle GetActiveRenderColorSurface(int32_t index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int32_t GetActiveRenderTargetCount() const override;
    // A surface whose own size is 0 (the back buffer) answers its real record's size.
    int32_t GetCurrentTargetWidth() const override;
    int32_t GetCurrentTargetHeight() const override;
    bool IsRenderingToBackBuffer() const override;
    // Without native passes the base emulation runs on the client.
    void BeginRenderPassImpl(const RenderPassSetup& setup) override;
    void NextSubPassImpl() override;
    void EndRenderPassImpl() override;

    // Programs, constant buffers and buffers.
    GpuProgram* CreateGpuProgram(int32_t programType, const dynamic_array<uint8_t>& source,
                                 GpuProgramCreationRecord& record) override;
    void SetShadersMainThread(const GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                              const uint8_t* const* parameterBuffers) override;
    bool IsShaderActive(int32_t shaderStage) const override;
    void DestroySubProgram(Qarn::SubProgram* subProgram) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void UpdateConstantBuffer(int32_t bufferId, const void* data, int32_t size) override;
    void UpdateConstantBufferSizes(const uint64_t* currentKeys, const uint64_t* newKeys, int32_t count,
                                   int32_t instanceCount) override;
    void AllocateTempConstantBuffers(void** outBlocks, int32_t count, const int32_t* sizes) override;
    void UpdateConstantBuffersAndFree(JobFence& fence, void** blocks, const int32_t* bufferIds, const int32_t* sizes,
                                      int32_t count) override;
    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* initialData, uint32_t flags) override;
    void UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelLayout& layout) override;

    // Draws, the dynamic vertex buffer, dynamic batching, geometry jobs and GPU skinning.
    void DrawBuffers(GfxBuffer* indexBuffer, uint32_t indexStride, const GfxVertexStream* streams, int32_t streamCount,
                     const GfxDrawRange* ranges, int32_t rangeCount, VertexDeclaration* declaration) override;
    void DrawBuffersIndirect(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int32_t streamCount,
                             int32_t topology, VertexDeclaration* declaration, GfxBuffer* argumentBuffer,
                             uint32_t argumentOffset) override;
    // The client's one ThreadedDynamicVBO, made on first use; the device base caches and deletes it.
    DynamicVBO& GetDynamicVBO() override;
    void BeginDynamicVBOFrame(uint32_t frameIndex) override;
    // Task arrays and job data travel by pointer or are copied as the records say; what they
    // point at must stay valid until the render thread has run the command.
    void ScheduleGeometryJobs(GeometryJobFunction jobFunction, const GeometryJobTask* tasks,
                              int32_t taskCount) override;
    void ScheduleGeometryJobsToMemory(GeometryJobFunction jobFunction, GeometryJobAfterSchedule afterSchedule,
                                      const GeometryJobMemoryTask* tasks, int32_t taskCount) override;
    // The chunk handle is in outChunk when this returns, before the render thread has run.
    void ScheduleDynamicVBOGeometryJobs(DynamicVBOGeometryJobFunction jobFunction, GeometryJobFunction completion,
                                        GeometryJobAfterSchedule afterSchedule, void* jobData, int32_t taskCount,
                                        int32_t topology, DynamicVBOChunkHandle* outChunk) override;
    void EndGeometryJob(uint32_t slotId) override;
    void EndAllGeometryJobs() override;
    void BeginDynamicBatching(uint32_t channels, uint32_t secondArgument, uint32_t stride,
                              VertexDeclaration* declaration, size_t maxVertices, size_t maxIndices,
                              int32_t topology) override;
    void DynamicBatchMesh(const Matrix4x4f& matrix, const uint8_t* vertexData, uint32_t firstVertex,
                          uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, uint32_t channels,
                          uint32_t stride) override;
    void EndDynamicBatching(int32_t transformType) override;
    void IncrementSetPassCalls() override;
    // The caller's reference goes to the render thread, which drops it.
    void ReleaseSharedMeshData(SharedMeshData* data) override;
    void ReleaseSharedTextureData(SharedTextureData* data) override;
    void ReleaseAsyncCommandArg(GfxDeviceAsyncCommandArg* arg) override;
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override;
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer) override;
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, SkinMeshInfo* skin) override;
    // The source stream's buffer and the other buffers travel as their proxies.
    void SkinOnGPU(const VertexStreamSource& source, GfxBuffer* skinBuffer, GPUSkinPoseBuffer* poseBuffer,
                   GfxBuffer* destination, int32_t vertexCount, int32_t bonesPerVertex, int32_t channels,
                   bool lastThisFrame) override;
    void UpdateSkinBonesBuffer(GfxBuffer* boneBuffer, SkinMeshInfo* skin) override;

    // Texture uploads and copies. An upload whose flags have bit 0 set lends its data: only
    // the address travels, and the caller keeps the bytes valid and unchanged until the render
    // thread has run the upload. Other data is copied into the stream before the call returns.
    void UploadTexture2D(TextureID texture, const TextureUploadDesc& upload) override;
    void UploadTextureCube(TextureID texture, const TextureUploadDesc& upload) override;
    void UploadTexture3D(TextureID texture, const TextureUploadDesc& upload) override;
    void UploadTexture2DArray(TextureID texture, const TextureUploadDesc& upload) override;
    void UploadTextureCubeArray(TextureID texture, const TextureUploadDesc& upload) override;
    // Finishes the jobs and releases pending on this device first.
    void DeleteTexture(TextureID texture) override;
    // Copies the rectangle's rows, tightly packed; formats without a pixel size are refused.
    void UploadTextureSubData2D(TextureID texture, const uint8_t* source, int32_t mipLevel, const RectInt& rect,
                                int32_t format) override;
    // The render thread runs the upload manager; neither call waits.
    void ProcessAsyncUploads(int32_t mode, int32_t timeSlice, int32_t bufferSize) override;
    void WaitForAsyncUpload(TextureID texture, AsyncUploadCommand* upload, uint64_t sequence, int32_t value) override;
    // A surface from outside the client, wrapped in a client record without a command.
    RenderSurfaceHandle* AllocRenderSurfaceProxy() override;
    void BindRenderSurfaceProxy(RenderSurfaceHandle* handle, RenderSurfaceBase* source, int32_t value) override;
    void FreeRenderSurfaceProxy(RenderSurfaceHandle*& handle) override;
    void CopyTexture(TextureID source, TextureID destination) override;
    void CopyTextureElement(TextureID source, int32_t sourceElement, int32_t sourceMip, TextureID destination,
                            int32_t destinationElement, int32_t destinationMip) override;
    void CopyTextureRegion(TextureID source, int32_t sourceElement, int32_t sourceMip, const RectInt& sourceRect,
                           TextureID destination, int32_t destinationElement, int32_t destinationMip,
                           int32_t destinationX, int32_t destinationY) override;
    void SetSurfaceStoreFlags(RenderSurfaceBase* surface, int32_t flags) override;
    void GenerateRenderSurfaceMips(RenderSurfaceHandle surface) override;
    void RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, int32_t dimension) override;
    void UnregisterNativeTexture(TextureID texture) override;
    // Waits for the render thread; 1 by 1 tiles unless the real device answers otherwise.
    SparseTextureInfo CreateSparseTexture(TextureID texture, int32_t width, int32_t height, int32_t format,
                                          int32_t mipCount) override;
    // The tile's dataSize bytes are copied into the stream (never lent); a null source sends size 0
    // and no bytes, which releases the tile.
    void UploadSparseTextureTile(TextureID texture, int32_t tileX, int32_t tileY, int32_t mipLevel,
                                 const uint8_t* source, int32_t dataSize, int32_t value) override;
    // The device base's: their device calls come back to the client.
    void SyncPendingJobsAndReleases() override { GfxDevice::SyncPendingJobsAndReleases(); }
    GfxBuffer* GetDefaultVertexBuffer(int32_t kind, int32_t vertexCount, uint32_t& outStride) override
    {
        return GfxDevice::GetDefaultVertexBuffer(kind, vertexCount, outStride);
    }
    void SkinOnGPUCompute(GfxBuffer* sourceVertices, GfxBuffer* skinBuffer, GfxBuffer* boneBuffer,
                          GfxBuffer* destination, int32_t vertexCount, int32_t bonesPerVertex,
                          uint32_t channels) override
    {
        GfxDevice::SkinOnGPUCompute(sourceVertices, skinBuffer, boneBuffer, destination, vertexCount, bonesPerVertex,
                                    channels);
    }

    // Immediate mode, plug-in callbacks, names, usage markers, depth bias and stereo.
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int32_t unit, float x, float y, float z) override;
    void ImmediateBegin(int32_t topology, uint32_t channelMask) override;
    void ImmediateEnd() override;
    // No command: marks the bound surfaces as drawn to while frame timing runs.
    void BeforeDrawCall() override;
    // No command: the real device runs its own after each draw it performs.
    void AfterDrawCall() override {}
    void ResetActiveTargetsContentState() override;
    void ResetSurfaceContentState(RenderSurfaceHandle& surface) override;
    // The data is copied into the stream whole (the callback receives the copy); data larger
    // than the stream's inline limit is refused. With size 0 the callback receives the caller's
    // address, which must then stay valid until the render thread has run the callback.
    void InsertCustomMarkerCallbackAndData(VorunRenderingEventAndData callback, int32_t eventId, void* data,
                                           int32_t dataSize) override;
    // The 32-byte record is copied; the caller may reuse it at once.
    void InsertPluginDataEventCallback(VorunRenderingEventAndData callback, void* data) override;
    void UpdateTextureFromCallback(VorunRenderingEventAndData callback,
                                   VorunRenderingExtTextureUpdateParams* params) override;
    void NotifyNativePlugins(int32_t eventType) override;
    void InsertCustomMarkerCallback(VorunRenderingEvent callback, int32_t eventId) override;
    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    void SetGlobalDepthBias(float depthBias, float slopeDepthBias) override;
    void GetGlobalDepthBias(float& outDepthBias, float& outSlopeDepthBias) const override
    {
        GfxDevice::GetGlobalDepthBias(outDepthBias, outSlopeDepthBias);
    }
    void SetSinglePassStereo(int32_t mode) override;
    // The pair is the device contract's; the client only carries it.
    void NotifyOptionalDisplayModule(int32_t first, int32_t second) override;

    // Compute buffer counters, random-write targets and procedural draws.
    void SetComputeBufferCounterValue(GfxBuffer* buffer, uint32_t value) override;
    void CopyComputeBufferCount(GfxBuffer* source, GfxBuffer* destination, uint32_t destinationOffset) override;
    void SetRandomWriteTargetTexture(int32_t index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int32_t index, GfxBuffer* buffer) override;
    void ClearRandomWriteTargets() override;
    // Only on a device whose capabilities offer random-write targets.
    bool HasActiveRandomWriteTarget() const override;
    // Compute programs: the handle is a ClientComputeProgram record, usable at once. Constant
    // buffers: the ids handed out number the client's records (from 1). The direct paths take at
    // most 16 constant buffers a call; more are refused with an error.
    void SetComputeBufferData(GfxBuffer* buffer, const void* data, size_t size, size_t offset) override;
    // Waits for the render thread; refused while recording.
    void GetComputeBufferData(GfxBuffer* buffer, void* destination, size_t size, size_t offset) override;
    ComputeProgramHandle CreateComputeProgram(const char* name, const uint8_t* code, size_t codeSize) override;
    void DestroyComputeProgram(ComputeProgramHandle& handle) override;
    // Waits for the render thread; refused while recording.
    void ReflectComputeProgram(ComputeProgramHandle program, ComputeShaderKernel& kernel,
                               ComputeShaderKernelParameters& parameters, ComputeShaderKernelParameters& constants,
                               uint8_t flags) override;
    void CreateComputeConstantBuffers(int32_t count, const uint32_t* sizes, int32_t* outBufferIds) override;
    void DestroyComputeConstantBuffers(int32_t count, const int32_t* bufferIds) override;
    void UpdateComputeConstantBuffers(int32_t count, const int32_t* bufferIds, uint32_t dirtyMask, int32_t dataSize,
                                      const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets,
                                      const int32_t* bindIndices) override;
    // Buffers travel as their proxies.
    void UpdateComputeResources(const ComputeShaderResources& resources) override;
    void SetActiveComputeProgram(ComputeProgramHandle program) override;
    // No command carries a parameter: while the render thread owns the device this thread takes the
    // device for the call. The data is only read during it.
    void SetComputeProgramParam(ComputeProgramHandle program, const ComputeShaderParam& param, int32_t size,
                                const void* data) override;
    void DispatchComputeProgram(ComputeProgramHandle program, uint32_t groupsX, uint32_t groupsY,
                                uint32_t groupsZ) override;
    void DispatchComputeProgramIndirect(ComputeProgramHandle program, GfxBuffer* argumentBuffer,
                                        uint32_t argumentOffset) override;
    // Each command takes one reference of the record; the render thread drops it after the call.
    // GPU fence values (HasGPUFencePassed, WaitOnGPUFence) carry no command: they ask the real
    // device on the calling thread, as the GPU release queue does; the wait first publishes the
    // stream and wakes the render thread.
    void WaitOnGPUFence(uint64_t fence) override;
    void InsertGPUFenceRecord(GPUFenceRecord* fence, int32_t stage) override;
    void WaitOnGPUFenceRecord(GPUFenceRecord* fence, int32_t stage) override;
    void DrawNullGeometry(int32_t topology, int32_t vertexCount, int32_t instanceCount) override;
    void DrawNullGeometryIndirect(int32_t topology, GfxBuffer* argumentBuffer, uint32_t argumentOffset) override;
    void DrawIndexedNullGeometry(int32_t topology, GfxBuffer* indexBuffer, int32_t indexCount, int32_t instanceCount,
                                 int32_t baseVertex) override;
    void DrawIndexedNullGeometryIndirect(int32_t topology, GfxBuffer* indexBuffer, GfxBuffer* argumentBuffer,
                                         uint32_t argumentOffset) override;

    // Readback. Screenshots and readbacks wait for the render thread.
    bool CaptureScreenshot(const RectInt& region, uint8_t* rgba32) override;
    bool ReadbackImage(ImageReference& image, const RectInt& source, int32_t destinationX,
                       int32_t destinationY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle destination, const RectInt& source) override;
    // Asynchronous readbacks are ThreadedAsyncReadbackData proxies. Queueing and polling never
    // wait; an update that waits does (and is refused while recording).
    GfxAsyncReadbackData* CreateAsyncReadbackData() override;
    void DeleteAsyncReadbackData(GfxAsyncReadbackData* data) override;
    void QueueAsyncReadback(GfxAsyncReadbackData* data, const AsyncReadbackRequest& request) override;
    void UpdateAsyncReadbackData(GfxAsyncReadbackData* data, bool wait) override;

    // Frame statistics. The client times the main thread itself; SynchronizeStats hands
    // over the real device's statistics as the render thread took them at the previous call.
    void ResetFrameStats() override;
    void BeginFrameStats() override;
    void EndFrameStats() override;
    void SaveDrawStats() override;
    void RestoreDrawStats() override;
    void SynchronizeStats() override;

    // Frames, presents, fences, thread ownership and contexts.
    bool IsPresentAfterDraw() const override;
    // BeginFrame waits for the render thread only while a streamed present is still pending.
    void BeginFrame() override;
    void EndFrame() override;
    void NotifyVertexDeclarationCache(void*) override {}
    void PresentFrame() override { PresentFrameWithParam(-1); }
    void PresentFrameWithParam(int32_t param) override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void Flush() override;
    void FinishRendering() override;
    uint32_t InsertCPUFence() override;
    uint32_t GetNextCPUFence() override;
    void WaitOnCPUFence(uint32_t fence) override;
    // The hand-over of the real device between the render thread and the calling thread; the
    // calls nest and only the outermost pair hands the device over.
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    void SetActiveContext(void* context) override;
    bool SetActiveDisplay(uint32_t displayIndex) override;
    void* GetNativeGfxDevice() override;
    void* GetNativeTexturePointer(TextureID texture) override;
    void* GetNativeBufferPointer(GfxBuffer* buffer) override;
    RenderSurfaceBase* GetRealRenderSurface(RenderSurfaceBase* surface) override;
    int32_t GetContextLevel() const override;
    uint64_t GetObjectDeviceKey(const void*) override { return m_ObjectKey; }
    bool DoesFrameMaintenanceAfterRendering() const override { return true; }

    // Display lists. While recording, every operation tested on m_Serialize goes into the
    // recording stream; EndRecording plays the recording once and hands the list to the caller
    // (one reference), or answers false and null when something recorded must run only once.
    // Recordings do not nest, and none opens while the main thread owns the device; operations
    // that wait for the render thread are refused while recording.
    virtual bool BeginRecording();
    virtual bool EndRecording(GfxDisplayList** outList, const ShaderPropertySheet* patchSource);
    bool IsRecording() const { return m_RecordingDepth != 0; }
    // ThreadedDisplayList::Call on this client.
    void CallDisplayList(ThreadedDisplayList& list, const ShaderPropertySheet* patchSource);

  private:
    // A command and its values written in place (GfxDeviceClientCommandWriter.h): Begin reserves
    // the id and valueBound more bytes and puts the id (false when the stream dropped it), the
    // caller puts the values, End commits what was put.
    bool BeginCommandFrame(int32_t command, uint32_t valueBound, GfxCommandStream::FrameWriter& frame);
    void EndCommandFrame(const GfxCommandStream::FrameWriter& frame);
    template <typename... Values> void WriteCommandValues(int32_t command, const Values&... values);
    template <typename Task> void NoteLiveGeometryJobs(const Task* tasks, uint64_t count);
    // The body of a Plain operation's recorder.
    template <int32_t Command, auto Operation, typename... Arguments> void RecordPlain(const Arguments&... arguments);
    template <typename Client, typename Descriptor, typename Map, typename Real>
    Real* FindOrCreateState(Map& map, const Descriptor& descriptor, int32_t command,
                            Real* (GfxDevice::*create)(const Descriptor&));
    DisplayListContext& CurrentContext() { return m_Contexts[m_RecordingDepth]; }
    const DisplayListContext& CurrentContext() const { return m_Contexts[m_RecordingDepth]; }
    ThreadedStreamBuffer& Stream() { return *m_CurrentStream; }
    // The caller's resolved values, where given, go to the real device as they are.
    void SetShadersDirect(const GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                          const uint8_t* const* parameterBuffers);
    void WriteFloats(int32_t command, const float* values, uint64_t count, bool publish);
    // The text and its terminating zero.
    void WriteName(const char* name);
    void WriteNamedRecord(int32_t command, void* object, const char* name);
    // Uploads and copies are written while either flag is set.
    bool UploadsStream() const { return m_Threaded || m_Serialize; }
    void WriteTextureUpload(int32_t command, TextureID texture, const TextureUploadDesc& upload);
    bool HasNativeRenderPasses() const;
    void ResetRecordingContext(DisplayListContext& context);
    // While recording, a command that must not run twice makes the recording uncacheable.
    void MarkOneShotCommand(int32_t command);
    // An operation that waits for the render thread cannot run while recording: its command would
    // sit in the recording stream, which the render thread does not read. Logs and answers true.
    bool RefusedWhileRecording(const char* operation) const;
    ClientComputeConstantBuffer* ConstantBufferRecord(int32_t handle) const;
    bool CreateSurfacePlatform(RenderSurfaceBase* surface, int32_t format, bool color);
    // While frame timing runs, a marked target that the new setup replaces gets marker 3.
    void MarkSwitchedTargetsStored(const GfxRenderTargetSetup& setup, int32_t colorCount);
    void CheckColorDepthSizeMatch() const;
    int32_t CurrentTargetSize(bool width) const;
    // Writes the command that makes the render thread take the queued program creations.
    void WakeForGpuProgramCreation();
    // The proxy's real declaration, made once through the real device.
    VertexDeclaration* RealDeclaration(VertexDeclaration* declaration);
    // Render jobs (GfxDeviceClientJobs.cpp): the job clients, the state a job starts from and
    // leaves behind, and the recorded commands handed over for replay.
    GfxDeviceClient& JobClient(int32_t index);
    void CopyMirroredStateFrom(const GfxDeviceClient& other);
    // A job client's teardown: what it borrowed from its parent is left to the parent.
    void ReleaseJobClient();
    void BeginJob(const GfxDeviceClient& parent);
    ThreadedDisplayList* EndJob();
    // Not threaded: the calling thread, which owns the real device, makes the GPU programs the jobs
    // ask for until no job is pending.
    void ServeRenderJobs(const std::atomic<int32_t>& pending);
    // Adds the counts a job client kept itself (the streamed ones reach the real device).
    void AddJobStats(const GfxFrameStats& job);
    // The client whose shared tables (state objects, vertex declarations) this one uses.
    GfxDeviceClient& SharedTables() { return m_JobParent != nullptr ? *m_JobParent : *this; }

    GfxDeviceWorker* m_Worker = nullptr;
    bool m_Threaded = false;
    bool m_Serialize = false;
    bool m_HasBuiltinBufferProxies = false;
    int32_t m_RecordingDepth = 0;
    ThreadedStreamBuffer* m_CurrentStream = nullptr;
    DisplayListContext m_Contexts[2];
    std::map<GfxBlendState, ClientDeviceBlendState, DescriptorWordsLess<GfxBlendState>> m_BlendStates;
    std::map<GfxDepthState, ClientDeviceDepthState, DescriptorWordsLess<GfxDepthState>> m_DepthStates;
    std::map<GfxStencilState, ClientDeviceStencilState, DescriptorWordsLess<GfxStencilState>> m_StencilStates;
    std::map<GfxRasterState, ClientDeviceRasterState, DescriptorWordsLess<GfxRasterState>> m_RasterStates;
    RectInt m_Viewport{};
    RectInt m_ScissorRect{};
    int32_t m_ScissorState = -1;
    RenderSurfaceBase* m_ActiveColorSurfaces[8] = {};
    RenderSurfaceBase* m_ActiveDepthSurface = nullptr;
    int32_t m_ActiveColorCount = 1;
    bool m_Wireframe = false;
    bool m_SRGBWrite = false;
    ThreadedVertexDeclarationCache* m_VertexDeclCache = nullptr;
    ClientDeviceRenderSurface* m_BackBufferColorSurface = nullptr;
    ClientDeviceRenderSurface* m_BackBufferDepthSurface = nullptr;
    bool m_RandomWriteTargetSet = false;
    bool m_PresentPending = false;
    int32_t m_PresentCount = 0;
    int32_t m_OwnershipDepth = 0;
    uint32_t m_LastCPUFence = 0;
    uint64_t m_ObjectKey = 0;
    // The compute constant buffers handed out, by id - 1; null for a free id.
    std::vector<ClientComputeConstantBuffer*> m_ComputeConstantBuffers;
    // Geometry-job ids scheduled and not yet ended; under the base's geometry-job lock.
    std::set<uint32_t> m_LiveGeometryJobIds;
    // Set on a job client: the client it records for.
    GfxDeviceClient* m_JobParent = nullptr;
    // The parent's job clients, made on first use and kept for later passes.
    std::vector<GfxDeviceClient*> m_JobClients;
    // The parent's: its state-object maps and vertex declarations while job clients fill them.
    Mutex m_SharedTablesMutex;
    // The unthreaded parent's: signalled by a job that queued a program creation and by the last job.
    Semaphore m_RenderJobsWake;
};

// What device creation calls for the modes with a client: the client over a new real device, its
// worker thread started when threaded. Null (and no thread) when the real device cannot be made.
GfxDevice* CreateGfxDeviceClient(GfxDeviceRenderer renderer, int32_t flags, bool threaded);

// Ticks the main thread slept waiting for room in the live ring.
uint64_t GetStreamWaitTime();
// Main thread: a streamed BeginFrameStats starts the total again.
void ResetStreamWaitTime();
