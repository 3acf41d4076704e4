/*
 * Holds the platform-independent half of the screen: requests are stored in members and later
 * passed to virtual hooks that a platform overrides. A resolution request waits until
 * ApplyRequestedResolution, whereas a cursor-lock change reaches its hook at once if the effective
 * state differs. Size queries go through GetWidth and GetHeight, so the platform's answer is used
 * throughout.
 */
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager/PlatformEvents/DisplayRecords.h"
#include "Runtime/Graphics/Texture/LowerResBlitTexture.h"

void ScreenManager::RequestResolution(int32_t width, int32_t height, int32_t fullscreenMode, int32_t refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullscreenMode = fullscreenMode;
    m_RequestedRefreshRate = refreshRate;
}

bool ScreenManager::ApplyRequestedResolution()
{
    // A single value other than -1 is enough to make a request pending.
    if (m_RequestedWidth == -1 && m_RequestedHeight == -1 && m_RequestedFullscreenMode == -1 &&
        m_RequestedRefreshRate == -1)
        return false;
    // Each part is filled on its own: a request of 800 by -1 on a 1024 by 768 screen becomes 800
    // by 768.
    const int32_t width = m_RequestedWidth != -1 ? m_RequestedWidth : GetWidth();
    const int32_t height = m_RequestedHeight != -1 ? m_RequestedHeight : GetHeight();
    const int32_t refreshRate =
        m_RequestedRefreshRate != -1 ? m_RequestedRefreshRate : GetCurrentResolutionImpl().refreshRate;
    // The mode is passed on even when it is -1. The result is not looked at: the request is
    // cleared and true returned whether or not the platform made the change.
    SetResolutionImmediate(width, height, m_RequestedFullscreenMode, refreshRate);
    m_RequestedWidth = m_RequestedHeight = m_RequestedFullscreenMode = m_RequestedRefreshRate = -1;
    return true;
}

// The base has no resolution to change, so it ignores the values and reports false.
bool ScreenManager::SetResolutionImmediate(int32_t, int32_t, int32_t, int32_t) { return false; }

// Turns the pending values, or the current ones where none is pending, into a complete request.
// The mode is reduced to two cases: a pending 0 or 2 becomes 1, and 3 stays 3.
void ScreenManager::RequestCurrentResolutionWithMode()
{
    const int32_t width = m_RequestedWidth != -1 ? m_RequestedWidth : GetWidth();
    const int32_t height = m_RequestedHeight != -1 ? m_RequestedHeight : GetHeight();
    const bool fullscreen =
        m_RequestedFullscreenMode == -1 ? IsFullscreen() : IsFullscreenMode(m_RequestedFullscreenMode);
    const int32_t refreshRate =
        m_RequestedRefreshRate != -1 ? m_RequestedRefreshRate : GetCurrentResolutionImpl().refreshRate;
    RequestResolution(width, height, fullscreen ? 1 : 3, refreshRate);
}

