/*
 * Carries the application's life-cycle events into the engine and the engine's callbacks back to
 * the view, the window and the displays. Launching chooses a rendering API and builds the view,
 * window and controllers; the first activation queues StartVorun, which brings up graphics, loads
 * the first scene and creates the display link. From then on each tick of the link goes through
 * Repaint to an engine frame, whose present returns through CallbackPresent. File-level flags for
 * started, inactive, paused before resigning and inside a forced frame decide which of these steps
 * run. The free functions reach the controller through one global pointer and do nothing while
 * there is none.
 */
#include "Classes/VorunAppController.h"

#include "Classes/Services/RenderPluginDelegate.h"

#include "Classes/ActivityIndicator.h"
#include "Classes/DebugAlert.h"
#include "Classes/EAGLContextGuard.h"
#include "Classes/KeyboardNotifications.h"
#include "Classes/Metal/VorunDisplaySurfaceMTL.h"
#include "Classes/OrientationSupport.h"
#include "Classes/Services/DisplayManager.h"
#include "Classes/Services/Keyboard.h"
#include "Classes/Services/MainDisplayContextGLES.h"
#include "Classes/Services/ShellPresent.h"
#include "Classes/Services/VorunMetalShell.h"
#include "Classes/Services/VorunOpenURL.h"
#include "Classes/ShellApplicationInfo.h"
#include "Classes/ShellDisplayConnections.h"
#include "Classes/ShellProcess.h"
#include "Classes/ShellSettings.h"
#include "Classes/SplashScreen.h"
#include "Classes/Touches/ShellEngineView.h"
#include "Classes/Touches/TouchViewProcessing.h"
#include "Classes/Video/FullScreenVideo.h"
#include "Classes/VorunInitRuntime.h"
#include "Classes/VorunPlayerLoop.h"
#include "Classes/VorunRenderingView.h"
#include "Classes/VorunRootViewControllers.h"
#include "Classes/iPhone_Sensors.h"
#include "Platform/Foundation/Assertions/NSAssertionHandler.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/UIKit/Views/UIDevice.h"
#include "Platform/UIKit/Views/UIGestureRecognizer.h"
#include "Platform/UIKit/Views/UIScreen.h"
#include "Platform/UIKit/Views/UIWindow.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ScreenManager/GLES/GLESPlatformBridges.h"
#include "Runtime/Graphics/ScreenManager/PlatformEvents/DisplayRecords.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"
#include "Runtime/Misc/PlayerLoop/PlayerLoop.h"
#include "Runtime/Misc/PlayerStartup/DebuggerWaits.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace
{
// Both the size of the candidate array and the limit handed to the engine when it fills that
// array, so the two can't drift apart.
constexpr int32_t kMaxRenderingAPICandidates = 3;

// Not owned: the constructor sets it and the destructor clears it. It lets callbacks that carry no
// context find the controller.
VorunAppController* g_AppController = nullptr;
// Set in ShowGameUI once the first scene has loaded, not when the engine is first initialised.
// Until then resigning, entering the foreground and destroying buffers leave the engine alone.
bool g_EngineStarted = false;
// While set, display link ticks run no frames and presents are dropped.
bool g_AppInactive = false;
// Tells a pause made by the game from the one WillResignActive makes, so that becoming active
// again doesn't resume a game that had paused itself.
bool g_PausedBeforeResign = false;
// Covers the gap between queuing the start and running it: a second activation in that time must
// not queue StartVorun again.
bool g_StartRequested = false;
// Set around the frame that ShowGameUI runs before the first visible one; CallbackPresent checks
// it and shows nothing.
bool g_InsideForcedFrame = false;

void Print(const char* text)
{
    std::printf("%s\n", text);
    // Flushed line by line, so the log is up to date even if the process dies soon after or the
    // output goes to a pipe.
    std::fflush(stdout);
}

// The selection object of the OpenGL ES APIs: their context.
std::unique_ptr<EAGLContext> CreateSelectionContext(int32_t api)
{
    // Any value other than OpenGL ES 3 yields an ES 2 context, so callers must pass one of the two
    // ES APIs, as SelectRenderingAPI does.
    return EAGLContext::Create(api == apiOpenGLES3 ? kEAGLRenderingAPIOpenGLES3 : kEAGLRenderingAPIOpenGLES2);
}
} // namespace

