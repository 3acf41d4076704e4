#pragma once
// The engine's screen: its size, density and current resolution, requested resolution and
// orientation, and the cursor's lock state. Each platform derives its own (ScreenManagerIPhone);
// GetScreenManager is the one instance, made on first use and kept until the process ends. Main
// thread.
#include <cstdint>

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

class ScreenManager
{
  public:
    // Bits of the cursor-lock suppression mask; while any is set the effective lock is none.
    static constexpr uint32_t kSuppressedPaused = 1;
    static constexpr uint32_t kSuppressedUnfocused = 4;

    ScreenManager() = default;
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;
    virtual ~ScreenManager() = default;

    // Stores the four requested values; -1 means not requested.
    virtual void RequestResolution(int32_t width, int32_t height, int32_t fullscreenMode, int32_t refreshRate);
    virtual Resolution GetCurrentResolution() const = 0;
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    virtual SafeArea GetSafeArea() const { return {}; }
    // Dots per inch; 0 when the platform does not know.
    virtual float GetDPI() const { return 0.0f; }
    virtual int32_t GetSleepTimeout() const { return -1; }
    virtual void SetSleepTimeout(int32_t) {}
    virtual void RequestOrientation(int32_t orientation) { m_RequestedOrientation = orientation; }
    virtual int32_t GetScreenOrientation() const { return m_ScreenOrientation; }
    virtual void SetScreenOrientation(int32_t orientation) { m_ScreenOrientation = orientation; }
    // Sets or clears the orientation bits (1 << orientation) of the auto-rotation mask.
    virtual void SetIsOrientationEnabled(uint32_t orientationBits, bool enabled);
    bool IsOrientationEnabled(int32_t orientation) const;

    int32_t GetRequestedWidth() const { return m_RequestedWidth; }
    int32_t GetRequestedHeight() const { return m_RequestedHeight; }
    int32_t GetRequestedOrientation() const { return m_RequestedOrientation; }

    // The managed CursorLockMode: 0 none, 1 locked, 2 confined. The mode scripts asked for.
    int32_t GetCursorLockMode() const { return m_CursorLockMode; }
    void SetCursorLockMode(int32_t mode) { m_CursorLockMode = mode; }
    // What applies: none while a suppression bit is set.
    int32_t GetEffectiveCursorLockMode() const { return m_CursorLockSuppression != 0 ? 0 : m_CursorLockMode; }
    void SetCursorLockSuppressed(uint32_t bit, bool suppressed);
    uint32_t GetCursorLockSuppression() const { return m_CursorLockSuppression; }
    bool GetCursorVisibilityRequested() const { return m_CursorVisibilityRequested; }
    void SetCursorVisibilityRequested(bool requested) { m_CursorVisibilityRequested = requested; }
    // Pause and quit: the visibility request cleared and the paused bit set.
    void ReleaseCursor();

  protected:
    int32_t m_RequestedWidth = -1;
    int32_t m_RequestedHeight = -1;
    int32_t m_RequestedFullscreenMode = -1;
    int32_t m_RequestedRefreshRate = -1;
    uint32_t m_EnabledOrientations = 0;
    int32_t m_ScreenOrientation = kOrientationUnknown;
    int32_t m_RequestedOrientation = kOrientationUnknown;

  private:
    int32_t m_CursorLockMode = 0;
    uint32_t m_CursorLockSuppression = 0;
    bool m_CursorVisibilityRequested = false;
};

ScreenManager& GetScreenManager();
