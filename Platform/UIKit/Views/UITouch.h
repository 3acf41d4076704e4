#pragma once
// One finger (or stylus) on the screen for the length of its contact, and the event that
// delivers a set of changed touches together with every touch of the moment. Locations are kept
// in window coordinates and asked for in a view's. Main thread.
#include "Platform/UIKit/Views/UIView.h"

#include <algorithm>
#include <cstdint>

enum UITouchPhase : int32_t
{
    UITouchPhaseBegan = 0,
    UITouchPhaseMoved = 1,
    UITouchPhaseStationary = 2,
    UITouchPhaseEnded = 3,
    UITouchPhaseCancelled = 4,
};

enum UITouchType : int32_t
{
    UITouchTypeDirect = 0,
    UITouchTypeIndirect = 1,
    UITouchTypeStylus = 2,
};

class UITouch
{
  public:
    UIView* view = nullptr;
    UITouchPhase phase = UITouchPhaseBegan;
    UITouchType type = UITouchTypeDirect;
    // Seconds of the device's clock.
    double timestamp = 0.0;
    int32_t tapCount = 1;
    double majorRadius = 20.0;
    double majorRadiusTolerance = 5.0;
    double force = 0.0;
    double maximumPossibleForce = 0.0;
    double altitudeAngle = 1.5707963267948966;
    double azimuthAngle = 0.0;
    CGPoint windowLocation;
    CGPoint previousWindowLocation;

    // In the view's coordinates; window coordinates for null.
    CGPoint LocationInView(const UIView* in) const { return Converted(windowLocation, in); }
    CGPoint PreviousLocationInView(const UIView* in) const { return Converted(previousWindowLocation, in); }
    // This host's touches have no finer location than their own.
    CGPoint PreciseLocationInView(const UIView* in) const { return LocationInView(in); }
    CGPoint PrecisePreviousLocationInView(const UIView* in) const { return PreviousLocationInView(in); }
    double AzimuthAngleInView(const UIView*) const { return azimuthAngle; }

  private:
    static CGPoint Converted(const CGPoint& point, const UIView* in)
    {
        return in != nullptr ? in->ConvertPointFromWindow(point) : point;
    }
};

struct UIEvent
{
    UITouchSet allTouches;
    bool Contains(const UITouch* touch) const
    {
        return std::any_of(allTouches.begin(), allTouches.end(),
                           [touch](const std::shared_ptr<UITouch>& t) { return t.get() == touch; });
    }
};