VorunAppController* CurrentAppController() { return g_AppController; }
UIViewController* VorunGetRootViewController()
{
    // Null without a controller, and also while the controller has not yet built its root
    // controllers in CreateUI.
    const VorunRootViewControllers* roots =
        g_AppController != nullptr ? g_AppController->GetRootControllers() : nullptr;
    return roots != nullptr ? roots->RootController() : nullptr;
}
bool IsEngineStarted() { return g_EngineStarted; }
bool IsAppInactive() { return g_AppInactive; }
void SetAppInactive(bool inactive) { g_AppInactive = inactive; }
bool IsInsideForcedFrame() { return g_InsideForcedFrame; }
void SetInsideForcedFrame(bool inside) { g_InsideForcedFrame = inside; }

// Registers the process-wide callbacks. The lambdas capture nothing and look up the application or
// the controller when called, so they hold no pointer that could outlive its object.
VorunAppController::VorunAppController()
{
    // The controller made last becomes the current one; the destructor compares against this
    // before it undoes anything global.
    g_AppController = this;
    // The system opens URLs; a text the URL class refuses is passed on as no URL.
    SetOpenURLHandler(
        [](const char* text)
        {
            if (UIApplication* application = UIApplication::Shared())
            {
                const std::optional<std::string> url = NSURLWithString(text);
                application->OpenURL(url ? url->c_str() : nullptr);
            }
        });
    ShellSetPresentCallback(
        [](const VorunFrameStats* stats)
        {
            if (VorunAppController* controller = CurrentAppController())
                controller->CallbackPresent(stats);
        });
}

// Takes back the global hooks that launching installed, then drops the objects they pointed to.
// The hooks go first because they hold plain pointers to the view, the root controllers and this
// object.
VorunAppController::~VorunAppController()
{
    // A controller that another has replaced must not clear hooks that now belong to the newer
    // one.
    if (g_AppController != this)
        return;
    // Cleared early, so a callback that arrives during the rest of the teardown finds no
    // controller.
    g_AppController = nullptr;
    SetOpenURLHandler(nullptr);
    VorunStopObservingKeyboardNotifications();
    // A movie still playing is finished while its host's functions are in place; the next step
    // replaces the host with an empty one.
    if (AVKitVideoPlayback* playback = CurrentAVKitVideoPlayback())
        playback->Finish();
    // The installed host holds lambdas that capture this object and a pointer to the engine view,
    // so it can't be left behind.
    SetFullScreenVideoHost(FullScreenVideoHost());
    VideoPlayer::SetClock(nullptr);
    KeyboardDelegate::Destroy();
    KeyboardDelegate::SetTouchProcessingRegistrar(nullptr);
    KeyboardDelegate::SetEngineView(nullptr);
    KeyboardDelegate::SetScheduler(nullptr);
    SetDebuggerAlertCallback(nullptr);
    SetShellEngineView(nullptr);
    if (UIApplication* application = UIApplication::Shared())
        application->SetKeyWindow(nullptr);
    ShellSetPresentCallback(nullptr);
    SetAllowedOrientationsChangedCallback(nullptr);
    SetViewControllerRequestReceiver(nullptr);
    SetAllowedOrientationsReceiver(nullptr);
    HideSplashScreen();
    // The root controllers were built on the window, so they go before it.
    m_RootControllers.reset();
    m_Window.reset();
    m_DisplayConnections.reset();
    // The main display belongs to the DisplayManager and may outlive this object, while on OpenGL
    // ES the pointer leads into the view's own surface record.
    if (m_MainDisplay != nullptr)
        m_MainDisplay->displaySurface = nullptr;
    // Mirrors launching, where the surface context was installed under the same condition.
    if (m_MainDisplayContext != nullptr)
        SetMainDisplaySurfaceContext(nullptr);
    VorunSetMainDisplayContextGLES(nullptr);
}

