#pragma once
// Before the main thread frees or replaces a screen's surface objects (a screen going, a surface
// recreated, a connection torn down) it waits until the render thread has run everything sent to
// it so far, since a present in flight still reads them: the graphics device's FinishRendering
// through the main thread's device, the threaded client's synchronous call when rendering is
// threaded. Nothing without a device. Main thread.
void WaitForRenderThread();

#include "Classes/Services/VorunDisplaySurface.h"

// A surface recreation as the main thread makes it (the main view's rotation or new rendering
// size): wait for the render thread, then RecreateDisplaySurface. Its DisplaySurfaceRecreated
// bits. Not from the render thread's present (which an external screen's requested resolution
// is applied in): that one is the render thread.
uint32_t RecreateDisplaySurfaceBetweenFrames(VorunDisplaySurfaceBase& surface, const RenderingSurfaceParams& request,
                                             uint32_t systemWidth, uint32_t systemHeight,
                                             const DisplaySurfaceSteps& steps);
