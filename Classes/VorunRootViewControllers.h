#pragma once
// The application's root view controllers and the orientation requests of scripts: the
// autorotating controller, one controller per locked orientation, each made on first use and
// kept, and a second autorotating controller swapped in when UIKit must ask the allowed
// orientations again. The engine's pending orientation request is applied once per frame
// (CheckOrientationRequest). Main thread.
#include "Classes/Services/ViewControllerRequests.h"
#include "Classes/VorunViewController.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class UIView;
class UIWindow;

// What the root controllers do to the engine's view.
struct RootViewHooks
{
    // The view turns its content (to, from; from 0 for a new orientation without a turn).
    std::function<void(int32_t to, int32_t from)> willRotate;
    std::function<void()> didRotate;
    // The engine has started; the GPU finishes and the engine hears of the new orientation.
    std::function<bool()> engineStarted;
    std::function<void()> interfaceOrientationChanged;
};

class VorunRootViewControllers final : public VorunInterfaceOrientationHandler, public ViewControllerRequestReceiver
{
  public:
    // The window is borrowed.
    VorunRootViewControllers(UIWindow& window, RootViewHooks hooks);
    ~VorunRootViewControllers();
    VorunRootViewControllers(const VorunRootViewControllers&) = delete;
    VorunRootViewControllers& operator=(const VorunRootViewControllers&) = delete;

    std::unique_ptr<VorunViewControllerBase> CreateVorunViewControllerDefault();
    // 1-4; any other value is an assertion failure.
    std::unique_ptr<VorunViewControllerBase> CreateVorunViewControllerForOrientation(int32_t orientation);
    // The kept controller of the orientation (0 autorotating, 1-4 locked); 0 itself is an
    // assertion failure.
    VorunViewControllerBase* CreateRootViewControllerForOrientation(int32_t orientation);
    // The autorotating controller while autorotating, else the one of the requested orientation.
    VorunViewControllerBase* CreateRootViewController();
    // Swaps a second autorotating controller in as the kept one and returns it.
    VorunViewControllerBase* CreateSecondaryAutorotatingViewController();

    // The window's root controller followed through its presented controllers.
    UIViewController* TopMostController() const;
    // The view's scale and autoresizing, and the controller shows it.
    void WillStartWithViewController(VorunViewControllerBase* controller, UIView& view);
    // Puts the controller in the window with the engine's view, at the main screen's bounds.
    void TransitionToViewController(VorunViewControllerBase* controller);
    // The engine's pending orientation request, once; nothing without one.
    void CheckOrientationRequest();
    void ForceAutorotatingControllerToRefreshEnabledOrientationsIfNeeded();
    // Locks the interface to the orientation.
    void OrientInterface(int32_t orientation);

    // The kept controllers (autorotating first, then 1-4), then the secondary one.
    void ExecuteForEveryViewController(const std::function<void(VorunViewControllerBase&)>& block) const;
    // Every controller asks the preference again.
    void NotifyHideHomeButtonChange() override;
    void NotifyDeferSystemGesturesChange() override;

    void UpdateAppOrientation(int32_t orientation) override;
    void InterfaceWillChangeOrientationTo(int32_t orientation) override;
    void InterfaceDidChangeOrientationFrom(int32_t orientation) override;
    const void* NotificationObject() const override;

    VorunViewControllerBase* RootController() const { return m_RootController; }
    void SetRootController(VorunViewControllerBase* controller) { m_RootController = controller; }
    int32_t CurrentOrientation() const { return m_CurOrientation; }
    UIView* RootView() const { return m_RootView; }

  private:
    UIWindow& m_Window;
    RootViewHooks m_Hooks;
    std::array<std::unique_ptr<VorunViewControllerBase>, 5> m_ViewControllerForOrientation;
    std::unique_ptr<VorunViewControllerBase> m_SecondaryAutorotatingViewController;
    VorunViewControllerBase* m_RootController = nullptr;
    UIView* m_RootView = nullptr;
    int32_t m_CurOrientation = 0;
};

// The Info.plist's "Vorun_LoadingActivityIndicatorStyle"; -1 (no indicator) when absent.
int32_t VorunLoadingActivityIndicatorStyle();
// Prints that "UIViewControllerBasedStatusBarAppearance" set to NO is no longer supported, when
// it is so set.
void WarnAboutStatusBarAppearanceSetting();
// Sends the engine's request to refresh the allowed orientations to the root controllers
// installed with SetAllowedOrientationsReceiver (nothing without them).
void RefreshAllowedOrientations();
void SetAllowedOrientationsReceiver(VorunRootViewControllers* controllers);
