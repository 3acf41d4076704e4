/*
 * Keeps a screen's keyWindow pointer in step with its window; a window clears it only while the
 * pointer names that window.
 */
#include "Platform/UIKit/UIWindow.h"

UIWindow::~UIWindow() { SetScreen(nullptr); }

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
