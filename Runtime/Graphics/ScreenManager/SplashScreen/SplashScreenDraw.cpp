// The splash screen's drawing: the clear, the background quad and the logo quads in pixel
// coordinates through the splash material, each in immediate mode.
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/RenderLoops/DeviceMatrixScopes.h"
#include "Runtime/Camera/RenderLoops/ScreenSpaceProjections.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Graphics/ScreenManager/SplashScreen/SplashScreen.h"
#include "Runtime/Graphics/ScreenManager/SplashScreen/SplashScreenLayout.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Misc/PlayerSettings/PlayerSettings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

namespace
{
// Colour, depth and stencil.
constexpr uint32_t kClearEverything = 7;
const ColorRGBAf kDrawWhite(1.0f, 1.0f, 1.0f, 1.0f);
const ColorRGBAf kDrawBlack(0.0f, 0.0f, 0.0f, 1.0f);

const FastPropertyName& MainTexName()
{
    // Built on the first call and reused by later quads, so nothing is constructed while the
    // program's statics are initialised.
    static const FastPropertyName s_MainTex("_MainTex");
    return s_MainTex;
}

// Gathered once per DrawSplashContents call and handed down by reference. It holds references and
// owns nothing, so it must not outlive that call.
struct SplashFrame
{
    GfxDevice& device;
    Material& material;
    const SplashScreenSettings& settings;
    const SplashScreenRecord& splash;
    float width;
    float height;
    // One clock reading serves the whole frame, so the fades and zooms of the background and the
    // logos agree with each other.
    double now;
    int32_t colorSpace;
};

// Sends one axis-aligned rectangle through pass 0 of the splash material. The corners go low-low,
// low-high, high-high, high-low, so vertices 0 and 2 are opposite; the tests rebuild the rectangle
// from those two. Draws nothing without a shader or when the pass cannot be set.
void DrawQuad(const SplashFrame& frame, const Rectf& rect, InstanceID texture, const ColorRGBAf& color, const Rectf& uv)
{
    const Shader* shader = frame.material.GetShader();
    if (shader == nullptr)
        return;
    // The quads share one material, so the texture has to be in place before SetPass applies it;
    // set later, this quad would be drawn with the previous quad's texture.
    frame.material.SetTexture(MainTexName(), texture);
    const int32_t channels = frame.material.SetPass(0, GetGlobalShaderPassContext(), shader->GetActiveSubShaderIndex());
    if (channels == -1)
        return;
    GfxDevice& device = frame.device;
    device.ImmediateBegin(kPrimitiveQuads, uint32_t(channels));
    // Colours are sent at half value, alpha included: opaque white goes out as 0.5 in the four
    // channels.
    device.ImmediateColor(color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, color.a * 0.5f);
    device.ImmediateTexCoordAll(uv.x, uv.y, 0.0f);
    device.ImmediateVertex(rect.x, rect.y, 0.0f);
    device.ImmediateTexCoordAll(uv.x, uv.y + uv.height, 0.0f);
    device.ImmediateVertex(rect.x, rect.y + rect.height, 0.0f);
    device.ImmediateTexCoordAll(uv.x + uv.width, uv.y + uv.height, 0.0f);
    device.ImmediateVertex(rect.x + rect.width, rect.y + rect.height, 0.0f);
    device.ImmediateTexCoordAll(uv.x + uv.width, uv.y, 0.0f);
    device.ImmediateVertex(rect.x + rect.width, rect.y, 0.0f);
    device.ImmediateEnd();
}

struct LogoDraw
{
    Rectf area;
    InstanceID texture;
    Rectf uv;
    bool zoom;
    bool bottom;
    // Gives red, green and blue; DrawLogo replaces the alpha with the fade.
    ColorRGBAf color;
    float aspect;
    // Share of the area the logo's box takes before zoom, 1 being the whole area.
    float size;
    // Start and end are in seconds on the same clock as SplashFrame::now; both fades are measured
    // from them.
    double start;
    double end;
};

void DrawLogo(const SplashFrame& frame, const LogoDraw& logo)
{
    if (logo.texture == kInstanceIDNone)
        return;
    const float alpha = SplashLogoFadeAlpha(frame.now, logo.start, logo.end);
    // At the very start and end of its slot a logo has alpha 0 and is not sent at all, so the
    // number of quads depends on the time of the draw.
    if (alpha <= 0.0f)
        return;
    // The zoom is driven by the time left, not the time shown, so it reaches 1 exactly when the
    // slot ends.
    const float zoom = logo.zoom ? SplashLogoZoom(logo.end - frame.now, frame.splash.logoZoom) : 1.0f;
    const Rectf rect = SplashFitLogo(logo.area, zoom, logo.size, logo.bottom, logo.aspect);
    ColorRGBAf color = SplashDrawnColor(logo.color, frame.colorSpace);
    // Set after the colour-space conversion, so the fade stays linear in time in both colour
    // spaces.
    color.a = alpha;
    DrawQuad(frame, rect, logo.texture, color, logo.uv);
}

// The landscape image, or the portrait one on a screen narrower than high when it exists.
void DrawBackground(const SplashFrame& frame)
{
    const SplashScreenSettings& settings = frame.settings;
    const bool portrait =
        frame.width < frame.height && ResolveSplashTexture(settings.GetBackgroundPortrait()) != nullptr;
    // The landscape image decides whether an image is drawn at all: if it does not resolve, the
    // overlay colour is used even when a portrait image exists.
    const InstanceID image = ResolveSplashTexture(settings.GetBackgroundLandscape()) == nullptr ? kInstanceIDNone
                             : portrait ? settings.GetBackgroundPortrait()
                                        : settings.GetBackgroundLandscape();
    ColorRGBAf color = kDrawWhite;
    if (image == kInstanceIDNone)
        color = SplashOverlayColor(settings.m_SplashScreenBackgroundColor, settings.m_SplashScreenLogoStyle,
                                   settings.GetOverlayOpacity());
    color = SplashDrawnColor(color, frame.colorSpace);
    const SplashScreenRecord& splash = frame.splash;
    // While the clock is paused stateStartTime stands still but now runs on, so a fade computed
    // here would already be over. Paused, the background therefore keeps its full alpha; resuming
    // moves the start and the fade begins from there.
    if (splash.state == kSplashFadingOut && !splash.clockPaused)
        color.a *= SplashFadeOutRemaining(frame.now - splash.stateStartTime);
    const Rectf screen(0.0f, 0.0f, frame.width, frame.height);
    if (image == kInstanceIDNone)
    {
        Texture2D* white = GetBuiltinWhiteTexture();
        DrawQuad(frame, screen, white != nullptr ? white->GetInstanceID() : kInstanceIDNone, color,
                 Rectf(0.0f, 0.0f, 1.0f, 1.0f));
        return;
    }
    const float aspect = portrait ? settings.GetBackgroundPortraitAspect() : settings.GetBackgroundLandscapeAspect();
    const Rectf& uvs = portrait ? settings.GetBackgroundPortraitUvs() : settings.GetBackgroundLandscapeUvs();
    // Zooms by shrinking the part of the image that is sampled; the quad itself keeps covering the
    // screen. The time runs from the start of the splash, so the zoom does not restart with each
    // logo.
    const float zoom =
        SplashBackgroundZoom(splash.totalDuration, frame.now - splash.splashStartTime, splash.backgroundZoom);
    DrawQuad(frame, screen, image, color, SplashCropBackgroundUVs(uvs, aspect, frame.width, frame.height, zoom));
}

// Draws the current logo in one of three layouts: above the engine logo, in the engine logo's own
// slot, or alone in the middle of the logo area. On a 2000 x 1000 screen the area is (250, 0,
// 1500, 1000).
void DrawLogos(const SplashFrame& frame)
{
    const SplashScreenRecord& splash = frame.splash;
    const float shorter = std::min(frame.width, frame.height);
    const Rectf area = SplashLogoArea(frame.width, frame.height);
    LogoDraw current{area,
                     splash.logoTexture,
                     splash.logoUVRect,
                     true,
                     false,
                     splash.logoColor,
                     splash.logoAspect,
                     0.8f,
                     splash.stateStartTime,
                     splash.stateStartTime + splash.stateDuration};
    // Stays none when the sprite or its texture is missing; DrawLogo then skips the engine logo
    // and the comparison for its own slot below fails.
    InstanceID engineTexture = kInstanceIDNone;
    Rectf engineUV(0.0f, 0.0f, 1.0f, 1.0f);
    float engineAspect = 1.0f;
    SplashSpriteImage(splash.engineLogo, engineTexture, engineUV, engineAspect);
    const float engineBand = 0.21f * shorter;
    if (splash.showEngineLogoBelow)
    {
        // The upper half of the screen, since y grows upwards here. At 2000 x 1000 this is (250,
        // 500, 1500, 500); at size 0.8 the box is 1200 x 400 and stands on y = 500.
        current.area = Rectf(area.x, frame.height * 0.5f, area.width, frame.height * 0.5f);
        current.bottom = true;
        DrawLogo(frame, current);
        const ColorRGBAf engineColor = frame.settings.m_SplashScreenLogoStyle == 0 ? kDrawBlack : kDrawWhite;
        // A band centred at 0.275 of the area's height; 0.105 is half of the band's 0.21. At 2000
        // x 1000 it runs from 275 - 105 = 170 to 380. Its times span the whole splash, so it fades
        // in once and stays while the logos above it change.
        const LogoDraw engine{Rectf(area.x, area.y + 0.275f * area.height - 0.105f * shorter, area.width, engineBand),
                              engineTexture,
                              engineUV,
                              false,
                              false,
                              engineColor,
                              splash.engineLogoAspect,
                              1.0f,
                              splash.splashStartTime,
                              splash.splashStartTime + splash.totalDuration};
        DrawLogo(frame, engine);
        return;
    }
    // The engine logo is recognised by its texture. It then gets the same band height as below
    // other logos, but around the middle of the area: y from 395 to 605 at 2000 x 1000.
    if (engineTexture != kInstanceIDNone && splash.logoTexture == engineTexture)
    {
        current.area = Rectf(area.x, area.y + area.height * 0.5f - 0.105f * shorter, area.width, engineBand);
        current.size = 1.0f;
    }
    DrawLogo(frame, current);
}

void DrawSplashContents(GfxDevice& device, bool clearBackground)
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    const SplashScreenRecord& splash = GetSplashScreenRecord();
    const SplashScreenSettings* splashSettings = settings != nullptr ? &settings->GetSplashScreenSettings() : nullptr;
    const int32_t colorSpace = GetActiveColorSpace();
    // Comes before the checks further down, so the screen is cleared even when there is no
    // material or no settings to draw with. It takes the settings colour without the overlay
    // adjustment that DrawBackground applies.
    if (clearBackground)
    {
        const ColorRGBAf background =
            splashSettings != nullptr ? splashSettings->m_SplashScreenBackgroundColor : kDrawBlack;
        device.Clear(kClearEverything, SplashDrawnColor(background, colorSpace), 1.0f, 0);
    }
    const ScreenManager& screen = GetScreenManager();
    const float width = float(screen.GetWidth());
    const float height = float(screen.GetHeight());
    // Restores the device's matrices when it goes out of scope, on the early return too, so it
    // must be created before the pixel matrix is loaded.
    DeviceMVPMatricesState matrices(device);
    device.SetViewport(RectInt(0, 0, screen.GetWidth(), screen.GetHeight()));
    LoadPixelMatrix(Rectf(0.0f, 0.0f, width, height), device, true);
    device.SetWorldMatrix(Matrix4x4f::identity);
    // The update in DrawSplashScreen may have finished the splash in this very frame, so the state
    // is checked again here.
    if (splash.state == kSplashFinished || splash.splashMaterial == nullptr || splashSettings == nullptr)
        return;
    const SplashFrame frame{device, *splash.splashMaterial, *splashSettings, splash, width,
                            height, GetTimeSinceStartup(),  colorSpace};
    DrawBackground(frame);
    if (splash.state == kSplashShowingLogos)
        DrawLogos(frame);
}
} // namespace

void DrawSplashScreen(bool clearBackground)
{
    // Advances the state before the device is looked at, so the splash still moves on when there
    // is no device or it is lost.
    UpdateSplashScreen();
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    if (!device.IsValidState())
    {
        device.HandleInvalidState();
        return;
    }
    // Opens a frame of its own only when the caller has none open, and closes just the one it
    // opened.
    const bool wrapInFrame = !device.IsInsideFrame();
    if (wrapInFrame)
        device.BeginFrame();
    DrawSplashContents(device, clearBackground);
    if (wrapInFrame)
        device.EndFrame();
}

// IsSplashScreenFinished advances the state, so the state read afterwards is current. During the
// fade-out the clear is left out, because the scene has to show through the background.
void DrawSplashScreenIfActive()
{
    if (!IsSplashScreenFinished())
        DrawSplashScreen(GetSplashScreenRecord().state < kSplashFadingOut);
}