// The order matters throughout: the engine's settings come before the API choice, the choice
// before the view, and the view and window before CreateUI, which checks for both.
bool VorunAppController::DidFinishLaunching()
{
    Print("-> applicationDidFinishLaunching()");
    // Must precede the use of DisplayManager's instance further down.
    DisplayManager::Initialize();
    InstallApplicationInfoSource();
    InstallDeviceCapabilitySource();
    UIDevice::CurrentDevice().generatesDeviceOrientationNotifications = true;
    SetTargetFrameRateChangedCallback(&ShellFrameRateChanged);
    // The start-up debugger waits show the blocking alert; nothing runs beside it.
    SetDebuggerAlertCallback([](const char* message) { VorunShowDebugAlert(message, [] {}); });
    // Brings the engine up without a device, because the API choice below asks it for its list of
    // candidates.
    VorunInitApplicationNoGraphics(MainBundlePath().c_str());
    SelectRenderingAPI();
    // RenderingAPI reports an assertion failure if no candidate worked, so this is also where a
    // launch without a usable API shows up. The setting must be in place before the view is made.
    VorunRenderingView::InitializeForAPI(RenderingAPI());
    const UIScreen& screen = UIScreen::MainScreen();
    // The view's first size report is the engine's first screen size.
    m_VorunView = std::make_unique<VorunView>(screen.Bounds(), screen.scale);
    SetShellEngineView(m_VorunView.get());
    if (UIApplication* application = UIApplication::Shared())
        application->SetKeyWindow(m_VorunView.get());
    // The keyboard places its input in the engine view and hides on the main run loop.
    KeyboardDelegate::Initialize();
    KeyboardDelegate::SetEngineView(m_VorunView.get());
    KeyboardDelegate::SetTouchProcessingRegistrar(&VorunSetViewTouchProcessing);
    VorunObserveKeyboardNotifications();
    // Without an application object there is no run loop to schedule on, so the keyboard's
    // scheduler, the movie host and the video clock are left out together.
    if (UIApplication* application = UIApplication::Shared())
    {
        KeyboardDelegate::SetScheduler([application](double delay, std::function<void()> task)
                                       { application->MainRunLoop().PerformAfterDelay(delay, std::move(task)); });
        // Full-screen movies pause the engine over the engine view, their player on the run loop's clock.
        FullScreenVideoHost video;
        video.pauseEngine = [](bool pause) { VorunPause(pause ? 1 : 0); };
        video.engineIsPaused = [] { return VorunIsPaused(); };
        video.performAfterDelay = [application](double delay, std::function<void()> task)
        { application->MainRunLoop().PerformAfterDelay(delay, std::move(task)); };
        video.rootView = m_VorunView.get();
        // Looked up at each call, since the window is made further down and doesn't exist yet when
        // this function is installed.
        video.rootViewController = [this]() -> UIViewController*
        { return m_Window != nullptr ? m_Window->GetRootViewController() : nullptr; };
        video.topMostController = [this]() -> UIViewController*
        { return m_RootControllers != nullptr ? m_RootControllers->TopMostController() : nullptr; };
        SetFullScreenVideoHost(std::move(video));
        VideoPlayer::SetClock([application] { return application->MainRunLoop().GetClock().Now(); });
    }
    // A frame lost is a failed run, reported in the log.
    if (!m_PngOutputFolder.empty())
        m_VorunView->WriteFramesTo(m_PngOutputFolder,
                                   [this](const std::string& error)
                                   {
                                       // The run goes on after a frame can't be written, but the
                                       // exit status is kept at 1 so the failure isn't lost.
                                       PrintToConsole("vorun-player: cannot write the frame: %s\n", error.c_str());
                                       m_ExitStatus = 1;
                                   });
    m_MainDisplay = &DisplayManager::Instance().mainDisplay();
    // On Metal the main display's surface renders into the view's layer.
    if (CAMetalLayer* metalLayer = m_VorunView->GetMetalLayer())
        m_MainDisplay->surface.layer = MetalRef<CAMetalLayer>(metalLayer);
    // Sizes in pixels, whereas the view and the window are made from the screen's bounds and the
    // scale is given separately.
    m_MainDisplay->systemWidth = static_cast<int32_t>(screen.PixelWidth());
    m_MainDisplay->systemHeight = static_cast<int32_t>(screen.PixelHeight());
    // The main display's OpenGL ES surface: its context renders into the view's layer, and the
    // device takes it as its main context.
    if (m_SelectionContext != nullptr)
        m_MainDisplayContext = EAGLContext::Create(m_SelectionContext->GetAPI(), m_SelectionContext->GetSharegroup());
    // On Metal there is no selection context, hence no main context either, and nothing is
    // installed here.
    if (m_MainDisplayContext != nullptr)
        SetMainDisplaySurfaceContext(&m_MainDisplayContext->GetEGLContext());
    // Called in both cases; on Metal it passes null.
    VorunSetMainDisplayContextGLES(m_MainDisplayContext.get());
    // The screens connected already, and the engine's display list of them, the main one first.
    m_DisplayConnections = std::make_unique<ShellDisplayConnections>(m_SelectionContext.get(), m_PngOutputFolder);
    m_Window = std::make_unique<UIWindow>(screen.Bounds());
    m_Window->SetScreen(&UIScreen::MainScreen());
    CreateUI();
    PreStartVorun();
    // Touches reach the engine view as they begin.
    for (UIGestureRecognizer* recognizer : m_Window->GetGestureRecognizers())
        recognizer->SetDelaysTouchesBegan(false);
    return true;
}

