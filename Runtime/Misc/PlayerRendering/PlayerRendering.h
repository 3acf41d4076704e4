#pragma once
// The per-frame rendering driver of the player loop: renders the frame (off-screen cameras, then
// the main display with its cameras, canvases and immediate-mode GUI) and presents it either right
// after drawing or early in the next frame, as the device prefers.
#include <cstdint>

// What the rendering step calls outside the device layer besides the modules' hooks, which it
// reads from the player loop's record (PlayerLoopCallbacks: the canvases and the immediate-mode
// GUI of each display, the canvas updates); each may be null.
struct PlayerRenderHooks
{
    using DisplayHook = void (*)(int32_t displayIndex);
    using Hook = void (*)();

    // The project's active colour space: 1 is linear.
    int32_t activeColorSpace = 0;
    // The splash screen's overlay for a display.
    DisplayHook drawSplashOverlay = nullptr;
    // Makes the back buffer the active render target (the render-texture code).
    Hook setBackBufferActive = nullptr;
};

// The hooks the steps below use; the player's set-up fills them.
PlayerRenderHooks& GetPlayerRenderHooks();

// Renders the current frame on the main device.
void PlayerRender();
// Presents the rendered frame.
void PresentFrame();
// The presenting part of the present-after-draw step.
void PresentFrameIfDue(bool presentAfterDraw);
// The canvas update of "PostLateUpdate/PlayerUpdateCanvases" (the loop record's two hooks in
// order), for a camera rendered on its own (installed as the render manager's call).
void PlayerUpdateCanvasesNow();

// Player-loop steps: "PostLateUpdate/FinishFrameRendering", "PostLateUpdate/PresentAfterDraw" and
// "EarlyUpdate/PresentBeforeUpdate". Nothing happens in batch mode or without a device, and the
// first two do nothing in a frame with rendering disabled.
void FinishFrameRenderingStep();
void PresentAfterDrawStep();
void PresentBeforeUpdateStep();
// "EarlyUpdate/ResetFrameStatsAfterPresent" and "PostLateUpdate/ProfilerEndFrame": the frame
// statistics start again after the present of the device's timing, the early one for a device
// presenting before the update, the late one for a device presenting after the draw.
void ResetFrameStatsAfterPresent();
void ProfilerEndFrame();

bool IsFrameRendered();
// Back to the state of a new player: rendered and pending present set.
void ResetPlayerRenderingState();

// The shell's display count (at least 1) and which index is the main display.
int32_t VorunDisplayCount();
void SetVorunDisplayCount(int32_t count);
bool IsMainDisplayIndex(int32_t displayIndex);
