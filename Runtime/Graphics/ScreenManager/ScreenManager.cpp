#include "Runtime/Graphics/ScreenManager/ScreenManager.h"

void ScreenManager::RequestResolution(int32_t width, int32_t height, int32_t fullscreenMode, int32_t refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullscreenMode = fullscreenMode;
    m_RequestedRefreshRate = refreshRate;
}

void ScreenManager::SetIsOrientationEnabled(uint32_t orientationBits, bool enabled)
{
    if (enabled)
        m_EnabledOrientations |= orientationBits;
    else
        m_EnabledOrientations &= ~orientationBits;
}

bool ScreenManager::IsOrientationEnabled(int32_t orientation) const
{
    return orientation >= 0 && orientation < 32 && (m_EnabledOrientations & (1u << orientation)) != 0;
}

void ScreenManager::SetCursorLockSuppressed(uint32_t bit, bool suppressed)
{
    if (suppressed)
        m_CursorLockSuppression |= bit;
    else
        m_CursorLockSuppression &= ~bit;
}

void ScreenManager::ReleaseCursor()
{
    m_CursorVisibilityRequested = false;
    SetCursorLockSuppressed(kSuppressedPaused, true);
}
