#pragma once
// The player settings the shell reads, each through one accessor: answers of a player without
// settings are the settings' defaults of "off" (false, 0). Main thread.
#include <cstdint>

bool VorunUseOSAutorotation();
// In Hz; 0 or less leaves the accelerometer off.
int32_t VorunAccelerometerFrequency();
int32_t VorunAppInBackgroundBehavior();
// The edge bits 1 top, 2 left, 4 bottom, 8 right of the system-gesture deferral, one at a time.
// This and the home indicator answer a script's value once one was set.
bool VorunDeferSystemGesturesOnEdge(uint32_t edgeBit);
bool VorunHideHomeIndicator();
// The engine's target frame rate when it is above 0, else 30.
int32_t VorunTargetFrameRate();
