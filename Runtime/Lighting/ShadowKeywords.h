#pragma once
// The shadow keywords of a pass context for a light's shadows, and whether soft shadows are filtered.
#include <cstdint>

struct ShaderPassContext;

// SHADOWS_SOFT for soft shadows (type 2) with soft filtering enabled; SHADOWS_SPLIT_SPHERES for a
// shadowed directional light with the stable-fit projection (1); exactly one of SHADOWS_SCREEN
// (screen-space), SHADOWS_CUBE (point light) and SHADOWS_DEPTH. SHADOWS_SINGLE_CASCADE is kept.
void SetShadowKeywords(ShaderPassContext& passContext, int32_t lightType, int32_t shadowType, int32_t projection,
                       bool screenSpace, bool softEnabled);
// The six shadow keywords off.
void ClearShadowKeywords(ShaderPassContext& passContext);
// Soft filtering needs both build flags, a device not limited to hard shadows, the quality level's
// shadows above 1 (hard and soft) and a positive shadow distance.
bool IsSoftShadowFilteringEnabled(bool buildHasShadows, bool buildHasSoftShadows, int32_t qualityShadows,
                                  float qualityShadowDistance);
