#pragma once
// Interface orientations for the view, the controllers and the sensors: 1 portrait, 2 portrait
// upside down, 3 landscape right, 4 landscape left, 0 none given. Which orientation the screen
// shows, the transforms between orientations, and the orientation a rotation transition leads
// to. Main thread.
#include "Platform/CoreGraphics/CGAffineTransform.h"
#include "Platform/UIKit/Views/UIScreen.h"
#include "Platform/UIKit/Views/UIView.h"

#include <cstdint>

// 0-4 unchanged; above 4 (a device lying face up or down) portrait.
int32_t ClampScreenOrientation(int32_t orientation);
// From the screen's geometry: where the origin of its coordinate space lies in its fixed one.
int32_t ComputeViewControllerOrientation(const UIScreen& screen);
int32_t ViewControllerOrientation(const UIScreen& screen);
// Identity for 1 and values outside 1-4; a half turn for 2, a quarter turn for 3, minus a
// quarter turn for 4.
CGAffineTransform TransformForOrientation(int32_t orientation);
CGAffineTransform TransformBetweenOrientations(int32_t from, int32_t to);
// A rotation transition of whole quarter turns; any other angle is an assertion failure, and an
// orientation outside 1-4 prints "rotation unhandled: %d\n" and is kept.
int32_t OrientationAfterTransform(int32_t orientation, const CGAffineTransform& transform);
// The view shows its content in the target orientation: its transform turns the screen's
// orientation into it, and its bounds turn with it.
void OrientViewForOrientation(const UIScreen& screen, UIView& view, int32_t target);