// Handles two situations: a started engine is resumed and given focus, and one that hasn't started
// has its start queued once.
void VorunAppController::DidBecomeActive()
{
    VORUN_ASSERT_MAIN_THREAD();
    Print("-> applicationDidBecomeActive()");
    RemoveSnapshotView();
    UIApplication* application = UIApplication::Shared();
    if (g_EngineStarted)
    {
        // A pause that was already there when the app resigned is the game's own and stays.
        if (VorunIsPaused() && !g_PausedBeforeResign)
        {
            VorunWillResume();
            VorunPause(0);
        }
        // A full-screen movie paused with the app plays on.
        if (g_PausedBeforeResign && VorunIsFullScreenVideoPlaying())
            VorunTryResumeFullScreenVideo();
        VorunSetPlayerFocus(1);
    }
    else if (!g_StartRequested && application != nullptr)
    {
        g_StartRequested = true;
        // Queued rather than called, so the activation returns to the run loop before the long
        // work of loading begins.
        application->MainRunLoop().PerformAfterDelay(0.0, [this] { StartVorun(); });
    }
    // Cleared at the end in both branches; the queued start runs later and so finds the app
    // active.
    g_AppInactive = false;
}

// Runs once, from the run loop. Graphics come first, then the application's data and first scene,
// and the game's views and display link last, when there is something to show.
void VorunAppController::StartVorun()
{
    if (g_EngineStarted)
        HandleAssertionFailure("StartVorun", __FILE__, __LINE__,
                               "[VorunAppController startVorun:] called after Vorun has been initialized");
    VorunInitApplicationGraphics();
    // The device left the surface's context current; the frames find it so.
    if (m_MainDisplayContext != nullptr)
        EAGLContext::SetCurrentContext(m_MainDisplayContext.get());
    VorunLoadApplication();
    // A failed first scene ends the run before the game view is shown or a link is created, so
    // g_EngineStarted stays false and WillTerminate prints no frame counts.
    if (VorunFirstSceneFailed())
    {
        TerminateAfterFirstSceneFailed();
        return;
    }
    ShowGameUI();
    CreateDisplayLink();
    VorunSetPlayerFocus(1);
    // The start runs frames of its own; a limit they reach ends the run before the link's first.
    TerminateAtFrameLimit();
}

// Builds the controllers around the window, shows the launch screen over them and leaves
// animations off until ShowGameUI. The view and window must already exist.
void VorunAppController::CreateUI()
{
    if (m_VorunView == nullptr)
        HandleAssertionFailure("CreateUI", __FILE__, __LINE__, "_vorunView should be inited at this point");
    if (m_Window == nullptr)
        HandleAssertionFailure("CreateUI", __FILE__, __LINE__, "_window should be inited at this point");
    // Functions the view controllers call back. Those for rotation go through this object to the
    // view, so they are valid only while the controller lives.
    RootViewHooks hooks;
    hooks.willRotate = [this](int32_t to, int32_t from) { m_VorunView->WillRotateToOrientation(to, from); };
    hooks.didRotate = [this] { m_VorunView->DidRotate(); };
    hooks.engineStarted = [] { return g_EngineStarted; };
    hooks.interfaceOrientationChanged = [] { VorunNotifyInterfaceOrientationChanged(); };
    m_RootControllers = std::make_unique<VorunRootViewControllers>(*m_Window, std::move(hooks));
    // Registered as plain pointers to an object this controller owns, which is why the destructor
    // clears these receivers before it resets the root controllers.
    SetAllowedOrientationsReceiver(m_RootControllers.get());
    SetAllowedOrientationsChangedCallback(&RefreshAllowedOrientations);
    SetViewControllerRequestReceiver(m_RootControllers.get());
    VorunViewControllerBase* root = m_RootControllers->CreateRootViewController();
    m_RootControllers->SetRootController(root);
    // The view keeps the scale it was made with.
    const double scale = m_VorunView->contentScaleFactor;
    m_RootControllers->WillStartWithViewController(root, *m_VorunView);
    m_VorunView->contentScaleFactor = scale;
    if (m_RootControllers->RootView() == nullptr)
        HandleAssertionFailure("CreateUI", __FILE__, __LINE__, "_rootView  should be inited at this point");
    if (m_RootControllers->RootController() == nullptr)
        HandleAssertionFailure("CreateUI", __FILE__, __LINE__, "_rootController should be inited at this point");
    m_Window->MakeKeyAndVisible();
    // Launch-time changes to the views appear at once; ShowGameUI turns animations on again after
    // the first visible frame.
    UIView::SetAnimationsEnabled(false);
    ShowSplashScreen(*m_Window, *m_RootControllers);
    m_RootControllers->UpdateAppOrientation(
        ClampScreenOrientation(m_Window->GetRootViewController()->InterfaceOrientation()));
    // Over the launch screen until the game's first frame.
    PresentLoadingIndicator(SplashScreen::Instance(), VorunLoadingActivityIndicatorStyle());
    WarnAboutStatusBarAppearanceSetting();
}

