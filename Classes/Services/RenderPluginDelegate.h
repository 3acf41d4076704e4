#pragma once
// A native rendering plug-in's view of the main display: told once the display's surface exists,
// around each recreation of that surface (it may change the request first) and after each frame
// is resolved, before the frame reaches the screen. The application controller holds at most one
// (its renderDelegate); the surface steps of either API find it here. Main thread, or the thread
// that presents.
struct RenderingSurfaceParams;
struct VorunDisplaySurfaceBase;

class RenderPluginDelegate
{
  public:
    virtual ~RenderPluginDelegate() = default;
    virtual void MainDisplayInited(VorunDisplaySurfaceBase& surface) = 0;
    virtual void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams&) {}
    virtual void OnAfterMainDisplaySurfaceRecreate() {}
    virtual void OnFrameResolved() {}
};

// Borrowed; null when none is set.
RenderPluginDelegate* GetRenderDelegate();
void SetRenderDelegate(RenderPluginDelegate* delegate);
