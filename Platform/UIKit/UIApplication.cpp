/*
 * Plays a list of timed events into a run loop as its input source, turning them into calls on the
 * touch dispatcher, the motion hardware, controllers, screens, the shown alert or the delegate.
 * One callback reports the next event's time and the other delivers those due; both work from the
 * same cursor into the list. Run binds the delegate for the length of the loop, so events are to
 * be delivered inside it. Termination, scripted or called directly, tells the delegate first and
 * then stops the loop.
 */
#include "Platform/UIKit/UIApplication.h"

#include "Platform/UIKit/UIKeyboardInput.h"

#include "Platform/CoreMotion/CMMotionManager.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/GameController/GCController.h"
#include "Platform/System/PlatformNetworkReachability.h"
#include "Platform/UIKit/UIAlertController.h"
#include "Platform/UIKit/UIScreenList.h"
#include "Platform/UIKit/Views/UIDevice.h"
#include "Platform/UIKit/Views/UIViewController.h"
#include "Platform/UIKit/Views/UIWindow.h"
#include "Runtime/Math/Truncation/SaturatingTruncate.h"

#include <cstdio>

namespace
{
// The newest application constructed. A destructor clears it only when it still points at that
// object, so destroying an older application leaves a newer one in place.
UIApplication* g_SharedApplication = nullptr;

std::function<void(ShellEventKind)>& GameKitEventHandler()
{
    // Built on first use, so a handler can be set before any application exists. It belongs to no
    // application and outlives each of them.
    static std::function<void(ShellEventKind)> s_Handler;
    return s_Handler;
}
} // namespace

void UIApplication::SetGameKitEventHandler(std::function<void(ShellEventKind kind)> handler)
{
    GameKitEventHandler() = std::move(handler);
}

UIApplication::UIApplication(ShellClock& clock) : m_RunLoop(clock)
{
    g_SharedApplication = this;
    // The time callback answers -1 once the list is used up. Both callbacks capture this, which
    // holds because the loop is a member and the application cannot be copied.
    m_RunLoop.SetInputSource({[this] { return m_NextEvent < m_Events.size() ? m_Events[m_NextEvent].time : -1.0; },
                              [this](double now) { DeliverDueEvents(now); }});
}

UIApplication::~UIApplication()
{
    if (g_SharedApplication == this)
        g_SharedApplication = nullptr;
}

UIApplication* UIApplication::Shared() { return g_SharedApplication; }

void UIApplication::SetEvents(std::vector<ShellEvent> events)
{
    m_Events = std::move(events);
    // The cursor restarts with the new list; an old position would skip its first events.
    m_NextEvent = 0;
}

void UIApplication::Terminate()
{
    if (m_Terminated)
        return;
    // Set before the delegate is told, so a Terminate call made from WillTerminate returns at once
    // and the delegate hears it only once.
    m_Terminated = true;
    if (m_Delegate != nullptr)
        m_Delegate->WillTerminate();
    m_RunLoop.Stop();
}

void UIApplication::DeliverDueEvents(double now)
{
    // The cursor moves on before Deliver runs, so a receiver that runs the loop again, as a wait
    // for an alert's answer does, continues with the following event and does not repeat this one.
    // With events at 1, 1.5 and 2, a call at 1.5 delivers the first two. Termination is tested on
    // each pass: events listed after a terminate stay undelivered even when they share its time.
    while (!m_Terminated && m_NextEvent < m_Events.size() && m_Events[m_NextEvent].time <= now)
        Deliver(m_Events[m_NextEvent++]);
}