// Swaps the launch screen for the game. The surface is recreated and the root controller and
// orientation are settled before any frame is drawn, so that the first frame already has its final
// size.
void VorunAppController::ShowGameUI()
{
    DismissLoadingIndicator();
    HideSplashScreen();
    m_RootControllers->CheckOrientationRequest();
    m_VorunView->RecreateRenderingSurface();
    // The window may still hold the launch screen's controller or an earlier root; the transition
    // is skipped when the right one is in place.
    if (m_Window->GetRootViewController() != m_RootControllers->RootController())
        m_RootControllers->TransitionToViewController(m_RootControllers->RootController());
    m_RootControllers->UpdateAppOrientation(
        ClampScreenOrientation(m_RootControllers->RootController()->InterfaceOrientation()));
    // Set before the two frames below, because the view controllers' hook and
    // VorunDestroyDisplayEngineBuffers read it and a frame may reach them.
    g_EngineStarted = true;
    if (!VorunIsPaused())
    {
        // Its present is skipped: the first visible frame is the repaint's.
        g_InsideForcedFrame = true;
        VorunRunFrame();
        g_InsideForcedFrame = false;
    }
    // Draws the frame the user sees first; unlike the one above, its present goes through.
    Repaint();
    UIView::SetAnimationsEnabled(true);
}

// Takes focus away and, unless the engine was paused already, draws a last frame, pauses and
// queues a snapshot of the view.
void VorunAppController::WillResignActive()
{
    VORUN_ASSERT_MAIN_THREAD();
    Print("-> applicationWillResignActive()");
    if (g_EngineStarted)
    {
        VorunSetPlayerFocus(0);
        // Read before this method pauses the engine itself; any later and it would record that
        // pause as the game's own.
        g_PausedBeforeResign = VorunIsPaused();
        // The cast makes a negative setting a huge number: -1 becomes 4294967295, which fails the
        // test for 0 or 1 below, so the engine isn't paused for it.
        const uint32_t behaviour = static_cast<uint32_t>(VorunAppInBackgroundBehavior());
        if (!g_PausedBeforeResign && behaviour <= 1)
        {
            VorunWillPause();
            // Has to come between the two calls: the engine learns of the coming pause and can
            // still draw, whereas Repaint runs no frame once it is paused.
            Repaint();
            VorunPause(1);
            if (UIApplication* application = UIApplication::Shared())
                application->MainRunLoop().DispatchAsync(
                    [this]
                    {
                        // The app may have become active again before this task ran; a snapshot
                        // added then would cover the running game.
                        if (!g_AppInactive)
                            return;
                        m_SnapshotView = CreateSnapshotView();
                        if (m_SnapshotView != nullptr)
                            rootView()->AddSubview(m_SnapshotView.get());
                    });
        }
    }
    // Set last, because presents are dropped while the app is inactive and the repaint above would
    // not reach the screen.
    g_AppInactive = true;
}

// Null when there is no root view; the caller then adds nothing.
std::unique_ptr<UIView> VorunAppController::CreateSnapshotView()
{
    UIView* root = rootView();
    return root != nullptr ? root->SnapshotViewAfterScreenUpdates(true) : nullptr;
}

// Queued, as the creation is, so it doesn't act in the middle of the activation. It copes with
// there being no snapshot.
void VorunAppController::RemoveSnapshotView()
{
    if (UIApplication* application = UIApplication::Shared())
        application->MainRunLoop().DispatchAsync(
            [this]
            {
                // Taken out of the view tree before its owner frees it, so that the parent isn't
                // left with a dead child.
                if (m_SnapshotView != nullptr)
                    m_SnapshotView->RemoveFromSuperview();
                m_SnapshotView.reset();
            });
}

void VorunAppController::DidEnterBackground() { Print("-> applicationDidEnterBackground()"); }

void VorunAppController::WillEnterForeground()
{
    VORUN_ASSERT_MAIN_THREAD();
    Print("-> applicationWillEnterForeground()");
    if (g_EngineStarted)
        m_VorunView->RecreateRenderingSurfaceIfNeeded();
}

void VorunAppController::DidReceiveMemoryWarning()
{
    VORUN_ASSERT_MAIN_THREAD();
    Print("WARNING -> applicationDidReceiveMemoryWarning()");
    VorunHandleMemoryWarning();
}

