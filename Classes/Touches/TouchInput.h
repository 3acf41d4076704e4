#pragma once
// The touches of the engine's views: the system's touch callbacks are recorded in a table of
// 128 tracked touches at any time between frames; once a frame UpdateTouches turns the table into
// the list scripts read, so every touch is seen in each frame it lasts, with its phase (an end
// that came in the frame of its beginning waits for the next frame), the movement and time summed
// since the last frame, and an Ended or Canceled touch in exactly one frame. Locations are engine
// screen pixels, origin at the bottom left. Main thread; no locks.
#include "Platform/UIKit/Views/UITouch.h"
#include "Runtime/Input/Touch.h"

#include <cstdint>

inline constexpr int32_t kMaxTrackedTouches = 128;

// One system callback: the changed touches and every touch of the event (null when the event
// has none), the phase taken from each touch.
void RecordTouches(const UITouchSet& changed, const UITouchSet* all);
// The four callbacks of the engine's view, forwarded unchanged.
void VorunSendTouchesBegin(const UITouchSet& touches, const UIEvent& event);
void VorunSendTouchesMoved(const UITouchSet& touches, const UIEvent& event);
void VorunSendTouchesEnded(const UITouchSet& touches, const UIEvent& event);
void VorunSendTouchesCancelled(const UITouchSet& touches, const UIEvent& event);

// Once a frame. The shell then runs the mouse emulation and the controllers' poll.
void UpdateTouches();
int32_t GetTouchCount();
// Copies list entry `index` into `out` (kManagedTouchSize bytes); false, copying nothing, when
// there is no such entry.
bool GetTouch(int32_t index, void* out);
// The frame's touches that are not finished and not indirect.
int32_t CountActiveTouches();
void ClearTouchTable();
// The input frame to 1, the touch table and the acceleration queue cleared (graphics start-up,
// and once when the splash screen has ended).
void ResetInputQueues();
// The tables and the queue cleared, the device-orientation notifications stopped.
void ShutdownInputQueues();

bool VorunIsTouchPressureSupported();
bool VorunIsMultiTouchEnabled();
bool VorunIsMousePresent();
// The precise-stylus switch, off at start-up.
void SetPreciseStylusInput(bool enabled);

// Bookkeeping that the frame rhythm depends on: the input frame and one past the highest slot in
// use.
uint32_t GetInputFrame();
int32_t GetTrackCount();
// Test support: the capabilities are asked again on next use.
void ResetTouchCapabilities();

// Installs the frame's touches and the mouse answer as the engine's touch source
// (SetTouchSource); at start-up.
void InstallTouchSource();
