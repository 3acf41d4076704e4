#pragma once
// The size, format and split distances of one light's shadow map, chosen from the light, the
// quality level and the device before its shadow map is set up. Main thread.
#include <cstdint>

struct ShadowCullData;

// Render-texture format of a shadow map that cannot be rendered on this device.
inline constexpr int32_t kShadowMapFormatUnsupported = -1;

// Texels per side. A custom resolution of 1 or more is rounded up to a power of two; otherwise
// the size follows the light's screen size (spot, point) or the camera's pixel size
// (directional), rounded up to a power of two and shifted right by `resolutionLevel`. The result
// is raised to at least 16 (spot, point) or 32 (directional); a size not raised is capped at
// GetShadowMapMaxSize. Other light kinds give 128.
int32_t CalculateShadowMapSize(const ShadowCullData& cullData, int32_t lightType, float lightScreenWidth,
                               float lightScreenHeight, int32_t resolutionLevel, int32_t customResolution);

// The height of a shadow map `size` texels wide: half of it for a directional light with 2
// cascades (the cascades sit side by side), else the width.
int32_t CalculateShadowMapHeight(int32_t size, int32_t lightType, int32_t cascadeCount);

// The largest shadow map of a light kind: the device's render-texture (cube-map for point
// lights) limit, at most 16384, and without a custom resolution a smaller limit per kind that is
// doubled on devices with at least 480 MB of video memory.
int32_t GetShadowMapMaxSize(int32_t lightType, int32_t customResolution, int32_t resolutionLevel);

// The render-texture format of a light's shadow map, or kShadowMapFormatUnsupported for a point
// light whose cube map the device cannot render in any format it allows.
int32_t ChooseShadowMapFormat(int32_t lightType);

// The view distances and fractions of a light's shadow splits: slot 0 at the near distance,
// slot `cascadeCount` at the shadow distance, inner slots at the quality level's split fractions
// (one fraction for 2 cascades, three for 4); the slots past the last grow by 1.01 each.
struct ShadowSplitDistances
{
    static constexpr int32_t kSlotCount = 5;
    float distances[kSlotCount] = {};
    float fractions[kSlotCount] = {};
};
void CalculateShadowSplitDistances(float nearDistance, float shadowDistance, int32_t cascadeCount, float cascade2Split,
                                   const float cascade4Split[3], ShadowSplitDistances& out);
