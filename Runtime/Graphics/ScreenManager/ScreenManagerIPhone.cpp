/*
 * Connects the engine's screen interface to the phone shell through one file-wide state. The shell
 * reports surface size, orientation and safe area; the engine side records requests, which the
 * shell reads back and clears. UpdateScreenSizeAndOrientation is where both meet: it settles the
 * orientation, fits the requested size to it and sets the size the engine renders at. Requests for
 * the keyboard and the view controller wait as flags until VorunProcessPendingShellRequests runs.
 */
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"

#include "Runtime/Graphics/ScreenManager/KeyboardView.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/SystemInfoDevice.h"

namespace
{
constexpr int32_t kRefreshRate = 60;
constexpr int32_t kIdleTimerSleepTimeout = 15;

// Kept outside the class because the free functions called by the shell share it. Surface is the
// size last reported by the shell, current is what the engine renders at, and a requested side of
// 0 or less means no request. An empty override means none was set, which differs from an override
// of false or 0.
struct ScreenState
{
    uint32_t surfaceWidth = 0;
    uint32_t surfaceHeight = 0;
    int32_t currentWidth = 0;
    int32_t currentHeight = 0;
    SafeArea safeArea;
    int32_t requestedWidth = 0;
    int32_t requestedHeight = 0;
    int32_t orientation = kOrientationUnknown;
    int32_t requestedOrientation = kOrientationUnknown;
    bool autoRotation = false;
    bool orientationRequested = false;
    bool keyboardShowPending = false;
    bool hideHomeButtonChangePending = false;
    bool deferSystemGesturesChangePending = false;
    std::optional<bool> hideHomeButtonOverride;
    std::optional<int32_t> deferSystemGesturesModeOverride;
};

ScreenState g_Screen;

bool IsPortrait(int32_t orientation) { return orientation == kPortrait || orientation == kPortraitUpsideDown; }
bool IsLandscape(int32_t orientation) { return orientation == kLandscapeLeft || orientation == kLandscapeRight; }

// A requested resolution always has the shape of the orientation.
void FitRequestedResolution(int32_t orientation)
{
    // References, so the swap below writes to the shared state.
    int32_t& w = g_Screen.requestedWidth;
    int32_t& h = g_Screen.requestedHeight;
    // With only one side requested there is no shape to fit, and the values stay as they are.
    if (w <= 0 || h <= 0)
        return;
    // A request of 960 by 640 becomes 640 by 960 in portrait. Square sizes, the unknown
    // orientation and auto-rotation swap nothing.
    if ((IsPortrait(orientation) && h < w) || (IsLandscape(orientation) && w < h))
    {
        const int32_t swapped = w;
        w = h;
        h = swapped;
    }
}

ScreenSizeChangedCallback g_ScreenSizeChanged = nullptr;

// The size the engine renders at; then the screen-size callback runs (the cameras recompute their
// viewports).
void SetRenderingSize(int32_t width, int32_t height)
{
    // Both sides are stored before the callback, which can then read the new size.
    g_Screen.currentWidth = width;
    g_Screen.currentHeight = height;
    if (g_ScreenSizeChanged != nullptr)
        g_ScreenSizeChanged();
}
} // namespace

void ScreenManagerIPhone::RequestResolution(int32_t width, int32_t height, int32_t fullscreenMode, int32_t refreshRate)
{
    // The base keeps the values as given for ApplyRequestedResolution; the copy below is the one
    // turned to fit the orientation.
    ScreenManager::RequestResolution(width, height, fullscreenMode, refreshRate);
    g_Screen.requestedWidth = width;
    g_Screen.requestedHeight = height;
    // A pending orientation counts before the current one, so the size already suits the coming
    // rotation.
    FitRequestedResolution(g_Screen.orientationRequested ? g_Screen.requestedOrientation : g_Screen.orientation);
}

