#pragma once
// The device's one screen: its size in points (portrait, the fixed coordinate space), the scale
// to pixels, the most frames a second it shows (60), the interface orientation its coordinate
// space is rotated to, and its trait collection. Settable before launch, for hosts that stand in
// for another device. Main thread.
#include "Platform/CoreGraphics/CGGeometry.h"

#include <cstdint>

struct UITraitCollection
{
    // 0 unknown, 1 unavailable, 2 available.
    int32_t forceTouchCapability = 1;
    // -1 unspecified, 0 sRGB, 1 P3.
    int32_t displayGamut = 0;
};

// A mode of a screen: its size in pixels.
struct UIScreenMode
{
    CGSize size;
    friend bool operator==(const UIScreenMode&, const UIScreenMode&) = default;
};

// Every screen object registers itself while it lives, so that code handed an untyped object can
// ask whether it is a screen (UIScreen::IsScreen), as the platform's class check does.
class UIScreenIdentity
{
  protected:
    UIScreenIdentity();
    UIScreenIdentity(const UIScreenIdentity&);
    UIScreenIdentity& operator=(const UIScreenIdentity&) { return *this; }
    ~UIScreenIdentity();
};

struct UIScreen : UIScreenIdentity
{
    float widthPoints = 320.0f;
    float heightPoints = 480.0f;
    float scale = 2.0f;
    int32_t maximumFramesPerSecond = 60;
    // 1 portrait, 2 upside down, 3 landscape right, 4 landscape left.
    int32_t interfaceOrientation = 1;
    UITraitCollection traitCollection;
    // Pixels per inch.
    float dpi = 326.0f;
    // The mode the screen shows; the zero mode until it is set (then the screen shows its preferred
    // one). 0 scale, 1 insets, 2 none, 3 scale and insets.
    UIScreenMode currentMode;
    int32_t overscanCompensation = 0;
    // The window shown on the screen; null for none.
    const void* keyWindow = nullptr;

    uint32_t PixelWidth() const { return static_cast<uint32_t>(widthPoints * scale); }
    uint32_t PixelHeight() const { return static_cast<uint32_t>(heightPoints * scale); }
    // The screen's full size in pixels.
    UIScreenMode PreferredMode() const;
    double NativeScale() const { return scale; }
    // The bounds of the interface-oriented coordinate space.
    CGRect Bounds() const;
    // A point of the interface-oriented coordinate space in the fixed (portrait) one.
    CGPoint ConvertPointToFixedCoordinateSpace(const CGPoint& point) const;
    static UIScreen& MainScreen();
    // Whether the object is a screen that exists now; false for null.
    static bool IsScreen(const void* object);
};
