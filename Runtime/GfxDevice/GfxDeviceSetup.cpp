/*
 * Picks a threading mode, builds the graphics device for it and holds the pointers through which
 * other code reaches that device. CreateGfxDevice drives start-up: the chosen mode goes into a
 * global, is adjusted for the renderer, and then selects between a bare platform device and a
 * client. Creators and hooks are installed through setters, so they have to be in place before
 * that call. DestroyGfxDevice undoes the set-up, and ReloadGraphicsResources replays the
 * notification lists around a lost context. A thread-local override lets render jobs draw with
 * their own device through the same getter.
 */
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/DynamicScaleManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuReleaseQueue.h"
#include "Runtime/GfxDevice/GraphicsPluginInterface.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Primitives/CurrentThread.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/BootConfigOption.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/LogAssert.h"

#include <atomic>
#include <cstdio>
#include <thread>

namespace
{
// Both pointers hold the same object in direct mode. With a client they differ, and each then has
// its own destroy function.
GfxDevice* g_MainGfxDevice = nullptr;
GfxDevice* g_RealGfxDevice = nullptr;
// Holds the chosen mode first, then the one adjusted for the renderer; CreateClientGfxDevice reads
// it from here rather than from a parameter.
int32_t g_GfxThreadingMode = kGfxThreadingModeDirect;
RealGfxDeviceCreator g_RealCreators[32] = {};
// Never null: the setter turns null back into the engine's client, so the call needs no check.
ClientGfxDeviceCreator g_ClientCreator = &CreateGfxDeviceClient;
PlayerLoopStepFunction g_EndGraphicsJobsLateStep = nullptr;
GraphicsResourceReloader g_TextureReloader = nullptr;
RenderTextureDeviceHooks g_RenderTextureHooks;
// The device of the render job running on this thread; null outside jobs.
thread_local GfxDevice* t_RenderJobDevice = nullptr;
thread_local bool t_ParallelRenderJob = false;

bool IsRendererInList(int32_t renderer, std::initializer_list<int32_t> list)
{
    for (int32_t value : list)
    {
        if (value == renderer)
            return true;
    }
    return false;
}
} // namespace

// Dereferences without a check, so outside a render job a main device must exist; the unchecked
// variant returns null instead.
GfxDevice& GetGfxDevice() { return t_RenderJobDevice != nullptr ? *t_RenderJobDevice : *g_MainGfxDevice; }
GfxDevice* GetUncheckedGfxDevice() { return t_RenderJobDevice != nullptr ? t_RenderJobDevice : g_MainGfxDevice; }
RenderJobDeviceScope::RenderJobDeviceScope(GfxDevice& device, bool parallel)
    : m_Previous(t_RenderJobDevice), m_PreviousParallel(t_ParallelRenderJob)
{
    t_RenderJobDevice = &device;
    // A nested scope inherits the mark even when it passes false. Each marked scope adds one, so
    // two nested on one thread count as 2.
    t_ParallelRenderJob = t_ParallelRenderJob || parallel;
    if (t_ParallelRenderJob)
        g_ParallelRenderJobThreads.fetch_add(1, std::memory_order_relaxed);
}
RenderJobDeviceScope::~RenderJobDeviceScope()
{
    // Tested before the old mark is restored: the outermost parallel scope restores false, and
    // testing afterwards would leave the counter raised for good.
    if (t_ParallelRenderJob)
        g_ParallelRenderJobThreads.fetch_sub(1, std::memory_order_relaxed);
    t_RenderJobDevice = m_Previous;
    t_ParallelRenderJob = m_PreviousParallel;
}
std::atomic<int32_t> g_ParallelRenderJobThreads{0};
bool IsThisThreadInParallelRenderJob() { return t_ParallelRenderJob; }
bool IsGfxDevice() { return g_MainGfxDevice != nullptr; }
GfxDevice& GetRealGfxDevice() { return *g_RealGfxDevice; }
GfxDevice* GetUncheckedRealGfxDevice() { return g_RealGfxDevice; }
void SetRealGfxDevice(GfxDevice* device) { g_RealGfxDevice = device; }
int32_t GetGfxThreadingMode() { return g_GfxThreadingMode; }

