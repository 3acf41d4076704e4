#pragma once
// Creation of the graphics device, its threading mode and the process-wide device globals. The
// main device is what main-thread code calls (the threaded client when one exists, else the real
// device); the real device is the platform device; the owner thread is the thread that owns it.
#include "Platform/System/PlatformThreadIdentity.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Utilities/CallbackArray.h"

#include <atomic>
#include <cstdint>

class BootConfigData;
class GfxDevice;

enum GfxThreadingMode : int32_t
{
    kGfxThreadingModeDirect = 0,
    kGfxThreadingModeNonThreadedClient = 1,
    kGfxThreadingModeThreaded = 2,
};

// The device the calling thread draws with: inside a render job that GfxDevice::ExecuteAsync runs,
// the job's device; elsewhere the main device.
GfxDevice& GetGfxDevice();
GfxDevice* GetUncheckedGfxDevice();
// Makes a render job's device the calling thread's device for the scope's life; scopes nest. A
// job that runs beside other render jobs (on the job workers) says so, and what it calls inside
// keeps that mark.
class RenderJobDeviceScope
{
  public:
    explicit RenderJobDeviceScope(GfxDevice& device, bool parallel = false);
    ~RenderJobDeviceScope();
    RenderJobDeviceScope(const RenderJobDeviceScope&) = delete;
    RenderJobDeviceScope& operator=(const RenderJobDeviceScope&) = delete;

  private:
    GfxDevice* m_Previous;
    bool m_PreviousParallel;
};
// The threads inside a render job that runs beside others.
extern std::atomic<int32_t> g_ParallelRenderJobThreads;
bool IsThisThreadInParallelRenderJob();
// True on a thread running a render job beside others: shared caches the main thread fills alone
// take their locks then. While no such job runs, one load answers.
inline bool IsInParallelRenderJob()
{
    return g_ParallelRenderJobThreads.load(std::memory_order_relaxed) != 0 && IsThisThreadInParallelRenderJob();
}
bool IsGfxDevice();
GfxDevice& GetRealGfxDevice();
GfxDevice* GetUncheckedRealGfxDevice();
void SetRealGfxDevice(GfxDevice* device);
void SetRealGfxDeviceThreadOwner(Platform::ThreadId thread);
bool IsRealGfxDeviceThreadOwner();
int32_t GetGfxThreadingMode();

// The renderer number of the shell's selected API: 2, 3 and 4 give 8, 11 and 16, others 4.
GfxDeviceRenderer RendererForShellApi(int32_t shellApi);
int32_t ChooseThreadingMode(const BootConfigData& bootConfig, bool interactive, int32_t processorCount);
int32_t AdjustThreadingModeForRenderer(int32_t mode, int32_t renderer);

// What makes the platform device of a renderer; the GL ES and Metal units install theirs.
using RealGfxDeviceCreator = GfxDevice* (*)(GfxDeviceRenderer renderer);
void SetRealGfxDeviceCreator(GfxDeviceRenderer renderer, RealGfxDeviceCreator creator);
// What wraps a real device in the command-stream client (modes other than 0 and 4); null restores
// the threaded client of the engine.
using ClientGfxDeviceCreator = GfxDevice* (*)(GfxDeviceRenderer renderer, int32_t flags, bool threaded);
void SetClientGfxDeviceCreator(ClientGfxDeviceCreator creator);

GfxDevice* CreateRealGfxDevice(GfxDeviceRenderer renderer);
GfxDevice* CreateClientGfxDevice(GfxDeviceRenderer renderer, int32_t flags);
GfxDevice* CreateGfxDeviceForRenderer(GfxDeviceRenderer renderer, int32_t flags);

// Once at start-up on the main thread: chooses the mode from the boot configuration, makes the
// texture-id map and the device. Null when no device exists for the API (the shell then stops).
GfxDevice* CreateGfxDevice(int32_t shellApi);
// At quit: destroys the main device, empties the capabilities' strings, destroys the texture-id
// map, the render-texture code's device record and the GPU release queue.
void DestroyGfxDevice();
// The render-thread worker's teardown of the real device.
void DestroyRealGfxDevice();

// The GL ES device of renderers 8, 11 and 17; defined with that device, which installs it as the
// creator of those renderers (RegisterGfxDeviceGLES).
GfxDevice* CreateGfxDeviceGLES(GfxDeviceRenderer renderer);

// The device layer's notification lists. `setUp` runs once CreateGfxDevice has made the device and
// again when a lost context has been recovered; `reset` runs when the device's resources were
// lost, before that. Registration on the main thread; they run where the device is made or
// recovered (the main thread unless rendering is threaded).
struct GfxDeviceCallbackLists
{
    FixedCallbackList<> setUp;
    FixedCallbackList<> reset;

    static GfxDeviceCallbackLists& Get();
};

// Recreates GPU resources after a lost context: bit 2 reloads every texture, bit 1 asks for the
// shaders (which cannot be reloaded here: an error), bit 0 makes the back buffer active and
// releases every render texture (they are made again on next use). The texture code installs what
// bits 2 and 0 run. The reset list runs first, the set-up list last.
void ReloadGraphicsResources(int32_t flags);
using GraphicsResourceReloader = void (*)();
void SetTextureReloader(GraphicsResourceReloader reloadEveryTexture);
// What the render-texture code does with the device: its per-device record is made once the
// device is (CreateGfxDevice then makes the back buffer active) and destroyed with it; bit 0 of
// ReloadGraphicsResources releases every render texture.
struct RenderTextureDeviceHooks
{
    GraphicsResourceReloader createDeviceRecord = nullptr;
    GraphicsResourceReloader activateBackBuffer = nullptr;
    GraphicsResourceReloader destroyDeviceRecord = nullptr;
    GraphicsResourceReloader releaseEveryRenderTexture = nullptr;
};
void SetRenderTextureDeviceHooks(const RenderTextureDeviceHooks& hooks);

// The player-loop step "PreLateUpdate/EndGraphicsJobsLate", installed by CreateGfxDevice.
void EndGraphicsJobsLate();
using PlayerLoopStepFunction = void (*)();
// Where CreateGfxDevice installs EndGraphicsJobsLate; the player loop reads it every frame.
PlayerLoopStepFunction GetEndGraphicsJobsLateStep();
// End-of-frame dynamic buffer and release work, also run after rendering by the frame step.
void DoGfxFrameMaintenance(GfxDevice& device);

void SyncPendingJobsAndReleasesOnMainDevice();
bool HasGPUFencePassedOnRealDevice(uint64_t fence);
void WaitOnGPUFenceOnRealDevice(uint64_t fence);
// SetWorldMatrixAndType on the main device.
void SetWorldMatrixAndType(const Matrix4x4f& matrix, int32_t transformType);
