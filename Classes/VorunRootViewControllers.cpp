/*
 * Decides which view controller the window shows and moves the engine's view between controllers
 * as scripts lock or free the orientation. A pending request either goes through OrientInterface,
 * which locks one orientation, or leads to the autorotating controller in slot 0; both paths end
 * in TransitionToViewController. The create methods fill slots that own the controllers, while
 * m_RootController and the window hold plain pointers to them. WillStartWithViewController has to
 * supply the view first, since a transition hands on whatever m_RootView holds. The free functions
 * at the end read Info.plist settings and forward orientation refreshes to one registered
 * instance.
 */
#include "Classes/VorunRootViewControllers.h"

#include "Classes/OrientationSupport.h"
#include "Classes/Services/Keyboard.h"
#include "Classes/ShellApplicationInfo.h"
#include "Classes/ShellDisplayConnections.h"
#include "Platform/Foundation/Assertions/NSAssertionHandler.h"
#include "Platform/QuartzCore/CATransaction.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/Views/UIScreen.h"
#include "Platform/UIKit/Views/UIWindow.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// UIKit's flexible width (2) and flexible height (16), together 18.
constexpr uint32_t kRootViewFlexibleWidthAndHeight = 2u | 16u;

// Borrowed; the destructor resets it when it still points to the instance being destroyed.
VorunRootViewControllers* g_AllowedOrientationsReceiver = nullptr;
} // namespace

// The window has to outlive this object, because the destructor still reads and may change its
// root controller.
VorunRootViewControllers::VorunRootViewControllers(UIWindow& window, RootViewHooks hooks)
    : m_Window(window), m_Hooks(std::move(hooks))
{
}

VorunRootViewControllers::~VorunRootViewControllers()
{
    if (g_AllowedOrientationsReceiver == this)
        g_AllowedOrientationsReceiver = nullptr;
    // The members are destroyed after this body, so a window still showing one of them would keep
    // a dangling pointer. A root controller from elsewhere is left in place.
    const UIViewController* shown = m_Window.GetRootViewController();
    bool owned = shown == m_SecondaryAutorotatingViewController.get();
    for (const auto& controller : m_ViewControllerForOrientation)
        owned = owned || shown == controller.get();
    // The null check matters: with an empty window, an unfilled slot compares equal to null and
    // makes owned true.
    if (shown != nullptr && owned)
        m_Window.SetRootViewController(nullptr);
}

std::unique_ptr<VorunViewControllerBase> VorunRootViewControllers::CreateVorunViewControllerDefault()
{
    return std::make_unique<VorunDefaultViewController>(*this);
}

std::unique_ptr<VorunViewControllerBase>
VorunRootViewControllers::CreateVorunViewControllerForOrientation(int32_t orientation)
{
    // The values follow UIInterfaceOrientation, where 3 is landscape right and 4 landscape left.
    // Each call makes a new controller; keeping it is up to the caller.
    switch (orientation)
    {
    case 1: return std::make_unique<VorunPortraitOnlyViewController>(*this);
    case 2: return std::make_unique<VorunPortraitUpsideDownOnlyViewController>(*this);
    case 3: return std::make_unique<VorunLandscapeRightOnlyViewController>(*this);
    case 4: return std::make_unique<VorunLandscapeLeftOnlyViewController>(*this);
    default:
        HandleAssertionFailure("CreateVorunViewControllerForOrientation", __FILE__, __LINE__,
                               "bad UIInterfaceOrientation provided");
    }
}

VorunViewControllerBase* VorunRootViewControllers::CreateRootViewControllerForOrientation(int32_t orientation)
{
    if (orientation == 0)
        HandleAssertionFailure("CreateRootViewControllerForOrientation", __FILE__, __LINE__,
                               "Bad UIInterfaceOrientation provided");
    // A reference to the slot, so the assignment below stores the new controller there:
    // orientation 3 fills slot 3, and later calls return that same object. The array has five
    // slots, and at() throws for an index past 4.
    std::unique_ptr<VorunViewControllerBase>& kept =
        m_ViewControllerForOrientation.at(static_cast<size_t>(orientation));
    if (kept == nullptr)
        kept = CreateVorunViewControllerForOrientation(orientation);
    return kept.get();
}

VorunViewControllerBase* VorunRootViewControllers::CreateRootViewController()
{
    if (!VorunIsAutorotating())
        return CreateRootViewControllerForOrientation(ClampScreenOrientation(GetRequestedOrientation()));
    if (m_ViewControllerForOrientation[0] == nullptr)
        m_ViewControllerForOrientation[0] = CreateVorunViewControllerDefault();
    return m_ViewControllerForOrientation[0].get();
}

