#pragma once
// The application delegate of the shell: it owns the window's engine view, the main display
// connection and the display link, and turns each life-cycle callback of the application into
// the engine entry points (VorunInitRuntime.h): start-up without graphics at launch, graphics and
// the first scene at the first activation, focus, pause and resume, low memory and shutdown.
// Every frame starts from the display link.
#include "Classes/Services/RenderPluginDelegate.h"
#include "Classes/VorunView.h"
#include "Platform/EAGL/EAGLContext.h"
#include "Platform/QuartzCore/GL/CADisplayLink.h"
#include "Platform/UIKit/UIApplication.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct DisplayConnection;
class ShellDisplayConnections;
class UIViewController;
class UIWindow;
class VorunRootViewControllers;
struct VorunFrameStats;

class VorunAppController : public UIApplicationDelegate
{
  public:
    // Becomes the process's controller (CurrentAppController).
    VorunAppController();
    ~VorunAppController() override;
    VorunAppController(const VorunAppController&) = delete;
    VorunAppController& operator=(const VorunAppController&) = delete;

    bool WillFinishLaunching() override { return true; }
    bool DidFinishLaunching() override;
    void DidBecomeActive() override;
    void WillResignActive() override;
    void DidEnterBackground() override;
    void WillEnterForeground() override;
    void DidReceiveMemoryWarning() override;
    void WillTerminate() override;
    bool OpenURL(const std::map<std::string, std::string>& options) override;
    // Posts kVorunDidReceiveLocalNotification with the notification as user info.
    void DidReceiveLocalNotification(const std::map<std::string, std::string>& notification) override;
    // The window's root controller's orientations; all four without one.
    uint32_t SupportedInterfaceOrientationsForWindow(const UIWindow& window) const override;

    // Runs once, on the turn after the first activation.
    void StartVorun();
    // Hook for subclasses, before the engine's graphics start.
    virtual void PreStartVorun() {}
    // The picture of the root view that covers it while the application is inactive (null without
    // a root view), and its removal, queued on the main queue. Null while none is shown.
    virtual std::unique_ptr<UIView> CreateSnapshotView();
    void RemoveSnapshotView();
    UIView* GetSnapshotView() const { return m_SnapshotView.get(); }
    // Hook for subclasses, once the main display's surface exists: the place to set a render
    // delegate, which is told next.
    virtual void ShouldAttachRenderDelegate() {}
    // The native rendering plug-in's delegate (RenderPluginDelegate.h), borrowed; null for none.
    RenderPluginDelegate* GetRenderDelegate() const { return ::GetRenderDelegate(); }
    void SetRenderDelegate(RenderPluginDelegate* delegate) { ::SetRenderDelegate(delegate); }
    // The window shows the root controller of the requested orientation with the engine's view,
    // under the launch screen and its loading indicator; the view and the window exist before.
    void CreateUI();
    void ShowGameUI();

    // Rendering.
    void CreateDisplayLink();
    void DestroyDisplayLink();
    void RepaintDisplayLink();
    void Repaint();
    void ProcessTouchEvents();
    void CallbackGfxInited();
    void CallbackPresent(const VorunFrameStats* stats);
    void CallbackFramerateChange(int32_t framesPerSecond);
    void SelectRenderingAPI();
    // The selected API; an assertion failure before SelectRenderingAPI.
    int32_t RenderingAPI() const;

    VorunView& GetVorunView() { return *m_VorunView; }
    // The main screen's window and its root controllers; null before launch.
    UIWindow* GetWindow() const { return m_Window.get(); }
    VorunRootViewControllers* GetRootControllers() const { return m_RootControllers.get(); }
    // The root controller's view; null before the UI exists.
    UIView* rootView() const;
    // The view's content orientation; 0 before the view exists.
    int32_t GetContentOrientation() const { return m_VorunView != nullptr ? m_VorunView->ContentOrientation() : 0; }
    CADisplayLink* GetDisplayLink() const { return m_DisplayLink.get(); }
    DisplayConnection& GetMainDisplay() const { return *m_MainDisplay; }
    // The other screens' connections; null before launch.
    ShellDisplayConnections* GetDisplayConnections() const { return m_DisplayConnections.get(); }
    EAGLContext* GetSelectionContext() const { return m_SelectionContext.get(); }
    // The main display surface's context, in the selection context's share group; null for an
    // API without contexts.
    EAGLContext* GetMainDisplayContext() const { return m_MainDisplayContext.get(); }
    bool IsProcessTouchEventsEnabled() const { return m_ProcessTouchEventsEnabled; }
    bool IsGfxInited() const { return m_GfxInited; }

