#pragma once
// What the launch screen works out before it shows: the orientations the information dictionary
// supports, whether the splash turns with the device, whether a launch nib is used, the
// orientation a fixed splash keeps, and the launch images to look for, in the order they are
// tried; the first that the bundle holds as a PNG (libpng) is shown. Main thread.
#include <cstdint>
#include <string>
#include <vector>

class NSPropertyList;

struct SplashOrientations
{
    bool portrait = false;
    bool portraitUpsideDown = false;
    bool landscapeRight = false;
    bool landscapeLeft = false;

    bool AnyPortrait() const { return portrait || portraitUpsideDown; }
    bool AnyLandscape() const { return landscapeRight || landscapeLeft; }
    // Portrait 2, upside down 4, landscape right 8, landscape left 16.
    uint32_t Mask() const;
};

struct SplashSettings
{
    SplashOrientations supported;
    bool rotateWithDevice = false;
    bool useLaunchNib = false;
    // 1 portrait, 3 or 4 landscape.
    int32_t fixedOrientation = 1;
};

// From "UISupportedInterfaceOrientations" of the dictionary (none when it is missing).
SplashOrientations SupportedOrientationsFrom(const NSPropertyList* info);
// The settings for a main screen of that size in points, on a phone or not, at that system
// version, with that launch storyboard name (null for none); a splash that does not turn drops
// the orientations it cannot keep.
SplashSettings ComputeSplashSettings(const SplashOrientations& supported, double widthPoints, double heightPoints,
                                     bool phone, const std::string& systemVersion, const char* launchStoryboardName);
// The launch images to try, in order, for orientation o (1 to 4).
std::vector<std::string> LaunchImageNames(bool phone, double widthPoints, double heightPoints, double scale, int32_t o,
                                          const SplashOrientations& supported);
// The first of the names that the main bundle holds as a readable "<name>.png": its name and its
// top-down RGBA pixels; empty when none.
std::string LoadLaunchImage(const std::vector<std::string>& names, uint32_t& width, uint32_t& height,
                            std::vector<uint8_t>& pixels);
