/*
 * Connects the engine's single-function hooks to a lazily made hub of callback lists. The first
 * access builds the hub and installs static functions as hooks; each of these fetches the hub
 * again and invokes the matching list or lists. Destroying it undoes both steps, and a later
 * access starts afresh.
 */
#include "Modules/XR/XRCallbacks.h"

#include "Modules/XR/XRObjectAllocation.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

namespace
{
// A function-local static is constructed on the first call, so the pointer is ready whenever the
// hub is first asked for.
XRObjectPtr<XRCallbacks>& Hub()
{
    static XRObjectPtr<XRCallbacks> s_Hub;
    return s_Hub;
}
} // namespace

XRCallbacks& XRCallbacks::Get()
{
    if (!Hub())
    {
        Hub() = MakeXRObject<XRCallbacks>();
        Hub()->InstallHooks();
    }
    return *Hub();
}

void XRCallbacks::Destroy()
{
    // Hooks go before the hub does: the hook functions call Get(), so one left installed would
    // build a new hub the next time it ran.
    if (Hub())
        Hub()->RemoveHooks();
    Hub().reset();
}

void XRCallbacks::InstallHooks()
{
    // These slots hold one function each, so the assignments replace whatever was there, and
    // RemoveHooks sets them to null without restoring it.
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    callbacks.updateFunctions[kInitializationXREarlyUpdate] = &XREarlyUpdate;
    callbacks.updateFunctions[kEarlyUpdateXRUpdate] = &XRUpdate;
    callbacks.updateFunctions[kFixedUpdateXRFixedUpdate] = &XRFixedUpdate;
    callbacks.frameStartedCallback = &FrameStarted;
    callbacks.frameCompleteCallback = &FrameComplete;
    callbacks.postPresentCallback = &PostPresent;
    GlobalCallbacks::Get().pauseStateChanged.Register(&PauseChanged);
}

void XRCallbacks::RemoveHooks()
{
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    callbacks.updateFunctions[kInitializationXREarlyUpdate] = nullptr;
    callbacks.updateFunctions[kEarlyUpdateXRUpdate] = nullptr;
    callbacks.updateFunctions[kFixedUpdateXRFixedUpdate] = nullptr;
    callbacks.frameStartedCallback = nullptr;
    callbacks.frameCompleteCallback = nullptr;
    callbacks.postPresentCallback = nullptr;
    GlobalCallbacks::Get().pauseStateChanged.Unregister(&PauseChanged);
}

void XRCallbacks::XREarlyUpdate()
{
    Get().earlyUpdateA.Invoke();
    Get().earlyUpdateB.Invoke();
}

void XRCallbacks::XRUpdate() { Get().update.Invoke(); }
void XRCallbacks::XRFixedUpdate() { Get().fixedUpdate.Invoke(); }

void XRCallbacks::FrameStarted()
{
    XRCallbacks& hub = Get();
    if (hub.beforeFrameStarted.GetCount() > 0)
    {
        // With a render thread its entries use the device from the main thread meanwhile.
        const bool threaded = GetGfxThreadingMode() == kGfxThreadingModeThreaded;
        if (threaded)
            GetGfxDevice().AcquireThreadOwnership();
        hub.beforeFrameStarted.Invoke(0);
        if (threaded)
            GetGfxDevice().ReleaseThreadOwnership();
    }
    hub.frameStarted.Invoke();
}

void XRCallbacks::FrameComplete() { Get().frameComplete.Invoke(); }
void XRCallbacks::PostPresent(int32_t) { Get().postPresent.Invoke(); }
void XRCallbacks::PauseChanged(bool paused) { Get().pauseChange.Invoke(paused); }