VorunViewControllerBase* VorunRootViewControllers::CreateSecondaryAutorotatingViewController()
{
    if (m_SecondaryAutorotatingViewController == nullptr)
        m_SecondaryAutorotatingViewController = CreateVorunViewControllerDefault();
    // The two controllers trade places. With A in slot 0, the first call makes B and leaves B in
    // the slot and A as secondary; the next call brings A back without creating anything. The
    // controller on screen stays owned throughout, so m_RootController remains valid until the
    // transition replaces it.
    std::swap(m_SecondaryAutorotatingViewController, m_ViewControllerForOrientation[0]);
    return m_ViewControllerForOrientation[0].get();
}

UIViewController* VorunRootViewControllers::TopMostController() const
{
    UIViewController* top = m_Window.GetRootViewController();
    // Ends at the controller that presents nothing; a window without a root controller gives null.
    while (top != nullptr && top->GetPresentedViewController() != nullptr)
        top = top->GetPresentedViewController();
    return top;
}

void VorunRootViewControllers::WillStartWithViewController(VorunViewControllerBase* controller, UIView& view)
{
    view.contentScaleFactor = ScreenScaleFactor(UIScreen::MainScreen());
    view.autoresizingMask = kRootViewFlexibleWidthAndHeight;
    // The view is borrowed and remembered for later transitions. Neither m_RootController nor the
    // window's root is set here.
    m_RootView = &view;
    controller->SetView(m_RootView);
}

void VorunRootViewControllers::TransitionToViewController(VorunViewControllerBase* controller)
{
    m_Window.SetBounds(CGRectMake(0.0, 0.0, 1.0, 1.0));
    // The old controller lets go of the view before the new one receives it. When both are the
    // same controller, the view is detached and then attached again.
    if (m_RootController != nullptr)
        m_RootController->SetView(nullptr);
    m_Window.SetRootViewController(nullptr);
    m_RootController = controller;
    controller->SetView(m_RootView);
    m_Window.SetRootViewController(controller);
    const CGRect bounds = UIScreen::MainScreen().Bounds();
    m_Window.SetBounds(bounds);
    if (m_RootView != nullptr)
        m_RootView->SetFrame(bounds);
    m_Window.MakeKeyAndVisible();
    m_Window.LayoutIfNeeded();
}

void VorunRootViewControllers::CheckOrientationRequest()
{
    if (!IsOrientationRequestPending())
        return;
    if (VorunIsAutorotating())
    {
        // Slot 0 is compared rather than a fixed controller, so this still holds after the
        // secondary one has been swapped in.
        if (m_RootController != nullptr && m_RootController == m_ViewControllerForOrientation[0].get())
            ForceAutorotatingControllerToRefreshEnabledOrientationsIfNeeded();
        else
        {
            TransitionToViewController(CreateRootViewController());
            UIViewController::AttemptRotationToDeviceOrientation();
        }
    }
    else
        OrientInterface(ClampScreenOrientation(GetRequestedOrientation()));
    ClearOrientationRequest();
}

void VorunRootViewControllers::ForceAutorotatingControllerToRefreshEnabledOrientationsIfNeeded()
{
    // RefreshAllowedOrientations arrives here without having checked the mode, so a locked
    // interface is left alone.
    if (!VorunIsAutorotating())
        return;
    const int32_t current = UIScreen::MainScreen().interfaceOrientation;
    // While the current orientation is still allowed, a rotation attempt is enough. If the mask
    // has lost its bit, for example in portrait when just the landscapes remain, the other
    // autorotating controller is put in.
    if ((VorunAutorotationMask() & InterfaceOrientationMaskBit(current)) != 0)
        UIViewController::AttemptRotationToDeviceOrientation();
    else
        TransitionToViewController(CreateSecondaryAutorotatingViewController());
}

