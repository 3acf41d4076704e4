/*
 * Turns the key window to the device's orientation and keeps the links between presenting and
 * presented controllers. A rotation checks the root controller and the window's mask, tells the
 * root while the old orientation is still set, then resizes and lays out the window and finishes
 * the coordinator. The presentation links are raw pointers, so presenting, dismissing and
 * destroying a controller also clear the other side's link.
 */
#include "Platform/UIKit/Views/UIViewController.h"

#include "Platform/UIKit/Views/UIDevice.h"
#include "Platform/UIKit/Views/UIScreen.h"
#include "Platform/UIKit/Views/UIWindow.h"

#include <numbers>

namespace
{
int32_t g_RotationAttempts = 0;

// Quarter turns of an orientation from portrait; -1 outside 1-4.
int32_t QuarterTurns(int32_t orientation)
{
    switch (orientation)
    {
    case 1: return 0;
    case 3: return 1;
    case 2: return 2;
    case 4: return 3;
    default: return -1;
    }
}
} // namespace

void UIViewControllerTransitionCoordinator::Finish()
{
    std::vector<std::function<void()>> completions;
    // The list is emptied before anything runs: a completion that registers another does not
    // disturb this loop, and a second Finish does not repeat these.
    completions.swap(m_Completions);
    for (const auto& completion : completions)
        completion();
}

CGAffineTransform InterfaceRotationTransform(int32_t from, int32_t to)
{
    const int32_t a = QuarterTurns(from);
    const int32_t b = QuarterTurns(to);
    if (a < 0 || b < 0 || a == b)
        return CGAffineTransformIdentity;
    static constexpr double kAngles[4] = {0.0, std::numbers::pi / 2.0, std::numbers::pi, -std::numbers::pi / 2.0};
    // Adding 4 keeps the index from going negative. From 4 to 1 the turns are 3 and 0, so (0 - 3 +
    // 4) % 4 = 1, a quarter turn of +90 degrees; from 1 to 4 the index is 3, which is -90.
    return CGAffineTransformMakeRotation(kAngles[(b - a + 4) % 4]);
}

UIViewController::~UIViewController()
{
    // Neither side of a presentation keeps a pointer to a controller that is gone.
    if (m_Presented != nullptr && m_Presented->m_Presenting == this)
        m_Presented->m_Presenting = nullptr;
    if (m_Presenting != nullptr && m_Presenting->m_Presented == this)
        m_Presenting->m_Presented = nullptr;
}

void UIViewController::PresentViewController(UIViewController* controller)
{
    // The replaced controller may have been presented by another one since, so its back link is
    // cleared only if it still points here.
    if (m_Presented != nullptr && m_Presented->m_Presenting == this)
        m_Presented->m_Presenting = nullptr;
    m_Presented = controller;
    if (controller != nullptr)
        controller->m_Presenting = this;
}

void UIViewController::DismissViewController()
{
    if (m_Presented == nullptr)
    {
        if (m_Presenting != nullptr)
            m_Presenting->DismissViewController();
        return;
    }
    if (m_Presented->m_Presenting == this)
        m_Presented->m_Presenting = nullptr;
    m_Presented = nullptr;
}

int32_t UIViewController::InterfaceOrientation() const { return UIScreen::MainScreen().interfaceOrientation; }

bool UIViewController::AttemptRotationToDeviceOrientation()
{
    // Counted before any check, so refused attempts count too.
    ++g_RotationAttempts;
    return RotateKeyWindowToDeviceOrientation();
}

bool UIViewController::RotateKeyWindowToDeviceOrientation()
{
    UIScreen& screen = UIScreen::MainScreen();
    UIWindow* window = UIWindow::KeyWindowOf(screen);
    UIViewController* root = window != nullptr ? window->GetRootViewController() : nullptr;
    const int32_t from = screen.interfaceOrientation;
    const int32_t to = UIDevice::CurrentDevice().orientation;
    // A root that is not null implies a window that is not null, so the root test must come before
    // the window is used.
    if (root == nullptr || to < 1 || to > 4 || to == from || !root->ShouldAutorotate() ||
        (window->SupportedInterfaceOrientations() & InterfaceOrientationMaskBit(to)) == 0)
        return false;
    UIViewControllerTransitionCoordinator coordinator(InterfaceRotationTransform(from, to));
    // The new orientation is set only while the bounds are read, then put back, so the root
    // controller still sees the old one in ViewWillTransitionToSize.
    screen.interfaceOrientation = to;
    const CGRect bounds = screen.Bounds();
    screen.interfaceOrientation = from;
    root->ViewWillTransitionToSize(bounds.size, &coordinator);
    // Set before the resize, so layout code that asks for the interface orientation gets the new
    // one.
    screen.interfaceOrientation = to;
    window->SetFrame(bounds);
    window->LayoutIfNeeded();
    // Runs last, so completions find the window resized and laid out.
    coordinator.Finish();
    return true;
}

int32_t UIViewController::RotationAttemptCount() { return g_RotationAttempts; }
