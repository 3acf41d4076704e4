/*
 * Computes the splash's timing curves, colours and rectangles from plain arguments, with no state
 * and no device, so the results can be checked by hand. The drawing code takes a logo's area, zoom
 * and fitted rectangle from here in that order, and passes colours through the colour-space
 * conversion last. Ratios that could divide by zero or give a non-finite zoom have a fallback.
 */
#include "Runtime/Graphics/ScreenManager/SplashScreen/SplashScreenLayout.h"

#include "Runtime/Math/ColorSpaceConversion.h"

#include <algorithm>
#include <cmath>

float SplashLogoSeconds(float duration)
{
    // NaN and infinity get the minimum, as do zero and negative durations.
    if (!std::isfinite(duration))
        return kSplashMinimumLogoSeconds;
    return duration > kSplashMinimumLogoSeconds ? duration : kSplashMinimumLogoSeconds;
}

// Centred, and halfway between the screen and its middle square: 1000 x 2000 gives (0, 250, 1000,
// 1500).
Rectf SplashLogoArea(float screenWidth, float screenHeight)
{
    const float shorter = std::min(screenWidth, screenHeight);
    return Rectf((screenWidth - shorter) / 4.0f, (screenHeight - shorter) / 4.0f, (screenWidth + shorter) / 2.0f,
                 (screenHeight + shorter) / 2.0f);
}

ColorRGBAf SplashOverlayColor(const ColorRGBAf& color, int32_t logoStyle, float overlayOpacity)
{
    ColorRGBAf result(color.r, color.g, color.b, 1.0f);
    // Written as a negation so that NaN also means no overlay.
    if (!(overlayOpacity > 0.0f))
        return result;
    if (logoStyle == 1)
    {
        const float brightest = std::max({color.r, color.g, color.b});
        if (brightest > 0.5f)
        {
            // Scales the channels alike, which keeps the hue; at full opacity the brightest lands
            // on 0.5.
            const float t = (1.0f - 0.5f / brightest) * overlayOpacity;
            result.r = color.r * (1.0f - t);
            result.g = color.g * (1.0f - t);
            result.b = color.b * (1.0f - t);
        }
        return result;
    }
    const float darkest = std::min({color.r, color.g, color.b});
    if (darkest < 0.5f)
    {
        // Mirrors the case above by mixing in white: a darkest channel of 0.2 gives t = 0.375 and
        // ends at 0.5.
        const float t = (1.0f - 0.5f / (1.0f - darkest)) * overlayOpacity;
        result.r = t + color.r * (1.0f - t);
        result.g = t + color.g * (1.0f - t);
        result.b = t + color.b * (1.0f - t);
    }
    return result;
}

float SplashLogoFadeAlpha(double now, double start, double end)
{
    // The nearer end of the slot decides. Outside the slot the value is negative and clamps to 0.
    const double alpha = std::min(end - now, now - start) / double(kSplashLogoFadeSeconds);
    return float(std::clamp(alpha, 0.0, 1.0));
}

float SplashFadeOutRemaining(double elapsed)
{
    // Doubling makes the fade last half a second; 0.25 s gives u = 0.5 and leaves 0.5.
    const double u = std::clamp(2.0 * elapsed, 0.0, 1.0);
    return float(1.0 - (3.0 * u * u - 2.0 * u * u * u));
}

float SplashLogoZoom(double secondsLeft, float logoZoom)
{
    const double denominator = secondsLeft * double(logoZoom) * 0.05 + 1.0;
    return denominator > 0.0 && std::isfinite(denominator) ? float(1.0 / denominator) : 1.0f;
}

float SplashBackgroundZoom(float totalDuration, double elapsed, float backgroundZoom)
{
    const double z = double(backgroundZoom) * 0.05;
    const double denominator = z * totalDuration + 1.0;
    if (!(denominator > 0.0) || !std::isfinite(denominator))
        return 1.0f;
    // Starts at 1 and falls to 1 / denominator when the total has elapsed: 10 s at 0.2 gives 1 /
    // 1.1.
    return float(std::max(((totalDuration - elapsed) * z + 1.0) / denominator, 0.0));
}

Rectf SplashFitLogo(const Rectf& area, float zoom, float size, bool bottomAligned, float aspect)
{
    const float boxWidth = zoom * size * area.width;
    const float boxHeight = zoom * size * area.height;
    const float boxX = area.x + (area.width - boxWidth) * 0.5f;
    const float boxY = bottomAligned ? area.y : area.y + (area.height - boxHeight) * 0.5f;
    float width = boxWidth;
    float height = aspect != 0.0f ? boxWidth / aspect : boxHeight;
    // Too tall at full width, so the height limits it. A wide logo is centred in its box even when
    // bottom-aligned: aspect 4 in 1200 x 400 is 300 high, raised by 50.
    if (boxHeight * aspect < boxWidth)
    {
        width = boxHeight * aspect;
        height = boxHeight;
    }
    return Rectf(boxX + (boxWidth - width) * 0.5f, boxY + (boxHeight - height) * 0.5f, width, height);
}

Rectf SplashCropBackgroundUVs(const Rectf& uvs, float imageAspect, float screenWidth, float screenHeight, float zoom)
{
    Rectf result = uvs;
    const float imageWidthOnScreen = imageAspect * screenHeight;
    // Cuts only the dimension that overflows the screen, so the image covers it undistorted.
    if (imageWidthOnScreen < screenWidth)
        result.height = screenWidth > 0.0f ? uvs.height * imageWidthOnScreen / screenWidth : uvs.height;
    else
        result.width = imageWidthOnScreen > 0.0f ? uvs.width * screenWidth / imageWidthOnScreen : uvs.width;
    result.width *= zoom;
    result.height *= zoom;
    result.x = uvs.x + (uvs.width - result.width) * 0.5f;
    result.y = uvs.y + (uvs.height - result.height) * 0.5f;
    return result;
}

ColorRGBAf SplashDrawnColor(const ColorRGBAf& color, int32_t colorSpace)
{
    return colorSpace == kLinearColorSpace ? GammaToLinearSpace(color) : color;
}