void UIApplication::Deliver(const ShellEvent& event)
{
    UIApplicationDelegate& delegate = *m_Delegate;
    switch (event.kind)
    {
    // Touches and motion samples carry the event's scripted time, not the loop's current time, so
    // a late delivery does not change their timestamps.
    case ShellEventKind::Tap:
    case ShellEventKind::TouchDown:
    case ShellEventKind::TouchMove:
    case ShellEventKind::TouchUp:
    case ShellEventKind::TouchCancel: DeliverTouch(event, event.time); break;
    case ShellEventKind::Accelerometer:
        CMMotionHardware::Shared().PushAccelerometerSample({event.x, event.y, event.z}, event.time);
        break;
    case ShellEventKind::ControllerAttach:
    case ShellEventKind::ControllerDetach:
    case ShellEventKind::ControllerPause:
    case ShellEventKind::ControllerStick:
    case ShellEventKind::ControllerButton:
    case ShellEventKind::ControllerGravity:
    case ShellEventKind::ControllerAcceleration: DeliverControllerEvent(event); break;
    case ShellEventKind::AlertTap:
        // The url field carries the action's title here. With no alert shown, or no action of that
        // title, the tap is dropped.
        if (UIAlertController* alert = UIAlertController::Presented())
            alert->TapAction(event.url);
        break;
    case ShellEventKind::ScreenConnect:
        // A second connection of the same ID is dropped, as a controller's is.
        if (m_Screens.find(event.id) == m_Screens.end())
            m_Screens[event.id] =
                &UIScreenConnect(SaturatingTruncate<uint32_t>(event.x), SaturatingTruncate<uint32_t>(event.y), event.z);
        break;
    case ShellEventKind::ScreenDisconnect:
        if (const auto found = m_Screens.find(event.id); found != m_Screens.end())
        {
            // The pointer is saved and its entry erased first, so m_Screens no longer lists the
            // screen while the disconnect runs.
            UIScreen* screen = found->second;
            m_Screens.erase(found);
            UIScreenDisconnect(screen);
        }
        break;
    case ShellEventKind::DeviceOrientation:
    {
        UIDevice& device = UIDevice::CurrentDevice();
        // Stored before the post, so an observer that reads the device finds the new value. It is
        // stored even when notifications are off.
        device.orientation = static_cast<int32_t>(event.id);
        if (device.generatesDeviceOrientationNotifications)
            NSNotificationCenter::DefaultCenter().Post(
                NSNotification{kUIDeviceOrientationDidChangeNotification, &device, {}});
        // The interface follows where the key window's root controller lets it.
        UIViewController::RotateKeyWindowToDeviceOrientation();
        break;
    }
    case ShellEventKind::KeyboardType:
    case ShellEventKind::KeyboardReturn:
    case ShellEventKind::KeyboardToolbar:
    case ShellEventKind::KeyboardFrame:
    case ShellEventKind::KeyboardHide: DeliverKeyboardEvent(event); break;
    case ShellEventKind::GameKitSignIn:
    case ShellEventKind::GameKitSignInCancel:
    case ShellEventKind::GameKitDismiss:
        // A copy: the handler may replace itself.
        if (const std::function<void(ShellEventKind)> handler = GameKitEventHandler())
            handler(event.kind);
        break;
    case ShellEventKind::Reachability: Platform::SetScriptedNetworkReachability(static_cast<int32_t>(event.id)); break;
    case ShellEventKind::ResignActive: delegate.WillResignActive(); break;
    case ShellEventKind::BecomeActive: delegate.DidBecomeActive(); break;
    case ShellEventKind::EnterBackground: delegate.DidEnterBackground(); break;
    case ShellEventKind::EnterForeground: delegate.WillEnterForeground(); break;
    case ShellEventKind::MemoryWarning: delegate.DidReceiveMemoryWarning(); break;
    case ShellEventKind::Terminate: Terminate(); break;
    // Only the "url" key is filled in, and the delegate's answer is not used.
    case ShellEventKind::OpenURL: delegate.OpenURL({{"url", event.url}}); break;
    case ShellEventKind::LocalNotification: delegate.DidReceiveLocalNotification({{"alertBody", event.url}}); break;
    }
}

void UIApplication::DeliverTouch(const ShellEvent& event, double now)
{
    // Without a window there is no size to scale by and no receiver, so the touch is dropped
    // before a tap uses up an identity.
    const UIView* window = m_Touches.GetWindow();
    if (window == nullptr)
        return;
    const CGSize& size = window->GetBounds().size;
    // Event coordinates are fractions of the window's size: in a 100 by 200 window, 0.5 and 0.25
    // give the point 50,50.
    const CGPoint point{event.x * size.width, event.y * size.height};
    switch (event.kind)
    {
    case ShellEventKind::Tap:
    {
        // Taps count down from -1, then -2 and so on. The lift is sent only when the dispatcher
        // took the contact, and at the same time, so one event makes the whole tap.
        const int64_t id = m_NextTapId--;
        if (m_Touches.Down(id, point, now))
            m_Touches.Up(id, point, now);
        break;
    }
    case ShellEventKind::TouchDown: m_Touches.Down(event.id, point, now); break;
    case ShellEventKind::TouchMove: m_Touches.Move(event.id, point, now); break;
    case ShellEventKind::TouchUp: m_Touches.Up(event.id, point, now); break;
    case ShellEventKind::TouchCancel: m_Touches.Cancel(event.id, now); break;
    default: break;
    }
}

