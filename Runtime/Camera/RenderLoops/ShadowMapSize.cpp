/*
 * Turns a light's kind, its extent on screen and the quality settings into the numbers a shadow
 * map is created with. CalculateShadowMapSize takes a raw texel count through rounding, the level
 * shift, a minimum and the cap from GetShadowMapMaxSize; CalculateShadowMapHeight is then applied
 * to that finished size. Limits and formats are read from the global GraphicsCaps on each call, so
 * a change there affects the next result. Nothing is stored between calls.
 */
#include "Runtime/Camera/RenderLoops/ShadowMapSize.h"

#include "Runtime/Culling/ShadowCullData.h"
#include "Runtime/Graphics/RenderTexture/RenderTextureDesc.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>

namespace
{
constexpr int32_t kMaxShadowMapSize = 16384;
constexpr float kLargeVideoMemoryMB = 480.0f;
constexpr float kDirectionalSizeFactor = 3.8f;
constexpr float kSplitPadding = 1.01f;

// Copies the highest set bit of value - 1 into all lower bits, then adds 1: 1000 becomes 999,
// 1023, 1024. Subtracting first keeps exact powers, so 1024 stays 1024. Zero wraps around twice
// and gives 0, which the caller's minimum then raises.
int32_t RoundUpToPowerOfTwo(int32_t value)
{
    uint32_t v = uint32_t(value) - 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return int32_t(v + 1);
}

int32_t ComputedShadowMapSize(const ShadowCullData& cullData, int32_t lightType, float lightScreenWidth,
                              float lightScreenHeight)
{
    const float pixelWidth = cullData.cameraPixelWidth;
    const float pixelHeight = cullData.cameraPixelHeight;
    // A directional light has no extent of its own on screen, so the two light sizes are ignored
    // here.
    if (lightType == kLightDirectional)
        return SaturatingTruncate(kDirectionalSizeFactor *
                                  float(SaturatingTruncate(std::max(pixelWidth, pixelHeight))));
    const float onScreen = std::max(lightScreenWidth * pixelWidth, lightScreenHeight * pixelHeight);
    return SaturatingTruncate(lightType == kLightSpot ? 2.0f * onScreen : onScreen);
}

int32_t ChooseCubeShadowMapFormat(const GraphicsCaps& caps)
{
    if (!caps.hasRenderToCubemap)
        return kShadowMapFormatUnsupported;
    // The order of these tests matters: native support wins even where colour encoding is
    // required, and a device that requires it never reaches the float formats below.
    if (caps.hasNativeCubeShadowMap)
        return kRTFormatShadowMap;
    if (caps.requiresColorEncodedCubeShadowMap)
        return CanRenderRenderTextureFormat(caps, kRTFormatARGB32) ? kRTFormatARGB32 : kShadowMapFormatUnsupported;
    if (CanRenderRenderTextureFormat(caps, kRTFormatRFloat))
        return kRTFormatRFloat;
    if (CanRenderRenderTextureFormat(caps, kRTFormatRGFloat))
        return kRTFormatRGFloat;
    if (CanRenderRenderTextureFormat(caps, kRTFormatRHalf))
        return kRTFormatRHalf;
    return kShadowMapFormatUnsupported;
}
} // namespace

int32_t CalculateShadowMapSize(const ShadowCullData& cullData, int32_t lightType, float lightScreenWidth,
                               float lightScreenHeight, int32_t resolutionLevel, int32_t customResolution)
{
    if (lightType != kLightSpot && lightType != kLightDirectional && lightType != kLightPoint)
        return 128;
    // The shift belongs to the second branch only, so a custom resolution ignores the level.
    // Shifting after rounding keeps the size a power of two: 3040 becomes 4096, and level 1 makes
    // that 2048.
    int32_t size =
        customResolution >= 1
            ? RoundUpToPowerOfTwo(customResolution)
            : RoundUpToPowerOfTwo(ComputedShadowMapSize(cullData, lightType, lightScreenWidth, lightScreenHeight)) >>
                  resolutionLevel;
    const int32_t minimum = lightType == kLightDirectional ? 32 : 16;
    if (size < minimum)
        return minimum;
    return std::min(size, GetShadowMapMaxSize(lightType, customResolution, resolutionLevel));
}

int32_t CalculateShadowMapHeight(int32_t size, int32_t lightType, int32_t cascadeCount)
{
    // Cube faces must be square, so a point light ignores the cascade count.
    return lightType != kLightPoint && cascadeCount == 2 ? size / 2 : size;
}

int32_t GetShadowMapMaxSize(int32_t lightType, int32_t customResolution, int32_t resolutionLevel)
{
    if (lightType != kLightSpot && lightType != kLightDirectional && lightType != kLightPoint)
        return kMaxShadowMapSize;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int32_t limit =
        std::min(kMaxShadowMapSize, lightType == kLightPoint ? caps.maxCubemapSize : caps.maxRenderTextureSize);
    // A custom resolution is held back by the device alone, not by the limits per kind below.
    if (customResolution > 0)
        return limit;
    const bool largeMemory = caps.videoMemoryMB >= kLargeVideoMemoryMB;
    // The level matters for directional lights only: level 0 allows twice the size of the other
    // levels.
    int32_t kindLimit = 0;
    if (lightType == kLightSpot)
        kindLimit = largeMemory ? 2048 : 1024;
    else if (lightType == kLightPoint)
        kindLimit = largeMemory ? 1024 : 512;
    else if (resolutionLevel == 0)
        kindLimit = largeMemory ? 4096 : 2048;
    else
        kindLimit = largeMemory ? 2048 : 1024;
    return std::min(limit, kindLimit);
}

int32_t ChooseShadowMapFormat(int32_t lightType)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (lightType == kLightPoint)
        return ChooseCubeShadowMapFormat(caps);
    return caps.hasNativeShadowMap ? kRTFormatShadowMap : kRTFormatDepth;
}

void CalculateShadowSplitDistances(float nearDistance, float shadowDistance, int32_t cascadeCount, float cascade2Split,
                                   const float cascade4Split[3], ShadowSplitDistances& out)
{
    // Keeps `count` between 1 and 4, so that the writes to slot `count` stay inside the five
    // slots; a count of 0 is treated as 1.
    const int32_t count = std::clamp(cascadeCount, 1, ShadowSplitDistances::kSlotCount - 1);
    out.distances[0] = nearDistance;
    out.fractions[0] = 0.0f;
    out.distances[count] = shadowDistance;
    out.fractions[count] = 1.0f;
    if (count == 2)
        out.fractions[1] = cascade2Split;
    else if (count == 4)
    {
        for (int32_t k = 1; k < 4; ++k)
            out.fractions[k] = cascade4Split[k - 1];
    }
    else
    {
        // Counts the settings never offer: evenly spaced splits.
        for (int32_t k = 1; k < count; ++k)
            out.fractions[k] = float(k) / float(count);
    }
    // From 0 to 50, a fraction of 0.2 puts the split at distance 10.
    for (int32_t k = 1; k < count; ++k)
        out.distances[k] = nearDistance + (shadowDistance - nearDistance) * out.fractions[k];
    // Each slot builds on the one before, so this must run in ascending order after slot `count`
    // is set. A last split at 50 is followed by 50.5 and 51.005.
    for (int32_t k = count + 1; k < ShadowSplitDistances::kSlotCount; ++k)
    {
        out.distances[k] = out.distances[k - 1] * kSplitPadding;
        out.fractions[k] = out.fractions[k - 1] * kSplitPadding;
    }
}
