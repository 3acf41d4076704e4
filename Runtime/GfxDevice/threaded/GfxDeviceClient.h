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

    // The device operations, declared from the list: every one but a Direct or a ClientBase one.
    // The Plain ones' bodies are generated (GfxDeviceClientRecorders.cpp): each writes its command
    // and its arguments as they are, or calls the real device when nothing is streamed. By subject:
    // - State: RestoreTransformState sets the mirror first, then the real device in stream order.
    //   SetOwnerThread leaves the real device's owner to the ownership hand-over.
    // - Render surfaces, targets and passes: every surface the client hands out is a
    //   ClientDeviceRenderSurface whose real record the worker makes in stream order. Threaded,
    //   Create*RenderSurfacePlatform always reports success; a failure shows later in the
    //   surface's flags. Inside a render pass the active-target queries follow the current subpass;
    //   a surface whose own size is 0 (the back buffer) answers its real record's size. Without
    //   native passes the base emulation of the passes runs on the client.
    // - Draws and jobs: the client's one ThreadedDynamicVBO is made on first use; the device base
    //   caches and deletes it. Geometry-job task arrays and job data travel by pointer or are copied
    //   as the records say; what they point at must stay valid until the render thread has run the
    //   command. ScheduleDynamicVBOGeometryJobs's chunk handle is in outChunk when it returns. The
    //   Release* calls hand the caller's reference to the render thread, which drops it. SkinOnGPU
    //   and UpdateComputeResources send buffers as their proxies.
    // - Texture uploads and copies: an upload whose flags have bit 0 set lends its data: only the
    //   address travels, and the caller keeps the bytes valid and unchanged until the render thread
    //   has run the upload; other data is copied into the stream before the call returns.
    //   DeleteTexture first finishes the jobs and releases pending on this device.
    //   UploadTextureSubData2D copies the rectangle's rows, tightly packed, and refuses formats
    //   without a pixel size. The render thread runs the async upload manager; neither
    //   ProcessAsyncUploads nor WaitForAsyncUpload waits. AllocRenderSurfaceProxy wraps a surface
    //   from outside the client in a client record without a command. CreateSparseTexture waits for
    //   the render thread (1 by 1 tiles unless the real device answers otherwise);
    //   UploadSparseTextureTile copies the tile's bytes into the stream (never lent), and a null
    //   source sends size 0 and no bytes, which releases the tile.
    // - Markers and plug-ins: BeforeDrawCall records no command; it marks the bound surfaces as
    //   drawn to while frame timing runs. InsertCustomMarkerCallbackAndData copies the data into the
    //   stream whole (the callback receives the copy) and refuses data larger than the stream's
    //   inline limit; with size 0 the callback receives the caller's address, which must stay valid
    //   until the render thread has run it. InsertPluginDataEventCallback copies its 32-byte record.
    //   NotifyOptionalDisplayModule only carries the device contract's pair.
    // - Compute: random-write targets exist only on a device whose capabilities offer them. A
    //   compute program handle is a ClientComputeProgram record, usable at once; compute constant
    //   buffer ids number the client's records (from 1), and the direct paths take at most 16 of
    //   them a call (more are refused with an error). SetComputeProgramParam carries no command:
    //   while the render thread owns the device this thread takes it for the call, and the data is
    //   only read during it. A GPU fence record's command takes one reference of it, which the
    //   render thread drops after the call; GPU fence values (HasGPUFencePassed, WaitOnGPUFence)
    //   ask the real device on the calling thread, and the wait first publishes the stream and
    //   wakes the render thread.
    // - Readback: screenshots, readbacks, GetComputeBufferData and ReflectComputeProgram wait for
    //   the render thread and are refused while recording. Asynchronous readbacks are
    //   ThreadedAsyncReadbackData proxies; queueing and polling never wait, an update that waits
    //   does (and is refused while recording).
    // - Frame statistics: the client times the main thread itself; SynchronizeStats hands over the
    //   real device's statistics as the render thread took them at the previous call.
    // - Frames: BeginFrame waits for the render thread only while a streamed present is still
    //   pending. AcquireThreadOwnership and ReleaseThreadOwnership hand the real device over between
    //   the render thread and the calling thread; the calls nest and only the outermost pair hands
    //   it over.
    // - ExecuteAsync: with more than one job, each job records into a job client of its own on a
    //   job worker and the jobs' commands are replayed in job order (by the render thread when
    //   threaded, here when not); otherwise the functions run here with the client as their device.
#define VORUN_CLIENT_OVERRIDE_Plain(name, id) VORUN_CLIENT_OVERRIDE_DECLARE
#define VORUN_CLIENT_OVERRIDE_PlainWorker(name, id) VORUN_CLIENT_OVERRIDE_DECLARE
#define VORUN_CLIENT_OVERRIDE_Record(name, id) VORUN_CLIENT_OVERRIDE_DECLARE
#define VORUN_CLIENT_OVERRIDE_RecordAs(name, id, command) VORUN_CLIENT_OVERRIDE_DECLARE
#define VORUN_CLIENT_OVERRIDE_Client(name, id) VORUN_CLIENT_OVERRIDE_DECLARE
#define VORUN_CLIENT_OVERRIDE_ClientBase(name, id) VORUN_CLIENT_OVERRIDE_NONE
#define VORUN_CLIENT_OVERRIDE_Direct(name, id) VORUN_CLIENT_OVERRIDE_NONE
#define VORUN_CLIENT_OVERRIDE_DECLARE(result, name, parameters) result name parameters override;
#define VORUN_CLIENT_OVERRIDE_NONE(result, name, parameters)
#define VORUN_GFX_OP(call, base, result, name, parameters, arguments, thread)                                          \
    VORUN_GFX_THREAD(VORUN_CLIENT_OVERRIDE_, name, thread)(result, name, parameters)
#include "Runtime/GfxDevice/GfxDeviceOperations.def"
#undef VORUN_GFX_OP
#undef VORUN_CLIENT_OVERRIDE_NONE
#undef VORUN_CLIENT_OVERRIDE_DECLARE
#undef VORUN_CLIENT_OVERRIDE_Direct
#undef VORUN_CLIENT_OVERRIDE_ClientBase
#undef VORUN_CLIENT_OVERRIDE_Client
#undef VORUN_CLIENT_OVERRIDE_RecordAs
#undef VORUN_CLIENT_OVERRIDE_Record
#undef VORUN_CLIENT_OVERRIDE_PlainWorker
#undef VORUN_CLIENT_OVERRIDE_Plain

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
    // The base's forgetting of state, and a mirror of identity matrices that nothing has changed.
    void ResetMirroredState();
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
    // The statistics the render thread took at the last synchronisation, under the client's own
    // main-thread timing.
    void SynchronizeWorkerStats();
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
