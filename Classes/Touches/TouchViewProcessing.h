#pragma once
// Which views' touches the engine receives, and how their points become engine screen pixels.
// A view is in at most one of two sets: ignored (its touches are dropped; the keyboard's input
// toolbar), or measured in the engine view's coordinates instead of its own. Views stay
// registered until they are registered with another mode or destroyed; a later view at a
// destroyed one's address starts unregistered. Main thread.
#include "Classes/Touches/TouchInput.h"
#include "Platform/UIKit/Views/UIView.h"

#include <cstdint>

// Mode 0 ignores the view's touches, 1 measures them in the engine view, any other value
// restores the default.
void VorunSetViewTouchProcessing(UIView* view, int32_t mode);
bool IsTouchIgnoredView(const UIView* view);
bool IsTouchEngineCoordinateView(const UIView* view);
// A point in the view's coordinates in the engine screen manager's current pixels, y up: x' =
// width × x / bounds width, y' = height × (1 − y / bounds height). An axis of a view without
// extent gives 0.
TouchVector VorunTouchPointToScreen(const CGPoint& point, const UIView* view);
