#pragma once
// The frame sample's audio values: a game tick that follows the frame time in samples, and an
// audio tick that also follows the frame time but is pulled halfway toward the audio clock when
// the two drift apart by more than half a buffer. Main thread.
#include "Runtime/Director/Core/DirectorManager.h"

class IAudio;

// Without an audio module every audio value of the sample becomes 0.
void SampleAudioClock(DirectorTimeSample& sample, const IAudio* audio);
// Forgets the audio state (audio delta through last audio clock), so the clock is picked up afresh.
void ResetAudioClockState(DirectorTimeSample& sample);
