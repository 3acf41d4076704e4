/*
 * Steps the splash screen through its logo list, a fade-out and the finished state, keeping
 * everything in one global record that GetSplashScreenRecord hands out for reading.
 * UpdateSplashScreen is the driver: it begins the splash if that has not happened, then waits out
 * each state's duration before moving on, picking the next logo through SelectLogo. State changes
 * go through SetSplashState, which tells listeners; the reset replaces the record without telling
 * them. Pausing holds the driver and shifts the state's start time on resume.
 */
#include "Runtime/Graphics/ScreenManager/SplashScreen/SplashScreen.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/ScreenManager/SplashScreen/SplashScreenLayout.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Misc/BuiltinResources/BuiltinResourceManager.h"
#include "Runtime/Misc/PlayerSettings/PlayerSettings.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/ShaderNameRegistry.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

namespace
{
const ColorRGBAf kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const ColorRGBAf kBlack(0.0f, 0.0f, 0.0f, 1.0f);

SplashScreenRecord g_Splash;

const SplashScreenSettings* Settings()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? &settings->GetSplashScreenSettings() : nullptr;
}

float RectAspect(const Rectf& rect) { return rect.height != 0.0f ? rect.width / rect.height : 1.0f; }

// The sprite's texture and its rectangle in texture coordinates; no texture when it has none.
void TakeSpriteImage(InstanceID sprite)
{
    // A failed lookup may already have written the aspect, so the cleared texture is what marks
    // the slot as blank.
    if (!SplashSpriteImage(sprite, g_Splash.logoTexture, g_Splash.logoUVRect, g_Splash.logoAspect))
        g_Splash.logoTexture = kInstanceIDNone;
}

void SelectEngineLogo(float duration)
{
    g_Splash.stateDuration = SplashLogoSeconds(duration);
    g_Splash.logoTexture = kInstanceIDNone;
    TakeSpriteImage(g_Splash.engineLogo);
    const SplashScreenSettings* settings = Settings();
    g_Splash.logoColor = settings != nullptr && settings->m_SplashScreenLogoStyle == 0 ? kBlack : kWhite;
}

// False past the end of the list; an entry that does not resolve is a blank slot.
bool SelectLogo(int32_t index)
{
    const SplashScreenSettings* settings = Settings();
    if (settings == nullptr || index < 0 || size_t(index) >= settings->m_SplashScreenLogos.size())
    {
        g_Splash.logoTexture = kInstanceIDNone;
        return false;
    }
    const SplashScreenLogo& entry = settings->m_SplashScreenLogos[size_t(index)];
    // The engine logo needs its own colour when it appears in the list. The none check keeps an
    // empty entry from matching while no engine logo is known.
    if (entry.logo != kInstanceIDNone && entry.logo == g_Splash.engineLogo)
    {
        SelectEngineLogo(entry.duration);
        return true;
    }
    g_Splash.logoTexture = kInstanceIDNone;
    g_Splash.logoColor = kWhite;
    TakeSpriteImage(entry.logo);
    g_Splash.stateDuration = SplashLogoSeconds(entry.duration);
    return true;
}

// Mode 1 has fixed zooms and mode 2 takes them from the settings; for other values both stay at
// the 0 set first.
void SetZoom(const SplashScreenSettings& settings)
{
    g_Splash.backgroundZoom = 0.0f;
    g_Splash.logoZoom = 0.0f;
    if (settings.m_SplashScreenAnimation == 1)
    {
        g_Splash.backgroundZoom = 0.2f;
        g_Splash.logoZoom = 0.6f;
    }
    else if (settings.m_SplashScreenAnimation == 2)
    {
        g_Splash.backgroundZoom = settings.m_SplashScreenBackgroundAnimationZoom;
        g_Splash.logoZoom = settings.m_SplashScreenLogoAnimationZoom;
    }
}

Material* CreateSplashMaterial()
{
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(EngineString(kSplashShaderName)) : nullptr;
    return Material::CreateMaterial(shader, Material::kHideAndDontSave);
}
} // namespace

bool IsSplashScreenEnabled()
{
    const SplashScreenSettings* settings = Settings();
    return settings != nullptr && settings->GetShowSplashScreen();
}

void BeginSplashScreen()
{
    // Listeners run inside this call, before the times and the first logo below are filled in.
    SetSplashState(kSplashShowingLogos);
    const double now = GetTimeSinceStartup();
    g_Splash.stateStartTime = now;
    g_Splash.splashStartTime = now;
    const SplashScreenSettings* settings = Settings();
    if (settings == nullptr)
        return;
    SetZoom(*settings);

    const Object* logo = GetBuiltinResourceManager().GetResource(Sprite::GetClassType(), kSplashEngineLogoName);
    if (logo == nullptr)
        return;
    g_Splash.engineLogo = logo->GetInstanceID();
    // Reused if the splash begins again; ResetSplashScreen destroys it.
    if (g_Splash.splashMaterial == nullptr)
        g_Splash.splashMaterial = CreateSplashMaterial();
    g_Splash.engineLogoAspect = RectAspect(static_cast<const Sprite*>(logo)->GetRect());

    float total = 0.0f;
    bool listHoldsEngineLogo = false;
    for (const SplashScreenLogo& entry : settings->m_SplashScreenLogos)
    {
        total += SplashLogoSeconds(entry.duration);
        listHoldsEngineLogo = listHoldsEngineLogo || entry.logo == g_Splash.engineLogo;
    }
    g_Splash.totalDuration = total > kSplashMinimumLogoSeconds ? total : kSplashMinimumLogoSeconds;
    g_Splash.showEngineLogoBelow = !listHoldsEngineLogo && settings->m_ShowVorunSplashLogo;

    g_Splash.logoIndex = 0;
    SelectLogo(0);
    // SelectLogo found nothing in an empty list, so the engine logo takes the main slot and is not
    // shown below as well.
    if (settings->m_SplashScreenLogos.empty() && settings->m_ShowVorunSplashLogo)
    {
        g_Splash.showEngineLogoBelow = false;
        SelectEngineLogo(0.0f);
    }
}