Resolution ScreenManagerIPhone::GetCurrentResolutionImpl() const
{
    // Both sides are 0 until the first rendering size is set.
    return {g_Screen.currentWidth, g_Screen.currentHeight, kRefreshRate};
}
int32_t ScreenManagerIPhone::GetWidth() const { return g_Screen.currentWidth; }
int32_t ScreenManagerIPhone::GetHeight() const { return g_Screen.currentHeight; }
SafeArea ScreenManagerIPhone::GetSafeArea() const { return g_Screen.safeArea; }
float ScreenManagerIPhone::GetDPI() const { return GetDeviceScreenDPI(); }
// The sleep timeout is the system idle timer's: -1 while it is disabled.
int32_t ScreenManagerIPhone::GetSleepTimeout() const { return IsIdleTimerEnabled() ? kIdleTimerSleepTimeout : -1; }
// Only -1 disables the timer, and the number itself is not kept: setting 30 reads back as 15 once
// the timer is enabled.
void ScreenManagerIPhone::SetSleepTimeout(int32_t value) { SetIdleTimerEnabled(value != -1); }

void ScreenManagerIPhone::RequestOrientation(int32_t orientation)
{
    ScreenManager::RequestOrientation(orientation);
    g_Screen.requestedOrientation = orientation;
    // Asking for a fixed orientation switches auto-rotation off again.
    g_Screen.autoRotation = orientation == kAutoRotation;
    g_Screen.orientationRequested = true;
    FitRequestedResolution(orientation);
}

int32_t ScreenManagerIPhone::GetScreenOrientation() const { return g_Screen.orientation; }