void SetRealGfxDeviceThreadOwner(Platform::ThreadId thread)
{
    // The thread id is recorded even while no real device exists, so ownership can be claimed
    // before creation and passed to the device by a second call.
    SetRenderThreadID(thread);
    if (g_RealGfxDevice != nullptr)
        g_RealGfxDevice->SetOwnerThread(thread);
}

bool IsRealGfxDeviceThreadOwner() { return CurrentThread::IsRenderThread(); }

GfxDeviceRenderer RendererForShellApi(int32_t shellApi)
{
    switch (shellApi)
    {
    case 2: return kGfxRendererOpenGLES20;
    case 3: return kGfxRendererOpenGLES3x;
    case 4: return kGfxRendererMetal;
    default: return kGfxRendererNull;
    }
}

// The checks run in order of priority: direct beats single-threaded client, which beats threaded,
// and all three beat the session and processor tests. An interactive run with four processors and
// no options gives 2.
int32_t ChooseThreadingMode(const BootConfigData& bootConfig, bool interactive, int32_t processorCount)
{
    // Registered with the boot configuration; nothing reads their values.
    const BootConfigOption enableGfxJobs(bootConfig, "gfx-enable-gfx-jobs", false);
    const BootConfigOption enableNativeGfxJobs(bootConfig, "gfx-enable-native-gfx-jobs", false);
    const BootConfigOption forceGfxJobs(bootConfig, "force-gfx-jobs", false);
    (void)enableGfxJobs;
    (void)enableNativeGfxJobs;
    (void)forceGfxJobs;

    if (BootConfigOption(bootConfig, "force-gfx-direct", false).Get())
        return kGfxThreadingModeDirect;
    if (BootConfigOption(bootConfig, "force-gfx-st", false).Get())
        return kGfxThreadingModeNonThreadedClient;
    if (BootConfigOption(bootConfig, "force-gfx-mt", false).Get())
        return kGfxThreadingModeThreaded;
    if (!interactive)
        return kGfxThreadingModeNonThreadedClient;
    // hardware_concurrency may return 0 when the count is unknown; that also lands here and gives
    // direct mode.
    if (BootConfigOption(bootConfig, "gfx-disable-mt-rendering", false).Get() || processorCount < 2)
        return kGfxThreadingModeDirect;
    return kGfxThreadingModeThreaded;
}

// Narrows a mode to what the renderer takes, with 0 as the fallback. Mode 4 on renderer 16 becomes
// 3 and stays 3; mode 2 on renderer 11 passes the first steps unchanged but is missing from the
// last list, so it becomes 0.
int32_t AdjustThreadingModeForRenderer(int32_t mode, int32_t renderer)
{
    if (renderer < 2 || renderer > 23)
        return 0;
    // Of these three only 22 is also in the last list, so mode 5 ends as 2 there, while 8 and 11
    // end at 0.
    if (IsRendererInList(renderer, {8, 11, 22}) && (mode == 3 || mode == 4 || mode == 5))
        mode = 2;
    if (mode == 4)
        mode = IsRendererInList(renderer, {13, 18, 21, 23}) ? 4 : 3;
    if (!IsRendererInList(renderer, {2, 4, 12, 13, 14, 16, 18, 21, 22, 23}))
        return 0;
    return mode;
}

void SetRealGfxDeviceCreator(GfxDeviceRenderer renderer, RealGfxDeviceCreator creator)
{
    // A number outside the table is ignored; a null creator removes the entry.
    if (renderer >= 0 && renderer < 32)
        g_RealCreators[renderer] = creator;
}

void SetClientGfxDeviceCreator(ClientGfxDeviceCreator creator)
{
    g_ClientCreator = creator != nullptr ? creator : &CreateGfxDeviceClient;
}