    using QuitHandler = std::function<void()>;
    void SetQuitHandler(QuitHandler handler) { m_QuitHandler = std::move(handler); }
    const QuitHandler& GetQuitHandler() const { return m_QuitHandler; }
    bool IsPaused() const;
    void SetPaused(bool paused);

    // This host's options: after this many frames the application terminates (0: no limit).
    void SetFrameLimit(int64_t frames) { m_FrameLimit = frames; }
    void TerminateAtFrameLimit();
    // With exit status 1 (GetExitStatus).
    void TerminateAfterFirstSceneFailed();
    // Presented frames are written there as PNG files (none when empty).
    void SetPngOutputFolder(std::string folder) { m_PngOutputFolder = std::move(folder); }
    int64_t GetFramesRun() const { return m_FramesRun; }
    void CountFrameRun() { ++m_FramesRun; }
    int64_t GetFramesPresented() const { return m_FramesPresented; }
    // The process's status once the application has terminated: 1 when the first scene could not
    // be loaded or a presented frame could not be written, else 0.
    int GetExitStatus() const { return m_ExitStatus; }

  private:
    // Declared before the window and the controllers, so that it outlives them.
    std::unique_ptr<VorunView> m_VorunView;
    std::unique_ptr<UIWindow> m_Window;
    std::unique_ptr<VorunRootViewControllers> m_RootControllers;
    std::unique_ptr<CADisplayLink> m_DisplayLink;
    std::unique_ptr<EAGLContext> m_SelectionContext;
    std::unique_ptr<EAGLContext> m_MainDisplayContext;
    DisplayConnection* m_MainDisplay = nullptr;
    std::unique_ptr<ShellDisplayConnections> m_DisplayConnections;
    QuitHandler m_QuitHandler;
    int32_t m_SelectedRenderingAPI = 0;
    bool m_ProcessTouchEventsEnabled = false;
    bool m_GfxInited = false;
    // Covers the root view while the application is inactive.
    std::unique_ptr<UIView> m_SnapshotView;
    std::string m_PngOutputFolder;
    int64_t m_FrameLimit = 0;
    int64_t m_FramesRun = 0;
    int64_t m_FramesPresented = 0;
    int m_ExitStatus = 0;
};

// The process's controller; null outside its life.
VorunAppController* CurrentAppController();
// The controller's root view controller, on which native plug-in code presents its screens; null
// before the controller made its UI.
UIViewController* VorunGetRootViewController();

// The shell's process-wide state.
bool IsEngineStarted();
bool IsAppInactive();
void SetAppInactive(bool inactive);
bool IsInsideForcedFrame();
void SetInsideForcedFrame(bool inside);

// Shell functions the engine calls.
// (ShellPresentFrame, ShellPresent.h, reaches CallbackPresent; VorunSelectedRenderingAPI,
// RenderingAPI.h, answers the selection.)
void ShellGraphicsReady();
void ShellFrameRateChanged(int32_t framesPerSecond);
void ShellInitMainScreenRendering();
EAGLContext* ShellSelectionEAGLContext();
// Makes the main screen's engine colour and depth buffers the graphics device's current render
// targets (before the screen is read back); nothing before the main screen has a surface.
void ShellBindMainDisplayEngineBuffers();
// The engine's shutdown, before the device goes: every screen with a surface loses its engine
// render-surface handles. Nothing before the engine started.
void VorunDestroyDisplayEngineBuffers();
// Counted by the frame entry.
void ShellFrameRun();
