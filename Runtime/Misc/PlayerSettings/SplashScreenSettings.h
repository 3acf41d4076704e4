#pragma once
// The splash-screen block of the player settings: whether the splash screen and the engine's
// logo show, the background (colour, landscape and portrait images with their aspects and
// texture coordinates), the logos with their durations, the overlay opacity, the zoom animation
// and the drawing mode. Serialized inline in the player settings' stream, without a node of its
// own. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeCheckedRead.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

class PlayerSettings;

// An enumeration held as int, transferred through a temporary int as the stored form has it.
template <typename TransferFunction>
void TransferEnumeration(TransferFunction& transfer, const char* name, int32_t& value)
{
    int32_t stored = value;
    transfer.Transfer(name, stored);
    value = stored;
}

struct SplashScreenLogo
{
    // A sprite; none at first.
    InstanceID logo = kInstanceIDNone;
    // Seconds; the splash screen shows each logo for at least 2 seconds.
    float duration = 0.0f;

    static const char* GetTypeString() { return "SplashScreenLogo"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferObjectReference("logo", "PPtr<Sprite>", logo);
        transfer.Transfer("duration", duration);
        transfer.Align();
    }
};

class SplashScreenSettings
{
  public:
    // The current and the former default background colour, each component the float nearest
    // to n/255.
    static constexpr ColorRGBAf kDefaultBackgroundColor{35.0f / 255.0f, 31.0f / 255.0f, 32.0f / 255.0f, 1.0f};
    static constexpr ColorRGBAf kFormerDefaultBackgroundColor{34.0f / 255.0f, 44.0f / 255.0f, 54.0f / 255.0f, 1.0f};
    // Stored player-settings versions up to this one may hold the former default colour.
    static constexpr int32_t kLastVersionWithFormerBackgroundColor = 12;

    explicit SplashScreenSettings(PlayerSettings* owner);

    void Reset();
    // A background colour equal to the former default exactly becomes the current default; the
    // type-tree-checked read applies it to stored versions up to 12.
    void UpgradeFormerBackgroundColor();

    // Called by the player settings' transfer of the same kind, in place in its stream.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);

    PlayerSettings* GetOwner() const { return m_Owner; }
    bool GetShowSplashScreen() const { return m_ShowVorunSplashScreen; }
    float GetBackgroundLandscapeAspect() const { return m_SplashScreenBackgroundLandscapeAspect; }
    float GetBackgroundPortraitAspect() const { return m_SplashScreenBackgroundPortraitAspect; }
    const Rectf& GetBackgroundLandscapeUvs() const { return m_SplashScreenBackgroundLandscapeUvs; }
    const Rectf& GetBackgroundPortraitUvs() const { return m_SplashScreenBackgroundPortraitUvs; }
    InstanceID GetBackgroundLandscape() const { return m_SplashScreenBackgroundLandscape; }
    InstanceID GetBackgroundPortrait() const { return m_SplashScreenBackgroundPortrait; }
    // Never below 0.
    float GetOverlayOpacity() const { return std::max(m_SplashScreenOverlayOpacity, 0.0f); }

    // Read directly by the splash-screen drawing code.
    bool m_ShowVorunSplashScreen = false;
    bool m_ShowVorunSplashLogo = false;
    // 0 selects the second of the splash code's two tints, any other value the first.
    int32_t m_SplashScreenLogoStyle = 0;
    // 0 no zoom; 1 fixed zoom factors (0.2 background, 0.6 logos); 2 the two zoom fields.
    int32_t m_SplashScreenAnimation = 0;
    int32_t m_SplashScreenDrawMode = 0;
    float m_SplashScreenBackgroundAnimationZoom = 0.0f;
    float m_SplashScreenLogoAnimationZoom = 0.0f;
    float m_SplashScreenBackgroundLandscapeAspect = 0.0f;
    float m_SplashScreenBackgroundPortraitAspect = 0.0f;
    float m_SplashScreenOverlayOpacity = 0.0f;
    Rectf m_SplashScreenBackgroundLandscapeUvs{0.0f, 0.0f, 0.0f, 0.0f};
    Rectf m_SplashScreenBackgroundPortraitUvs{0.0f, 0.0f, 0.0f, 0.0f};
    dynamic_array<SplashScreenLogo> m_SplashScreenLogos{MemLabelId(kMemDynamicArray)};
    // Textures.
    InstanceID m_SplashScreenBackgroundLandscape = kInstanceIDNone;
    InstanceID m_SplashScreenBackgroundPortrait = kInstanceIDNone;
    ColorRGBAf m_SplashScreenBackgroundColor{0.0f, 0.0f, 0.0f, 0.0f};
    InstanceID m_VirtualRealitySplashScreen = kInstanceIDNone;

  private:
    PlayerSettings* m_Owner;
};

template <typename TransferFunction> void SplashScreenSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer("m_SplashScreenBackgroundColor", m_SplashScreenBackgroundColor);
    // Read, converted or absent alike, the stored version decides.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
    {
        if (transfer.StoredVersionAtMost(kLastVersionWithFormerBackgroundColor))
            UpgradeFormerBackgroundColor();
    }
    transfer.Transfer("m_ShowVorunSplashScreen", m_ShowVorunSplashScreen);
    transfer.Transfer("m_ShowVorunSplashLogo", m_ShowVorunSplashLogo);
    transfer.Align();
    transfer.Transfer("m_SplashScreenOverlayOpacity", m_SplashScreenOverlayOpacity);
    TransferEnumeration(transfer, "m_SplashScreenAnimation", m_SplashScreenAnimation);
    TransferEnumeration(transfer, "m_SplashScreenLogoStyle", m_SplashScreenLogoStyle);
    TransferEnumeration(transfer, "m_SplashScreenDrawMode", m_SplashScreenDrawMode);
    transfer.Align();
    transfer.Transfer("m_SplashScreenBackgroundAnimationZoom", m_SplashScreenBackgroundAnimationZoom);
    transfer.Transfer("m_SplashScreenLogoAnimationZoom", m_SplashScreenLogoAnimationZoom);
    transfer.Transfer("m_SplashScreenBackgroundLandscapeAspect", m_SplashScreenBackgroundLandscapeAspect);
    transfer.Transfer("m_SplashScreenBackgroundPortraitAspect", m_SplashScreenBackgroundPortraitAspect);
    transfer.Transfer("m_SplashScreenBackgroundLandscapeUvs", m_SplashScreenBackgroundLandscapeUvs);
    transfer.Transfer("m_SplashScreenBackgroundPortraitUvs", m_SplashScreenBackgroundPortraitUvs);
    transfer.Transfer("m_SplashScreenLogos", m_SplashScreenLogos);
    transfer.TransferObjectReference("m_SplashScreenBackgroundLandscape", "PPtr<Texture2D>",
                                     m_SplashScreenBackgroundLandscape);
    transfer.TransferObjectReference("m_SplashScreenBackgroundPortrait", "PPtr<Texture2D>",
                                     m_SplashScreenBackgroundPortrait);
    transfer.TransferObjectReference("m_VirtualRealitySplashScreen", "PPtr<Texture2D>", m_VirtualRealitySplashScreen);
}
