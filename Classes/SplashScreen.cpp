/*
 * Shows the launch screen and takes it down again through one global view and one global
 * controller. ShowSplashScreen makes the controller, loads the storyboard's view if there is one,
 * and lets Create work out the settings, make the splash view and become the window's root. On
 * creation without a storyboard, and on each later turn of a rotating splash, UpdateOrientation
 * reports the pixel size and picks the nib or image. HideSplashScreen undoes this in an order that
 * leaves no pointer to a freed view in the window or controller.
 */
#include "Classes/SplashScreen.h"

#include "Classes/OrientationSupport.h"
#include "Classes/ShellApplicationInfo.h"
#include "Classes/ShellDisplayConnections.h"
#include "Classes/VorunView.h"
#include "Platform/Foundation/Assertions/NSLog.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/Views/UIDevice.h"
#include "Platform/UIKit/Views/UIScreen.h"
#include "Platform/UIKit/Views/UIWindow.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"

#include <filesystem>

namespace
{
// The UIKit autoresizing bits for flexible width (2) and flexible height (16), 18 together.
constexpr uint32_t kSplashFlexibleWidthAndHeight = 2u | 16u;

// These two own the objects; the window's root and the controller's view refer to them without
// owning them, so those links are cut before either is reset.
std::unique_ptr<SplashScreen> g_Splash;
std::unique_ptr<SplashScreenController> g_Controller;

bool IsPad() { return UIDevice::CurrentDevice().userInterfaceIdiom == 1; }

bool BundleHas(const std::string& name)
{
    // The overload with an error code does not throw on a file-system error; such an error counts
    // as the file being absent.
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(MainBundlePath()) / name, error);
}
} // namespace

bool BundleHasLaunchStoryboard() { return BundleHas("LaunchScreen.storyboardc"); }

double LaunchImageScale(const std::string& name)
{
    if (name.find("@3x") != std::string::npos)
        return 3.0;
    return name.find("@2x") != std::string::npos ? 2.0 : 1.0;
}

SplashScreen::SplashScreen(const CGRect& frame, double scale) : UIView(frame) { contentScaleFactor = scale; }

SplashScreen::~SplashScreen() { FreeSubviews(); }

SplashScreen* SplashScreen::Instance() { return g_Splash.get(); }

// The size and safe area are reported even when a storyboard supplies the picture, because the
// engine needs them either way; only the choice of content is skipped. Bounds of 375 x 667 points
// at scale 2 are reported as 750 x 1334 pixels.
void SplashScreen::UpdateOrientation(int32_t o)
{
    const double scale = ScreenScaleFactor(UIScreen::MainScreen());
    const CGSize size = GetBounds().size;
    UpdateScreenSizeAndOrientation(static_cast<uint32_t>(size.width * scale),
                                   static_cast<uint32_t>(size.height * scale), o);
    ReportViewSafeArea(*this);
    if (BundleHasLaunchStoryboard())
        return;
    const SplashSettings settings = SplashScreenController::Instance() != nullptr
                                        ? SplashScreenController::Instance()->Settings()
                                        : SplashSettings();
    const char* nibName = IsPad() ? "LaunchScreen-iPad" : "LaunchScreen-iPhone";
    // Once the bundle holds the nib, images are not tried, even if the nib turns out to show
    // nothing.
    if (settings.useLaunchNib && BundleHas(std::string(nibName) + ".nib"))
    {
        // The nib is instantiated once and kept over later turns. If that failed, m_XibView is
        // still null and the next turn tries again.
        if (m_XibView == nullptr)
        {
            const std::unique_ptr<UINib> nib = UINib::NibWithName(nibName, MainBundlePath());
            // This text is the reason logged when the nib itself could not be loaded, as
            // InstantiateWithOwner is then never called to give one.
            std::string error = "it cannot be read";
            m_XibView = nib != nullptr ? nib->InstantiateWithOwner(error) : nullptr;
            if (m_XibView != nullptr && !m_XibView->topLevelObjects.empty())
                AddSubview(m_XibView->topLevelObjects[0]);
            else
                NSLog("The launch nib \"%s\" shows nothing: %s", nibName,
                      m_XibView != nullptr ? "it holds no view" : error.c_str());
        }
        return;
    }
    const UIScreen& screen = UIScreen::MainScreen();
    const std::vector<std::string> names = LaunchImageNames(!IsPad(), screen.Bounds().size.width,
                                                            screen.Bounds().size.height, scale, o, settings.supported);
    auto image = std::make_shared<UIImage>();
    m_ImageName = LoadLaunchImage(names, image->width, image->height, image->pixels);
    if (m_ImageName.empty())
        return;
    // The scale comes from the file that was found, not from the screen: a 750-pixel-wide "@2x"
    // image is 375 points wide even on a screen of another scale.
    image->scale = LaunchImageScale(m_ImageName);
    // The image view is made and added once; later turns only swap its image, so it is never added
    // twice.
    if (m_ImageView == nullptr)
    {
        m_ImageView = std::make_unique<UIImageView>(std::move(image));
        m_ImageView->SetFrame(GetBounds());
        AddSubview(m_ImageView.get());
    }
    else
        m_ImageView->SetImage(std::move(image));
}

