/*
 * Turns the information dictionary, screen size, device family and system version into the
 * splash's settings and a list of image names. The orientations read from the dictionary feed
 * ComputeSplashSettings, which may narrow them, and the narrowed set then decides between portrait
 * and landscape names. LoadLaunchImage walks the list and takes the first file that decodes.
 * Nothing is kept between calls.
 */
#include "Classes/SplashScreenSettings.h"

#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/NSPropertyList.h"
#include "Platform/QuartzCore/GL/PNGFrameWriter.h"
#include "Platform/UIKit/Views/UIDevice.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Formats may use fewer than three of the strings, since surplus arguments are ignored. Text
// beyond 127 characters is cut off.
std::string Format(const char* format, const char* a, const char* b = "", const char* c = "")
{
    char text[128];
    std::snprintf(text, sizeof(text), format, a, b, c);
    return text;
}

bool IsSide(double widthPoints, double heightPoints, double side)
{
    // Either side may match, so 375 x 667 and 667 x 375 both count as a 667-point screen.
    return widthPoints == side || heightPoints == side;
}
} // namespace

uint32_t SplashOrientations::Mask() const
{
    // Each bit is 1 shifted by the orientation's number: portrait 1 gives 2, upside down 2 gives
    // 4, landscape right 3 gives 8 and landscape left 4 gives 16.
    return (portrait ? 2u : 0u) | (portraitUpsideDown ? 4u : 0u) | (landscapeRight ? 8u : 0u) |
           (landscapeLeft ? 16u : 0u);
}

SplashOrientations SupportedOrientationsFrom(const NSPropertyList* info)
{
    SplashOrientations orientations;
    const NSPropertyList* list = info != nullptr ? info->Find("UISupportedInterfaceOrientations") : nullptr;
    if (list == nullptr || list->GetKind() != NSPropertyList::Kind::Array)
        return orientations;
    for (size_t i = 0; i < list->Count(); ++i)
    {
        const std::string& name = list->At(i).StringValue();
        // The flags are only ever switched on, so repeated names do no harm and unknown ones are
        // ignored.
        orientations.portrait |= name == "UIInterfaceOrientationPortrait";
        orientations.portraitUpsideDown |= name == "UIInterfaceOrientationPortraitUpsideDown";
        orientations.landscapeRight |= name == "UIInterfaceOrientationLandscapeRight";
        orientations.landscapeLeft |= name == "UIInterfaceOrientationLandscapeLeft";
    }
    return orientations;
}

SplashSettings ComputeSplashSettings(const SplashOrientations& supported, double widthPoints, double heightPoints,
                                     bool phone, const std::string& systemVersion, const char* launchStoryboardName)
{
    SplashSettings settings;
    settings.supported = supported;
    settings.rotateWithDevice =
        IsSide(widthPoints, heightPoints, 736.0) || !phone || CompareVersionNumbers(systemVersion, "11.0") >= 0;
    const std::string storyboard = launchStoryboardName != nullptr ? launchStoryboardName : "";
    settings.useLaunchNib = storyboard == (phone ? "LaunchScreen-iPhone" : "LaunchScreen-iPad");
    // Landscape right (3) is the first choice for a nib in an application without portrait;
    // without a nib the value stays 1.
    settings.fixedOrientation = settings.useLaunchNib && !supported.AnyPortrait() ? 3 : 1;
    if (settings.rotateWithDevice)
        return settings;
    SplashOrientations& kept = settings.supported;
    // Portrait wins over landscape. With both landscape flags cleared, the step below no longer
    // applies.
    if (kept.AnyPortrait())
        kept.landscapeLeft = kept.landscapeRight = false;
    // With a nib, both landscapes become landscape right alone (mask 8, orientation 3), while
    // landscape left alone moves the fixed orientation from 3 to 4.
    if (kept.landscapeLeft && settings.useLaunchNib)
    {
        if (kept.landscapeRight)
            kept.landscapeLeft = false;
        else
            settings.fixedOrientation = 4;
    }
    return settings;
}

std::vector<std::string> LaunchImageNames(bool phone, double widthPoints, double heightPoints, double scale, int32_t o,
                                          const SplashOrientations& supported)
{
    // This is the fallback when o belongs to a family that is not supported: o = 4 with only
    // portrait supported keeps "-Portrait".
    const char* suffix = supported.AnyPortrait() ? "-Portrait" : "-Landscape";
    if ((o == 1 || o == 2) && supported.AnyPortrait())
        suffix = "-Portrait";
    else if ((o == 3 || o == 4) && supported.AnyLandscape())
        suffix = "-Landscape";
    std::vector<std::string> names;
    // The scale is capped at 2 for a pad, so scale 3 still asks for "@2x", which stands before
    // "~ipad" in the name.
    if (!phone)
        names.push_back(Format("LaunchImage%s%s%s~ipad", "-700", suffix, std::min(scale, 2.0) > 1.0 ? "@2x" : ""));
    else
    {
        if (IsSide(widthPoints, heightPoints, 568.0))
        {
            names.push_back(Format("LaunchImage%s-568h@2x", "-700"));
            names.emplace_back("LaunchImage~568h");
        }
        else if (IsSide(widthPoints, heightPoints, 667.0))
        {
            // A screen of scale 1 tries the unscaled file first, then the "@2x" one; at scale 2
            // the unscaled name is left out.
            if (scale < 2.0)
                names.emplace_back("LaunchImage-800-667h");
            names.emplace_back("LaunchImage-800-667h@2x");
            names.emplace_back("LaunchImage~667h");
        }
        else if (IsSide(widthPoints, heightPoints, 736.0))
        {
            if (scale < 3.0)
                names.push_back(Format("LaunchImage-800%s-736h", suffix));
            names.push_back(Format("LaunchImage-800%s-736h@3x", suffix));
            names.emplace_back("LaunchImage~736h");
        }
        else if (IsSide(widthPoints, heightPoints, 812.0))
        {
            if (scale < 3.0)
                names.push_back(Format("LaunchImage-1100%s-2436h", suffix));
            names.push_back(Format("LaunchImage-1100%s-2436h@3x", suffix));
        }
        // The general "@2x" image also serves screens of scale 3, after the names made for their
        // size.
        if (scale > 1.0)
            names.emplace_back("LaunchImage@2x");
    }
    names.emplace_back("LaunchImage");
    return names;
}

std::string LoadLaunchImage(const std::vector<std::string>& names, uint32_t& width, uint32_t& height,
                            std::vector<uint8_t>& pixels)
{
    // A file that exists but cannot be decoded is passed over like a missing one. Callers must
    // check for an empty name before they use the size or pixels.
    for (const std::string& name : names)
        if (ReadPNG(MainBundlePath() + "/" + name + ".png", width, height, pixels))
            return name;
    return std::string();
}
