/*
 * Tests how a launch image's scale is read from its name and which launch screen a bundle leads
 * to. The bundle test builds a temporary bundle folder for each case, shows the splash in a
 * window, inspects the view that results and hides it again. The screen, the bundle path and the
 * launch storyboard's name are shared by the process, so the test sets them for its cases and
 * restores the bundle path and the screen's size and scale after the last one.
 */
#include "Classes/SplashScreen.h"

#include "Classes/ShellApplicationInfo.h"
#include "Classes/ShellDisplayConnections.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/QuartzCore/GL/PNGFrameWriter.h"
#include "Platform/UIKit/UINibTestText.h"
#include "Platform/UIKit/Views/UIScreen.h"
#include "Platform/UIKit/Views/UIWindow.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
struct IgnoringHandler final : VorunInterfaceOrientationHandler
{
    void UpdateAppOrientation(int32_t) override {}
    void InterfaceWillChangeOrientationTo(int32_t) override {}
    void InterfaceDidChangeOrientationFrom(int32_t) override {}
    const void* NotificationObject() const override { return nullptr; }
};

// The sizes differ so that the checks can tell the sources apart: 300 by 500 for the storyboard's
// view, 10 by 10 for the nib's. Neither is the screen's 375 by 667, so a nib view that fills the
// splash must have been resized by layout.
const char* const kStoryboardFrame =
    "<integer>0</integer><integer>0</integer><integer>300</integer><integer>500</integer>";
const char* const kNibFrame = "<integer>0</integer><integer>0</integer><integer>10</integer><integer>10</integer>";

TEST(SplashScreen, AnImagesScaleComesFromItsName)
{
    // Numbers inside a name, such as 800-667h, must not be taken for the scale: the suffix @2x
    // gives 2, @3x gives 3, and a name without a suffix gives 1.
    EXPECT_EQ(LaunchImageScale("LaunchImage"), 1.0);
    EXPECT_EQ(LaunchImageScale("LaunchImage@2x"), 2.0);
    EXPECT_EQ(LaunchImageScale("LaunchImage-800-667h@2x"), 2.0);
    EXPECT_EQ(LaunchImageScale("LaunchImage-1100-Portrait-2436h@3x"), 3.0);
}

