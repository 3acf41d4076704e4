/*
 * Turns a light's shadow settings into shader keywords on a pass context. Setting writes the on or
 * off state of five keywords, so nothing an earlier light left in them survives; clearing covers
 * the same five and the single-cascade one. The soft filtering test yields the kind of flag that
 * setting takes as its last argument.
 */
#include "Runtime/Lighting/ShadowKeywords.h"

#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
constexpr int32_t kLightTypeDirectional = 1;
constexpr int32_t kLightTypePoint = 2;
constexpr int32_t kShadowTypeSoft = 2;
constexpr int32_t kProjectionStableFit = 1;
} // namespace

void SetShadowKeywords(ShaderPassContext& passContext, int32_t lightType, int32_t shadowType, int32_t projection,
                       bool screenSpace, bool softEnabled)
{
    passContext.keywords.Set(kShaderKeywordShadowsSoft, shadowType == kShadowTypeSoft && softEnabled);
    passContext.keywords.Set(kShaderKeywordShadowsSplitSpheres, projection == kProjectionStableFit && shadowType != 0 &&
                                                                    lightType == kLightTypeDirectional);
    // Screen space wins over the light type, so a point light with it gets the screen keyword;
    // without it, any type other than point gets the depth one.
    const int32_t kind = screenSpace                    ? kShaderKeywordShadowsScreen
                         : lightType == kLightTypePoint ? kShaderKeywordShadowsCube
                                                        : kShaderKeywordShadowsDepth;
    for (const int32_t keyword : {kShaderKeywordShadowsDepth, kShaderKeywordShadowsScreen, kShaderKeywordShadowsCube})
        passContext.keywords.Set(keyword, keyword == kind);
}

void ClearShadowKeywords(ShaderPassContext& passContext)
{
    for (const int32_t keyword :
         {kShaderKeywordShadowsDepth, kShaderKeywordShadowsScreen, kShaderKeywordShadowsCube, kShaderKeywordShadowsSoft,
          kShaderKeywordShadowsSplitSpheres, kShaderKeywordShadowsSingleCascade})
        passContext.keywords.Disable(keyword);
}

bool IsSoftShadowFilteringEnabled(bool buildHasShadows, bool buildHasSoftShadows, int32_t qualityShadows,
                                  float qualityShadowDistance)
{
    if (!buildHasShadows || !buildHasSoftShadows)
        return false;
    // Quality shadows of 2 pass and 1 do not; a distance of 0 fails as well.
    return !GetGraphicsCaps().hasHardShadowsOnly && qualityShadows > 1 && qualityShadowDistance > 0.0f;
}
