#pragma once
// The engine's screen: its size, density and current resolution, requested resolution and
// orientation, the cursor's visibility and lock state, and the lower-resolution blit texture the
// presentation samples. Each platform derives its own (ScreenManagerIPhone) and overrides the size
// queries and the platform hooks; GetScreenManager is the one instance, made on first use and kept
// until the process ends. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Math/Rect.h"

#include <cstdint>

class GfxDevice;
class LowerResBlitTexture;

// The managed VorunEngine.Resolution: three int32.
struct Resolution
{
    int32_t width;
    int32_t height;
    int32_t refreshRate;
};
static_assert(sizeof(Resolution) == 12);

// Screen pixels, origin at the bottom left.
struct SafeArea
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// The engine's screen orientations; the phone's interface orientations have the same numbers.
enum ScreenOrientation : int32_t
{
    kOrientationUnknown = 0,
    kPortrait = 1,
    kPortraitUpsideDown = 2,
    kLandscapeLeft = 3,
    kLandscapeRight = 4,
    kAutoRotation = 5,
};

// Bits of the enabled-orientation set.
enum ScreenOrientationMask : uint32_t
{
    kPortraitMask = 1,
    kPortraitUpsideDownMask = 2,
    kLandscapeLeftMask = 4,
    kLandscapeRightMask = 8,
};

// The player settings' four auto-rotation switches, in the order they are applied.
struct AutorotationSettings
{
    bool portrait = true;
    bool portraitUpsideDown = true;
    bool landscapeRight = true;
    bool landscapeLeft = true;
};

class ScreenManager
{
  public:
    // Bits of the cursor-lock suppression mask; while any is set the applied lock is none.
    static constexpr uint32_t kSuppressedPaused = 1;
    static constexpr uint32_t kSuppressedUnfocused = 4;

    ScreenManager() = default;
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;
    virtual ~ScreenManager() = default;

    // Stores the four requested values; -1 means not requested.
    virtual void RequestResolution(int32_t width, int32_t height, int32_t fullscreenMode, int32_t refreshRate);
    // Hands a pending request to SetResolutionImmediate, the missing parts filled from the current
    // resolution, and clears it; false (and nothing called) without a request.
    virtual bool ApplyRequestedResolution();
    virtual bool SetResolutionImmediate(int32_t width, int32_t height, int32_t fullscreenMode, int32_t refreshRate);
    // The render loop calls it for every active display before rendering it.
    virtual void PrepareDisplay(int32_t) {}
    virtual void GetResolutions(dynamic_array<Resolution>& resolutions) const { resolutions.clear_dealloc(); }
    virtual Resolution GetCurrentResolution() const { return GetCurrentResolutionImpl(); }
    virtual Resolution GetCurrentResolutionImpl() const { return {GetWidth(), GetHeight(), 0}; }
    virtual bool GetShowCursor() const { return true; }
    virtual void SetShowCursor(bool) {}
    // True when cursor-lock changes are not applied.
    virtual bool IgnoresCursorLock() const { return false; }
    virtual int32_t GetSleepTimeout() const { return -1; }
    virtual void SetSleepTimeout(int32_t) {}
    virtual bool GetCursorInsideWindow() const { return m_CursorInsideWindow; }
    virtual void SetCursorInsideWindow(bool inside);
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    virtual Rectf GetScreenAreaRect() const;
    virtual void RequestCurrentResolutionWithMode();
    virtual SafeArea GetSafeArea() const { return {}; }
    // Dots per inch; 0 when the platform does not know.
    virtual float GetDPI() const { return 0.0f; }
    // Modes -1 (not known yet), 0, 1 and 2 count as full screen, 3 as windowed.
    virtual bool IsFullscreen() const { return IsFullscreenMode(m_FullscreenMode); }
    virtual int32_t GetFullscreenMode() const { return m_FullscreenMode; }
    // When true the render loop renders every display once per eye.
    virtual bool IsStereoscopic() const { return false; }
    virtual void RequestOrientation(int32_t orientation) { m_RequestedOrientation = orientation; }
    virtual int32_t GetScreenOrientation() const { return m_ScreenOrientation; }
    virtual void SetScreenOrientation(int32_t orientation) { m_ScreenOrientation = orientation; }
    // Sets or clears the mask bits (ScreenOrientationMask) in the enabled orientations.
    virtual void SetIsOrientationEnabled(uint32_t mask, bool enabled);
    // The platform applies a lock state here.
    virtual void ApplyCursorLockState(int32_t) {}