void UIApplication::DeliverControllerEvent(const ShellEvent& event)
{
    const auto found = m_Controllers.find(event.id);
    GCController* controller = found != m_Controllers.end() ? found->second : nullptr;
    if (event.kind == ShellEventKind::ControllerAttach)
    {
        // A second attach under an identity in use is ignored; the first controller keeps its
        // profile and motion kind.
        if (controller != nullptr)
            return;
        // Any element text other than "standard" gives the extended profile. Likewise, motion text
        // that matches none of the names below leaves the kind at None.
        const GCControllerProfile profile =
            event.element == "standard" ? GCControllerProfile::Standard : GCControllerProfile::Extended;
        GCMotionKind motion = GCMotionKind::None;
        if (event.motion == "motion")
            motion = GCMotionKind::Full;
        else if (event.motion == "gravity-motion")
            motion = GCMotionKind::GravityOnly;
        else if (event.motion == "unanswered-motion")
            motion = GCMotionKind::Unanswered;
        m_Controllers[event.id] = &GCController::Attach(profile, motion);
        return;
    }
    // Events for a controller that is not attached are dropped, as a disconnected one's are.
    if (controller == nullptr)
        return;
    GCGamepad* pad = controller->GetGamepad();
    GCExtendedGamepad* extended = controller->GetExtendedGamepad();
    switch (event.kind)
    {
    case ShellEventKind::ControllerDetach:
        GCController::Detach(controller);
        // Frees the identity, so a later attach under it makes a new controller.
        m_Controllers.erase(event.id);
        break;
    case ShellEventKind::ControllerPause: controller->PressPause(); break;
    case ShellEventKind::ControllerStick:
        // Only "dpad" and "left" are matched by name; any other element moves the right
        // thumbstick. Thumbstick events are dropped when there is no extended gamepad.
        if (event.element == "dpad")
            pad->dpad.SetValue(event.x, event.y);
        else if (extended != nullptr)
            (event.element == "left" ? extended->leftThumbstick : extended->rightThumbstick).SetValue(event.x, event.y);
        break;
    case ShellEventKind::ControllerButton:
    {
        // Stays null, dropping the event, when the name is none of the six shared buttons and
        // there is no extended gamepad. With one, "l2" is the left trigger and any other name the
        // right.
        GCControllerButtonInput* button = nullptr;
        if (event.element == "a")
            button = &pad->buttonA;
        else if (event.element == "b")
            button = &pad->buttonB;
        else if (event.element == "x")
            button = &pad->buttonX;
        else if (event.element == "y")
            button = &pad->buttonY;
        else if (event.element == "l1")
            button = &pad->leftShoulder;
        else if (event.element == "r1")
            button = &pad->rightShoulder;
        else if (extended != nullptr)
            button = event.element == "l2" ? &extended->leftTrigger : &extended->rightTrigger;
        if (button != nullptr)
            button->SetValue(event.x);
        break;
    }
    case ShellEventKind::ControllerGravity:
    case ShellEventKind::ControllerAcceleration:
        // The kind picks which vector is replaced, all three components at once. A controller
        // without a motion object drops the event.
        if (GCMotion* motion = controller->GetMotion())
            (event.kind == ShellEventKind::ControllerGravity ? motion->gravity
                                                             : motion->userAcceleration) = {event.x, event.y, event.z};
        break;
    default: break;
    }
}

void UIApplication::OpenURL(const char* url)
{
    std::fprintf(stderr, "openURL: %s\n", url != nullptr ? url : "(null)");
    std::fflush(stderr);
}

int UIApplication::Run(UIApplicationDelegate& delegate)
{
    m_Delegate = &delegate;
    // The callback refers to the caller's delegate, which may be gone after Run returns, so it is
    // taken away again below.
    UIWindow::SetApplicationOrientations([&delegate](const UIWindow& window)
                                         { return delegate.SupportedInterfaceOrientationsForWindow(window); });
    UIPostTextFieldEndEditing();
    // A false from WillFinishLaunching also skips DidFinishLaunching. Either false skips
    // activation and the loop, and WillTerminate is not called on that path.
    if (delegate.WillFinishLaunching() && delegate.DidFinishLaunching())
    {
        // The system activates a launched application once its first run-loop turn starts.
        m_RunLoop.DispatchAsync([this] { m_Delegate->DidBecomeActive(); });
        m_RunLoop.Run();
    }
    // Reached after a refused launch too, so both bindings to the delegate are undone either way.
    UIWindow::SetApplicationOrientations(nullptr);
    m_Delegate = nullptr;
    return 0;
}
