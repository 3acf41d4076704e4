#pragma once
// The application object and its delegate's life cycle on this host. UIApplicationMain runs the
// launch callbacks, activates the application on the first turn of the main run loop, then runs
// the loop: the display link's timer and the scripted events (each turned into the delegate's
// callback) until the application terminates. Main thread only.
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/ShellEventScript.h"
#include "Platform/UIKit/Views/UIIdleTimer.h"
#include "Platform/UIKit/Views/UITouchDispatcher.h"
#include "Platform/UIKit/Views/UIViewController.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class GCController;

struct UIScreen;
class UIWindow;

class UIApplicationDelegate
{
  public:
    virtual ~UIApplicationDelegate() = default;
    virtual bool WillFinishLaunching() { return true; }
    virtual bool DidFinishLaunching() = 0;
    virtual void DidBecomeActive() {}
    virtual void WillResignActive() {}
    virtual void DidEnterBackground() {}
    virtual void WillEnterForeground() {}
    virtual void DidReceiveMemoryWarning() {}
    virtual void WillTerminate() {}
    // The keys "url", "sourceApplication", "annotation"; true when handled.
    virtual bool OpenURL(const std::map<std::string, std::string>& options) { return false; }
    // A local notification arrived while the application runs: its properties ("alertBody").
    virtual void DidReceiveLocalNotification(const std::map<std::string, std::string>& notification) {}
    // The orientations (UIViewController.h's mask) the application allows the window; a window
    // turns only to those its root controller supports too.
    virtual uint32_t SupportedInterfaceOrientationsForWindow(const UIWindow& window) const
    {
        return kUIInterfaceOrientationMaskAll;
    }
};

class UIApplication
{
  public:
    explicit UIApplication(ShellClock& clock);
    ~UIApplication();
    UIApplication(const UIApplication&) = delete;
    UIApplication& operator=(const UIApplication&) = delete;

    // The application being run; null outside UIApplicationMain's life.
    static UIApplication* Shared();

    RunLoop& MainRunLoop() { return m_RunLoop; }
    // The scripted events, played as input from the main run loop.
    void SetEvents(std::vector<ShellEvent> events);
    bool IsIgnoringInteractionEvents() const { return false; }
    // The orientation the status bar is drawn in (1-4).
    int32_t statusBarOrientation = 1;
    // The window the touches go to; null drops them.
    void SetKeyWindow(UIView* window) { m_Touches.SetWindow(window); }
    UITouchDispatcher& GetTouchDispatcher() { return m_Touches; }
    // The system's open: the URL is written to the log (standard error), "(null)" for none.
    void OpenURL(const char* url);
    // The system's idle timer (UIIdleTimer.h).
    bool IsIdleTimerDisabled() const { return IsSystemIdleTimerDisabled(); }
    void SetIdleTimerDisabled(bool disabled) { SetSystemIdleTimerDisabled(disabled); }
    // Ends the run: the delegate is told it terminates (once), and the run loop stops.
    void Terminate();
    bool IsTerminated() const { return m_Terminated; }

    // Where the event file's GameKit lines go (the GameKit layer, while it shows a screen); an
    // empty handler drops them.
    static void SetGameKitEventHandler(std::function<void(ShellEventKind kind)> handler);

    // Launches, activates and runs until termination; the delegate's launch returning false ends
    // it at once. Returns 0.
    int Run(UIApplicationDelegate& delegate);

  private:
    void DeliverDueEvents(double now);
    void Deliver(const ShellEvent& event);
    void DeliverTouch(const ShellEvent& event, double now);
    void DeliverControllerEvent(const ShellEvent& event);

    RunLoop m_RunLoop;
    UIApplicationDelegate* m_Delegate = nullptr;
    std::vector<ShellEvent> m_Events;
    size_t m_NextEvent = 0;
    UITouchDispatcher m_Touches;
    // Tap contacts take identities the event file cannot name.
    int64_t m_NextTapId = -1;
    // Scripted controllers by the event file's identity.
    std::map<int64_t, GCController*> m_Controllers;
    // The external screens the event file connected, by their ID.
    std::map<int64_t, UIScreen*> m_Screens;
    bool m_Terminated = false;
};
