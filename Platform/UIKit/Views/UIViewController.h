#pragma once
// View controllers on this host: a controller shows one view, may present another controller, and
// says which interface orientations it supports (mask bit 1 << orientation: 2 portrait, 4 portrait
// upside down, 8 landscape right, 16 landscape left). A window's root controller is told when
// it appears and disappears; a rotation of the main screen asks it first
// (ViewWillTransitionToSize) and then runs the coordinator's completions. Main thread.
#include "Platform/CoreGraphics/CGAffineTransform.h"
#include "Platform/CoreGraphics/CGGeometry.h"

#include <cstdint>
#include <functional>
#include <vector>

class UIView;

inline constexpr uint32_t kUIInterfaceOrientationMaskAll = 30;

inline uint32_t InterfaceOrientationMaskBit(int32_t orientation)
{
    return orientation >= 1 && orientation <= 4 ? 1u << orientation : 0u;
}

// The rotation a transition turns the interface by; no animation runs here, the completions run
// in order when the transition ends.
class UIViewControllerTransitionCoordinator
{
  public:
    explicit UIViewControllerTransitionCoordinator(const CGAffineTransform& targetTransform)
        : m_TargetTransform(targetTransform)
    {
    }
    const CGAffineTransform& TargetTransform() const { return m_TargetTransform; }
    void AnimateAlongsideTransition(std::function<void()> completion)
    {
        m_Completions.push_back(std::move(completion));
    }
    void Finish();

  private:
    CGAffineTransform m_TargetTransform;
    std::vector<std::function<void()>> m_Completions;
};

// The quarter turns from one interface orientation to another (each turn of 90 degrees goes
// 1, 3, 2, 4, 1); identity when either is outside 1-4.
CGAffineTransform InterfaceRotationTransform(int32_t from, int32_t to);

class UIViewController
{
  public:
    UIViewController() = default;
    virtual ~UIViewController();
    UIViewController(const UIViewController&) = delete;
    UIViewController& operator=(const UIViewController&) = delete;

    // Borrowed.
    UIView* GetView() const { return m_View; }
    void SetView(UIView* view) { m_View = view; }
    // The main screen's interface orientation.
    int32_t InterfaceOrientation() const;

    virtual uint32_t SupportedInterfaceOrientations() const { return kUIInterfaceOrientationMaskAll; }
    virtual bool ShouldAutorotate() const { return true; }
    virtual bool PrefersStatusBarHidden() const { return false; }
    // 0 default, 1 light content.
    virtual int32_t PreferredStatusBarStyle() const { return 0; }
    virtual bool PrefersHomeIndicatorAutoHidden() const { return false; }
    // Edge bits: 1 top, 2 left, 4 bottom, 8 right.
    virtual uint32_t PreferredScreenEdgesDeferringSystemGestures() const { return 0; }

    virtual void ViewWillLayoutSubviews() {}
    virtual void ViewDidLayoutSubviews() {}
    virtual void ViewWillAppear(bool) {}
    virtual void ViewDidAppear(bool) {}
    virtual void ViewWillDisappear(bool) {}
    virtual void ViewDidDisappear(bool) {}
    // The coordinator may be null.
    virtual void ViewWillTransitionToSize(const CGSize&, UIViewControllerTransitionCoordinator*) {}

    // Borrowed; a second presentation replaces the first. The presented controller knows its
    // presenter until it is dismissed.
    void PresentViewController(UIViewController* controller);
    // Dismisses the controller this one presented; a presented controller without one of its own
    // asks its presenter, as the system does.
    void DismissViewController();
    UIViewController* GetPresentedViewController() const { return m_Presented; }
    UIViewController* GetPresentingViewController() const { return m_Presenting; }

    // The system asks the preferences again.
    void SetNeedsUpdateOfHomeIndicatorAutoHidden() { ++m_HomeIndicatorUpdates; }
    void SetNeedsUpdateOfScreenEdgesDeferringSystemGestures() { ++m_SystemGestureUpdates; }
    int32_t HomeIndicatorUpdateCount() const { return m_HomeIndicatorUpdates; }
    int32_t SystemGestureUpdateCount() const { return m_SystemGestureUpdates; }

    // The main screen's key window turns to the device orientation when its root controller
    // autorotates and the window supports it (UIWindow::SupportedInterfaceOrientations); returns
    // whether it turned.
    static bool AttemptRotationToDeviceOrientation();
    // How many times the system was asked to (tests and the shell's logs).
    static int32_t RotationAttemptCount();
    // What the system does when the device turns: the same turn, not counted as an attempt. The
    // root controller is asked first, the window takes the screen's new bounds and lays out, then
    // the transition's completions run.
    static bool RotateKeyWindowToDeviceOrientation();

  private:
    UIView* m_View = nullptr;
    UIViewController* m_Presented = nullptr;
    UIViewController* m_Presenting = nullptr;
    int32_t m_HomeIndicatorUpdates = 0;
    int32_t m_SystemGestureUpdates = 0;
};