GfxDevice* CreateRealGfxDevice(GfxDeviceRenderer renderer)
{
    // Claimed before the creator runs, so the render thread id is already this thread while the
    // device is being built.
    SetRealGfxDeviceThreadOwner(Platform::GetCurrentThreadId());
    const bool known = renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
                       renderer == kGfxRendererOpenGLCore || renderer == kGfxRendererMetal;
    // The renderer test comes first, so the table is only indexed with one of the four accepted
    // numbers.
    if (!known || g_RealCreators[renderer] == nullptr)
        return nullptr;
    return g_RealCreators[renderer](renderer);
}

GfxDevice* CreateClientGfxDevice(GfxDeviceRenderer renderer, int32_t flags)
{
    const int32_t mode = g_GfxThreadingMode;
    if (mode == 0 || mode == 4)
    {
        GfxDevice* device = CreateRealGfxDevice(renderer);
        SetRealGfxDevice(device);
        // The claim inside CreateRealGfxDevice came before the new device was stored; this one
        // reaches the device itself.
        SetRealGfxDeviceThreadOwner(Platform::GetCurrentThreadId());
        return device;
    }
    const bool threaded = mode == 2 || mode == 3;
    char message[64];
    std::snprintf(message, sizeof(message), "GfxDevice: creating device client; threaded=%i\n", threaded ? 1 : 0);
    LogString(message);
    return g_ClientCreator(renderer, flags, threaded);
}

// The adjusted mode must be stored before the client step reads it. On failure the earlier mode
// returns: a 2 lowered to 0 for renderer 11 is 2 again.
GfxDevice* CreateGfxDeviceForRenderer(GfxDeviceRenderer renderer, int32_t flags)
{
    const int32_t remembered = g_GfxThreadingMode;
    g_GfxThreadingMode = AdjustThreadingModeForRenderer(remembered, renderer);
    GfxDevice* device = CreateClientGfxDevice(renderer, flags);
    if (device == nullptr)
        g_GfxThreadingMode = remembered;
    return device;
}

GfxDevice* CreateGfxDevice(int32_t shellApi)
{
    g_GfxThreadingMode = ChooseThreadingMode(GetBootConfigData(), IsInteractiveSession(),
                                             static_cast<int32_t>(std::thread::hardware_concurrency()));
    GlobalCallbacks::Get().beforeGfxDeviceCreation.Invoke();
    // Made before the device, and kept when creation fails; DestroyGfxDevice removes it in either
    // case.
    CreateTextureIdMap();
    GfxDevice* device = CreateGfxDeviceForRenderer(RendererForShellApi(shellApi), 0);
    if (device == nullptr)
        return nullptr;
    // Set before the hooks and lists below run, so they can already reach the device through
    // GetGfxDevice.
    g_MainGfxDevice = device;
    if (g_GfxThreadingMode == kGfxThreadingModeDirect)
    {
        SetRealGfxDevice(device);
        SetRealGfxDeviceThreadOwner(Platform::GetCurrentThreadId());
    }
    GetGraphicsCaps().Finalize(device->GetRenderer());
    if (g_RenderTextureHooks.createDeviceRecord != nullptr)
        g_RenderTextureHooks.createDeviceRecord();
    if (GetGraphicsCaps().hasGPUFences)
        CreateGpuReleaseQueue();
    // Called for its effect: creating the manager reports the scale factors to the current device,
    // which must therefore be set by now.
    DynamicScaleManager::Get();
    if (g_RenderTextureHooks.activateBackBuffer != nullptr)
        g_RenderTextureHooks.activateBackBuffer();
    g_EndGraphicsJobsLateStep = &EndGraphicsJobsLate;
    GfxDeviceCallbackLists::Get().setUp.Invoke();
    return device;
}

