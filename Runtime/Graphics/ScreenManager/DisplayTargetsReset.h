#pragma once
// What a display going away does to the engine objects that render to it: the camera library,
// above the display code, installs the reset of the cameras showing on the display at start-up.
// Main thread.
#include <cstdint>

struct RenderSurfaceBase;

using DisplayTargetsReset = void (*)(int32_t displayIndex, const RenderSurfaceBase* targetBuffer);

void SetDisplayTargetsReset(DisplayTargetsReset reset);
// Runs the installed reset; nothing happens before one is installed.
void ResetDisplayTargets(int32_t displayIndex, const RenderSurfaceBase* targetBuffer);
