#include "Classes/SplashScreen.h"

#include "Classes/OrientationSupport.h"
#include "Classes/ShellApplicationInfo.h"
#include "Classes/ShellDisplayConnections.h"
#include "Classes/VorunView.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/UIKit/UIDevice.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"

#include <filesystem>

namespace
{
constexpr uint32_t kFlexibleWidthAndHeight = 2u | 16u;

std::unique_ptr<SplashScreen> g_Splash;
std::unique_ptr<SplashScreenController> g_Controller;

bool IsPad() { return UIDevice::CurrentDevice().userInterfaceIdiom == 1; }

bool BundleHas(const std::string& name)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(MainBundlePath()) / name, error);
}
} // namespace

bool BundleHasLaunchStoryboard() { return BundleHas("LaunchScreen.storyboardc"); }

SplashScreen::SplashScreen(const CGRect& frame, double scale) : UIView(frame) { contentScaleFactor = scale; }

SplashScreen::~SplashScreen() { FreeSubviews(); }

SplashScreen* SplashScreen::Instance() { return g_Splash.get(); }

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
    if (settings.useLaunchNib && BundleHas(std::string(nibName) + ".nib"))
    {
        // The nib's top view; this host reads no nib contents, so it shows as an empty view.
        if (m_XibView == nullptr)
        {
            m_XibView = std::make_unique<UIView>(GetBounds());
            AddSubview(m_XibView.get());
        }
        return;
    }
    const UIScreen& screen = UIScreen::MainScreen();
    const std::vector<std::string> names = LaunchImageNames(!IsPad(), screen.Bounds().size.width,
                                                            screen.Bounds().size.height, scale, o, settings.supported);
    m_ImageName = LoadLaunchImage(names, m_ImageWidth, m_ImageHeight, m_ImagePixels);
    if (m_ImageName.empty())
        return;
    if (m_ImageView == nullptr)
    {
        m_ImageView = std::make_unique<UIView>(GetBounds());
        AddSubview(m_ImageView.get());
    }
}

void SplashScreen::LayoutSubviews()
{
    if (UIView* content = m_XibView != nullptr ? m_XibView.get() : m_ImageView.get())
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
    m_Settings = ComputeSplashSettings(SupportedOrientationsFrom(info.get()), screen.widthPoints, screen.heightPoints,
                                       !IsPad(), device.systemVersion, VorunLaunchStoryboardName());
    m_Window = &window;
    g_Splash = std::make_unique<SplashScreen>(screen.Bounds(), screen.scale);
    if (m_Settings.rotateWithDevice)
        g_Splash->autoresizingMask = kFlexibleWidthAndHeight;
    window.SetRootViewController(this);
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
    if (rotate && g_Splash != nullptr)
        g_Splash->UpdateOrientation(o);
    if (coordinator != nullptr)
        coordinator->AnimateAlongsideTransition(
            [this, rotate]
            {
                if (!rotate && g_Splash != nullptr)
                    OrientViewForOrientation(UIScreen::MainScreen(), *g_Splash, m_Settings.fixedOrientation);
            });
}

void ShowSplashScreen(UIWindow& window, VorunInterfaceOrientationHandler& handler)
{
    g_Controller = std::make_unique<SplashScreenController>(handler);
    // A compiled storyboard's own controller: this host instantiates no storyboard contents.
    g_Controller->m_FromStoryboard = BundleHasLaunchStoryboard();
    g_Controller->Create(window);
    window.MakeKeyAndVisible();
}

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
        if (window != nullptr && window->GetRootViewController() == g_Controller.get())
            window->SetRootViewController(nullptr);
        g_Controller->SetView(nullptr);
        g_Controller.reset();
    }
    g_Splash.reset();
}