// Stops what could still call into the engine, above all the display link, before the engine is
// cleaned up.
void VorunAppController::WillTerminate()
{
    VORUN_ASSERT_MAIN_THREAD();
    Print("-> applicationWillTerminate()");
    const bool started = g_EngineStarted;
    VorunCoreMotionStop();
    DestroyDisplayLink();
    VorunCleanup();
    if (started)
        std::printf("vorun-player: %lld frames run, %lld presented%s%s\n", static_cast<long long>(m_FramesRun),
                    static_cast<long long>(m_FramesPresented), m_PngOutputFolder.empty() ? "" : " as PNG files in ",
                    m_PngOutputFolder.c_str());
    std::fflush(stdout);
}

bool VorunAppController::OpenURL(const std::map<std::string, std::string>& options)
{
    std::map<std::string, std::string> userInfo;
    // Copies just these three keys and leaves out those that are missing; an option under another
    // name isn't passed on.
    for (const char* key : {"url", "sourceApplication", "annotation"})
        if (auto found = options.find(key); found != options.end())
            userInfo.emplace(key, found->second);
    VorunPostAppNotification(kVorunOnOpenURL, userInfo);
    return true;
}

void VorunAppController::DidReceiveLocalNotification(const std::map<std::string, std::string>& notification)
{
    VorunPostAppNotification(kVorunDidReceiveLocalNotification, notification);
}

uint32_t VorunAppController::SupportedInterfaceOrientationsForWindow(const UIWindow& window) const
{
    const UIViewController* root = window.GetRootViewController();
    // A window without a root controller puts no limit on the orientations.
    return root != nullptr ? root->SupportedInterfaceOrientations() : kUIInterfaceOrientationMaskAll;
}

void VorunAppController::CreateDisplayLink()
{
    UIApplication* application = UIApplication::Shared();
    // A second call keeps the link that is already running.
    if (application == nullptr || m_DisplayLink != nullptr)
        return;
    m_DisplayLink = std::make_unique<CADisplayLink>([this](CADisplayLink&) { RepaintDisplayLink(); },
                                                    UIScreen::MainScreen().maximumFramesPerSecond);
    // An argument of 0 or less means the engine's own target rate. It is called here because
    // earlier rate changes found no link to set.
    CallbackFramerateChange(-1);
    m_DisplayLink->AddToRunLoop(application->MainRunLoop());
}

void VorunAppController::DestroyDisplayLink()
{
    if (m_DisplayLink == nullptr)
        return;
    m_DisplayLink->Invalidate();
    // The link may be firing: it goes once the run loop's turn has returned.
    if (UIApplication* application = UIApplication::Shared())
        application->MainRunLoop().DispatchAsync([link = std::shared_ptr<CADisplayLink>(std::move(m_DisplayLink))] {});
    // With an application the pointer has already been moved into the queued task and this changes
    // nothing; without one, it frees the link here.
    m_DisplayLink.reset();
}

// One tick: repaint, handle waiting input, then decide whether the run goes on. The link is paused
// for the duration, so a turn of the run loop inside the tick can't start another frame.
void VorunAppController::RepaintDisplayLink()
{
    VORUN_ASSERT_MAIN_THREAD();
    // Kept for comparison later on. DestroyDisplayLink frees a link only in a later turn of the
    // run loop, so this pointer stays valid to the end of the tick.
    CADisplayLink* link = m_DisplayLink.get();
    link->SetPaused(true);
    // An inactive app skips the work but the link keeps ticking, so frames return without it being
    // created again.
    if (!g_AppInactive)
    {
        Repaint();
        ProcessTouchEvents();
    }
    if (VorunFirstSceneFailed())
    {
        TerminateAfterFirstSceneFailed();
        return;
    }
    // The frame may have stopped the link (player stop) or ended the run.
    if (m_DisplayLink.get() == link)
        link->SetPaused(false);
    // Also reached when no frame ran in this tick; the count is then unchanged.
    TerminateAtFrameLimit();
}

void VorunAppController::TerminateAfterFirstSceneFailed()
{
    // The application terminates as usual; the process fails.
    m_ExitStatus = 1;
    if (UIApplication* application = UIApplication::Shared())
        application->Terminate();
}

void VorunAppController::TerminateAtFrameLimit()
{
    // A limit of 0 or less means there is none. Frames run are counted, not those presented, so
    // frames that were never shown also use up the limit.
    if (m_FrameLimit > 0 && m_FramesRun >= m_FrameLimit)
        if (UIApplication* application = UIApplication::Shared())
            application->Terminate();
}

// Prepares the view before the engine draws: orientation first, then layout, which may change the
// size, then the surface that must match that size. These steps run even when the engine is paused
// and no frame follows.
void VorunAppController::Repaint()
{
    m_RootControllers->CheckOrientationRequest();
    // The platform's layout pass before drawing: a view whose size changed reports it.
    m_VorunView->LayoutIfNeeded();
    m_VorunView->RecreateRenderingSurfaceIfNeeded();
    VorunProcessPendingShellRequests();
    if (!VorunIsPaused())
        VorunRunFrame();
}

