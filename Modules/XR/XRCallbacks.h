#pragma once
// The XR hub of callback lists that the player loop and the frame driver invoke at fixed points.
// Made on first use, which installs its hooks: the XREarlyUpdate (lists 1 and 2), XRUpdate (3)
// and XRFixedUpdate (4) systems, the frame-started hook (9 with the argument 0 when it has
// entries, holding the graphics device's thread ownership around it when a render thread runs,
// then 5), the frame-complete (6) and post-present (7) hooks, and the player's
// pause-change callback (8 with its flag). A provider adds its entries; this player has none,
// so every hook walks empty lists. Main thread.
#include "Runtime/Utilities/CallbackArray.h"

class XRCallbacks
{
  public:
    FixedCallbackList<> earlyUpdateA;
    FixedCallbackList<> earlyUpdateB;
    FixedCallbackList<> update;
    FixedCallbackList<> fixedUpdate;
    FixedCallbackList<> frameStarted;
    FixedCallbackList<> frameComplete;
    FixedCallbackList<> postPresent;
    FixedCallbackList<bool> pauseChange;
    FixedCallbackList<int32_t> beforeFrameStarted;

    static XRCallbacks& Get();
    // Removes the hooks and drops the hub (clean-up, and tests).
    static void Destroy();

    static void XREarlyUpdate();
    static void XRUpdate();
    static void XRFixedUpdate();
    static void FrameStarted();
    static void FrameComplete();
    static void PostPresent(int32_t displayIndex);
    static void PauseChanged(bool paused);

  private:
    void InstallHooks();
    void RemoveHooks();
};
