#include "Classes/SplashScreen.h"

#include "Classes/ShellDisplayConnections.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/QuartzCore/PNGFrameWriter.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

TEST(SplashScreen, TheBundleDecidesBetweenStoryboardNibAndImage)
{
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
        // The launch storyboard's name asks for the phone's launch nib (read once per process).
        WriteText(folder / "Info.plist",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                  "<key>UILaunchStoryboardName</key><string>LaunchScreen-iPhone</string>"
                  "<key>UISupportedInterfaceOrientations</key><array><string>UIInterfaceOrientationPortrait</string>"
                  "</array></dict></plist>\n");
        if (c.storyboard)
            std::filesystem::create_directory(folder / "LaunchScreen.storyboardc");
        if (c.nib)
            WriteText(folder / "LaunchScreen-iPhone.nib", "nib");
        if (c.image)
        {
            std::string error;
            ASSERT_TRUE(WritePNG(folder / "LaunchImage.png", 1, 1, {1, 2, 3, 255}, error)) << error;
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
        EXPECT_EQ(splash->GetSuperview() == &window, !c.storyboard) << c.shows;
        EXPECT_EQ(splash->XibView() != nullptr, std::string(c.shows) == "nib") << c.shows;
        EXPECT_EQ(splash->ImageName(), std::string(c.shows) == "LaunchImage" ? "LaunchImage" : "") << c.shows;
        if (!c.storyboard)
        {
            // The engine's first size is the splash's, in pixels.
            const float scale = ScreenScaleFactor(screen);
            EXPECT_EQ(GetSurfaceWidth(), static_cast<uint32_t>(375.0f * scale)) << c.shows;
            EXPECT_EQ(GetSurfaceHeight(), static_cast<uint32_t>(667.0f * scale)) << c.shows;
        }
        HideSplashScreen();
        EXPECT_EQ(SplashScreen::Instance(), nullptr);
        EXPECT_EQ(SplashScreenController::Instance(), nullptr);
        EXPECT_EQ(window.GetRootViewController(), nullptr);
        window.SetScreen(nullptr);
    }
    SetMainBundlePath(previous);
    ResetScreenManagerIPhoneState();
    screen.widthPoints = oldWidth;
    screen.heightPoints = oldHeight;
    screen.scale = oldScale;
}
} // namespace
