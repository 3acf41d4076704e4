/*
 * Drives one frame through three loop steps that share two flags. FinishFrameRenderingStep draws
 * and leaves the device frame open, PresentAfterDrawStep closes it and may present, and
 * PresentBeforeUpdateStep presents the previous frame for devices that want it early. PlayerRender
 * sets g_FrameRendered and PresentFrame clears it, while g_PendingPresent forces one present at
 * the first present-after-draw step whatever the device's timing.
 */
#include "Runtime/Misc/PlayerRendering/PlayerRendering.h"

#include "Runtime/Camera/CameraRendering/RenderManagerWalk.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
PlayerRenderHooks g_Hooks;
// While false, PresentBeforeUpdateStep has nothing new to show and does nothing.
bool g_FrameRendered = true;
// Used up by the first PresentFrameIfDue; only ResetPlayerRenderingState sets it again.
bool g_PendingPresent = true;
int32_t g_DisplayCount = 1;

void CallHook(PlayerRenderHooks::Hook hook)
{
    if (hook != nullptr)
        hook();
}

void CallDisplayHook(PlayerRenderHooks::DisplayHook hook, int32_t displayIndex)
{
    if (hook != nullptr)
        hook(displayIndex);
}

// Tries to recover a lost device; false when the frame must be skipped.
bool EnsureValidDevice(GfxDevice& device)
{
    // A true result from HandleInvalidState only means that the state is worth checking again, so
    // the loop ends when the device is valid or the handler gives up.
    while (!device.IsValidState())
    {
        if (!device.HandleInvalidState())
        {
            // A plain log message without a source file.
            PostLogMessage("Skipped rendering frame because GfxDevice is in invalid state (device lost)", kLogModeLog);
            return false;
        }
    }
    return true;
}

void RenderDisplay(GfxDevice& device, int32_t displayIndex)
{
    device.SetActiveDisplay(static_cast<uint32_t>(displayIndex));
    if (RenderManager* manager = GetRenderManager())
        RenderManagerWalk::RenderCameras(*manager, displayIndex);
    const PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    CallDisplayHook(callbacks.perDisplayCanvasCallback, displayIndex);
    // The immediate-mode GUI draws without sRGB conversion.
    const bool sRGBWrite = device.GetSRGBWrite();
    // Covers both the GUI callback and the splash overlay; the saved value is put back afterwards
    // for whatever draws next.
    device.SetSRGBWrite(false);
    CallDisplayHook(callbacks.perDisplayGUICallback, displayIndex);
    CallDisplayHook(g_Hooks.drawSplashOverlay, displayIndex);
    device.SetSRGBWrite(sRGBWrite);
}
} // namespace

PlayerRenderHooks& GetPlayerRenderHooks() { return g_Hooks; }

void PlayerRender()
{
    VORUN_ASSERT_MAIN_THREAD();
    GfxDevice& device = GetGfxDevice();
    // Returning here leaves g_FrameRendered untouched, so a skipped frame does not count as a new
    // one to present.
    if (!EnsureValidDevice(device))
        return;
    device.SetSRGBWrite(g_Hooks.activeColorSpace == 1);
    // Off-screen cameras come before the back buffer is made active and before the device frame is
    // begun.
    if (RenderManager* manager = GetRenderManager())
        RenderManagerWalk::RenderOffscreenCameras(*manager);
    CallHook(g_Hooks.setBackBufferActive);
    // The frame stays open until PresentAfterDrawStep ends it, so a second PlayerRender before
    // that step joins the same frame instead of beginning another.
    if (!device.IsInsideFrame())
        device.BeginFrame();
    const int32_t displays = VorunDisplayCount();
    for (int32_t display = 0; display < displays; ++display)
    {
        // Just index 0 passes: with a display count of 2, display 1 is visited and skipped.
        if (IsMainDisplayIndex(display))
            RenderDisplay(device, display);
    }
    device.EndAllGeometryJobs();
    if (device.DoesFrameMaintenanceAfterRendering())
        device.SyncPendingJobsAndReleases();
    device.BeginDynamicVBOFrame(NextDynamicVBOFrameIndex());
    CallHook(g_Hooks.setBackBufferActive);
    g_FrameRendered = true;
}

void PresentFrame()
{
    VORUN_ASSERT_MAIN_THREAD();
    GfxDevice& device = GetGfxDevice();
    device.SetInvertProjectionMatrix(false);
    device.PresentFrameWithParam(-1);
    g_FrameRendered = false;
}

void PresentFrameIfDue(bool presentAfterDraw)
{
    if (presentAfterDraw || g_PendingPresent)
        PresentFrame();
    g_PendingPresent = false;
}

void PlayerUpdateCanvasesNow()
{
    const PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    CallHook(callbacks.updateCanvasesCallback1);
    CallHook(callbacks.updateCanvasesCallback2);
}

void FinishFrameRenderingStep()
{
    VORUN_ASSERT_MAIN_THREAD();
    if (!IsRenderingEnabledThisFrame() || IsBatchMode() || !IsGfxDevice())
        return;
    PlayerRender();
}

void PresentAfterDrawStep()
{
    VORUN_ASSERT_MAIN_THREAD();
    if (!IsRenderingEnabledThisFrame() || IsBatchMode() || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    const bool presentAfterDraw = device.IsPresentAfterDraw();
    // The device frame has to be closed before the present. It may not be open at all, for example
    // when PlayerRender returned early on a lost device.
    if (device.IsInsideFrame())
        device.EndFrame();
    PresentFrameIfDue(presentAfterDraw);
}

void PresentBeforeUpdateStep()
{
    VORUN_ASSERT_MAIN_THREAD();
    if (IsBatchMode() || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    // The second condition stops a frame from being presented twice, as PresentFrame clears the
    // flag.
    if (device.IsPresentAfterDraw() || !g_FrameRendered)
        return;
    PresentFrame();
}

void ResetFrameStatsAfterPresent()
{
    VORUN_ASSERT_MAIN_THREAD();
    if (IsGfxDevice() && !GetGfxDevice().IsPresentAfterDraw())
        GetGfxDevice().ResetFrameStats();
}

void ProfilerEndFrame()
{
    VORUN_ASSERT_MAIN_THREAD();
    if (IsGfxDevice() && GetGfxDevice().IsPresentAfterDraw())
        GetGfxDevice().ResetFrameStats();
}

bool IsFrameRendered() { return g_FrameRendered; }

void ResetPlayerRenderingState()
{
    g_FrameRendered = true;
    g_PendingPresent = true;
}

int32_t VorunDisplayCount() { return g_DisplayCount; }
// Counts below 1 become 1, so the display loop in PlayerRender reaches the main display.
void SetVorunDisplayCount(int32_t count) { g_DisplayCount = count < 1 ? 1 : count; }
bool IsMainDisplayIndex(int32_t displayIndex) { return displayIndex == 0; }
