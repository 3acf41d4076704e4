#pragma once
// The AVKit framework's player view controller on this host: a view controller whose view shows
// a player, with its controls, video gravity, background and picture-in-picture settings. Code
// reaches the class at run time, from the framework's bundle by name (AVKitBundleClassNamed),
// and may give or replace the class's implementations as with a run-time class: the
// picture-in-picture setter (which controllers of systems without picture in picture lack), the
// supported orientations and the status-bar preference. A dismissal by the user (the platform's
// own gesture) asks the transitioning delegate first. The framework may be absent. Main thread.
#include "Platform/UIKit/Views/UIView.h"
#include "Platform/UIKit/Views/UIViewController.h"

#include <cstdint>
#include <functional>
#include <string>

class AVPlayer;
class AVPlayerViewController;

inline constexpr const char* kAVKitFrameworkPath = "/System/Library/Frameworks/AVKit.framework";
inline constexpr const char* kAVLayerVideoGravityResizeAspect = "AVLayerVideoGravityResizeAspect";
inline constexpr const char* kAVLayerVideoGravityResizeAspectFill = "AVLayerVideoGravityResizeAspectFill";
inline constexpr const char* kAVLayerVideoGravityResize = "AVLayerVideoGravityResize";

class UIViewControllerTransitioningDelegate
{
  public:
    // The animation of a dismissal; this host has none to give.
    virtual void AnimationControllerForDismissedController(const UIViewController* dismissed) = 0;

  protected:
    ~UIViewControllerTransitioningDelegate() = default;
};

// The class's implementations; an empty one answers the class's own.
struct AVPlayerViewControllerClass
{
    // Empty where the controllers do not respond to setAllowsPictureInPicturePlayback:.
    std::function<void(AVPlayerViewController& self, bool allows)> setAllowsPictureInPicturePlayback;
    std::function<uint32_t(const AVPlayerViewController& self)> supportedInterfaceOrientations;
    std::function<bool(const AVPlayerViewController& self)> prefersStatusBarHidden;
};

// The class of that name from the framework bundle at the path: AVKit's player view controller;
// null when the framework is absent or has no class of that name.
AVPlayerViewControllerClass* AVKitBundleClassNamed(const std::string& bundlePath, const std::string& className);
// The system's AVKit: present or absent, its controllers with or without picture in picture.
// Either gives the class its own implementations again.
void SetAVKitFrameworkPresent(bool present);
void SetAVKitPictureInPictureSupported(bool supported);

class AVPlayerViewController : public UIViewController
{
  public:
    AVPlayerViewController();

    UIView view;
    AVPlayer* player = nullptr;
    bool showsPlaybackControls = true;
    std::string videoGravity = kAVLayerVideoGravityResizeAspect;
    uint32_t backgroundColor = 0;
    UIViewControllerTransitioningDelegate* transitioningDelegate = nullptr;
    // A tap recogniser that ends on touch down; present only with cancel-by-tap.
    bool hasCancelRecognizer = false;

    // Through the class: false when the controllers do not respond to the setter.
    bool SetAllowsPictureInPicturePlayback(bool allows);
    bool AllowsPictureInPicturePlayback() const { return m_AllowsPictureInPicture; }
    // The class's own setter.
    void StoreAllowsPictureInPicturePlayback(bool allows) { m_AllowsPictureInPicture = allows; }

    uint32_t SupportedInterfaceOrientations() const override;
    bool PrefersStatusBarHidden() const override;

    // The presenter presents it, its view over the root view at the root view's bounds.
    void PresentFrom(UIViewController& presenter, UIView& rootView);
    bool IsPresented() const { return GetPresentingViewController() != nullptr; }
    bool IsBeingDismissed() const { return m_BeingDismissed; }
    void Dismiss();
    // The user's dismissal: the delegate is told while it is being dismissed, then it goes.
    void DismissByUser();

  private:
    bool m_AllowsPictureInPicture = true;
    bool m_BeingDismissed = false;
};
