#include "Platform/AVKit/AVPlayerViewController.h"

namespace
{
struct AVKitFramework
{
    bool present = true;
    bool pictureInPicture = true;
    AVPlayerViewControllerClass playerViewController;
};

void GiveOwnImplementations(AVKitFramework& framework)
{
    framework.playerViewController = AVPlayerViewControllerClass();
    if (framework.pictureInPicture)
        framework.playerViewController.setAllowsPictureInPicturePlayback = [](AVPlayerViewController& self, bool allows)
        { self.StoreAllowsPictureInPicturePlayback(allows); };
}

AVKitFramework& Framework()
{
    static AVKitFramework s_Framework = []
    {
        AVKitFramework framework;
        GiveOwnImplementations(framework);
        return framework;
    }();
    return s_Framework;
}
} // namespace

AVPlayerViewControllerClass* AVKitBundleClassNamed(const std::string& bundlePath, const std::string& className)
{
    AVKitFramework& framework = Framework();
    if (!framework.present || bundlePath != kAVKitFrameworkPath || className != "AVPlayerViewController")
        return nullptr;
    return &framework.playerViewController;
}

void SetAVKitFrameworkPresent(bool present)
{
    Framework().present = present;
    GiveOwnImplementations(Framework());
}

void SetAVKitPictureInPictureSupported(bool supported)
{
    Framework().pictureInPicture = supported;
    GiveOwnImplementations(Framework());
}

AVPlayerViewController::AVPlayerViewController() { SetView(&view); }

bool AVPlayerViewController::SetAllowsPictureInPicturePlayback(bool allows)
{
    const auto& setter = Framework().playerViewController.setAllowsPictureInPicturePlayback;
    if (!setter)
        return false;
    setter(*this, allows);
    return true;
}

uint32_t AVPlayerViewController::SupportedInterfaceOrientations() const
{
    const auto& implementation = Framework().playerViewController.supportedInterfaceOrientations;
    return implementation ? implementation(*this) : UIViewController::SupportedInterfaceOrientations();
}

bool AVPlayerViewController::PrefersStatusBarHidden() const
{
    const auto& implementation = Framework().playerViewController.prefersStatusBarHidden;
    return implementation ? implementation(*this) : UIViewController::PrefersStatusBarHidden();
}

void AVPlayerViewController::PresentFrom(UIViewController& presenter, UIView& rootView)
{
    presenter.PresentViewController(this);
    view.SetFrame(rootView.GetBounds());
    rootView.AddSubview(&view);
}

void AVPlayerViewController::Dismiss()
{
    view.RemoveFromSuperview();
    DismissViewController();
}

void AVPlayerViewController::DismissByUser()
{
    if (!IsPresented())
        return;
    m_BeingDismissed = true;
    if (transitioningDelegate != nullptr)
        transitioningDelegate->AnimationControllerForDismissedController(this);
    m_BeingDismissed = false;
    Dismiss();
}
