#pragma once
// The graphics device interface: one ordered list of operations (GfxDeviceOperations.def), the
// shared base state every device carries, and the base bodies of the operations that have one.
// Main-thread code reaches the device through GetGfxDevice (GfxDeviceSetup.h); one thread calls a
// device at a time.
#include "Platform/System/PlatformThreadIdentity.h"
#include "Runtime/Allocator/HandleAllocator.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/GfxDevice/BuiltinParamValues.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobOutput.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/SinglePassStereo.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Primitives/Mutex.h"
#include "Runtime/Shaders/FastPropertyName.h"

#include <atomic>
#include <cstdint>
#include <set>

class GpuProgram;
class GpuProgramParameters;
class GpuProgramCreationRecord;
namespace Qarn
{
class SubProgram;
}
class ShaderPropertySheet;
struct ImageReference;
class GfxDevice;
// How a device frees a sub-program it is handed (GfxDevice::DestroySubProgram): the shader code,
// which defines the type, installs it; it destroys the sub-program's GPU program on that device,
// then the sub-program. Without one nothing is freed.
using SubProgramDestroyer = void (*)(GfxDevice& device, Qarn::SubProgram* subProgram);
void SetSubProgramDestroyer(SubProgramDestroyer destroyer);
struct SharedMeshData;
struct SharedTextureData;
struct GPUSkinPoseBuffer;
struct SkinMeshInfo;
struct VertexStreamSource;
struct TextureUploadDesc;
struct AsyncUploadCommand;
struct ComputeShaderKernel;
struct ComputeShaderKernelParameters;
struct ComputeShaderParam;
struct ComputeShaderResources;
struct GPUFenceRecord;
struct DynamicResolutionScaleRecord;

struct ComputeProgramHandle
{
    void* object = nullptr;
    bool IsValid() const { return object != nullptr; }
};

// One argument of an asynchronous device command; reference-counted, released by the device.
class GfxDeviceAsyncCommandArg
{
  public:
    GfxDeviceAsyncCommandArg() = default;
    virtual ~GfxDeviceAsyncCommandArg() = default;
    GfxDeviceAsyncCommandArg(const GfxDeviceAsyncCommandArg&) = delete;
    GfxDeviceAsyncCommandArg& operator=(const GfxDeviceAsyncCommandArg&) = delete;

    // Called after the command function ran with this argument.
    virtual void OnComplete() {}

    GfxDevice* device = nullptr;
    std::atomic<int32_t> refCount{1};
};
using GfxDeviceAsyncCommandFunction = void (*)(GfxDeviceAsyncCommandArg* arg, const void* userData);

// Geometry jobs fill mapped buffer ranges (GeometryJobOutput) on job-system threads.
struct GeometryJobTask
{
    uint32_t slotId; // low 24 bits used
    GeometryJobOutput* output;
    GfxBuffer* vertexBuffer;
    int32_t vertexOffset;
    int32_t vertexSize;
    GfxBuffer* indexBuffer;
    int32_t indexOffset;
    int32_t indexSize;
};
static_assert(sizeof(GeometryJobTask) == 48);
struct GeometryJobMemoryTask
{
    uint32_t slotId;
    // The job's user data: its first 8 bytes receive the memory the job writes.
    void** outMemory;
    void* uploadTarget;
    int32_t size;
};
static_assert(sizeof(GeometryJobMemoryTask) == 32);
struct DynamicVBOGeometryJobTask
{
    void* vertexData;
    void* indexData;
    int32_t vertexCount;
    int32_t indexCount;
    int32_t vertexStride;
    int32_t indexStride;
};
static_assert(sizeof(DynamicVBOGeometryJobTask) == 32);
using GeometryJobFunction = void (*)(void* data);
using DynamicVBOGeometryJobFunction = void (*)(void* jobData, uint32_t taskIndex);
using GeometryJobAfterSchedule = void (*)(const JobFence& fence);

// Immediate-mode vertex: 88 bytes, the layout of the immediate chunk.
struct ImmediateVertexData
{
    float position[3];
    float normal[3];
    float color[4];
    float texCoords[4][3];
};
static_assert(sizeof(ImmediateVertexData) == 88);

struct ImmediateModeState
{
    static constexpr int32_t kChunkVertices = 768;

