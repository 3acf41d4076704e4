#pragma once
// The launch screen shown from launch until the game's UI: the bundle's compiled "LaunchScreen"
// storyboard when it has one, else the device family's launch nib, else the best launch image
// (SplashScreenSettings.h). While it is up it reports its size and safe area to the engine and
// turns with the device or keeps its fixed orientation. One view and one controller, made by
// ShowSplashScreen and released by HideSplashScreen. Main thread.
#include "Classes/SplashScreenSettings.h"
#include "Classes/VorunViewController.h"
#include "Platform/UIKit/UINib.h"
#include "Platform/UIKit/Views/UIImageView.h"
#include "Platform/UIKit/Views/UIView.h"

#include <cstdint>
#include <memory>
#include <string>

class UIWindow;

class SplashScreen final : public UIView
{
  public:
    SplashScreen(const CGRect& frame, double scale);
    ~SplashScreen() override;
    // Null outside ShowSplashScreen ... HideSplashScreen.
    static SplashScreen* Instance();

    // Reports the size in orientation o and, without a storyboard, chooses the nib or the image.
    void UpdateOrientation(int32_t o);
    // The nib view, else the image view, fills the bounds.
    void LayoutSubviews() override;
    void FreeSubviews();

    // The nib's top view (the views it holds are the nib's) and the image view; null until chosen.
    UIView* XibView() const;
    UIImageView* ImageView() const { return m_ImageView.get(); }
    // The launch image shown; empty for none.
    const std::string& ImageName() const { return m_ImageName; }

  private:
    std::unique_ptr<UIImageView> m_ImageView;
    std::unique_ptr<UINibObjects> m_XibView;
    std::string m_ImageName;
};

class SplashScreenController final : public VorunViewControllerBase
{
  public:
    using VorunViewControllerBase::VorunViewControllerBase;
    // Null outside ShowSplashScreen ... HideSplashScreen.
    static SplashScreenController* Instance();

    // Works out the settings, makes the splash view and becomes the window's root.
    void Create(UIWindow& window);
    bool ShouldAutorotate() const override { return true; }
    uint32_t SupportedInterfaceOrientations() const override { return m_Settings.supported.Mask(); }
    // Turns the splash with the device, or keeps it in its fixed orientation once the turn ends.
    void ViewWillTransitionToSize(const CGSize& size, UIViewControllerTransitionCoordinator* coordinator) override;
    const SplashSettings& Settings() const { return m_Settings; }
    // Whether it was made from the bundle's compiled storyboard, whose view it then shows.
    bool FromStoryboard() const { return m_FromStoryboard; }
    // The window it was created in; null before.
    UIWindow* Window() const { return m_Window; }

  private:
    friend void ShowSplashScreen(UIWindow& window, VorunInterfaceOrientationHandler& handler);
    SplashSettings m_Settings;
    bool m_FromStoryboard = false;
    std::unique_ptr<UINibObjects> m_StoryboardView;
    UIWindow* m_Window = nullptr;
};

// The main bundle holds the compiled "LaunchScreen" storyboard ("LaunchScreen.storyboardc").
bool BundleHasLaunchStoryboard();
// The pixels per point of a launch image by its name's suffix ("@2x", "@3x"; 1 without).
double LaunchImageScale(const std::string& name);
// Makes the controller (the handler is borrowed) and the view; the window becomes key and visible.
void ShowSplashScreen(UIWindow& window, VorunInterfaceOrientationHandler& handler);
// Takes the splash off its window and releases both.
void HideSplashScreen();