void DestroyGfxDevice()
{
    if (g_MainGfxDevice != nullptr)
    {
        GfxDevice* device = g_MainGfxDevice;
        // Cleared before the deletion, so code running during it finds no main device.
        g_MainGfxDevice = nullptr;
        // In direct mode this keeps DestroyRealGfxDevice from deleting the same object again.
        // Behind a client the real pointer stays for that function to handle.
        if (g_RealGfxDevice == device)
            g_RealGfxDevice = nullptr;
        VORUN_DELETE(device, kMemGfxDevice);
    }
    // From here on the steps run even when there was no device, which also cleans up after a
    // failed creation.
    g_EndGraphicsJobsLateStep = nullptr;
    DynamicScaleManager::Destroy();
    GetGraphicsCaps().ClearStrings();
    DestroyTextureIdMap();
    if (g_RenderTextureHooks.destroyDeviceRecord != nullptr)
        g_RenderTextureHooks.destroyDeviceRecord();
    DestroyGpuReleaseQueue();
}

void DestroyRealGfxDevice()
{
    if (g_RealGfxDevice == nullptr)
        return;
    GfxDevice* device = g_RealGfxDevice;
    g_RealGfxDevice = nullptr;
    VORUN_DELETE(device, kMemGfxDevice);
}

void DoGfxFrameMaintenance(GfxDevice& device)
{
    device.SyncPendingJobsAndReleases();
    device.BeginDynamicVBOFrame(NextDynamicVBOFrameIndex());
}

void EndGraphicsJobsLate()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    // Devices that do this work after rendering are skipped, or the dynamic buffer frame would
    // advance twice per frame.
    if (device == nullptr || device->DoesFrameMaintenanceAfterRendering())
        return;
    DoGfxFrameMaintenance(*device);
}

PlayerLoopStepFunction GetEndGraphicsJobsLateStep() { return g_EndGraphicsJobsLateStep; }

void SyncPendingJobsAndReleasesOnMainDevice()
{
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->SyncPendingJobsAndReleases();
}

bool HasGPUFencePassedOnRealDevice(uint64_t fence)
{
    // With no real device every fence counts as passed, so a caller polling for one does not wait
    // forever.
    return g_RealGfxDevice == nullptr || g_RealGfxDevice->HasGPUFencePassed(fence);
}

void WaitOnGPUFenceOnRealDevice(uint64_t fence)
{
    if (g_RealGfxDevice != nullptr)
        g_RealGfxDevice->WaitOnGPUFence(fence);
}

void SetWorldMatrixAndType(const Matrix4x4f& matrix, int32_t transformType)
{
    // Inside a render job this reaches the job's device, as GetGfxDevice prefers it.
    GetGfxDevice().SetWorldMatrixAndType(matrix, transformType);
}

GfxDeviceCallbackLists& GfxDeviceCallbackLists::Get()
{
    // Built on first use, so registration works regardless of the order in which static objects
    // are initialised.
    static GfxDeviceCallbackLists s_Lists;
    return s_Lists;
}

void SetTextureReloader(GraphicsResourceReloader reloadEveryTexture) { g_TextureReloader = reloadEveryTexture; }
void SetRenderTextureDeviceHooks(const RenderTextureDeviceHooks& hooks) { g_RenderTextureHooks = hooks; }

// The flags are independent bits: 5 reloads textures and releases render textures without the
// shader error, and 0 runs just the two lists.
void ReloadGraphicsResources(int32_t flags)
{
    GfxDeviceCallbackLists& lists = GfxDeviceCallbackLists::Get();
    lists.reset.Invoke();
    if ((flags & 4) != 0 && g_TextureReloader != nullptr)
        g_TextureReloader();
    // The shader programs of a lost context cannot be rebuilt.
    if ((flags & 2) != 0)
        ErrorString("Cannot reload shaders on this platform");
    if ((flags & 1) != 0 && g_RenderTextureHooks.releaseEveryRenderTexture != nullptr)
        g_RenderTextureHooks.releaseEveryRenderTexture();
    lists.setUp.Invoke();
}