void VorunAppController::ProcessTouchEvents()
{
    UIApplication* application = UIApplication::Shared();
    // Interaction may be switched off for a time; input is then left waiting in the run loop.
    if (!m_ProcessTouchEventsEnabled || application == nullptr || application->IsIgnoringInteractionEvents())
        return;
    // Input already waiting is handled; nothing is waited for.
    application->MainRunLoop().AcceptPendingInput();
}

// Joins the view to the graphics device: API-specific set-up, then the view, then the main
// display's surface record, then the plugin delegate, which is handed that record.
void VorunAppController::CallbackGfxInited()
{
    const bool metal = m_SelectedRenderingAPI == apiMetal;
    if (metal)
        EnableMetalMultisampling();
    else
    {
        // Needed for the set-up call that follows; the block ends the guard before the view's
        // rendering is initialised with the main context.
        EAGLContextGuard selection(m_SelectionContext.get());
        InitRenderingGLES();
    }
    m_GfxInited = true;
    // The context is null on Metal.
    m_VorunView->InitRendering(m_MainDisplayContext.get());
    // On Metal the main connection's own record is the screen's surface, with the Metal steps.
    if (metal)
    {
        m_MainDisplay->displaySurface = &m_MainDisplay->surface;
        m_MainDisplay->surfaceSteps = &GetDisplaySurfaceStepsMTL();
        m_MainDisplay->surface.captureAllowed = 1;
    }
    else
        m_MainDisplay->displaySurface = &m_VorunView->GetSurfaceRecord();
    ShouldAttachRenderDelegate();
    // Comes after displaySurface is set in either branch, since the delegate is given a reference
    // to what it points to.
    if (RenderPluginDelegate* delegate = GetRenderDelegate())
        delegate->MainDisplayInited(*m_MainDisplay->displaySurface);
    m_VorunView->RecreateRenderingSurface();
}

// Called for each present the engine asks for. The two APIs part here: Metal presents through the
// DisplayManager, OpenGL ES through the view and then the external displays.
void VorunAppController::CallbackPresent(const VorunFrameStats*)
{
    // A frame skipped here is not counted as presented, so the count printed at the end can be
    // lower than the number of frames run.
    if (g_InsideForcedFrame || g_AppInactive)
        return;
    // On Metal every screen presents through its connection's steps on the device's command
    // buffer, a requested rendering size included.
    if (m_SelectedRenderingAPI == apiMetal)
    {
        DisplayManager::Instance().present();
        ++m_FramesPresented;
        return;
    }
    // Counted only if the view reports success.
    if (m_VorunView->Present())
        ++m_FramesPresented;
    // The main connection's requested rendering size takes effect after this present: the
    // view's next check makes its surface at that size.
    DisplayConnection& main = DisplayManager::Instance().mainDisplay();
    if (main.needRecreateSurface)
    {
        ScreenManager& screen = GetScreenManager();
        // Just the size changes; the full-screen mode and refresh rate are passed back as they
        // were last requested.
        screen.RequestResolution(static_cast<int32_t>(main.requestedRenderingWidth),
                                 static_cast<int32_t>(main.requestedRenderingHeight),
                                 screen.GetRequestedFullscreenMode(), screen.GetRequestedRefreshRate());
        // Cleared so that one request isn't made again at every present.
        main.needRecreateSurface = false;
    }
    // The other screens show what they hold; the engine draws display 0 only.
    if (m_DisplayConnections != nullptr)
        m_DisplayConnections->PresentExternalDisplays();
}

// Reached when the engine's target rate changes, and once from CreateDisplayLink. It can run
// before the link exists and then updates only the touch setting.
void VorunAppController::CallbackFramerateChange(int32_t framesPerSecond)
{
    const int32_t maximum = UIScreen::MainScreen().maximumFramesPerSecond;
    if (framesPerSecond <= 0)
        framesPerSecond = VorunTargetFrameRate();
    // Input is taken inside the tick only at the screen's full rate and with more than one
    // processor. On a 60 Hz screen a target of 30 turns it off, and a target of 60 with two
    // processors turns it on.
    m_ProcessTouchEventsEnabled = framesPerSecond >= maximum && UIDevice::CurrentDevice().ProcessorCount() > 1;
    // The link never gets more than the screen can show: a target of 120 on a 60 Hz screen becomes
    // 60.
    if (m_DisplayLink != nullptr)
        m_DisplayLink->SetPreferredFramesPerSecond(std::min(framesPerSecond, maximum));
}

