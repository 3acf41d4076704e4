#pragma once
// The splash screen's states as the shell's frame entry reads them (no drawing yet): 0 not
// shown, 1 showing, 2 ending (a fade), 3 finished. Its clock is the engine's real time and can be
// paused while the first scene loads behind it. Main thread.
#include <cstdint>

enum SplashScreenState : int32_t
{
    kSplashNotShown = 0,
    kSplashShowing = 1,
    kSplashEnding = 2,
    kSplashFinished = 3,
};

// How long the splash shows before it may end, and its end fade, in seconds.
inline constexpr double kSplashShowSeconds = 2.0;
inline constexpr double kSplashFadeSeconds = 0.5;

void BeginSplashScreen(double now);
// Starts the end phase (state 2) with a fade of the given length.
void BeginSplashScreenFade(double now, double fadeSeconds);
void SetSplashScreenClockPaused(double now, bool paused);
// Advances the state by the clock and answers it.
int32_t UpdateSplashScreenState(double now);
// True once finished, or when no splash was begun; advances the state like the update.
bool IsSplashScreenFinished(double now);
void ResetSplashScreen();