    GfxDevice* device = nullptr;
    uint32_t channelMask = 0;
    uint8_t* writePointer = nullptr;
    DynamicVBOChunkHandle chunk;
    ImmediateVertexData current{};
    ImmediateVertexData saved{};
    int32_t topology = kPrimitiveTriangles;
    int32_t vertexCount = 0;
    int32_t skipShaderCheck = 0;
};

struct DynamicBatchState
{
    bool chunkValid = false;
    uint64_t startTicks = 0;
    uint32_t channels = 0;
    uint32_t secondArgument = 0;
    uint64_t maxVertices = 0;
    uint64_t maxIndices = 0;
    uint64_t verticesWritten = 0;
    uint64_t indicesWritten = 0;
    uint64_t meshes = 0;
    int32_t topology = 0;
    uint64_t stride = 0;
    DynamicVBOChunkHandle chunk;
    uint8_t* vertexWrite = nullptr;
    uint16_t* indexWrite = nullptr;
    VertexDeclaration* declaration = nullptr;
};

// Render-pass emulation state (current subpass -1 outside a pass).
struct RenderPassState
{
    struct SubPassActions
    {
        using is_trivially_relocatable = std::true_type;
        dynamic_array<int32_t> colorLoad;
        dynamic_array<int32_t> colorStore;
        int32_t depthLoad = 0;
        int32_t depthStore = 0;
    };

    int32_t currentSubPass = -1;
    RenderPassSetup pass;
    dynamic_array<SubPassActions> actions;
};

// The dynamic-buffer batch of the last ScheduleDynamicVBOGeometryJobs, open until finished.
struct GeometryJobBatch
{
    DynamicVBOChunkHandle chunk;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    JobFence fence;
    bool open = false;
};

// Hands a memory job's output to its upload target; without one installed the target is the
// GfxBuffer the memory is copied into.
using GeometryMemoryUploadFunction = void (*)(void* uploadTarget, void* memory, int32_t size);

struct GeometryJobEntry
{
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    int32_t vertexSize = 0;
    int32_t indexSize = 0;
    JobFence fence;
    void* uploadTarget = nullptr;
    void* memory = nullptr;
    int32_t memorySize = 0;
    int32_t isMemoryJob = 0;
};

class GfxDevice
{
  public:
    explicit GfxDevice(MemLabelId label = kMemGfxDevice);
    virtual ~GfxDevice();
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

#define VORUN_GFX_DECLARE_Abstract(result, name, parameters) virtual result name parameters = 0;
#define VORUN_GFX_DECLARE_Body(result, name, parameters) virtual result name parameters;
#define VORUN_GFX_OP(call, base, result, name, parameters, ...) VORUN_GFX_DECLARE_##base(result, name, parameters)
#include "Runtime/GfxDevice/GfxDeviceOperations.def"
#undef VORUN_GFX_OP
#undef VORUN_GFX_DECLARE_Body
#undef VORUN_GFX_DECLARE_Abstract

    // Checked entries that callers use instead of the slots they wrap.
    void SetRenderTargets(const GfxRenderTargetSetup& setup);
    void BeginRenderPass(const RenderPassSetup& setup);
    void NextSubPass();
    void EndRenderPass();
    void DrawBuffersWithIndexStride(GfxBuffer* indexBuffer, uint32_t indexBufferStride, const GfxVertexStream* streams,
                                    int32_t streamCount, const GfxDrawRange* ranges, int32_t rangeCount,
                                    VertexDeclaration* declaration);
    DynamicVBO& GetCachedDynamicVBO();
    VertexDeclaration* GetVertexDeclarationFromCache(const VertexChannelLayout& layout, int listIndex);
    GfxBuffer* GetQuadIndexBuffer(int32_t quadCount);