// Tries the engine's candidates in the order given and keeps the first that can be used. An ES
// context created on the way is kept as the selection context, from which the main display's
// context later takes its share group.
void VorunAppController::SelectRenderingAPI()
{
    if (m_SelectedRenderingAPI != 0)
        HandleAssertionFailure("SelectRenderingAPI", __FILE__, __LINE__,
                               "[VorunAppController selectRenderingApi] called twice");
    int32_t candidates[kMaxRenderingAPICandidates] = {};
    const int32_t count = VorunGetRenderingAPIs(kMaxRenderingAPICandidates, candidates);
    // The loop ends as soon as an API is chosen, so later candidates create nothing.
    for (int32_t i = 0; i < count && m_SelectedRenderingAPI == 0; ++i)
    {
        switch (candidates[i])
        {
        case apiMetal:
            // Without the framework's bundle or a system device the next candidate is tried.
            if (ShellMetalBundle() != nullptr && ShellMetalDevice() != nullptr)
                m_SelectedRenderingAPI = apiMetal;
            break;
        case apiOpenGLES3:
        case apiOpenGLES2:
            m_SelectionContext = CreateSelectionContext(candidates[i]);
            if (m_SelectionContext != nullptr)
                m_SelectedRenderingAPI = candidates[i];
            break;
        // A candidate of an unknown kind is passed over.
        default: break;
        }
    }
    // If no candidate worked the engine isn't told anything and the value stays 0, which
    // RenderingAPI then reports.
    if (m_SelectedRenderingAPI != 0)
        VorunSetSelectedRenderingAPI(m_SelectedRenderingAPI);
}

int32_t VorunAppController::RenderingAPI() const
{
    if (m_SelectedRenderingAPI == 0)
        HandleAssertionFailure(
            "RenderingAPI", __FILE__, __LINE__,
            "[VorunAppController renderingAPI] called before [VorunAppController selectRenderingApi]");
    return m_SelectedRenderingAPI;
}

bool VorunAppController::IsPaused() const { return VorunIsPaused(); }
void VorunAppController::SetPaused(bool paused) { VorunPause(paused ? 1 : 0); }

void ShellGraphicsReady()
{
    if (VorunAppController* controller = CurrentAppController())
        controller->CallbackGfxInited();
}

void ShellFrameRateChanged(int32_t framesPerSecond)
{
    if (VorunAppController* controller = CurrentAppController())
        controller->CallbackFramerateChange(framesPerSecond);
}

void ShellInitMainScreenRendering()
{
    if (VorunAppController* controller = CurrentAppController())
        controller->GetMainDisplay().InitRendering();
}

// Releases the engine's buffers for the main display and the external ones. Before the game is
// shown it does nothing.
void VorunDestroyDisplayEngineBuffers()
{
    VorunAppController* controller = CurrentAppController();
    if (controller == nullptr || !g_EngineStarted)
        return;
    DisplayConnection& main = DisplayManager::Instance().mainDisplay();
    // The Metal steps are put in place by CallbackGfxInited, so comparing them tells which kind of
    // surface the main display has.
    if (main.surfaceSteps == &GetDisplaySurfaceStepsMTL())
        DestroyDisplayEngineBuffersMTL(main.surface);
    else
        controller->GetVorunView().DestroyEngineBuffers();
    if (ShellDisplayConnections* connections = controller->GetDisplayConnections())
        connections->DestroyEngineBuffers();
}

// Null without a controller, and also when Metal was chosen without an ES context having been
// tried.
EAGLContext* ShellSelectionEAGLContext()
{
    const VorunAppController* controller = CurrentAppController();
    return controller != nullptr ? controller->GetSelectionContext() : nullptr;
}

void ShellBindMainDisplayEngineBuffers()
{
    RenderSurfaceBase* color = ShellMainDisplayEngineColorBuffer();
    // Before the main display has an engine colour buffer there is nothing to bind, and the
    // device's current targets are left as they are.
    if (color == nullptr)
        return;
    GfxRenderTargetSetup setup;
    InitRenderTargetSetup(setup, color, ShellMainDisplayEngineDepthBuffer());
    GetGfxDevice().SetRenderTargets(setup);
}

// Raises the count that TerminateAtFrameLimit checks, whether or not the frame is presented.
void ShellFrameRun()
{
    if (VorunAppController* controller = CurrentAppController())
        controller->CountFrameRun();
}

UIView* VorunAppController::rootView() const
{
    // Null until CreateUI has made the root controllers and again once the destructor has reset
    // them, so callers check the result.
    return m_RootControllers != nullptr ? m_RootControllers->RootView() : nullptr;
}
