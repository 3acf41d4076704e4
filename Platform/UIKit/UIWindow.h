#pragma once
// A window: the root view shown on one screen. Making it key and visible shows it on its screen
// and makes it that screen's key window; hiding it takes it off. Main thread.
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIView.h"

class UIWindow : public UIView
{
  public:
    using UIView::UIView;
    ~UIWindow() override;

    UIScreen* GetScreen() const { return m_Screen; }
    // Leaves the old screen (no longer its key window there).
    void SetScreen(UIScreen* screen);
    void MakeKeyAndVisible();
    bool IsKeyWindow() const { return m_Screen != nullptr && m_Screen->keyWindow == this; }

  private:
    UIScreen* m_Screen = nullptr;
};