    // Whether the orientation (1 to 4) is in the enabled set.
    bool IsOrientationEnabled(int32_t orientation) const;
    uint32_t GetEnabledOrientations() const { return m_EnabledOrientations; }
    // At start-up without graphics: the four switches with masks 1, 2, 8 and 4, in this order.
    void EnableOrientationsFromPlayerSettings(const AutorotationSettings& settings);
    // The player settings' orientation index 0 to 3 as orientation 1, 2, 4, 3; other indices
    // request nothing.
    void RequestDefaultOrientation(int32_t index);

    int32_t GetRequestedWidth() const { return m_RequestedWidth; }
    int32_t GetRequestedHeight() const { return m_RequestedHeight; }
    int32_t GetRequestedFullscreenMode() const { return m_RequestedFullscreenMode; }
    int32_t GetRequestedRefreshRate() const { return m_RequestedRefreshRate; }
    int32_t GetRequestedOrientation() const { return m_RequestedOrientation; }

    // The lock state scripts asked for: 0 none, 1 locked (other values are passed on as they are).
    int32_t GetCursorLockState() const { return m_CursorLockRequest; }
    void SetCursorLockState(int32_t state);
    // The state last handed to ApplyCursorLockState.
    int32_t GetAppliedCursorLockState() const { return m_CursorLockApplied; }
    // Sets the bits when clear is false, clears them when it is true; then applies the lock.
    void SetCursorLockSuppressed(bool clear, uint32_t bits);
    uint32_t GetCursorLockSuppression() const { return m_CursorLockSuppression; }
    bool GetCursorVisibilityRequested() const { return m_ShowCursor; }
    void SetCursorVisibilityRequested(bool requested) { m_ShowCursor = requested; }
    // Pause and quit: the visibility request cleared and the paused bit set.
    void ReleaseCursor();
    // Once a frame ("EarlyUpdate/ProcessMouseInWindow"): whether the mouse position lies in the
    // screen, x in [0, width) and y in [0, height).
    void UpdateCursorInsideWindow(float mouseX, float mouseY);

    // Display 0: (0, 0, width, height); another display: its rendering size.
    Rectf GetDisplayRect(int32_t displayIndex) const;
    // Made on first use (hidden, hide flags 61) and kept while the screen manager lives.
    LowerResBlitTexture* GetLowerResBlitTexture();
    // The present code: the blit texture sized to the surface it shows, with texel size
    // (1/width, +-1/height), and given an id by the device when it was made before there was one.
    // Null when the texture cannot be made.
    LowerResBlitTexture* PrepareLowerResBlitTexture(GfxDevice& device, int32_t width, int32_t height,
                                                    bool flipVertically);

  protected:
    static bool IsFullscreenMode(int32_t mode) { return mode >= -1 && mode <= 2; }

    int32_t m_RequestedWidth = -1;
    int32_t m_RequestedHeight = -1;
    int32_t m_RequestedFullscreenMode = -1;
    int32_t m_RequestedRefreshRate = -1;
    int32_t m_FullscreenMode = -1;
    uint32_t m_EnabledOrientations = 0;
    int32_t m_ScreenOrientation = kPortrait;
    int32_t m_RequestedOrientation = kOrientationUnknown;

  private:
    void UpdateCursorLock();

    int32_t m_CursorLockRequest = 0;
    int32_t m_CursorLockApplied = 0;
    uint32_t m_CursorLockSuppression = 0;
    bool m_ShowCursor = true;
    bool m_CursorInsideWindow = false;
    LowerResBlitTexture* m_LowerResBlitTexture = nullptr;
};

ScreenManager& GetScreenManager();
