#pragma once
// The phone's screen manager: the surface size, safe area and orientation the shell reports,
// the requested resolution fitted to the orientation, and the density of the device. Its state
// is process-wide. Main thread, the shell's calls too.
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"

#include <cstdint>
#include <optional>

class ScreenManagerIPhone final : public ScreenManager
{
  public:
    // The requested size becomes the current size, fitted to the requested (else current)
    // orientation.
    void RequestResolution(int32_t width, int32_t height, int32_t fullscreenMode, int32_t refreshRate) override;
    // The shell applies the surface itself.
    bool SetResolutionImmediate(int32_t, int32_t, int32_t, int32_t) override { return true; }
    // Refreshed at 60 Hz.
    Resolution GetCurrentResolutionImpl() const override;
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    SafeArea GetSafeArea() const override;
    float GetDPI() const override;
    // -1 while the idle timer is disabled, else 15.
    int32_t GetSleepTimeout() const override;
    // -1 disables the idle timer; any other value enables it.
    void SetSleepTimeout(int32_t value) override;
    void RequestOrientation(int32_t orientation) override;
    // Then the shell's controllers hear of the new set (SetAllowedOrientationsChangedCallback).
    void SetIsOrientationEnabled(uint32_t mask, bool enabled) override;
    int32_t GetScreenOrientation() const override;
    // Refused on this platform with a console message: the shell owns the orientation.
    void SetScreenOrientation(int32_t orientation) override;
};

// The view, when its surface size changes: stores the surface size and orientation, corrects
// an orientation that contradicts the surface's shape and fits the requested resolution to it;
// the requested (else the surface) size becomes the rendering size, and the screen-size callback
// runs. Returns the orientation the view
// records; 0 (and nothing else changed) for orientation 0.
int32_t UpdateScreenSizeAndOrientation(uint32_t width, uint32_t height, int32_t orientation);
void SetSafeArea(float x, float y, float width, float height);
// The shell, after it recreated the rendering surface: the size the engine renders at and
// reports; then the screen-size callback runs.
void SetCurrentResolution(int32_t width, int32_t height);
// Run after the rendering size was set: the engine's graphics start-up installs the cameras'
// screen-size notification. Null for none.
using ScreenSizeChangedCallback = void (*)();
void SetScreenSizeChangedCallback(ScreenSizeChangedCallback callback);
ScreenSizeChangedCallback GetScreenSizeChangedCallback();
// The requested orientation while a request is pending, else the current orientation.
int32_t GetRequestedOrientation();
bool IsOrientationRequestPending();
// The shell's function run after the allowed auto-rotation orientations changed; null for none.
void SetAllowedOrientationsChangedCallback(void (*callback)());
// The shell's view controllers, told by VorunProcessPendingShellRequests that the home-indicator
// preference or the system-gesture deferral changed; installed at start-up, a null call is skipped.
struct ViewControllerNotices
{
    void (*hideHomeButtonChanged)();
    void (*deferSystemGesturesChanged)();
};
void SetViewControllerNotices(const ViewControllerNotices& notices);
// The last requested orientation was auto-rotation (5).
bool VorunIsAutorotating();
// The screen manager allows auto-rotation to the orientation (1-4).
bool VorunIsAutorotationAllowed(int32_t orientation);
void ClearOrientationRequest();
// The surface size last reported by the view.
uint32_t GetSurfaceWidth();
uint32_t GetSurfaceHeight();
// The rendering size: the requested size where one is set, else the reported one.
void GetRenderingResolution(int32_t* width, int32_t* height);

// The shell actions engine code requests between frames, carried out by the shell's repaint
// before the next frame, each once and in this order: show the keyboard (raised when a keyboard
// opens), the home-indicator preference changed, the system-gesture deferral changed, and a
// fourth request with no action.
void SetKeyboardShowPending();
bool IsKeyboardShowPending();
void SetHideHomeButtonChangePending();
void SetDeferSystemGesturesChangePending();
void VorunProcessPendingShellRequests();

// Scripts' values of two shell settings, held for the shell's accessors, which answer the player
// setting until a script set one. Each set queues the matching request above.
void SetHideHomeButtonOverride(bool hide);
void SetDeferSystemGesturesModeOverride(int32_t edgeMask);
std::optional<bool> GetHideHomeButtonOverride();
std::optional<int32_t> GetDeferSystemGesturesModeOverride();

// Test support: the screen state back to a fresh process's.
void ResetScreenManagerIPhoneState();
