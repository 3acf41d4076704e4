#pragma once
// The splash screen's arithmetic, apart from any device: how long logos show, where the logo area
// lies on the screen, the overlay-adjusted background colour, the fades and zooms, and how a logo
// or a background image is fitted into its rectangle. Pure functions, any thread.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

// Each logo fades in and out over this many seconds; it shows at least kSplashMinimumLogoSeconds;
// the closing fade of the background takes kSplashFadeOutSeconds.
inline constexpr float kSplashLogoFadeSeconds = 0.8f;
inline constexpr float kSplashMinimumLogoSeconds = 2.0f;
inline constexpr double kSplashFadeOutSeconds = 0.5;

// max(duration, 2); a duration that is not a finite number shows for 2 s.
float SplashLogoSeconds(float duration);
// The logo area of a W x H screen: the square of the shorter side, widened by half the difference.
Rectf SplashLogoArea(float screenWidth, float screenHeight);
// The plain background's colour (alpha 1) darkened (style 1) or lightened (other styles) by the
// overlay opacity; opacities at or below 0 leave it as is.
ColorRGBAf SplashOverlayColor(const ColorRGBAf& color, int32_t logoStyle, float overlayOpacity);
// The fade of a logo shown from start to end: 0 outside, 1 once 0.8 s away from both ends.
float SplashLogoFadeAlpha(double now, double start, double end);
// What is left of the background after `elapsed` seconds of the closing fade: 1 - smoothstep over
// 0.5 s (1 before it starts).
float SplashFadeOutRemaining(double elapsed);
// The logo zoom factor 1 / (secondsLeft * zoom * 0.05 + 1); 1 when that is not a positive number.
float SplashLogoZoom(double secondsLeft, float logoZoom);
// The background zoom about the image centre: ((total - elapsed) z + 1) / (z total + 1) with
// z = zoom * 0.05, never below 0.
float SplashBackgroundZoom(float totalDuration, double elapsed, float backgroundZoom);
// The box k * size * R, centred horizontally (and vertically, or from R's bottom edge), then the
// largest rectangle of the aspect (width / height) centred inside it.
Rectf SplashFitLogo(const Rectf& area, float zoom, float size, bool bottomAligned, float aspect);
// The image's texture rectangle cropped about its centre to the screen's shape (image aspect a),
// then scaled about its centre by the zoom.
Rectf SplashCropBackgroundUVs(const Rectf& uvs, float imageAspect, float screenWidth, float screenHeight, float zoom);
// The colour as drawn: sRGB to linear when the colour space is linear (1); alpha stays.
ColorRGBAf SplashDrawnColor(const ColorRGBAf& color, int32_t colorSpace);
