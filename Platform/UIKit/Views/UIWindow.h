#pragma once
// A window: the root view shown on one screen. Making it key and visible shows it on its screen
// and makes it that screen's key window; hiding it takes it off. Main thread.
#include "Platform/UIKit/Views/UIScreen.h"
#include "Platform/UIKit/Views/UIView.h"

#include <cstdint>
#include <functional>

class UIViewController;

class UIWindow : public UIView
{
  public:
    explicit UIWindow(const CGRect& frame = CGRect());
    ~UIWindow() override;

    UIScreen* GetScreen() const { return m_Screen; }
    // Leaves the old screen (no longer its key window there).
    void SetScreen(UIScreen* screen);
    void MakeKeyAndVisible();
    bool IsKeyWindow() const { return m_Screen != nullptr && m_Screen->keyWindow == this; }

    // Borrowed. The old root disappears and its view leaves the window; the new one appears
    // with its view on top.
    UIViewController* GetRootViewController() const { return m_RootViewController; }
    void SetRootViewController(UIViewController* controller);
    // The orientations the window may turn to (UIViewController.h's mask): those the application
    // allows it and its root controller supports; none without a root controller.
    uint32_t SupportedInterfaceOrientations() const;
    // Where the application's allowed orientations for a window come from (its delegate's
    // answer while it runs); all four while none is set.
    using ApplicationOrientations = std::function<uint32_t(const UIWindow& window)>;
    static void SetApplicationOrientations(ApplicationOrientations orientations);

    // The live window that is the screen's key window; null when none.
    static UIWindow* KeyWindowOf(const UIScreen& screen);

  private:
    UIScreen* m_Screen = nullptr;
    UIViewController* m_RootViewController = nullptr;
};
