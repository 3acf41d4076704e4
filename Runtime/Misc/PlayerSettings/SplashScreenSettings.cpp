/*
 * Fills the splash-screen block with its defaults and replaces one outdated background colour.
 */
#include "Runtime/Misc/PlayerSettings/SplashScreenSettings.h"

SplashScreenSettings::SplashScreenSettings(PlayerSettings* owner) : m_Owner(owner) {}

// The member initializers are mostly zeros, so a new object has these defaults only after this
// call. The owner stays as it was.
void SplashScreenSettings::Reset()
{
    m_ShowVorunSplashScreen = true;
    m_ShowVorunSplashLogo = true;
    m_SplashScreenLogoStyle = 1;
    m_SplashScreenAnimation = 1;
    m_SplashScreenDrawMode = 0;
    m_SplashScreenBackgroundAnimationZoom = 1.0f;
    m_SplashScreenLogoAnimationZoom = 1.0f;
    m_SplashScreenBackgroundLandscapeAspect = 1.0f;
    m_SplashScreenBackgroundPortraitAspect = 1.0f;
    m_SplashScreenOverlayOpacity = 1.0f;
    m_SplashScreenBackgroundLandscapeUvs = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_SplashScreenBackgroundPortraitUvs = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_SplashScreenBackgroundColor = kDefaultBackgroundColor;
    m_SplashScreenBackgroundLandscape = kInstanceIDNone;
    m_SplashScreenBackgroundPortrait = kInstanceIDNone;
    m_VirtualRealitySplashScreen = kInstanceIDNone;
    // Frees the buffer too, leaving a capacity of 0.
    m_SplashScreenLogos.clear_dealloc();
}

void SplashScreenSettings::UpgradeFormerBackgroundColor()
{
    // All four components must match exactly; the same colour at alpha 0.5 is kept. A matching
    // colour that was chosen on purpose is replaced as well.
    const ColorRGBAf& c = m_SplashScreenBackgroundColor;
    const ColorRGBAf& former = kFormerDefaultBackgroundColor;
    if (c.r == former.r && c.g == former.g && c.b == former.b && c.a == former.a)
        m_SplashScreenBackgroundColor = kDefaultBackgroundColor;
}
