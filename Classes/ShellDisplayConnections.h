#pragma once
// The shell's side of the display connections of the screens other than the main one: it hears
// the platform's screen notifications and passes them to the display manager; when the engine
// first activates such a screen it makes its window (key and visible on the screen), its
// rendering view at the screen's scale, its GL layer (writing PNG frames into "screen-N" under
// the frame folder, N counting screens from 1 in connection order) and an OpenGL ES context in
// the selection context's share group, and a surface of the screen's full size without
// multisampling. Every frame it presents those screens (the engine draws display 0 only), then
// applies a requested rendering size. A screen that goes first waits for the render thread, then
// the cameras lose its buffers and its objects are freed. Main thread.
#include "Classes/Services/DisplayManager.h"
#include "Classes/VorunDisplaySurfaceGLES.h"
#include "Classes/VorunRenderingView.h"
#include "Platform/EAGL/EAGLContext.h"
#include "Platform/QuartzCore/GL/CAEAGLLayer.h"
#include "Platform/UIKit/Views/UIWindow.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class ShellDisplayConnections : public DisplayConnectionDelegate
{
  public:
    // Registers the screens connected already and becomes the manager's delegate. PNG frames go
    // under the folder (none when empty).
    ShellDisplayConnections(EAGLContext* selectionContext, std::string pngFolder);
    // The external connections' objects go; the manager forgets its delegate.
    ~ShellDisplayConnections() override;
    ShellDisplayConnections(const ShellDisplayConnections&) = delete;
    ShellDisplayConnections& operator=(const ShellDisplayConnections&) = delete;

    void ActivateConnection(DisplayConnection& connection) override;
    void ReleaseConnection(DisplayConnection& connection) override;
    void UpdateDisplayList(const void* const* screens, uint32_t count) override;

    // Inside the graphics device's present: every external screen with a surface.
    void PresentExternalDisplays();
    // Before the graphics device goes: the engine's handles of every external screen.
    void DestroyEngineBuffers();

    // The objects of an activated connection; null before its activation.
    const UIWindow* GetWindow(const DisplayConnection& connection) const;
    const UIView* GetView(const DisplayConnection& connection) const;
    const CAEAGLLayer* GetLayer(const DisplayConnection& connection) const;
    const VorunDisplaySurfaceGLES* GetSurface(const DisplayConnection& connection) const;

  private:
    struct ScreenObjects
    {
        std::unique_ptr<UIWindow> window;
        std::unique_ptr<VorunRenderingView> view;
        CAEAGLLayer layer;
        std::unique_ptr<EAGLContext> context;
        VorunDisplaySurfaceGLES surface;
    };
    const ScreenObjects* Find(const DisplayConnection& connection) const;
    void CreateView(DisplayConnection& connection, ScreenObjects& objects);
    void InitRendering(ScreenObjects& objects);
    void RecreateSurface(DisplayConnection& connection, ScreenObjects& objects, const RenderingSurfaceParams& request);
    void Present(DisplayConnection& connection, ScreenObjects& objects);
    void TearDown(ScreenObjects& objects);

    EAGLContext* m_SelectionContext;
    std::string m_PngFolder;
    int32_t m_ScreensConnected = 0;
    std::map<const DisplayConnection*, std::unique_ptr<ScreenObjects>> m_Objects;
    std::map<const DisplayConnection*, int32_t> m_ScreenNumbers;
    int m_ConnectToken = 0;
    int m_DisconnectToken = 0;
};

// 1 when the screen's native scale is NaN or 0; else the engine's scale for the target density
// when it has one; else the native scale.
float ScreenScaleFactor(const UIScreen& screen);
