/*
 * Checks the launch screen's decisions without showing a view: the order of image names, the
 * narrowing of orientations, the reading of the dictionary and the loading from a bundle. The
 * first three work on plain values passed in; the last points the global main bundle path at a
 * temporary folder and puts it back at the end.
 */
#include "Classes/SplashScreenSettings.h"

#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/NSPropertyList.h"
#include "Platform/QuartzCore/GL/PNGFrameWriter.h"
#include "Runtime/Files/FilesTestHelpers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
using Names = std::vector<std::string>;

// Sets the landscape flags alone, left first and right second, so the result supports no portrait
// unless a test adds it.
SplashOrientations Landscape(bool left, bool right)
{
    SplashOrientations orientations;
    orientations.landscapeLeft = left;
    orientations.landscapeRight = right;
    return orientations;
}

TEST(SplashScreenSettings, LaunchImagesAreTriedFromTheMostSpecificName)
{
    SplashOrientations portrait;
    portrait.portrait = true;
    EXPECT_EQ(LaunchImageNames(true, 375, 667, 2.0, 1, portrait),
              (Names{"LaunchImage-800-667h@2x", "LaunchImage~667h", "LaunchImage@2x", "LaunchImage"}));
    // At scale 1 the unscaled 667h name comes first and the general "@2x" name is gone, because
    // that one needs a scale above 1.
    EXPECT_EQ(LaunchImageNames(true, 375, 667, 1.0, 1, portrait),
              (Names{"LaunchImage-800-667h", "LaunchImage-800-667h@2x", "LaunchImage~667h", "LaunchImage"}));
    EXPECT_EQ(LaunchImageNames(true, 320, 568, 2.0, 1, portrait),
              (Names{"LaunchImage-700-568h@2x", "LaunchImage~568h", "LaunchImage@2x", "LaunchImage"}));
    // The 736-point names carry the orientation: o = 3 with landscape supported gives
    // "-Landscape", and at scale 3 the name without "@3x" is not tried.
    EXPECT_EQ(LaunchImageNames(true, 414, 736, 3.0, 3, Landscape(true, true)),
              (Names{"LaunchImage-800-Landscape-736h@3x", "LaunchImage~736h", "LaunchImage@2x", "LaunchImage"}));
    EXPECT_EQ(LaunchImageNames(true, 375, 812, 3.0, 1, portrait),
              (Names{"LaunchImage-1100-Portrait-2436h@3x", "LaunchImage@2x", "LaunchImage"}));
    // Neither side is a known phone size and the scale is 1, so only the last resort remains.
    EXPECT_EQ(LaunchImageNames(true, 100, 200, 1.0, 1, portrait), (Names{"LaunchImage"}));
    EXPECT_EQ(LaunchImageNames(false, 768, 1024, 2.0, 3, Landscape(true, false)),
              (Names{"LaunchImage-700-Landscape@2x~ipad", "LaunchImage"}));
    // A landscape orientation that is not supported asks for the portrait images.
    SplashOrientations both = portrait;
    both.landscapeRight = false;
    // Only portrait is set here, so orientation 4 falls back to the portrait suffix, and scale 3
    // is capped to "@2x".
    EXPECT_EQ(LaunchImageNames(false, 768, 1024, 3.0, 4, both)[0], "LaunchImage-700-Portrait@2x~ipad");
}

