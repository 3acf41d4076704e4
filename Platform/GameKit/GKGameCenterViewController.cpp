/*
 * Setting a delegate registers a handler for the dismiss event; the handler reaches the screen
 * through a shared cell that holds its address.
 */
#include "Platform/GameKit/GKGameCenterViewController.h"

#include "Platform/UIKit/UIApplication.h"

// Covers a handler that has already locked the cell, which the weak pointer alone would not.
GKGameCenterViewController::~GKGameCenterViewController() { *m_Self = nullptr; }

void GKGameCenterViewController::setGameCenterDelegate(GKGameCenterControllerDelegate* delegate)
{
    m_Delegate = delegate;
    if (delegate == nullptr)
        return;
    UIApplication::SetGameKitEventHandler(
        [self = std::weak_ptr<GKGameCenterViewController*>(m_Self)](ShellEventKind kind)
        {
            const std::shared_ptr<GKGameCenterViewController*> screen = self.lock();
            if (kind == ShellEventKind::GameKitDismiss && screen != nullptr && *screen != nullptr)
                (*screen)->Finish();
        });
}

void GKGameCenterViewController::Finish()
{
    if (m_Delegate == nullptr || GetPresentingViewController() == nullptr)
        return;
    // Unregistered before the delegate is told, so a second dismiss line does not report the same
    // closing twice.
    UIApplication::SetGameKitEventHandler(nullptr);
    // Last: the delegate may let the screen go.
    m_Delegate->gameCenterViewControllerDidFinish(this);
}
