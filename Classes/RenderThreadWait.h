#pragma once
// Before the main thread frees or replaces a screen's surface objects (a screen going, a surface
// recreated, a connection torn down) it waits until the render thread has run everything sent to
// it so far, since a present in flight still reads them: the graphics device's FinishRendering
// through the main thread's device, the threaded client's synchronous call when rendering is
// threaded. Nothing without a device. Main thread.
void WaitForRenderThread();
