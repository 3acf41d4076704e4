#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"

#include "Classes/DeviceQueries.h"
#include "Classes/UI/Keyboard.h"

namespace
{
constexpr int32_t kRefreshRate = 60;

int32_t g_CurrentWidth = 0;
int32_t g_CurrentHeight = 0;
bool g_KeyboardShowPending = false;
} // namespace

Resolution ScreenManagerIPhone::GetCurrentResolution() const { return {g_CurrentWidth, g_CurrentHeight, kRefreshRate}; }
int32_t ScreenManagerIPhone::GetWidth() const { return g_CurrentWidth; }
int32_t ScreenManagerIPhone::GetHeight() const { return g_CurrentHeight; }
float ScreenManagerIPhone::GetDPI() const { return VorunGetScreenDPI(); }

ScreenManager& GetScreenManager()
{
    static ScreenManagerIPhone s_ScreenManager;
    return s_ScreenManager;
}

void SetCurrentResolution(int32_t width, int32_t height)
{
    g_CurrentWidth = width;
    g_CurrentHeight = height;
}

void SetKeyboardShowPending() { g_KeyboardShowPending = true; }
bool IsKeyboardShowPending() { return g_KeyboardShowPending; }

void ProcessPendingShellRequests()
{
    if (!g_KeyboardShowPending)
        return;
    g_KeyboardShowPending = false;
    VorunKeyboardShow();
}