    int32_t GetStereoEyeMask() const { return m_FrameState.stereoEyeMask; }
    int32_t GetSinglePassStereo() const { return m_FrameState.stereoMode; }
    RectInt GetStereoViewport(int32_t eye) const { return m_Stereo.viewports[StereoEyeSlot(eye)]; }
    bool IsSinglePassStereoEnabled() const { return m_Stereo.enabled != 0; }
    void SetSinglePassStereoEnabled(bool enabled) { m_Stereo.enabled = enabled; }
    int32_t GetActiveStereoEye() const { return m_Stereo.activeEye; }
    // The eye (0 or 1) a stereo cube map is rendered for, set with its flag by the cube-map render.
    void SetStereoEyeValue(float eye)
    {
        m_StereoEyeValue = eye;
        m_StereoEyeValueSet = true;
    }
    float GetStereoEyeValue() const { return m_StereoEyeValue; }
    bool IsStereoEyeValueSet() const { return m_StereoEyeValueSet; }
    // True when the eye is drawn by a side-by-side draw with this mask.
    bool ShouldDrawEye(int32_t eye, int32_t mask, bool swapped) const;
    // The per-draw stereo hooks: the device calls them around every draw.
    void BeforeStereoDraw();
    void StereoDraw(const StereoDrawArguments& arguments);
    void AfterStereoDraw();

    bool IsInsideFrame() const { return m_FrameState.insideFrame != 0; }
    void SetInsideFrame(bool inside) { m_FrameState.insideFrame = inside; }
    bool IsStateDirty() const { return m_FrameState.stateDirty != 0; }
    void ClearStateDirty() { m_FrameState.stateDirty = 0; }
    const BuiltinParamValues& GetBuiltinParamValues() const { return m_BuiltinParams; }
    // For writers of built-in values outside the device (the shader system's time values); they
    // set the changed flag themselves.
    BuiltinParamValues& GetBuiltinParamValuesForWrite() { return m_BuiltinParams; }
    uint32_t GetMatrixChangedBits() const { return m_MatrixChangedBits; }
    void ClearMatrixChangedBits() { m_MatrixChangedBits = 0; }
    bool GetInvertProjectionMatrix() const { return m_FrameState.invertProjection != 0; }
    // The cube face of the active render targets; -1 when they are no cube-map face.
    int32_t GetActiveCubemapFace() const { return m_FrameState.cubemapFace; }
    // The mip level of the active render targets (SetRenderTargets).
    int32_t GetActiveMipLevel() const { return m_FrameState.mipLevel; }
    // Whether the viewport starts at the origin and covers the current target's size at the active
    // mip level (each side at least 1). No XR display takes over the answer on this host.
    bool IsViewportFullTarget() const;
    int32_t GetForceCullMode() const { return m_FrameState.forceCullMode; }
    bool GetUserBackfaceMode() const { return m_FrameState.userBackface != 0; }
    int32_t GetStencilReference() const { return m_StencilReference; }
    int32_t GetMaxFramesInFlight() const { return m_MaxFramesInFlight; }
    const GfxFrameStats& GetFrameStats() const { return m_Stats; }
    GfxFrameStats& GetFrameStats() { return m_Stats; }
    GfxDeviceRenderer GetRenderer() const { return m_Renderer; }
    MemLabelId GetMemoryLabel() const { return m_MemoryLabel; }
    const SinglePassStereoState& GetStereoState() const { return m_Stereo; }
    const RenderPassState& GetRenderPassState() const { return m_RenderPass; }
    const ImmediateModeState& GetImmediateModeState() const { return *m_Immediate; }
    GfxBuffer* GetLiveBufferListHead() { return &m_LiveBuffers; }
    const FastPropertyName& GetFramebufferInputName(int index) const { return m_FramebufferInputNames[index]; }

    // Frees the immediate-mode state and the default and quad buffers; backend destructors call
    // it before their own teardown, while DeleteBuffer still works.
    void ReleaseDeviceBuffers();
    void ReleaseCachedDynamicVBO();
    void SetGeometryMemoryUpload(GeometryMemoryUploadFunction upload) { m_GeometryMemoryUpload = upload; }
    // The slot-id allocator of geometry jobs, locked for as long as the returned object lives
    // (one call expression), so render jobs on workers can take and free ids. The caller frees
    // its handle once it has ended the job.
    class GeometryJobHandles
    {
      public:
        explicit GeometryJobHandles(GfxDevice& device)
            : m_Lock(device.m_GeometryJobMutex), m_Handles(device.m_GeometryJobHandles)
        {
        }
        uint32_t Allocate() { return m_Handles.Allocate(); }
        void Free(uint32_t handle) { m_Handles.Free(handle); }

      private:
        Mutex::AutoLock m_Lock;
        HandleAllocator& m_Handles;
    };
    GeometryJobHandles GetGeometryJobHandles() { return GeometryJobHandles(*this); }