UIView* SplashScreen::XibView() const
{
    return m_XibView != nullptr && !m_XibView->topLevelObjects.empty() ? m_XibView->topLevelObjects[0] : nullptr;
}

void SplashScreen::LayoutSubviews()
{
    UIView* nibView = XibView();
    if (UIView* content = nibView != nullptr ? nibView : m_ImageView.get())
        content->SetFrame(GetBounds());
    UIView::LayoutSubviews();
}

void SplashScreen::FreeSubviews()
{
    m_ImageView.reset();
    m_XibView.reset();
}

SplashScreenController* SplashScreenController::Instance() { return g_Controller.get(); }

void SplashScreenController::Create(UIWindow& window)
{
    const UIScreen& screen = UIScreen::MainScreen();
    const UIDevice& device = UIDevice::CurrentDevice();
    const std::unique_ptr<NSPropertyList> info = ReadMainBundleInfoDictionary();
    // The settings must be complete before the controller becomes the root and before
    // UpdateOrientation, since SupportedInterfaceOrientations and the choice of image both read
    // them.
    m_Settings = ComputeSplashSettings(SupportedOrientationsFrom(info.get()), screen.widthPoints, screen.heightPoints,
                                       !IsPad(), device.systemVersion, VorunLaunchStoryboardName());
    m_Window = &window;
    g_Splash = std::make_unique<SplashScreen>(screen.Bounds(), screen.scale);
    if (m_Settings.rotateWithDevice)
        g_Splash->autoresizingMask = kSplashFlexibleWidthAndHeight;
    window.SetRootViewController(this);
    // With a storyboard the controller already has its view. The splash view still exists, outside
    // the window, and serves to report sizes on later turns.
    if (m_FromStoryboard)
        return;
    SetView(g_Splash.get());
    window.AddSubview(g_Splash.get());
    const int32_t o = ViewControllerOrientation(screen);
    g_Splash->UpdateOrientation(o);
    OrientViewForOrientation(screen, *g_Splash, m_Settings.rotateWithDevice ? o : m_Settings.fixedOrientation);
}

void SplashScreenController::ViewWillTransitionToSize(const CGSize&, UIViewControllerTransitionCoordinator* coordinator)
{
    const UIScreen& screen = UIScreen::MainScreen();
    const CGAffineTransform transform =
        coordinator != nullptr ? coordinator->TargetTransform() : CGAffineTransform{0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    const int32_t o = OrientationAfterTransform(ViewControllerOrientation(screen), transform);
    const bool rotate = m_Settings.rotateWithDevice;
    // A turning splash is updated for the new orientation before the animation is handed over; a
    // fixed one is left alone here and set back to its own orientation in the block below.
    if (rotate && g_Splash != nullptr)
        g_Splash->UpdateOrientation(o);
    if (coordinator != nullptr)
        coordinator->AnimateAlongsideTransition(
            [this, rotate]
            {
                // The block looks at g_Splash when it runs, not when it is handed over, and reads
                // the settings only if the splash is still there.
                if (!rotate && g_Splash != nullptr)
                    OrientViewForOrientation(UIScreen::MainScreen(), *g_Splash, m_Settings.fixedOrientation);
            });
}

void ShowSplashScreen(UIWindow& window, VorunInterfaceOrientationHandler& handler)
{
    // The controller must be in g_Controller before Create runs, because UpdateOrientation finds
    // the settings through Instance.
    g_Controller = std::make_unique<SplashScreenController>(handler);
    if (BundleHasLaunchStoryboard())
    {
        // The storyboard's controller shows the view of its nib.
        g_Controller->m_FromStoryboard = true;
        const std::unique_ptr<UIStoryboard> storyboard =
            UIStoryboard::StoryboardWithName("LaunchScreen", MainBundlePath());
        std::string error = "its \"Info.plist\" cannot be read";
        if (storyboard != nullptr)
            g_Controller->m_StoryboardView = storyboard->InstantiateViewWithIdentifier("vorunSplashStoryboard", error);
        if (g_Controller->m_StoryboardView != nullptr)
            g_Controller->SetView(g_Controller->m_StoryboardView->topLevelObjects[0]);
        else
            NSLog("The launch storyboard shows nothing: %s", error.c_str());
    }
    g_Controller->Create(window);
    window.MakeKeyAndVisible();
}

// A second call does nothing, as both pointers are null by then.
void HideSplashScreen()
{
    if (g_Splash != nullptr)
    {
        g_Splash->RemoveFromSuperview();
        g_Splash->FreeSubviews();
    }
    if (g_Controller != nullptr)
    {
        UIWindow* window = g_Controller->Window();
        // The root is cleared only while it is still this controller, so a controller that has
        // already replaced the splash stays in place.
        if (window != nullptr && window->GetRootViewController() == g_Controller.get())
            window->SetRootViewController(nullptr);
        if (UIView* view = g_Controller->GetView())
            view->RemoveFromSuperview();
        g_Controller->SetView(nullptr);
        g_Controller.reset();
    }
    // Without a storyboard the controller's view is this same object, so it is released only after
    // the controller has dropped it.
    g_Splash.reset();
}