TEST(SplashScreenSettings, ASplashThatDoesNotTurnKeepsOneOrientation)
{
    // A phone before system version 11 on a 667-point screen does not turn with the device.
    const SplashSettings leftOnly =
        ComputeSplashSettings(Landscape(true, false), 375, 667, true, "10.3", "LaunchScreen-iPhone");
    EXPECT_FALSE(leftOnly.rotateWithDevice);
    EXPECT_TRUE(leftOnly.useLaunchNib);
    // With no portrait the nib's orientation starts at 3, and as landscape right is not supported
    // either it becomes 4.
    EXPECT_EQ(leftOnly.fixedOrientation, 4);
    const SplashSettings both =
        ComputeSplashSettings(Landscape(true, true), 375, 667, true, "10.3", "LaunchScreen-iPhone");
    EXPECT_EQ(both.fixedOrientation, 3);
    EXPECT_EQ(both.supported.Mask(), 8u) << "landscape left is dropped";
    SplashOrientations all = Landscape(true, true);
    all.portrait = true;
    // A null storyboard name means no launch nib. Portrait support alone then clears both
    // landscape flags and leaves mask 2.
    const SplashSettings portrait = ComputeSplashSettings(all, 375, 667, true, "10.3", nullptr);
    EXPECT_EQ(portrait.fixedOrientation, 1);
    EXPECT_EQ(portrait.supported.Mask(), 2u) << "a portrait splash drops the landscape orientations";
    // Turning with the device: a 736-point screen, a pad or system version 11.
    EXPECT_TRUE(ComputeSplashSettings(all, 414, 736, true, "10.3", nullptr).rotateWithDevice);
    // The pad turns although its system version is below 11 and no side is 736 points, so the
    // device family alone decides.
    EXPECT_TRUE(ComputeSplashSettings(all, 768, 1024, false, "10.3", nullptr).rotateWithDevice);
    const SplashSettings turning = ComputeSplashSettings(all, 375, 667, true, "11.4", nullptr);
    EXPECT_TRUE(turning.rotateWithDevice);
    // Portrait 2, landscape right 8 and landscape left 16 add up to 26; the early return for a
    // turning splash skips the narrowing.
    EXPECT_EQ(turning.supported.Mask(), 26u) << "a turning splash keeps all it supports";
    // A pad compares the storyboard name with "LaunchScreen-iPad", so the phone's name does not
    // select a nib.
    EXPECT_FALSE(ComputeSplashSettings(all, 768, 1024, false, "11.4", "LaunchScreen-iPhone").useLaunchNib);
}

TEST(SplashScreenSettings, TheOrientationsComeFromTheInformationDictionary)
{
    const std::string info =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>UISupportedInterfaceOrientations</key><array>"
        "<string>UIInterfaceOrientationPortraitUpsideDown</string><string>UIInterfaceOrientationLandscapeLeft</string>"
        "</array></dict></plist>";
    const std::unique_ptr<NSPropertyList> list = NSPropertyList::FromData(info);
    // Upside down 4 and landscape left 16 give 20. A null dictionary gives no orientation rather
    // than a default one.
    EXPECT_EQ(SupportedOrientationsFrom(list.get()).Mask(), 20u);
    EXPECT_EQ(SupportedOrientationsFrom(nullptr).Mask(), 0u);
}

TEST(SplashScreenSettings, TheFirstLaunchImageTheBundleHoldsIsShown)
{
    ScopedTemporaryDirectory folder;
    const std::string previous = MainBundlePath();
    SetMainBundlePath(folder.Path());
    // Two opaque red pixels in RGBA order, matching the 2 x 1 image written below.
    const std::vector<uint8_t> red = {255, 0, 0, 255, 255, 0, 0, 255};
    std::string error;
    ASSERT_TRUE(WritePNG(folder / "LaunchImage@2x.png", 2, 1, red, error)) << error;
    {
        // The inner scope closes the stream, so the bytes are in the file before the loader opens
        // it.
        std::ofstream broken(folder / "LaunchImage~667h.png", std::ios::binary);
        broken << "not a png";
    }
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
    const Names names{"LaunchImage-800-667h@2x", "LaunchImage~667h", "LaunchImage@2x", "LaunchImage"};
    // The first name has no file and the second does not decode, so the third is returned; this
    // shows that a broken file does not end the search.
    EXPECT_EQ(LoadLaunchImage(names, width, height, pixels), "LaunchImage@2x");
    EXPECT_EQ(width, 2u);
    EXPECT_EQ(pixels, red);
    // The folder holds only the "@2x" file and the broken one, and a plain "LaunchImage" does not
    // match the "@2x" name.
    EXPECT_EQ(LoadLaunchImage({"LaunchImage"}, width, height, pixels), "") << "none: the splash shows nothing";
    SetMainBundlePath(previous);
}
} // namespace