TEST(SplashScreen, TheBundleDecidesBetweenStoryboardNibAndImage)
{
    // Each row drops the source that won in the row before and keeps the lesser ones, so the order
    // storyboard, nib, image is tested against real competition. The text in shows is the failure
    // label and also the expected outcome that the checks below compare with.
    struct Case
    {
        bool storyboard;
        bool nib;
        bool image;
        const char* shows;
    } const cases[] = {
        {true, true, true, "storyboard"}, // never builds an image list
        {false, true, true, "nib"},
        {false, false, true, "LaunchImage"},
        {false, false, false, "nothing"},
    };
    UIScreen& screen = UIScreen::MainScreen();
    const float oldWidth = screen.widthPoints;
    const float oldHeight = screen.heightPoints;
    const float oldScale = screen.scale;
    screen.widthPoints = 375.0f;
    screen.heightPoints = 667.0f;
    screen.scale = 2.0f;
    screen.interfaceOrientation = 1;
    const std::string previous = MainBundlePath();
    for (const Case& c : cases)
    {
        ResetScreenManagerIPhoneState();
        ScopedTemporaryDirectory folder;
        SetMainBundlePath(folder.Path());
        // The launch storyboard's name asks for the phone's launch nib (read once).
        ResetLaunchStoryboardNameForTesting();
        // The name matches LaunchScreen-iPhone.nib, while the storyboard folder is
        // LaunchScreen.storyboardc without the suffix, so one plist serves every row.
        WriteNibTestFile(
            folder / "Info.plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>UILaunchStoryboardName</key><string>LaunchScreen-iPhone</string>"
            "<key>UISupportedInterfaceOrientations</key><array><string>UIInterfaceOrientationPortrait</string>"
            "</array></dict></plist>\n");
        if (c.storyboard)
        {
            const std::filesystem::path storyboard = folder / "LaunchScreen.storyboardc";
            std::filesystem::create_directory(storyboard);
            // The storyboard's own plist maps the controller identifier to the nib name splash,
            // which leads to splash.nib beside it.
            WriteNibTestFile(storyboard / "Info.plist",
                             PlistText("<dict><key>UIViewControllerIdentifiersToNibNames</key><dict>"
                                       "<key>vorunSplashStoryboard</key><string>splash</string></dict></dict>"));
            WriteNibTestFile(storyboard / "splash.nib", NibText(NibViewText(kStoryboardFrame)));
        }
        if (c.nib)
            WriteNibTestFile(
                folder / "LaunchScreen-iPhone.nib",
                NibText(NibViewText(kNibFrame, "<key>subviews</key><array>" + NibViewText(kNibFrame) + "</array>")));
        if (c.image)
        {
            std::string error;
            // The two pixels differ, so swapped or repeated pixels would show. Their alpha is 255,
            // so multiplying by alpha would leave the colours as they are.
            ASSERT_TRUE(WritePNG(folder / "LaunchImage.png", 2, 1, {1, 2, 3, 255, 4, 5, 6, 255}, error)) << error;
        }
        UIWindow window(screen.Bounds());
        window.SetScreen(&screen);
        IgnoringHandler handler;
        ShowSplashScreen(window, handler);
        SplashScreen* splash = SplashScreen::Instance();
        ASSERT_NE(splash, nullptr);
        EXPECT_TRUE(window.IsKeyWindow());
        EXPECT_EQ(window.GetRootViewController(), SplashScreenController::Instance());
        EXPECT_EQ(SplashScreenController::Instance()->FromStoryboard(), c.storyboard) << c.shows;
        // The splash object exists in every case, but with a storyboard it stays out of the window
        // and the controller's view takes its place.
        EXPECT_EQ(splash->GetSuperview() == &window, !c.storyboard) << c.shows;
        EXPECT_EQ(splash->XibView() != nullptr, std::string(c.shows) == "nib") << c.shows;
        EXPECT_EQ(splash->ImageName(), std::string(c.shows) == "LaunchImage" ? "LaunchImage" : "") << c.shows;
        if (c.storyboard)
        {
            // The storyboard's view is the controller's, shown in the window.
            const UIView* view = SplashScreenController::Instance()->GetView();
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->GetSuperview(), &window);
            EXPECT_EQ(view->GetBounds().size, (CGSize{300, 500}));
        }
        else if (splash->XibView() != nullptr)
        {
            // The nib's top view with the view it holds, filling the splash once laid out.
            EXPECT_EQ(splash->XibView()->GetSuperview(), splash);
            EXPECT_EQ(splash->XibView()->GetSubviews().size(), 1u);
            // Layout is requested and run by hand, so the frame can be checked at once.
            splash->SetNeedsLayout();
            splash->LayoutIfNeeded();
            EXPECT_EQ(splash->XibView()->GetFrame(), splash->GetBounds());
        }
        else if (const UIImageView* view = splash->ImageView())
        {
            ASSERT_NE(view->GetImage(), nullptr);
            EXPECT_EQ(view->GetImage()->width, 2u);
            EXPECT_EQ(view->GetImage()->pixels, (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
            // The file name has no suffix, so the image keeps scale 1 although the screen's scale
            // is 2.
            EXPECT_EQ(view->GetImage()->scale, 1.0);
            EXPECT_EQ(view->GetSuperview(), splash);
            EXPECT_EQ(view->GetFrame(), splash->GetBounds()) << "the image fills the splash";
        }
        if (!c.storyboard)
        {
            // The engine's first size is the splash's, in pixels.
            const float scale = ScreenScaleFactor(screen);
            // A factor of 2 gives 750 by 1334 pixels.
            EXPECT_EQ(GetSurfaceWidth(), static_cast<uint32_t>(375.0f * scale)) << c.shows;
            EXPECT_EQ(GetSurfaceHeight(), static_cast<uint32_t>(667.0f * scale)) << c.shows;
        }
        // Hiding must clear both instances and the window's root controller, or the next row would
        // start with the views of this one.
        HideSplashScreen();
        EXPECT_EQ(SplashScreen::Instance(), nullptr);
        EXPECT_EQ(SplashScreenController::Instance(), nullptr);
        EXPECT_EQ(window.GetRootViewController(), nullptr);
        window.SetScreen(nullptr);
    }
    // The path goes back before the cached name is dropped, so the next reader takes the name from
    // the restored bundle.
    SetMainBundlePath(previous);
    ResetLaunchStoryboardNameForTesting();
    ResetScreenManagerIPhoneState();
    screen.widthPoints = oldWidth;
    screen.heightPoints = oldHeight;
    screen.scale = oldScale;
}
} // namespace