Rectf ScreenManager::GetScreenAreaRect() const
{
    return Rectf(0.0f, 0.0f, static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
}

void ScreenManager::SetCursorInsideWindow(bool inside)
{
    m_CursorInsideWindow = inside;
    // Saved and put back around the call, so the visibility request survives whatever
    // SetShowCursor does to it.
    const bool showCursor = m_ShowCursor;
    // A requested lock of 1 hides the cursor even while suppression keeps that lock from being
    // applied.
    SetShowCursor(GetShowCursor() && m_CursorLockRequest != 1);
    m_ShowCursor = showCursor;
}

void ScreenManager::UpdateCursorInsideWindow(float mouseX, float mouseY)
{
    // A negative x answers without asking the platform for the size.
    const bool inside = mouseX >= 0.0f && mouseY >= 0.0f && mouseX < static_cast<float>(GetWidth()) &&
                        mouseY < static_cast<float>(GetHeight());
    SetCursorInsideWindow(inside);
}

void ScreenManager::SetIsOrientationEnabled(uint32_t mask, bool enabled)
{
    if (enabled)
        m_EnabledOrientations |= mask;
    else
        m_EnabledOrientations &= ~mask;
}

// The range test comes first and keeps the shift between 0 and 3. Orientation 3 tests bit 4, the
// landscape-left mask; unknown (0) and auto-rotation (5) are never enabled.
bool ScreenManager::IsOrientationEnabled(int32_t orientation) const
{
    return orientation >= kPortrait && orientation <= kLandscapeRight &&
           (m_EnabledOrientations & (1u << (orientation - 1))) != 0;
}

void ScreenManager::EnableOrientationsFromPlayerSettings(const AutorotationSettings& settings)
{
    // Each switch goes through the virtual setter, so a platform override runs four times. A
    // switch that is off clears its bit.
    SetIsOrientationEnabled(kPortraitMask, settings.portrait);
    SetIsOrientationEnabled(kPortraitUpsideDownMask, settings.portraitUpsideDown);
    SetIsOrientationEnabled(kLandscapeRightMask, settings.landscapeRight);
    SetIsOrientationEnabled(kLandscapeLeftMask, settings.landscapeLeft);
}

void ScreenManager::RequestDefaultOrientation(int32_t index)
{
    static const int32_t kOrientations[] = {kPortrait, kPortraitUpsideDown, kLandscapeRight, kLandscapeLeft};
    // The bounds test guards the table, whose last two entries are not in enum order.
    if (index >= 0 && index < 4)
        RequestOrientation(kOrientations[index]);
}

void ScreenManager::SetCursorLockState(int32_t state)
{
    // Stored even while suppressed, so the lock takes effect once the last suppression bit is
    // cleared.
    m_CursorLockRequest = state;
    UpdateCursorLock();
}

void ScreenManager::SetCursorLockSuppressed(bool clear, uint32_t bits)
{
    if (clear)
        m_CursorLockSuppression &= ~bits;
    else
        m_CursorLockSuppression |= bits;
    UpdateCursorLock();
}

void ScreenManager::UpdateCursorLock()
{
    // Returns before the applied state is recorded, so a later update still sees the difference
    // and applies it.
    if (IgnoresCursorLock())
        return;
    // The bits are independent: with paused and unfocused both set the mask is 5, and clearing
    // paused leaves 4, which still holds the lock at 0.
    const int32_t effective = m_CursorLockSuppression != 0 ? 0 : m_CursorLockRequest;
    if (effective == m_CursorLockApplied)
        return;
    // Recorded before the hook runs, so a nested update with the same state stops at the
    // comparison above.
    m_CursorLockApplied = effective;
    ApplyCursorLockState(effective);
}

void ScreenManager::ReleaseCursor()
{
    // The lock request itself is left alone, so clearing the paused bit later brings the lock
    // back; the visibility request is not restored that way.
    m_ShowCursor = false;
    SetCursorLockSuppressed(false, kSuppressedPaused);
}

Rectf ScreenManager::GetDisplayRect(int32_t displayIndex) const
{
    // The main display answers from the size queries and needs no display record.
    if (displayIndex == 0)
        return Rectf(0.0f, 0.0f, static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
    // This access may activate the display, which is how its size gets filled in. A free or
    // unknown index gives an empty rectangle.
    const DisplayRecord* record = GetDisplayRecord(displayIndex);
    if (record == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    return Rectf(0.0f, 0.0f, static_cast<float>(record->width), static_cast<float>(record->height));
}

LowerResBlitTexture* ScreenManager::GetLowerResBlitTexture()
{
    // A null result is not remembered as a failure: the next call tries again.
    if (m_LowerResBlitTexture == nullptr)
        m_LowerResBlitTexture = LowerResBlitTexture::Create();
    return m_LowerResBlitTexture;
}

LowerResBlitTexture* ScreenManager::PrepareLowerResBlitTexture(GfxDevice& device, int32_t width, int32_t height,
                                                               bool flipVertically)
{
    LowerResBlitTexture* texture = GetLowerResBlitTexture();
    if (texture == nullptr)
        return nullptr;
    // Id 0 means none has been given yet; a texture that has one keeps it, so the device is not
    // asked again on later frames.
    if (texture->GetInstanceTextureID() == 0)
        texture->SetInstanceTextureID(device.CreateTextureID().m_ID);
    texture->SetSize(width, height, flipVertically);
    return texture;
}
