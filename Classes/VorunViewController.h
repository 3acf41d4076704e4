#pragma once
// The root view controllers that show the engine's view: the autorotating one, allowed the
// orientations the screen manager enables, and four locked to one orientation each. They read
// the status-bar preferences from the main bundle's information dictionary, the home-indicator
// and system-gesture preferences from the player settings, post the view-controller
// notifications, and hand a rotation the engine allows to their orientation handler. Main thread.
#include "Classes/Video/ViewControllerNotifications.h"
#include "Platform/UIKit/Views/UIViewController.h"

#include <cstdint>

// The mask bits (1 << orientation) of the orientations auto-rotation may reach.
uint32_t VorunAutorotationMask();

// What the controllers tell the application side.
class VorunInterfaceOrientationHandler
{
  public:
    virtual void UpdateAppOrientation(int32_t orientation) = 0;
    virtual void InterfaceWillChangeOrientationTo(int32_t orientation) = 0;
    virtual void InterfaceDidChangeOrientationFrom(int32_t orientation) = 0;
    // The object the view-controller notifications are posted with: the window's root controller.
    virtual const void* NotificationObject() const = 0;

  protected:
    ~VorunInterfaceOrientationHandler() = default;
};

class VorunViewControllerBase : public UIViewController
{
  public:
    // The handler is borrowed.
    explicit VorunViewControllerBase(VorunInterfaceOrientationHandler& handler) : m_Handler(handler) {}

    bool ShouldAutorotate() const override { return true; }
    // "UIStatusBarHidden" of the information dictionary, hidden when absent; read once.
    bool PrefersStatusBarHidden() const override;
    // 1 when "UIStatusBarStyle" is "UIStatusBarStyleLightContent", else 0; read once.
    int32_t PreferredStatusBarStyle() const override;
    bool PrefersHomeIndicatorAutoHidden() const override;
    uint32_t PreferredScreenEdgesDeferringSystemGestures() const override;

    void ViewWillLayoutSubviews() override;
    void ViewDidLayoutSubviews() override;
    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewWillDisappear(bool animated) override;
    void ViewDidDisappear(bool animated) override;
    // A rotation to an orientation this controller supports: view animations as the player
    // settings say, the keyboard and the handler told before, and again when the transition ends.
    void ViewWillTransitionToSize(const CGSize& size, UIViewControllerTransitionCoordinator* coordinator) override;

  protected:
    VorunInterfaceOrientationHandler& Handler() const { return m_Handler; }

  private:
    void Post(const char* name) const;
    VorunInterfaceOrientationHandler& m_Handler;
};

// Supports the auto-rotation mask; an assertion failure when the engine is not autorotating.
class VorunDefaultViewController final : public VorunViewControllerBase
{
  public:
    using VorunViewControllerBase::VorunViewControllerBase;
    uint32_t SupportedInterfaceOrientations() const override;
};

// Locked to one orientation (1-4): supports only its mask bit and, about to appear, makes it the
// application's orientation.
class VorunLockedViewController : public VorunViewControllerBase
{
  public:
    VorunLockedViewController(VorunInterfaceOrientationHandler& handler, int32_t orientation)
        : VorunViewControllerBase(handler), m_Orientation(orientation)
    {
    }
    int32_t LockedOrientation() const { return m_Orientation; }
    uint32_t SupportedInterfaceOrientations() const override { return InterfaceOrientationMaskBit(m_Orientation); }
    void ViewWillAppear(bool animated) override;

  private:
    int32_t m_Orientation;
};

class VorunPortraitOnlyViewController final : public VorunLockedViewController
{
  public:
    explicit VorunPortraitOnlyViewController(VorunInterfaceOrientationHandler& handler)
        : VorunLockedViewController(handler, 1)
    {
    }
};

class VorunPortraitUpsideDownOnlyViewController final : public VorunLockedViewController
{
  public:
    explicit VorunPortraitUpsideDownOnlyViewController(VorunInterfaceOrientationHandler& handler)
        : VorunLockedViewController(handler, 2)
    {
    }
};

class VorunLandscapeRightOnlyViewController final : public VorunLockedViewController
{
  public:
    explicit VorunLandscapeRightOnlyViewController(VorunInterfaceOrientationHandler& handler)
        : VorunLockedViewController(handler, 3)
    {
    }
};

class VorunLandscapeLeftOnlyViewController final : public VorunLockedViewController
{
  public:
    explicit VorunLandscapeLeftOnlyViewController(VorunInterfaceOrientationHandler& handler)
        : VorunLockedViewController(handler, 4)
    {
    }
};

// Forgets the cached status-bar preferences (tests change the information dictionary).
void ResetStatusBarPreferencesForTesting();
