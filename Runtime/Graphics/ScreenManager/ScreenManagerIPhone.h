#pragma once
// The phone's screen manager: the size the shell reports after it made the rendering surface,
// and the density of the device. Its state is process-wide. Main thread, the shell's calls too.
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"

class ScreenManagerIPhone final : public ScreenManager
{
  public:
    // Refreshed at 60 Hz.
    Resolution GetCurrentResolution() const override;
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    float GetDPI() const override;
};

// The shell, after it recreated the rendering surface: the size the engine reports.
void SetCurrentResolution(int32_t width, int32_t height);

// The shell's pending request to show the keyboard, raised when a keyboard opens and carried out
// by the shell's repaint before the next frame.
void SetKeyboardShowPending();
bool IsKeyboardShowPending();
void ProcessPendingShellRequests();
