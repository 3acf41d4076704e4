#pragma once
// The engine's splash screen while the first scene loads: its state machine (not started, showing
// logos, fading out, finished), timed by GetTimeSinceStartup, with the logo sequence of the player
// settings and the engine's logo, and its drawing on top of what the cameras rendered. The shell
// begins it after graphics start, holds input back until it has finished and lets the fade-out
// wait, paused, until the first scene has activated. One per process; main thread.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>

class Material;
class Texture;

enum SplashScreenState : int32_t
{
    kSplashNotStarted = 0,
    kSplashShowingLogos = 1,
    kSplashFadingOut = 2,
    kSplashFinished = 3,
};

// The engine logo's built-in sprite resource and the shader the splash draws with.
inline constexpr const char* kSplashEngineLogoName = "VorunSplash-cube.png";
inline constexpr const char* kSplashShaderName = "Hidden/Internal-GUITexture";

struct SplashScreenRecord
{
    int32_t state = kSplashNotStarted;
    double stateStartTime = 0.0;
    double splashStartTime = 0.0;
    double stateDuration = 0.0;
    bool clockPaused = false;
    double pauseStartTime = 0.0;
    float backgroundZoom = 0.0f;
    float logoZoom = 0.0f;
    // The engine logo sprite; none when the resource is missing.
    InstanceID engineLogo = kInstanceIDNone;
    float engineLogoAspect = 1.0f;
    // Made once the engine logo is found; hidden, owned by the splash.
    Material* splashMaterial = nullptr;
    float totalDuration = 0.0f;
    bool showEngineLogoBelow = false;
    int32_t logoIndex = 0;
    // The current logo; no texture is a blank slot.
    InstanceID logoTexture = kInstanceIDNone;
    float logoAspect = 1.0f;
    ColorRGBAf logoColor{1.0f, 1.0f, 1.0f, 1.0f};
    Rectf logoUVRect{0.0f, 0.0f, 1.0f, 1.0f};
};

// "m_ShowVorunSplashScreen" of the player settings (false without them).
bool IsSplashScreenEnabled();
void BeginSplashScreen();
// Advances the state machine by the clock: the next logo once the current one has shown, then the
// fade-out, then finished. Nothing while the clock is paused.
void UpdateSplashScreen();
// Advances first once started; before that, true exactly when the splash is disabled.
bool IsSplashScreenFinished();
bool IsSplashPastLogos();
// The closing fade (0.5 s) starts now.
void BeginSplashFadeOut();
// Pausing stops the state's clock; resuming moves the state's start by the time paused.
void PauseSplashClock(bool pause);
// Stores the state and tells GlobalCallbacks::splashScreenStateChanged when it changed.
void SetSplashState(int32_t state);
// The splash's overlay for this frame unless it has finished (clearing first while logos show).
void DrawSplashScreenIfActive();
// Advances, then draws the background and the logos of the state over the whole screen.
void DrawSplashScreen(bool clearBackground);

const SplashScreenRecord& GetSplashScreenRecord();
// The texture of that id, or null.
Texture* ResolveSplashTexture(InstanceID id);
// A sprite's texture, its rectangle in texture coordinates (divided by the texture's data size)
// and its rectangle's aspect; false (texture and rectangle untouched) without a sprite or a texture.
bool SplashSpriteImage(InstanceID sprite, InstanceID& texture, Rectf& uvRect, float& aspect);
// Back to not started, the material destroyed (the shell's clean-up, tests).
void ResetSplashScreen();
