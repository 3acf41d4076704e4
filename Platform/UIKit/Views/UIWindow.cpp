/*
 * Tracks the live windows of the process, ties each to a screen and a root controller, and works
 * out which orientations a window allows. A screen holds a plain pointer to its key window;
 * SetScreen clears it when that window leaves, and KeyWindowOf returns it only if it is in the
 * live list.
 */
#include "Platform/UIKit/Views/UIWindow.h"

#include "Platform/UIKit/Views/UIViewController.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<UIWindow*>& LiveWindows()
{
    static std::vector<UIWindow*> windows;
    return windows;
}

UIWindow::ApplicationOrientations& ApplicationOrientationsSource()
{
    static UIWindow::ApplicationOrientations s_Source;
    return s_Source;
}
} // namespace

UIWindow::UIWindow(const CGRect& frame) : UIView(frame) { LiveWindows().push_back(this); }

UIWindow::~UIWindow()
{
    // Detaching first keeps the screen from holding a destroyed window as its key window.
    SetScreen(nullptr);
    std::erase(LiveWindows(), this);
}

void UIWindow::SetScreen(UIScreen* screen)
{
    if (m_Screen != nullptr && m_Screen->keyWindow == this)
        m_Screen->keyWindow = nullptr;
    m_Screen = screen;
    if (screen == nullptr)
        hidden = true;
}

void UIWindow::MakeKeyAndVisible()
{
    hidden = false;
    if (m_Screen != nullptr)
        m_Screen->keyWindow = this;
}

void UIWindow::SetRootViewController(UIViewController* controller)
{
    if (controller == m_RootViewController)
        return;
    if (UIViewController* old = m_RootViewController)
    {
        // The old controller hears of its disappearance while its view is still in place, and
        // again once view and root pointer are gone. Its view is removed only if it still sits
        // directly in this window.
        old->ViewWillDisappear(false);
        if (old->GetView() != nullptr && old->GetView()->GetSuperview() == this)
            old->GetView()->RemoveFromSuperview();
        m_RootViewController = nullptr;
        old->ViewDidDisappear(false);
    }
    m_RootViewController = controller;
    if (controller == nullptr)
        return;
    controller->ViewWillAppear(false);
    if (controller->GetView() != nullptr)
        AddSubview(controller->GetView());
    controller->ViewDidAppear(false);
}

UIWindow* UIWindow::KeyWindowOf(const UIScreen& screen)
{
    const auto& windows = LiveWindows();
    // Only addresses are compared, so a key window pointer that matches no live window is never
    // dereferenced and gives null.
    const auto found = std::find_if(windows.begin(), windows.end(),
                                    [&screen](const UIWindow* window) { return screen.keyWindow == window; });
    return found != windows.end() ? *found : nullptr;
}

uint32_t UIWindow::SupportedInterfaceOrientations() const
{
    if (m_RootViewController == nullptr)
        return 0;
    const ApplicationOrientations& application = ApplicationOrientationsSource();
    // Without an application callback the controller's mask alone decides. With one, both must
    // agree: 26 from the application and 6 from the controller leave 2, portrait only.
    const uint32_t allowed = application ? application(*this) : kUIInterfaceOrientationMaskAll;
    return allowed & m_RootViewController->SupportedInterfaceOrientations();
}

void UIWindow::SetApplicationOrientations(ApplicationOrientations orientations)
{
    ApplicationOrientationsSource() = std::move(orientations);
}
