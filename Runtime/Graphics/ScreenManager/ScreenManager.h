#pragma once
// The engine's screen: its size, density and current resolution, and the cursor's lock state.
// Each platform derives its own (ScreenManagerIPhone); GetScreenManager is the one instance,
// made on first use and kept until the process ends. Main thread.
#include <cstdint>

// The managed VorunEngine.Resolution: three int32.
struct Resolution
{
    int32_t width;
    int32_t height;
    int32_t refreshRate;
};
static_assert(sizeof(Resolution) == 12);

class ScreenManager
{
  public:
    ScreenManager() = default;
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;
    virtual ~ScreenManager() = default;

    virtual Resolution GetCurrentResolution() const = 0;
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    // Dots per inch; 0 when the platform does not know.
    virtual float GetDPI() const { return 0.0f; }

    // The managed CursorLockMode: 0 none, 1 locked, 2 confined.
    int32_t GetCursorLockMode() const { return m_CursorLockMode; }
    void SetCursorLockMode(int32_t mode) { m_CursorLockMode = mode; }

  private:
    int32_t m_CursorLockMode = 0;
};

ScreenManager& GetScreenManager();