void VorunRootViewControllers::OrientInterface(int32_t orientation)
{
    // Locking to the current orientation still goes ahead when the autorotating controller is
    // shown, since the locked one has to replace it.
    if (orientation == m_CurOrientation && m_RootController != m_ViewControllerForOrientation[0].get())
        return;
    // Both hooks are optional, and calling an empty std::function would throw.
    if (m_Hooks.engineStarted && m_Hooks.engineStarted() && m_Hooks.interfaceOrientationChanged)
        m_Hooks.interfaceOrientationChanged();
    KeyboardDelegate::StartReorientation();
    // The turn, the controller swap and the status bar's new orientation are one layer commit.
    CATransaction::Begin();
    // Saved before the next call overwrites m_CurOrientation. Going from 1 to 3, willRotate
    // receives (3, 1).
    const int32_t previous = m_CurOrientation;
    InterfaceWillChangeOrientationTo(orientation);
    // The locked controller's screen shows its orientation.
    UIScreen::MainScreen().interfaceOrientation = orientation;
    TransitionToViewController(CreateRootViewControllerForOrientation(orientation));
    InterfaceDidChangeOrientationFrom(previous);
    if (UIApplication* application = UIApplication::Shared())
        application->statusBarOrientation = orientation;
    CATransaction::Commit();
    KeyboardDelegate::FinishReorientation();
}

void VorunRootViewControllers::ExecuteForEveryViewController(
    const std::function<void(VorunViewControllerBase&)>& block) const
{
    // Slots not yet used are null and skipped. The secondary controller is visited too, as a later
    // swap can show it again.
    for (const auto& controller : m_ViewControllerForOrientation)
        if (controller != nullptr)
            block(*controller);
    if (m_SecondaryAutorotatingViewController != nullptr)
        block(*m_SecondaryAutorotatingViewController);
}

void VorunRootViewControllers::NotifyHideHomeButtonChange()
{
    ExecuteForEveryViewController([](VorunViewControllerBase& c) { c.SetNeedsUpdateOfHomeIndicatorAutoHidden(); });
}

void VorunRootViewControllers::NotifyDeferSystemGesturesChange()
{
    ExecuteForEveryViewController([](VorunViewControllerBase& c)
                                  { c.SetNeedsUpdateOfScreenEdgesDeferringSystemGestures(); });
}

void VorunRootViewControllers::UpdateAppOrientation(int32_t orientation)
{
    // Reports both halves of the change at once with 0 as the old orientation, so the view takes
    // the new one without a turn.
    m_CurOrientation = orientation;
    if (m_Hooks.willRotate)
        m_Hooks.willRotate(orientation, 0);
    if (m_Hooks.didRotate)
        m_Hooks.didRotate();
}

void VorunRootViewControllers::InterfaceWillChangeOrientationTo(int32_t orientation)
{
    const int32_t previous = m_CurOrientation;
    m_CurOrientation = orientation;
    if (m_Hooks.willRotate)
        m_Hooks.willRotate(orientation, previous);
}

void VorunRootViewControllers::InterfaceDidChangeOrientationFrom(int32_t)
{
    if (m_Hooks.didRotate)
        m_Hooks.didRotate();
}

const void* VorunRootViewControllers::NotificationObject() const { return m_Window.GetRootViewController(); }

int32_t VorunLoadingActivityIndicatorStyle()
{
    const std::unique_ptr<NSPropertyList> info = ReadMainBundleInfoDictionary();
    const NSPropertyList* style = info != nullptr ? info->Find("Vorun_LoadingActivityIndicatorStyle") : nullptr;
    if (style == nullptr)
        return -1;
    // A string goes through atoi: "2" gives 2, while text without a leading number gives 0, not
    // the -1 of a missing key.
    if (style->GetKind() == NSPropertyList::Kind::String)
        return static_cast<int32_t>(std::atoi(style->StringValue().c_str()));
    return static_cast<int32_t>(style->IntegerValue());
}

void WarnAboutStatusBarAppearanceSetting()
{
    const std::unique_ptr<NSPropertyList> info = ReadMainBundleInfoDictionary();
    const NSPropertyList* setting = info != nullptr ? info->Find("UIViewControllerBasedStatusBarAppearance") : nullptr;
    // A missing key prints nothing; the setting has to be present and false.
    if (setting != nullptr && !setting->BoolValue())
    {
        std::printf("\nSetting UIViewControllerBasedStatusBarAppearance to NO is no longer supported.\nApple actively "
                    "discourages that, and all application-wide methods of changing status bar appearance are "
                    "deprecated\n");
        // Pushes the message out at once, even when stdout is buffered.
        std::fflush(stdout);
    }
}

void RefreshAllowedOrientations()
{
    if (g_AllowedOrientationsReceiver != nullptr)
        g_AllowedOrientationsReceiver->ForceAutorotatingControllerToRefreshEnabledOrientationsIfNeeded();
}

void SetAllowedOrientationsReceiver(VorunRootViewControllers* controllers)
{
    // Replaces any earlier receiver; null turns the forwarding off.
    g_AllowedOrientationsReceiver = controllers;
}
