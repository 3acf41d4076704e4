/*
 * Runs the splash screen as a small clock-driven state machine: callers pass the time in, and
 * Advance adds it to the current state before the fade, pause and query functions act on that
 * state. Pausing only stops the adding, and a reset goes back to not shown.
 */
#include "Runtime/Graphics/ScreenManager/SplashScreen.h"

namespace
{
struct SplashRecord
{
    int32_t state = kSplashNotShown;
    // Seconds of splash clock spent in the current state, up to the last update.
    double elapsed = 0.0;
    double lastUpdate = 0.0;
    double fadeSeconds = kSplashFadeSeconds;
    bool clockPaused = false;
};

SplashRecord g_Splash;

void Advance(double now)
{
    if (!g_Splash.clockPaused && now > g_Splash.lastUpdate)
        g_Splash.elapsed += now - g_Splash.lastUpdate;
    // Moved on even while paused, so paused time is never counted after the clock resumes.
    g_Splash.lastUpdate = now;
    if (g_Splash.state == kSplashShowing && g_Splash.elapsed >= kSplashShowSeconds)
    {
        g_Splash.state = kSplashEnding;
        // Overshoot is dropped: begun at 10 and first updated at 13, the splash enters its fade
        // with 0 seconds, not 1.
        g_Splash.elapsed = 0.0;
    }
    if (g_Splash.state == kSplashEnding && g_Splash.elapsed >= g_Splash.fadeSeconds)
        g_Splash.state = kSplashFinished;
}
} // namespace

void BeginSplashScreen(double now) { g_Splash = {kSplashShowing, 0.0, now, kSplashFadeSeconds, false}; }

void BeginSplashScreenFade(double now, double fadeSeconds)
{
    Advance(now);
    g_Splash.state = kSplashEnding;
    g_Splash.elapsed = 0.0;
    g_Splash.fadeSeconds = fadeSeconds;
}

void SetSplashScreenClockPaused(double now, bool paused)
{
    Advance(now);
    g_Splash.clockPaused = paused;
}

int32_t UpdateSplashScreenState(double now)
{
    Advance(now);
    return g_Splash.state;
}

bool IsSplashScreenFinished(double now)
{
    const int32_t state = UpdateSplashScreenState(now);
    return state == kSplashNotShown || state == kSplashFinished;
}

void ResetSplashScreen() { g_Splash = SplashRecord(); }