  protected:
    // Installs the device's own stereo back-end and re-runs the stereo set-up.
    void InitializeStereo(ISinglePassStereoImpl* impl);
    // Makes both default vertex buffers with one vertex, whatever the capabilities say: devices
    // whose default buffers stay fixed make them once here, at their initialisation.
    void CreateDefaultVertexBuffers();
    // Makes the other eye active: its viewport, scissor rectangle and eye index.
    void ToggleStereoEye();
    // The eye's viewport, and its scissor rectangle when scissoring is on, through the back-end.
    void ApplyStereoViewportAndScissor(int32_t eye);
    // The mono uploads of a device's own transform operations: the device's current matrices go
    // into the stereo constant block 0 (eye 0's entries) after it set the view, set the
    // projection, recomputed the view-projection or inverted the projection.
    void UploadMonoViewMatrices();
    void UploadMonoProjectionMatrix();
    void UploadMonoViewProjectionMatrix();
    void UploadMonoInvertedProjection();
    void SetRenderer(GfxDeviceRenderer renderer) { m_Renderer = renderer; }
    void MarkStateDirty() { m_FrameState.stateDirty = 1; }

    static int StereoEyeSlot(int32_t eye) { return eye == 1 ? 1 : 0; }

    SinglePassStereoState m_Stereo;
    float m_StereoEyeValue = 0.0f;
    bool m_StereoEyeValueSet = false;
    MemLabelId m_MemoryLabel;
    BuiltinParamValues m_BuiltinParams;
    Matrix4x4f m_WorldMatrix;
    Matrix4x4f m_ProjectionAsPassed;
    mutable Matrix4x4f m_WorldViewMatrix;
    mutable uint8_t m_WorldChanged = 0;
    GfxDeviceFrameState m_FrameState;
    GfxFrameStats m_Stats;
    GfxFrameDrawStats m_SavedDrawStats{};
    GfxBuffer* m_DefaultVertexBuffers[2] = {nullptr, nullptr};
    uint32_t m_DefaultVertexBufferCounts[2] = {0, 0};
    GfxBuffer* m_QuadIndexBuffer16 = nullptr;
    GfxBuffer* m_QuadIndexBuffer32 = nullptr;
    int32_t m_QuadIndexBuffer32Quads = 0;
    int32_t m_StencilReference = 0;
    uint32_t m_MatrixChangedBits = 0;
    GfxDeviceRenderer m_Renderer = kGfxRendererNull;
    int32_t m_MaxFramesInFlight = 0;
    int32_t m_DeviceSpecific = 0;
    RenderSurfaceBase* m_BackBufferColor = nullptr;
    RenderSurfaceBase* m_BackBufferDepth = nullptr;
    ImmediateModeState* m_Immediate = nullptr;
    // The geometry-job tables and their handle allocator, filled from render jobs on workers too.
    Mutex m_GeometryJobMutex;
    dynamic_array<GeometryJobEntry> m_GeometryJobs;
    std::set<uint32_t> m_GeometryJobSlotsInUse;
    HandleAllocator m_GeometryJobHandles{kMemGfxDevice};
    GeometryJobBatch m_GeometryBatch;
    GeometryMemoryUploadFunction m_GeometryMemoryUpload = nullptr;
    dynamic_array<JobFence> m_PendingJobFences;
    RenderPassState m_RenderPass;
    DynamicVBO* m_CachedDynamicVBO = nullptr;
    // Head of the circular list of live buffers; never a real buffer.
    class LiveBufferListHead : public GfxBuffer
    {
    };
    LiveBufferListHead m_LiveBuffers;
    VertexDeclarationMRUCache m_VertexDeclarationCaches[4];
    FastPropertyName m_FramebufferInputNames[8];
    DynamicBatchState m_DynamicBatch;

  private:
    void FinishDynamicVBOGeometryBatch();
    void FinishGeometryJobEntry(GeometryJobEntry& entry);
    void ResetImmediateVertex();
    void OpenImmediateChunk();
    void UploadStereoMatrix(int32_t block, int32_t byteOffset, const Matrix4x4f& matrix);
    GfxBuffer* ReplaceDefaultVertexBuffer(int32_t kind, uint32_t count);
};

