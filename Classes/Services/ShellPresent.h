#pragma once
// The present request the graphics devices send the shell once per shown frame (the engine's
// frame present hook, FramePresent.h, installed at start-up), with the frame's statistics. The
// application controller's present callback receives it; the shell does not read the record.
// Main thread, or the render thread when rendering is threaded.

struct VorunFrameStats;

using ShellPresentCallback = void (*)(const VorunFrameStats* stats);

// The application controller's present callback; none until the shell (or a test) installs one.
void ShellSetPresentCallback(ShellPresentCallback callback);
// Sends the present request with the record to the callback.
void ShellPresentFrame(const VorunFrameStats* stats);