// Ignores its argument and only prints, since the orientation here comes from
// UpdateScreenSizeAndOrientation.
void ScreenManagerIPhone::SetScreenOrientation(int32_t)
{
    PrintToConsole("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

ScreenManager& GetScreenManager()
{
    // Constructed on the first call, so code that runs during static initialisation can use it
    // too.
    static ScreenManagerIPhone s_ScreenManager;
    return s_ScreenManager;
}

// Returns the orientation after it was matched to the surface, which can differ from the one
// passed in.
int32_t UpdateScreenSizeAndOrientation(uint32_t width, uint32_t height, int32_t orientation)
{
    g_Screen.surfaceWidth = width;
    g_Screen.surfaceHeight = height;
    g_Screen.orientation = orientation;
    // The surface size is already stored, but the rendering size stays and the callback does not
    // run.
    if (orientation == kOrientationUnknown)
        return kOrientationUnknown;
    // The surface's shape wins over the reported orientation. A 960 by 640 surface reported as
    // portrait becomes landscape left; a 640 by 960 one reported as landscape left becomes
    // portrait upside down. A square surface keeps what was reported.
    if (height < width && IsPortrait(orientation))
        orientation = orientation == kPortrait ? kLandscapeLeft : kLandscapeRight;
    else if (width < height && IsLandscape(orientation))
        orientation = orientation == kLandscapeLeft ? kPortraitUpsideDown : kPortrait;
    g_Screen.orientation = orientation;
    // Must follow the correction above and precede the choice of size, or the requested size could
    // have the wrong shape.
    FitRequestedResolution(orientation);
    // Each side falls back separately: 500 by -1 on a 640 by 960 surface renders at 500 by 960.
    SetRenderingSize(g_Screen.requestedWidth > 0 ? g_Screen.requestedWidth : static_cast<int32_t>(width),
                     g_Screen.requestedHeight > 0 ? g_Screen.requestedHeight : static_cast<int32_t>(height));
    return orientation;
}

void SetSafeArea(float x, float y, float width, float height) { g_Screen.safeArea = {x, y, width, height}; }

void SetScreenSizeChangedCallback(ScreenSizeChangedCallback callback) { g_ScreenSizeChanged = callback; }
ScreenSizeChangedCallback GetScreenSizeChangedCallback() { return g_ScreenSizeChanged; }

// Leaves the requested size alone, so the next surface update chooses the size afresh.
void SetCurrentResolution(int32_t width, int32_t height) { SetRenderingSize(width, height); }

int32_t GetRequestedOrientation()
{
    return g_Screen.orientationRequested ? g_Screen.requestedOrientation : g_Screen.orientation;
}
bool IsOrientationRequestPending() { return g_Screen.orientationRequested; }
namespace
{
// Kept apart from ScreenState, so resetting that state does not remove the callback or the
// notices.
void (*g_AllowedOrientationsChanged)() = nullptr;
ViewControllerNotices g_ViewControllerNotices{};
} // namespace

void SetAllowedOrientationsChangedCallback(void (*callback)()) { g_AllowedOrientationsChanged = callback; }

// The struct is copied, so the caller's need not outlive the call; either function in it may be
// null.
void SetViewControllerNotices(const ViewControllerNotices& notices) { g_ViewControllerNotices = notices; }

void ScreenManagerIPhone::SetIsOrientationEnabled(uint32_t mask, bool enabled)
{
    // The mask changes first, so the callback sees the new set. It runs even when the bits were
    // already as asked.
    ScreenManager::SetIsOrientationEnabled(mask, enabled);
    if (g_AllowedOrientationsChanged != nullptr)
        g_AllowedOrientationsChanged();
}

bool VorunIsAutorotating() { return g_Screen.autoRotation; }
bool VorunIsAutorotationAllowed(int32_t orientation) { return GetScreenManager().IsOrientationEnabled(orientation); }
// Drops only the pending mark: GetRequestedOrientation then answers with the current orientation,
// while auto-rotation stays as it was.
void ClearOrientationRequest() { g_Screen.orientationRequested = false; }
uint32_t GetSurfaceWidth() { return g_Screen.surfaceWidth; }
uint32_t GetSurfaceHeight() { return g_Screen.surfaceHeight; }

// Gives the size a surface update would choose, with the same fallback for each side but without
// changing anything. Both pointers must be valid.
void GetRenderingResolution(int32_t* width, int32_t* height)
{
    *width = g_Screen.requestedWidth > 0 ? g_Screen.requestedWidth : static_cast<int32_t>(g_Screen.surfaceWidth);
    *height = g_Screen.requestedHeight > 0 ? g_Screen.requestedHeight : static_cast<int32_t>(g_Screen.surfaceHeight);
}

void SetKeyboardShowPending() { g_Screen.keyboardShowPending = true; }
bool IsKeyboardShowPending() { return g_Screen.keyboardShowPending; }

void SetHideHomeButtonChangePending() { g_Screen.hideHomeButtonChangePending = true; }
void SetDeferSystemGesturesChangePending() { g_Screen.deferSystemGesturesChangePending = true; }

// Each flag is lowered before its call, so a request raised from inside that call waits for the
// next run.
void VorunProcessPendingShellRequests()
{
    if (g_Screen.keyboardShowPending)
    {
        g_Screen.keyboardShowPending = false;
        // Without a view the show request is dropped, not kept for a view installed later.
        const KeyboardView* view = GetKeyboardView();
        if (view != nullptr && view->show != nullptr)
            view->show();
    }
    if (g_Screen.hideHomeButtonChangePending)
    {
        // Cleared even when no notice is installed; the override itself stays readable.
        g_Screen.hideHomeButtonChangePending = false;
        if (g_ViewControllerNotices.hideHomeButtonChanged != nullptr)
            g_ViewControllerNotices.hideHomeButtonChanged();
    }
    if (g_Screen.deferSystemGesturesChangePending)
    {
        g_Screen.deferSystemGesturesChangePending = false;
        if (g_ViewControllerNotices.deferSystemGesturesChanged != nullptr)
            g_ViewControllerNotices.deferSystemGesturesChanged();
    }
}

// Passing false still sets an override; nothing here but the state reset makes it empty again. The
// notice is raised even if the value is unchanged.
void SetHideHomeButtonOverride(bool hide)
{
    g_Screen.hideHomeButtonOverride = hide;
    SetHideHomeButtonChangePending();
}

void SetDeferSystemGesturesModeOverride(int32_t edgeMask)
{
    // Stored before the notice is raised, so the shell finds the new mask when it is told of the
    // change.
    g_Screen.deferSystemGesturesModeOverride = edgeMask;
    SetDeferSystemGesturesChangePending();
}

std::optional<bool> GetHideHomeButtonOverride() { return g_Screen.hideHomeButtonOverride; }
std::optional<int32_t> GetDeferSystemGesturesModeOverride() { return g_Screen.deferSystemGesturesModeOverride; }

// Covers only the shared state: the installed callbacks and the screen manager's own members, such
// as its enabled orientations, are kept.
void ResetScreenManagerIPhoneState() { g_Screen = ScreenState(); }