void UpdateSplashScreen()
{
    // Checked before the start below, so a paused clock also holds back the beginning.
    if (g_Splash.clockPaused)
        return;
    if (g_Splash.state == kSplashNotStarted)
        BeginSplashScreen();
    if (g_Splash.state == kSplashFinished)
        return;
    const double now = GetTimeSinceStartup();
    // Subtracted in double and narrowed after, as a float clock would lose fine steps at large
    // times.
    if (float(now - g_Splash.stateStartTime) < g_Splash.stateDuration)
        return;
    if (g_Splash.state == kSplashShowingLogos)
    {
        g_Splash.logoIndex += 1;
        if (!SelectLogo(g_Splash.logoIndex))
        {
            SetSplashState(kSplashFadingOut);
            g_Splash.stateDuration = kSplashFadeOutSeconds;
        }
    }
    else if (g_Splash.state == kSplashFadingOut)
    {
        SetSplashState(kSplashFinished);
    }
    // Counts from now, not from the planned end: a late frame gives the next state its full
    // duration and moves one state at most.
    g_Splash.stateStartTime = now;
}

// A poll also advances a running splash, but does not begin one: before the start the answer is
// true only when the splash is disabled.
bool IsSplashScreenFinished()
{
    if (g_Splash.state == kSplashNotStarted)
        return !IsSplashScreenEnabled();
    UpdateSplashScreen();
    return g_Splash.state == kSplashFinished;
}

bool IsSplashPastLogos() { return g_Splash.state > kSplashShowingLogos; }

// A call during the fade restarts its time without a second notice, as SetSplashState ignores an
// unchanged state.
void BeginSplashFadeOut()
{
    SetSplashState(kSplashFadingOut);
    g_Splash.stateDuration = kSplashFadeOutSeconds;
    g_Splash.stateStartTime = GetTimeSinceStartup();
}

// Resuming moves the state's start by the paused time: started at 10, paused at 11 and resumed at
// 14, it counts as started at 13, with 1 second elapsed.
void PauseSplashClock(bool pause)
{
    const double now = GetTimeSinceStartup();
    if (pause)
    {
        g_Splash.pauseStartTime = now;
        g_Splash.clockPaused = true;
        return;
    }
    // Resuming a clock that was not paused moves nothing.
    if (g_Splash.clockPaused)
        g_Splash.stateStartTime += now - g_Splash.pauseStartTime;
    g_Splash.clockPaused = false;
}

void SetSplashState(int32_t state)
{
    if (state == g_Splash.state)
        return;
    // Stored before the callbacks, so a listener that asks for the state sees the new one.
    g_Splash.state = state;
    GlobalCallbacks::Get().splashScreenStateChanged.Invoke(state);
}

Texture* ResolveSplashTexture(InstanceID id)
{
    Object* object = ResolvePPtr(id);
    return object != nullptr && object->Is(Texture::GetClassType()) ? static_cast<Texture*>(object) : nullptr;
}

bool SplashSpriteImage(InstanceID spriteID, InstanceID& texture, Rectf& uvRect, float& aspect)
{
    Object* object = ResolvePPtr(spriteID);
    if (object == nullptr || !object->Is(Sprite::GetClassType()))
        return false;
    const Sprite& sprite = *static_cast<const Sprite*>(object);
    aspect = RectAspect(sprite.GetRect());
    const SpriteRenderData& data = sprite.GetRenderData();
    const Texture* image = ResolveSplashTexture(data.texture);
    const int32_t width = image != nullptr ? image->GetDataWidth() : 0;
    const int32_t height = image != nullptr ? image->GetDataHeight() : 0;
    // Guards the divisions below and covers a missing texture, whose size was taken as 0.
    if (width <= 0 || height <= 0)
        return false;
    texture = data.texture;
    const Rectf& rect = data.textureRect;
    // In a 256 x 256 texture, the rectangle (64, 0, 128, 128) becomes (0.25, 0, 0.5, 0.5).
    uvRect =
        Rectf(rect.x / float(width), rect.y / float(height), rect.width / float(width), rect.height / float(height));
    return true;
}

const SplashScreenRecord& GetSplashScreenRecord() { return g_Splash; }

void ResetSplashScreen()
{
    if (g_Splash.splashMaterial != nullptr)
        DestroySingleObject(g_Splash.splashMaterial);
    g_Splash = SplashScreenRecord();
}