// A device that can run on a render thread: shaders are bound through SetShadersThreadable.
class GfxThreadableDevice : public GfxDevice
{
  public:
    using GfxDevice::GfxDevice;

    // Refused with an error: pass set-up calls SetShadersThreadable on these devices.
    void SetShadersMainThread(const GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                              const uint8_t* const* parameterBuffers) override;
    // Frees it through the installed destroyer, on the render thread.
    void DestroySubProgram(Qarn::SubProgram* subProgram) override;
    // Called with true on the render thread as it starts, with false by device creation.
    virtual void ReservedThreadableOperation(bool onRenderThread) {}
    virtual void SetShadersThreadable(const GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                                      const uint8_t* const* parameterBuffers)
    {
    }
};

// Inserts the buffer at the head of the device's live-buffer list (unlinking it first).
void LinkDeviceBuffer(GfxDevice& device, GfxBuffer& buffer);
void UnlinkDeviceBuffer(GfxDevice& device, GfxBuffer& buffer);

// A surface of the source's kind that shares the source's native texture under a new id.
RenderSurfaceBase* CloneRenderSurface(GfxDevice& device, TextureID texture, const RenderSurfaceBase& source);
// Converts between top-left and bottom-left origin for back buffers and flipped surfaces.
RectInt FlipRectToSurfaceOrigin(const RenderSurfaceBase* surface, const RectInt& rect);

// Dynamic batching helpers. CopyIndicesRebased writes the `count` indices read at `src` +
// `srcByteOffset` bytes moved from `firstVertex` to `baseVertex` and returns how many it wrote: a
// strip behind earlier vertices is joined by two indices (dst[-1] and its first), and an odd strip
// repeats its last. A null `src` (a sub-mesh past its mesh's index data) reads nothing and writes
// `baseVertex` in place of each index. ExpandQuadIndices writes each quad of `src` as two
// triangles (i0 i1 i2, i0 i2 i3) and returns (count / 4) x 6; `dst` may not overlap `src`.
uint32_t CopyIndicesRebased(uint16_t* dst, const uint16_t* src, size_t srcByteOffset, uint32_t count,
                            uint32_t firstVertex, uint32_t baseVertex, bool isStrip);
uint32_t ExpandQuadIndices(uint16_t* dst, const uint16_t* src, uint32_t count);
// The stream word of a batched mesh: bits 0-31 the byte offset, in the vertex data, of its first
// attribute from the colour upward; bits 32-39 the attributes' total size (0: none); bits 40-47
// their stream's stride; bits 48-55 the stride of stream 0 (position, normal, tangent).
constexpr uint64_t MakeBatchStreamWord(uint32_t attributeOffset, uint32_t attributeSize, uint32_t attributeStride,
                                       uint32_t geometryStride)
{
    return uint64_t(attributeOffset) | uint64_t(attributeSize & 0xFF) << 32 | uint64_t(attributeStride & 0xFF) << 40 |
           uint64_t(geometryStride & 0xFF) << 48;
}
// Transforms `vertexCount` vertices from `firstVertex` of `vertexData` laid out as the stream
// word says into `dst` (TransformVertices with `flags` and the fill word as its colour); returns
// `vertexCount`.
uint32_t TransformVerticesForBatch(uint8_t* dst, const Matrix4x4f& worldMatrix, const uint8_t* vertexData,
                                   uint32_t firstVertex, uint32_t vertexCount, uint64_t streamWord, uint32_t flags,
                                   uint32_t fillWord);

// Seconds on a monotonic clock, for the frame-time statistics.
double GetGfxStatsTime();

// Matrix product P = A x B with fused multiply-adds in the order a0b0 + a1b1 + a2b2 + a3b3.
void MultiplyGfxMatrices(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);

// The bodies of ProcessAsyncUploads and WaitForAsyncUpload, installed by the texture upload
// manager (which lives above the device). Without them both operations do nothing.
using AsyncUploadProcessFunction = void (*)(GfxDevice& device, int32_t stopTexture, int32_t timeSlice,
                                            int32_t bufferSize);
using AsyncUploadWaitFunction = void (*)(GfxDevice& device, TextureID texture, AsyncUploadCommand* upload,
                                         uint64_t sequence, int32_t bufferSize);
void SetAsyncUploadFunctions(AsyncUploadProcessFunction process, AsyncUploadWaitFunction wait);
